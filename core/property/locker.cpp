/*
 * Lists lockers by property and saves them with their links. building_id is both a stored column
 * and the filter that SetRestrictions sets, and the list tests that column, not the link table
 * AfterSave writes.
 */
#include "core/property/locker.h"

#include "core/db/transaction_scope.h"
#include "core/property/property_links.h"
#include "core/records/property_sql.h"
#include "core/records/restriction_value.h"

HT_IMPLEMENT_RECORD(LOCKER, CDBItem)

const ht::RecordColumns& LOCKER::Columns() const
{
    static const ht::RecordColumns columns = [] {
        using L = LOCKER;
        ht::PropertyColumns<L> c;
        c.literal("Name", &L::name);
        c.number("building_id", &L::building_id)
            .number("tenantid", &L::tenantid)
            .decimal("price", &L::price, 2)
            .number("included", &L::included);
        return c;
    }();
    return columns;
}

void LOCKER::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    // A map without "buildingid" sets 0, which lifts the filter; an empty map leaves building_id,
    // and so the filter, as it was.
    if (!restrictionMap.empty())
        building_id = ht::restrictionInt(restrictionMap, QStringLiteral("buildingid"));
    restrictions = restrictionMap;
}

ht::SqlFragment LOCKER::GetRestrictionsString()
{
    ht::SqlFragment where;
    AppendCondition(where, building_id > 0, ht::sql("building_id = ?", building_id));
    return where;
}

ht::SqlFragment LOCKER::GetSelectString()
{
    return ht::sql("SELECT ? FROM lockers? ORDER BY lockers.Name", Columns().selectList(),
                   ht::whereClause(GetRestrictionsString()));
}

// Fill buildings before saving: loading a row does not, and the links are replaced by what it
// holds. The links need the locker's ID, and the commit follows only when they were written.
bool LOCKER::AfterSave(bool isNew)
{
    if (ID <= 0 || !db)
        return false;
    ht::TransactionScope scope(*db);
    const ht::PropertyLinkTable links{ht::trustedSql("lockers_buildings"), ht::trustedSql("building_id"),
                                      ht::trustedSql("locker_id"), false};
    return ht::rewritePropertyLinks(scope, links, ID, isNew, buildings) && scope.commit();
}
