/*
 * Files the records of one run under a new number, drawing the number and writing the rows inside
 * the same retried transaction.
 */
#include "core/property/batch.h"

#include "core/db/conflict_retry.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <vector>

bool batch::CreateBatches(DBPERM* db, std::vector<int> recordIds, int recordType)
{
    if (!db || recordIds.empty())
        return false;
    // Run again whole when another client's commit took the same number first.
    return ht::retryingConflicts(*db, [&](ht::TransactionScope& scope) {
        const int number = ht::nextNumber(scope, ht::NumberSeries::Batches);
        if (number == 0)
            return false;
        // One statement carries all rows: number 42, type 4 and the records 7 and 9 give (42, 4,
        // 7), (42, 4, 9).
        std::vector<ht::SqlFragment> rows;
        for (const int id : recordIds)
            rows.push_back(ht::sql("(?, ?, ?)", number, recordType, id));
        return scope.run(
            ht::sql("REPLACE INTO batches (batch_id, recordtype, recordid) VALUES ?", ht::joined(rows, ", ")));
    });
}
