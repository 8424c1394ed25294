#pragma once
// Deletion guards of records that other rows depend on.

#include "core/records/sql_fragment.h"

class DBPERM;

namespace ht {

// True only when `countSelect` (a SELECT of one row with a column "count")
// ran and its count is 0 or less. A count that cannot be read keeps the
// record: it may hide the rows that depend on it.
bool nothingCounted(DBPERM& db, const SqlFragment& countSelect);

}  // namespace ht
