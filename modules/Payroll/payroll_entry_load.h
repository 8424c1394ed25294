#pragma once
// Reading back a saved pay run by its payment: the entry with its employee's
// current fields under it, its number, cheque number and property split.

#include "modules/Payroll/payroll_default_accounts.h"
#include "modules/Payroll/payroll_entry.h"

#include <QString>

#include <map>
#include <vector>

class DBPERM;

namespace payroll {

struct LoadedPayrollEntry {
    bool found = false;  // false: the payment holds no pay run; start a new entry
    int entryNumber = 0;
    CPayrollEntry entry;
    QString chequeNumber;
    std::map<int, double> split;  // property id -> percent
};

// What the editor tells when a payment holds no pay run.
QString noPayrollEntryMessage();

// The pay run of payment `paymentId`. The employee as `listed` (the employees
// the editor offers, as it read them) fills what the entry does not store
// (accounts, province, rates); an employee the list does not hold fills
// nothing, and the editor cannot save that pay. The accounts left empty are
// taken from `defaults`, the company the editor works in (where a save posts
// it); the entry's own row overrides the rest. The employee's pay method is
// kept, and the payee's address is the payment's as a whole.
LoadedPayrollEntry loadPayrollEntry(DBPERM& session, int paymentId, const std::vector<EMPLOYEE>& listed,
                                    const PayrollDefaultAccounts& defaults);

}  // namespace payroll
