#pragma once
// One saved T4 slip as the submission uses it, the employer's side of a
// submission run, and the transmitter who files it.

#include <QString>

namespace payroll {

struct T4SLIP {
    int employeeId = 0;
    double income = 0;
    double tax = 0;
    int province = 0;       // id
    double eiEarnings = 0;  // the income again: the paper form's EI earnings line
    double ei = 0;
    int year = 0;  // the tax year asked for
    double cpp = 0;
    bool cppExempt = false;
    bool eiExempt = false;
    QString sin;
    QString lastName;
    QString firstName;
    QString initial;
    QString address1;
    QString address2;
    QString city;
    QString provinceCode;  // short form, e.g. ON
    QString postal;
    QString businessNumber;  // the one typed for the run, set when the slip goes out
};

// As typed in the print dialog; the totals and the count come from the slips.
struct T4SUMMARY {
    QString businessNumber;
    QString name1;
    QString name2;
    QString name3;
    QString address1;
    QString address2;
    QString city;
    QString provinceCode;
    QString postal;
    QString contactName;
    QString contactPhone;  // digits: area code, number, then the extension from the 12th character
    int year = 0;
};

struct T4Transmitter {
    QString number;  // two letters and six digits
    QString name;
    QString address1;
    QString address2;
    QString city;
    QString provinceCode;
    QString postal;
    QString contactName;
    QString contactAreaCode;
    QString contactPhone;  // 555-1234
    QString contactExtension;
    QString contactEmail;
};

}  // namespace payroll
