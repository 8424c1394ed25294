/*
 * Extends an employee record with one pay run's fields, resetting and copying the employee part
 * first and its own part after it, and refuses to save or delete.
 */
#include "modules/Payroll/payroll_entry.h"

HT_IMPLEMENT_RECORD(CPayrollEntry, EMPLOYEE)

void CPayrollEntry::reset()
{
    EMPLOYEE::reset();
    payment_id = 0;
    employee_id = 0;
    payee_address.clear();
    prov_taxes = fed_taxes = ei = cpp = 0.0;
    payment_date = COleDateTime::fromDate(QDate::currentDate());
    end_date = payment_date;
}

void CPayrollEntry::Copy(const CDBItem* other)
{
    EMPLOYEE::Copy(other);
    // A plain employee fails this cast, so the entry's payment, taxes and dates stay as they were.
    if (const auto* e = dynamic_cast<const CPayrollEntry*>(other); e && e != this) {
        payment_id = e->payment_id;
        employee_id = e->employee_id;
        payee_address = e->payee_address;
        prov_taxes = e->prov_taxes;
        fed_taxes = e->fed_taxes;
        ei = e->ei;
        cpp = e->cpp;
        payment_date = e->payment_date;
        end_date = e->end_date;
    }
}

bool CPayrollEntry::WriteData() { return false; }

bool CPayrollEntry::Delete() { return false; }

ht::SqlFragment CPayrollEntry::GetRestrictionsString()
{
    ht::SqlFragment where = EMPLOYEE::GetRestrictionsString();
    // Without a positive ID the inherited restrictions stand alone.
    AppendCondition(where, ID > 0, whereId());
    return where;
}
