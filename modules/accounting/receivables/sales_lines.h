#pragma once
// The ledger lines a sale posts: for every grid line with an amount, the
// sales line (the amount turned to a credit, the line's taxes with it) and
// its receivables line (the amount as a debit on the A/R account, no taxes).

#include "core/accounting/expense_entry.h"

#include <vector>

namespace accounting {

// `arAccount` -1 when none is chosen: the pairs then miss their account.
std::vector<EXPENSEENTRY> salesLedgerLines(const std::vector<EXPENSEENTRY>& gridLines, int arAccount, int companyId);

}  // namespace accounting
