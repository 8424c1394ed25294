#pragma once
// The ledger lines of a vendor invoice, from what its page holds: the typed
// lines and the received purchase-order lines, the amount paid at purchase
// and a split of the lines without a property. The preview and the save take
// the same list, so what is previewed is what is written.
//
// Every group of lines with one company, property, job, unit, CAM charge and
// record type is balanced by a line on the payables account (recordid2 -1).
// An amount paid at purchase makes a pair per line: the paying account
// (recordid2 -3) against the payables account. Amounts are in cents.

#include "core/accounting/expense_entry.h"

#include <map>
#include <vector>

namespace accounting {

struct InvoiceLineSource {
    std::vector<EXPENSEENTRY> expenseLines;  // the typed lines (tax lines included)
    std::vector<EXPENSEENTRY> orderLines;    // purchase-order lines the invoice receives
    double paidAtPurchase = 0.0;
    int paidAccount = 0;  // the account the amount paid at purchase came from
    int apAccount = 0;
    // Empty, or the split: key 0 holds 1.0 across units, 0.0 across
    // properties; every other key a unit or property with its percentage
    // (across units, minus the ID of a property without units).
    std::map<int, double> split;
    std::map<int, int> unitProperties;  // unit -> property, for a split across units
};

// The invoice's complete, balanced lines, record type 3.
std::vector<EXPENSEENTRY> invoiceLedgerLines(const InvoiceLineSource& source);

}  // namespace accounting
