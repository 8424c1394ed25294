#pragma once
// The tax detail of a document's ledger lines, written on each line's own
// row once the lines are in.

#include "core/accounting/expense_entry.h"
#include "core/records/sql_fragment.h"

#include <functional>
#include <vector>

namespace ht {
class TransactionScope;
}

namespace accounting {

// After the document's `lines` went in with one INSERT into `lineTable`:
// their ids are read back in the order they were written (not assumed to
// follow one another), and the taxes of each line that `taxed` accepts go to
// `taxTable` on that line's id, with the line's amount. False, with the
// transaction failed, when a statement failed or the lines read back are not
// the ones written. With `linesKeepIds` the lines were written with their
// own ids where they have one: those keep them, and the lines without one
// take the other ids in the order they were written.
bool writeLineTaxes(ht::TransactionScope& scope, const ht::SqlFragment& lineTable, const ht::SqlFragment& taxTable,
                    int recordType, int recordId, const std::vector<EXPENSEENTRY>& lines,
                    const std::function<bool(const EXPENSEENTRY&)>& taxed, bool linesKeepIds = false);

}  // namespace accounting
