#pragma once
// The pay an employee is owed for the statutory holidays since the last pay,
// from the regular wages of recent pay runs and the province's holidays. It is
// shown beside a pay run only: it enters no amount and is not saved.

#include <QDate>

class DBPERM;

namespace payroll {

struct HolidayPayInput {
    int employeeId = 0;
    int province = 0;
    int payFrequency = 0;  // 0 weekly, 1 bi-weekly, 2 semi-monthly, 3 monthly, 4 annually
    // The last pay period's end: the employee's last payment for a new pay run,
    // the run's own end for one being edited.
    QDate lastPayment;
    // The day the employee list was read.
    QDate asOf;
};

// The holiday pay in dollars, not rounded; 0 when no holiday fell on or after
// the last payment, or the wages to base it on are missing.
double StatutoryHolidayPay(DBPERM* session, const HolidayPayInput& input);

}  // namespace payroll
