#pragma once
// A recurring template's scheduled item: one futureitems row, which a link
// table ties to the template. Written in the caller's transaction.

#include "core/records/sql_fragment.h"

#include <QString>

class DBPERM;

namespace accounting {

// Updates the template's scheduled item with the columns of `set` ("`date` =
// ..., `sql` = ..."), or inserts it the first time with its row in
// `linkTable` (future_id and `templateColumn`). False, with the transaction failed, when a statement
// failed.
bool writeTemplateSchedule(DBPERM& session, const ht::SqlFragment& linkTable, const ht::SqlFragment& templateColumn,
                           int templateId, const ht::SqlFragment& set);

// The script the scheduled item keeps (its deletesql) and runs when it is
// deleted: it takes the template in `templateTable` and its pending lines
// of `lineType` with it; its row in `linkTable` stays.
QString templateDeleteScript(const ht::SqlFragment& templateTable, int lineType, const ht::SqlFragment& linkTable,
                             const ht::SqlFragment& templateColumn, int templateId);

}  // namespace accounting
