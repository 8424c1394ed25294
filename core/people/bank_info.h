#pragma once
// One bank account as the accounting side and the people records share it: a
// company's bank account, a vendor's or a person's (table bank_information).

#include <QString>

struct BANKINFO {
    QString address;
    QString city;
    QString postal;
    QString extra;  // a text of the accounting side's editors, carried as it is
    QString name;   // the bank's name, or the holder's for a person
    int province = -1;
    QString institution;
    QString branch;
    QString account;
    QString account_desc_cheque;
    double reserve = 0.0;
    int current_cheque = 0;
    // -1 not loaded yet, -2 loaded and none on file, 0 to be inserted, above 0 the row.
    int id = -1;
    int companyid = 0;
    int person_type = 0;  // 5 for a person
    int country = -1;
};
