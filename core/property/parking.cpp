/*
 * Lists parking spots by property or by whether they are free, and saves them with their links.
 * The filters are kept in BuildingID and tenantid, which are stored columns too. AfterSave
 * rewrites parking_building, the table the property filter joins.
 */
#include "core/property/parking.h"

#include "core/db/transaction_scope.h"
#include "core/property/property_links.h"
#include "core/records/property_sql.h"
#include "core/records/restriction_value.h"

HT_IMPLEMENT_RECORD(PARKING, CDBItem)

const ht::RecordColumns& PARKING::Columns() const
{
    static const ht::RecordColumns columns = [] {
        using P = PARKING;
        ht::PropertyColumns<P> c;
        c.literal("Name", &P::name);
        c.number("BuildingID", &P::BuildingID)
            .number("tenantid", &P::tenantid)
            .number("included", &P::included)
            .decimal("price", &P::price, 2)
            .text("location", &P::location);
        c.literal("licensePlate", &P::licensePlate);
        c.literal("car", &P::car);
        c.literal("other", &P::other);
        c.literal("license", &P::license);
        return c;
    }();
    return columns;
}

// Sets both filters again from the restrictions still held, after the base reset, so a cleared
// record lists the same spots.
void PARKING::reset()
{
    CDBItem::reset();
    BuildingID = ht::restrictionInt(restrictions, QStringLiteral("buildingid"));
    tenantid = ht::restrictionInt(restrictions, QStringLiteral("tenantid"));
}

void PARKING::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    if (!restrictionMap.empty()) {
        BuildingID = ht::restrictionInt(restrictionMap, QStringLiteral("buildingid"));
        // Unlike BuildingID, tenantid survives a map that lacks its key: {"buildingid": "4"} keeps
        // an earlier tenantid.
        if (restrictionMap.count(QStringLiteral("tenantid")))
            tenantid = ht::restrictionInt(restrictionMap, QStringLiteral("tenantid"));
    }
    restrictions = restrictionMap;
}

ht::SqlFragment PARKING::GetRestrictionsString()
{
    const ht::SqlFragment inBuilding = BuildingID > 0
        ? ht::sql(" INNER JOIN parking_building ON parking_building.parkingid = Parking.ID AND "
                  "parking_building.BuildingID = ?",
                  BuildingID)
        : ht::SqlFragment();
    // The number itself is never compared. Any tenantid from 1 up asks for the free spots: those
    // with no tenancy, or with one that no unit holds.
    if (tenantid < 1)
        return inBuilding;
    // A unit without a tenancy holds NULL, which must not make every spot look taken.
    return ht::sql("? WHERE Parking.tenantid = 0 OR Parking.tenantid IS NULL OR Parking.tenantid NOT IN "
                   "(SELECT TenantID FROM apts WHERE TenantID IS NOT NULL)",
                   inBuilding);
}

ht::SqlFragment PARKING::GetSelectString()
{
    // Name+0 sorts by the leading number, so "2" comes before "10"; names without one count as 0,
    // and the plain name settles ties. The columns are qualified because the join brings in a
    // second BuildingID.
    return ht::sql("SELECT ? FROM Parking? ORDER BY Parking.location, Parking.Name+0, Parking.Name",
                   ht::qualifiedSelectList(Columns(), ht::trustedSql("Parking")), GetRestrictionsString());
}

// The links refer to the spot by its ID, so a spot without one is refused. A failed rewrite skips
// the commit.
bool PARKING::AfterSave(bool isNew)
{
    if (ID <= 0 || !db)
        return false;
    ht::TransactionScope scope(*db);
    const ht::PropertyLinkTable links{ht::trustedSql("parking_building"), ht::trustedSql("buildingid"),
                                      ht::trustedSql("parkingid"), true};
    return ht::rewritePropertyLinks(scope, links, ID, isNew, buildings) && scope.commit();
}
