/*
 * Stores appliances and finds them by name, by current unit or property, or by linked work order.
 * The select joins the open placement, and MakeFromRow turns its unit and building names into the
 * location text. The full list of placements is kept apart from the row: SetExtraInfo loads it
 * once through GetLocations, and Copy carries the list together with its loaded flag, so
 * placements edited in memory are not replaced by a later load.
 */
#include "core/property/appliance.h"

#include "core/db/result_set.h"
#include "core/modules/module_call.h"
#include "core/property/appliances_exports.h"
#include "core/records/db_item_list.h"
#include "core/records/property_sql.h"
#include "core/records/sql_values.h"

HT_IMPLEMENT_RECORD(APPLIANCES, CDBItem)

const ht::RecordColumns& APPLIANCES::Columns() const
{
    static const ht::RecordColumns columns = [] {
        using P = APPLIANCES;
        ht::PropertyColumns<P> c;
        c.literal("name", &P::name);
        c.literal("serial", &P::serial);
        c.literal("warranty", &P::warranty);
        c.literal("other_information", &P::otherInformation);
        c.literal("manufacturer", &P::manufacturer);
        c.validDate("date_bought", &P::dateBought)
            .validDate("warranty_ends", &P::warrantyEnds)
            .number("vendor_id", &P::vendorId);
        c.literal("model", &P::model);
        c.number("companyid", &P::companyId);
        return c;
    }();
    return columns;
}

APPLIANCES::APPLIANCES(std::map<QString, QString>&) : APPLIANCES() {}

void APPLIANCES::reset()
{
    CDBItem::reset();
    flag2 = false;
    location.clear();
    unitFilter = 0;
    buildingFilter = 0;
    workOrderFilter = 0;
    placements.clear();
    placementsLoaded = false;
    excluded = false;
}

void APPLIANCES::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    // An empty map leaves the earlier restrictions in place.
    if (!restrictionMap.empty())
        restrictions = restrictionMap;
}

void APPLIANCES::Copy(const CDBItem* other)
{
    CDBItem::Copy(other);
    const auto* source = dynamic_cast<const APPLIANCES*>(other);
    // The base has already copied its part; a source of another type has nothing more to give, and
    // copying onto itself needs no further work.
    if (!source || source == this)
        return;
    location = source->location;
    unitFilter = source->unitFilter;
    buildingFilter = source->buildingFilter;
    workOrderFilter = source->workOrderFilter;
    placements = source->placements;
    placementsLoaded = source->placementsLoaded;
    excluded = source->excluded;
}

void APPLIANCES::EditItem(DBPERM* session, QWidget* parent)
{
    ht::BoundExport(QString::fromLatin1(ht::appliances::kModule), ht::appliances::kEditAppliance)
        .callIfBound(session, parent, this);
}

ht::SqlFragment APPLIANCES::GetRestrictionsString()
{
    // Qualified: every joined table has an ID, and apts a building column too.
    ht::SqlFragment where;
    AppendCondition(where, ID > 0, ht::sql("appliances.ID = ?", ID));
    // The name is a search pattern: its own % and _ stay wildcards.
    AppendCondition(where, !name.isEmpty(),
                    ht::sql("appliances.Name LIKE ?", QLatin1Char('%') + name + QLatin1Char('%')));
    // This filter and the next two test left-joined tables. An appliance with no open placement,
    // or no linked work order, has NULL there and drops out once the filter is set.
    AppendCondition(where, unitFilter > 0, ht::sql("appliance_unit.unit_id = ?", unitFilter));
    AppendCondition(where, buildingFilter > 0, ht::sql("appliance_unit.building_id = ?", buildingFilter));
    AppendCondition(where, workOrderFilter > 0, ht::sql("appliance_work_order.work_id = ?", workOrderFilter));
    return where;
}

ht::SqlFragment APPLIANCES::GetSelectString()
{
    // Only the current placement is joined; a work order's links can repeat an
    // appliance, which DISTINCT removes.
    const ht::SqlFragment distinct = ID <= 0 ? ht::trustedSql("DISTINCT") : ht::SqlFragment();
    // The test for an open placement belongs in the join, not in the WHERE clause: there, an
    // appliance without one is still returned, with its placement columns NULL. A unit_id of -1
    // has its name supplied as 'Storage'.
    return ht::sql(
        "SELECT ? appliances.id, appliances.name, serial, warranty, other_information, manufacturer, date_bought, "
        "warranty_ends, vendor_id, buildings.name as buildingname, if(unit_id=-1,'Storage',apts.name) as unitname, "
        "model, appliances.companyid,appliance_unit.id as appliance_unit_id, appliance_unit.building_id as "
        "appliance_unit_building_id, appliance_unit.unit_id as appliance_unit_unit_id, appliance_unit.date_start as "
        "appliance_unit_date_start, appliance_unit.date_end as appliance_unit_date_end FROM appliances LEFT JOIN "
        "appliance_unit ON appliance_unit.appliance_id = appliances.id AND appliance_unit.date_end IS NULL LEFT JOIN apts ON appliance_unit.unit_id = apts.id LEFT "
        "JOIN buildings ON appliance_unit.building_id = buildings.id LEFT JOIN appliance_work_order ON "
        "appliance_work_order.appliance_id = appliances.id ?",
        distinct, ht::whereClause(GetRestrictionsString()));
}

bool APPLIANCES::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    location = ht::applianceLocation(row(QStringLiteral("unitname")).str(), row(QStringLiteral("buildingname")).str());
    // A unit filter left on a loaded record would narrow its next select; the property and work
    // order filters are not cleared here.
    unitFilter = 0;
    return true;
}

// Placements are not written here; the save counts as complete once there is a session and an ID.
bool APPLIANCES::AfterSave(bool) { return db && ID > 0; }

int APPLIANCES::GetLocations()
{
    // The early return leaves the placements in memory as they were.
    if (ID <= 0 || !db)
        return -1;
    CDBItemList<APPLIANCE_UNIT> list(db);
    // The list's own item acts as the filter, so it must carry the appliance's ID before GetAll
    // runs.
    list.m_Item.setApplianceId(ID);
    placements = list.GetAll();
    return int(placements.size());
}

void APPLIANCES::SetExtraInfo()
{
    if (placementsLoaded)
        return;
    // The flag is raised for an unsaved appliance too. Placements added to it before its first
    // save then survive later calls, which return at the check above.
    placementsLoaded = true;
    placements.clear();
    if (ID >= 1)
        GetLocations();
}
