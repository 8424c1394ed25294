/*
 * Turns the comma-separated ids of a list permission into SQL numbers, and joins two such lists
 * into the condition that limits units.
 */
#include "core/records/permitted_ids.h"

#include "core/db/dbperm.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

namespace ht {

SqlFragment permittedIds(const LISTACCESS& access)
{
    std::vector<SqlFragment> numbers;
    for (const QString& id : access.ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const long long number = id.trimmed().toLongLong(&ok);
        // "12, x,7" becomes "12, 7": "x" leaves ok false.
        if (ok)
            numbers.push_back(sqlNumber(number));
    }
    // An IN () with nothing inside would be a syntax error.
    return numbers.empty() ? sqlNumber(-1) : joined(numbers, ", ");
}

SqlFragment permittedUnitsCondition(const DBPERM& session)
{
    return sql("(Apts.ID IN (?) OR Apts.BuildingID IN (?))", permittedIds(session.listPerms[kUnitsList]),
               permittedIds(session.listPerms[kPropertiesList]));
}

}  // namespace ht
