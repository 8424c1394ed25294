/*
 * Stores one stay of an appliance at a property, in a unit or in storage, and lists an appliance's
 * stays. The member extra_number holds the appliance's ID, both as the value written to
 * appliance_id and as the list's filter. Reading a row fills in the place alone: the IDs through
 * the columns, the names and the location text in MakeFromRow.
 */
#include "core/property/appliance_unit.h"

#include "core/db/result_set.h"
#include "core/records/sql_values.h"

HT_IMPLEMENT_RECORD(APPLIANCE_UNIT, CDBItem)

namespace ht {

QString applianceLocation(const QString& unitName, const QString& buildingName)
{
    // Unit "12" in "Elm Court" gives "12-Elm Court", and no unit gives "Elm Court". Without a
    // building the result is empty, even when a unit is named.
    if (buildingName.isEmpty())
        return QString();
    return unitName.isEmpty() ? buildingName : unitName + QLatin1Char('-') + buildingName;
}

}  // namespace ht

const ht::RecordColumns& APPLIANCE_UNIT::Columns() const
{
    static const ht::RecordColumns columns = [] {
        using P = APPLIANCE_UNIT;
        ht::ColumnsOf<P> c;
        // There is no reader because the select leaves appliance_id out; a save writes whatever
        // extra_number holds.
        c.custom(
             "appliance_id", [](const P& p) { return ht::sqlNumber(p.extra_number); }, nullptr)
            .custom(
                "building_id", [](const P& p) { return ht::sqlNumber(p.unit.building.ID); },
                [](P& p, const CRow& row) { p.unit.building.ID = int(row(QStringLiteral("building_id")).longVal()); })
            // unit_id is NOT NULL: the id as it is, 0 for none and -1 for storage.
            .custom(
                "unit_id", [](const P& p) { return ht::sqlNumber(p.unit.ID); },
                [](P& p, const CRow& row) { p.unit.ID = int(row(QStringLiteral("unit_id")).longVal()); })
            .validDate("date_start", &P::dateStart)
            .validDate("date_end", &P::dateEnd);
        return c;
    }();
    return columns;
}

APPLIANCE_UNIT::APPLIANCE_UNIT(std::map<QString, QString>&) : APPLIANCE_UNIT() {}

void APPLIANCE_UNIT::reset()
{
    CDBItem::reset();
    flag2 = false;
    extra_number = 0;
    unit = APT();
    location.clear();
}

void APPLIANCE_UNIT::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    // An empty map does not clear restrictions set earlier.
    if (!restrictionMap.empty())
        restrictions = restrictionMap;
}

void APPLIANCE_UNIT::Copy(const CDBItem* other)
{
    CDBItem::Copy(other);
    const auto* source = dynamic_cast<const APPLIANCE_UNIT*>(other);
    if (!source || source == this)
        return;
    unit.Copy(&source->unit);
    location = source->location;
    extra_number = source->extra_number;
}

ht::SqlFragment APPLIANCE_UNIT::GetRestrictionsString()
{
    ht::SqlFragment where;
    // With no appliance set, the condition is left out and the placements of all appliances are
    // listed.
    AppendCondition(where, extra_number > 0, ht::sql("appliance_unit.appliance_id = ?", extra_number));
    return where;
}

ht::SqlFragment APPLIANCE_UNIT::GetSelectString()
{
    // "date_end is not null" is 0 for an open placement and 1 for an ended one, so the open one
    // comes first, followed by the ended ones from the latest end date back.
    return ht::sql(
        "SELECT appliance_unit.id, building_id, unit_id, date_start, date_end, buildings.name as buildingname, "
        "apts.name as unitname FROM appliance_unit LEFT JOIN apts ON appliance_unit.unit_id = apts.id LEFT JOIN "
        "buildings ON appliance_unit.building_id = buildings.id ? ORDER BY date_end is not null, date_end desc",
        ht::whereClause(GetRestrictionsString()));
}

bool APPLIANCE_UNIT::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    const QString buildingName = row(QStringLiteral("buildingname")).str();
    const QString unitName = row(QStringLiteral("unitname")).str();
    location = ht::applianceLocation(unitName, buildingName);
    // The column readers set only the IDs, so the joined names are added to the unit here. A name
    // the left join did not find leaves its part of the location out.
    unit.name = unitName;
    unit.building.name = buildingName;
    return true;
}
