#include "core/property/property_links.h"

#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"

#include <set>

namespace ht {

bool rewritePropertyLinks(TransactionScope& scope, const PropertyLinkTable& table, int id, bool isNew,
                          const std::vector<BUILDING>& buildings)
{
    if (!isNew && !scope.run(table.deleteLinks + sqlNumber(id)))
        return false;
    SqlFragment rows;
    std::set<int> seen;
    for (const BUILDING& building : buildings) {
        if (table.eachPropertyOnce && !seen.insert(building.ID).second)
            continue;
        if (!rows.isEmpty())
            rows += trustedSql(", ");
        rows += trustedSql("(") + sqlNumber(building.ID) + trustedSql(", ") + sqlNumber(id) + trustedSql(")");
    }
    return rows.isEmpty() || scope.run(table.insertLinks + rows);
}

}  // namespace ht
