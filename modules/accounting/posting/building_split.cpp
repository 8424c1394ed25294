#include "modules/accounting/posting/building_split.h"

#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <QStringList>

namespace accounting {

namespace {
// Long enough for a client whose split has many rows.
constexpr int kSplitLockSeconds = 30;
}  // namespace

int saveBuildingSplit(DBPERM& session, const QString& name, const SplitPercentages& percentages)
{
    int id = 0;
    // Two nodes of a cluster may both create the split: the one that loses at
    // commit runs again and finds the other's.
    const bool saved = ht::retryingConflicts(session, [&](ht::TransactionScope& scope) {
        // Under the series' lock, so two clients saving one new name do not both create it.
        if (!ht::holdNumberLock(scope, ht::NumberSeries::BuildingSplits, kSplitLockSeconds))
            return false;
        CResultSet existing = scope.select(ht::sql("SELECT id FROM building_split WHERE name = ? FOR UPDATE", name));
        const CRow found = existing.GetNextRow();
        id = found ? int(found(0).longVal()) : 0;
        existing.Reset();
        if (id > 0) {
            scope.run(ht::sql("DELETE FROM building_split_percentage WHERE split_id = ?", id));
        } else {
            id = ht::nextNumber(scope, ht::NumberSeries::BuildingSplits);
            if (id == 0)
                return false;
            scope.run(ht::sql("INSERT INTO building_split (id, name) VALUES (?, ?)", id, name));
        }
        if (!percentages.empty()) {
            std::vector<ht::SqlFragment> tuples;
            for (const auto& [property, percentage] : percentages)
                tuples.push_back(ht::sql("(?, ?, ?)", id, property, ht::decimals(percentage, 2)));
            scope.run(ht::sql("INSERT INTO building_split_percentage (split_id,buildingid,percentage) VALUES ?",
                              ht::joined(tuples, ", ")));
        }
        return scope.ok();
    });
    return saved ? id : 0;
}

}  // namespace accounting
