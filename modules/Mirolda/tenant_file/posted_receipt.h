#pragma once
// The receipt of a payment the tenant file posts itself: the postings entered
// during a move-in wait for the saved tenancy, and their receipts wait for
// the postings. It is read from the committed ledger row, as the transaction
// editor shows it for a payment it posts.

#include "shell/outside_exports.h"

#include <optional>

class DBPERM;

namespace mirolda {

// The receipt of ledger row `row`, posted when the tenant's balance stood at
// `balanceBefore`; nothing when the row pays nothing (a charge) or is gone.
std::optional<ht::shell::ReceiptInfo> postedReceipt(DBPERM& session, int row, double balanceBefore);

// Prints `receipt` through the receipt printer; a missing printer module is told by the loader.
void printPostedReceipt(const ht::shell::ReceiptInfo& receipt);

}  // namespace mirolda
