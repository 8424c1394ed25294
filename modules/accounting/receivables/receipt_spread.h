#pragma once
// How money received for a sale is laid over what is still open of it, one
// open amount per property and unit.

#include "core/accounting/expense_entry.h"

#include <vector>

namespace accounting {

// Takes each open amount (in their order, skipping those of exactly 0) whole
// while it fits what is left of `received`, else what is left; stops as soon
// as nothing is left (at once for a receipt of 0 or less). More than half a cent left over becomes a last line on
// `buildingId` and `unitId`. Each line carries its amount, property and unit.
std::vector<EXPENSEENTRY> spreadReceipt(double received, const std::vector<EXPENSEENTRY>& open, int buildingId,
                                        int unitId);

}  // namespace accounting
