#pragma once
// The record of employment file in the agency's bulk-transfer layout: one
// terminated employee, the issuer's contact and the insurable earnings of each
// pay period of the employee's last year. Built as text, UTF-8 without a
// byte-order mark; every text value is XML-escaped.

#include <QByteArray>
#include <QDate>
#include "modules/Payroll/xml_text.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace payroll {

struct RoePayPeriod {
    QDate endDate;
    int hours = 0;
    double earnings = 0.0;
};

// The pay periods in ascending end-date order, with their totals.
struct RoePayPeriods {
    std::vector<RoePayPeriod> periods;
    int totalHours = 0;
    double totalEarnings = 0.0;

    void append(const RoePayPeriod& period);
};

struct RoeEmployee {
    QString firstName;
    QString lastName;
    QString address1;
    QString address2;
    QString city;
    QString provinceName;
    QString postal;
    QString sin;
    QString position;
    int frequency = 0;
    QDate hired;
    QDate lastPayment;
};

// What the issuer enters: the two list indexes and the six edits.
struct RoeIssuer {
    int returnIndex = 0;
    int reasonIndex = 0;
    QString businessNumber;
    QString contactFirstName;
    QString contactLastName;
    QString areaCode;
    QString phone;
    QString extension;
};

// The lists' texts, in the order of their codes.
const QStringList& roeReturnNames();
const QStringList& roeReasonNames();
// The code of a list index; empty outside the list.
QString roeReturnCode(int index);
QString roeReasonCode(int index);
// The pay period type of an employee's pay frequency; empty for an unknown one.
QString roePayPeriodType(int frequency);


QByteArray roeDocument(const RoeEmployee& employee, const RoeIssuer& issuer, const RoePayPeriods& pay);

}  // namespace payroll
