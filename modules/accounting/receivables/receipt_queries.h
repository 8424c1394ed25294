#pragma once
// What the receipt grid reads: the company's sales still owing and those the
// deposit `depositId` holds (0 or less: a new deposit), one row per sale with
// sum (its own lines), sum2 (what every deposit holds of it), sum3 (what this
// deposit holds), sum4 (the tenant payments a distributed cheque paid into
// it); and the same amounts per sale, property and unit for the sales still
// owing there and those of `ids` the deposit holds.
// On the cash basis a sale's own lines are read from the pending table.

#include "core/records/sql_fragment.h"

namespace accounting {

ht::SqlFragment receiptQuery(int company, int depositId, bool cashBasis);
ht::SqlFragment receiptSplitQuery(int company, int depositId, bool cashBasis, const ht::SqlFragment& ids);

}  // namespace accounting
