/*
 * Reads the restrictions from a map of strings into variables that the caller owns, and turns them
 * into a WHERE condition. The fields are references, which is why const methods can assign through
 * them.
 */
#include "core/accounting/document_restrictions.h"

#include "core/records/restriction_value.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

namespace ht {

void DocumentRestrictions::takePresent(const std::map<QString, QString>& map) const
{
    if (const auto it = map.find(QStringLiteral("companyid")); it != map.end())
        companyId = restrictionInt(it->second);
    if (const auto it = map.find(QStringLiteral("date")); it != map.end())
        date = COleDateTime(restrictionDouble(it->second));
    if (const auto it = map.find(QStringLiteral("id")); it != map.end())
        id = restrictionInt(it->second);
}

void DocumentRestrictions::takeInOrder(std::map<QString, QString>& map) const
{
    if (map.empty())
        return;
    companyId = restrictionInt(map[QStringLiteral("companyid")]);
    // The number of entries decides what is read: a lone company resets the date to null, and with
    // fewer than three entries the ID keeps its earlier value.
    date = map.size() >= 2 ? COleDateTime(restrictionDouble(map[QStringLiteral("date")])) : ht::nullDate();
    if (map.size() >= 3)
        id = restrictionInt(map[QStringLiteral("id")]);
}

SqlFragment DocumentRestrictions::condition() const
{
    SqlConditions where;
    if (companyId > 0)
        where.add(sql("companyid = ?", companyId));
    // Any date but null: an invalid one keeps the clause, which then matches the ID alone.
    if (date.GetStatus() != COleDateTime::null) {
        // A date of 15 March covers 8 to 22 March. The ID alternative keeps the requested document
        // in the result even when its own date lies outside that week on either side.
        const SqlDate day = ht::date(date);
        where.add(
            sql("(`Date` between DATE_SUB(?, INTERVAL 7 DAY) AND DATE_ADD(?, INTERVAL 7 DAY) OR ID=?)", day, day, id));
    }
    if (id >= 1)
        where.add(sql("ID = ?", id));
    return where.all();
}

}  // namespace ht
