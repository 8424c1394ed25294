#pragma once
// One pay run of one employee as the entry editor holds it: the employee's
// fields (pay, settings and the accounts each line posts to) and what the pay
// run adds. In an entry, vacation_hours and vacation_pay are the hours and pay
// taken in this pay, not the employee's bank. The posting writes it; the
// record itself never writes a row.

#include "core/people/employee.h"
#include "platform/ole_date_time.h"

#include <QString>

class CPayrollEntry : public EMPLOYEE {
    HT_RECORD(CPayrollEntry, "Employees")
public:
    // The employee's defaults, no payment yet, no deductions, today's dates.
    void reset() override;
    // The employee part of any employee record, then the pay run's own fields
    // when `other` is an entry.
    void Copy(const CDBItem* other) override;
    // Refused: an entry's rows are written by the posting, and its employee
    // part must never overwrite the employee's row.
    bool WriteData() override;
    bool Delete() override;

    int payment_id = 0;  // 0: no payment yet
    int employee_id = 0;
    QString payee_address;
    double prov_taxes = 0.0;
    double fed_taxes = 0.0;
    double ei = 0.0;
    double cpp = 0.0;
    COleDateTime payment_date;
    COleDateTime end_date;  // the pay period's end

protected:
    // With an ID, GetItem loads that employee into the entry.
    ht::SqlFragment GetRestrictionsString() override;
};
