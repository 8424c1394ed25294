/*
 * Replaces a record's property links by deleting its old rows and inserting the new ones in one
 * statement, both through the caller's scope, so the commit is left to the caller.
 */
#include "core/property/property_links.h"

#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <set>

namespace ht {

bool rewritePropertyLinks(TransactionScope& scope, const PropertyLinkTable& table, int id, bool isNew,
                          const std::vector<BUILDING>& buildings)
{
    if (!isNew && !scope.run(sql("DELETE FROM ? WHERE ? = ?", table.table, table.recordColumn, id)))
        return false;
    std::vector<SqlFragment> rows;
    std::set<int> seen;
    for (const BUILDING& building : buildings) {
        // With eachPropertyOnce set, IDs 4, 7, 4 give rows for 4 and 7 only.
        if (table.eachPropertyOnce && !seen.insert(building.ID).second)
            continue;
        rows.push_back(sql("(?, ?)", building.ID, id));
    }
    // An INSERT without rows would end in a bare VALUES, so an empty list counts as success.
    return rows.empty()
        || scope.run(sql("INSERT INTO ? (?, ?) VALUES ?", table.table, table.buildingColumn, table.recordColumn,
                         joined(rows, ", ")));
}

}  // namespace ht
