#pragma once
// A recurring template's scheduled item: one futureitems row, which a link
// table ties to the template. Written in the caller's transaction.

#include "core/records/sql_fragment.h"

class DBPERM;

namespace accounting {

// Updates the template's scheduled item with `set` (" futureitems SET ..."),
// or inserts it the first time with its row in `linkTable` (future_id and
// `templateColumn`). False, with the transaction failed, when a statement
// failed.
bool writeTemplateSchedule(DBPERM& session, const ht::SqlFragment& linkTable, const ht::SqlFragment& templateColumn,
                           int templateId, const ht::SqlFragment& set);

}  // namespace accounting
