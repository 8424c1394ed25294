/*
 * Maps a rental unit to its Apts row and builds the SQL that lists, saves, renames and marks such
 * rows deleted. GetSelectString turns the record's own fields and restrictions into one query, and
 * MakeFromRow unpacks a result row, including the tenant and building values that Columns()
 * doesn't bind. On the way back, GetWriteData takes the bound columns and adds those that depend
 * on other state: building, tenant and address. A record is thus filter and result at once, so
 * values left from an earlier row narrow the next select.
 */
#include "core/property/apt.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/property/unit_order.h"
#include "core/records/property_sql.h"
#include "core/records/restriction_value.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <QDate>
#include <cmath>

HT_IMPLEMENT_RECORD(APT, CDBItem)

namespace {

constexpr COLORREF kRed = 255;

// Bathrooms are an integer column, read back as tenths when above 10 (15 is
// 1.5, 10 is 10). So halves and other fractions are stored ten times over,
// and so are whole numbers above 10 (12 as 120, which reads 12.0), which
// would otherwise read as tenths; whole numbers up to 10 are stored as they are.
int aptStoredBathrooms(double bathrooms)
{
    const bool whole = bathrooms == std::floor(bathrooms);
    if (whole && bathrooms <= 10.0)
        return int(bathrooms);
    // Rounds to whole tenths: 2.5 is stored as 25 and reads 2.5 again, while 2.25 gives 22.5, is
    // stored as 23 and reads 2.3.
    return int(std::lround(bathrooms * 10.0));
}

// The threshold must match the one in aptStoredBathrooms: 10 reads 10.0 but 11 reads 1.1, so
// moving one side alone misreads stored rows.
double aptReadBathrooms(int stored) { return stored > 10 ? stored / 10.0 : double(stored); }

// Gives an empty string for an absent key, which matches none of the select's codes. Unlike
// operator[], find inserts nothing, so the entry count GetSelectString branches on stays true.
QString aptRestriction(const std::map<QString, QString>& restrictions, const char* key)
{
    const auto found = restrictions.find(QString::fromLatin1(key));
    return found == restrictions.end() ? QString() : found->second;
}

}  // namespace

const ht::RecordColumns& APT::Columns() const
{
    // Built once, on the first call, and shared by all APT objects, so the lambdas must use only
    // the record they are handed.
    static const ht::RecordColumns columns = [] {
        ht::PropertyColumns<APT> c;
        c.literal("Name", &APT::name);
        c.decimal("Area", &APT::area, 2)
            .number("Balconies", &APT::balconies)
            .custom(
                "Bathrooms", [](const APT& a) { return ht::sqlNumber(aptStoredBathrooms(a.bathrooms)); },
                [](APT& a, const CRow& row) { a.bathrooms = aptReadBathrooms(row("Bathrooms").longVal()); })
            .number("Bedroom", &APT::bedroom, -1)
            .number("Facing", &APT::facing)
            .number("LastRenovated", &APT::lastRenovated)
            .number("AreaType", &APT::areaType)
            .decimal("Rent", &APT::rent, 2)
            .number("use_building_address", &APT::useBuildingAddress, true)
            // The address is written with the building's or the unit's own
            // values (GetWriteData).
            .text("unit_name", &APT::unitName)
            .readOnly()
            .text("address", &APT::address)
            .readOnly()
            .text("city", &APT::city)
            .readOnly()
            .number("province", &APT::province, 1)
            .readOnly()
            .text("postal", &APT::postal)
            .readOnly()
            .number("country", &APT::country, 1)
            .readOnly();
        return c;
    }();
    return columns;
}

void APT::initDefaults()
{
    allow_empty_name = false;
    column_widths = {{0, 150}, {1, 150}, {2, 50}};
}

void APT::reset()
{
    CDBItem::reset();
    // Members no column reads; bathrooms' column is a custom one.
    featureIds.clear();
    featureIds2.clear();
    building.reset();
    bathrooms = 0.0;
    tenantId = 0;
    tenantName = QStringLiteral("N/A");
    balance = QStringLiteral("N/A");
    isCurrentTenant = false;
    lastRenovated = QDate::currentDate().year();
    restrictions.clear();
}

void APT::SetRestrictions(std::map<QString, QString>& restrictionMap) { restrictions = restrictionMap; }

void APT::Copy(const CDBItem* other)
{
    CDBItem::Copy(other);
    const auto* source = dynamic_cast<const APT*>(other);
    if (!source || source == this)
        return;
    featureIds = source->featureIds;
    featureIds2 = source->featureIds2;
    // BUILDING::Copy leaves delete_state alone, so the copy keeps the building state it had
    // before, which counts when the copy is used to select.
    building.Copy(&source->building);
    bathrooms = source->bathrooms;
    tenantId = source->tenantId;
    tenantName = source->tenantName;
    balance = source->balance;
    isCurrentTenant = source->isCurrentTenant;
}

// What is read depends on the number of entries: a single one is taken as a unit ID in place of
// the record's own, exactly two are read by name, and three or more add no condition, though
// "inunit" may still set the order. The fields below are tested whatever the count.
ht::SqlFragment APT::GetSelectString()
{
    // The restrictions are only read: a second select of the same record is
    // the same text.
    const size_t count = restrictions.size();
    const QString inUnit = aptRestriction(restrictions, "inunit");
    const bool tenancies = count == 2 && inUnit == QLatin1String("4");
    // Every tenancy of the unit, or only its current tenant's.
    const ht::SqlFragment tenancy = tenancies ? ht::trustedSql("TenantInfo.AptID = Apts.ID")
                                              : ht::trustedSql("TenantInfo.ID = Apts.TenantID");

    ht::SqlConditions where;
    if (count == 1)
        where.add(ht::sql("Apts.ID = ?", ht::restrictionInt(restrictions.begin()->second)));
    else if (ID > 0)
        where.add(ht::sql("Apts.ID = ?", ID));
    if (count == 2) {
        where.add(ht::sql("Apts.BuildingID = ?", ht::restrictionInt(restrictions, QStringLiteral("buildingid"))));
        if (aptRestriction(restrictions, "indatabase") != QLatin1String("2"))
            where.add(ht::trustedSql("Apts.InDatabase >= 0"));
        if (inUnit == QLatin1String("0"))
            where.add(ht::trustedSql("Apts.TenantID IS NULL"));
        if (inUnit == QLatin1String("1"))
            where.add(ht::trustedSql("Apts.TenantID IS NOT NULL"));
    }
    if (count == 0 && building.ID > 0)
        where.add(ht::sql("Apts.BuildingID = ?", building.ID));
    // 0 is a real filter, for units stored with no bedroom; only a negative value lifts it.
    if (bedroom >= 0)
        where.add(ht::sql("Apts.Bedroom = ?", bedroom));
    if (building.delete_state != 0)
        where.add(ht::sql("Buildings.InDatabase = ?", building.delete_state));
    if (db && db->listPerms[ht::kPropertiesList].all == 0)
        where.add(ht::permittedUnitsCondition(*db));

    // unitOrder takes the session, so without one the rows have no set order. The tenancy keys are
    // truth values, 0 sorting before 1: under "-1" a vacant unit makes the bracket true and its
    // key 0, an occupied one gives 1; under "4" the current tenant's row gives 0, an earlier
    // tenant's 1.
    ht::SqlFragment order;
    if (db) {
        std::vector<ht::SqlFragment> keys{ht::trustedSql("Buildings.Name")};
        // Within a building: occupied units after vacant ones, or earlier
        // tenancies after the current ones.
        if (count >= 2 && inUnit == QLatin1String("-1"))
            keys.push_back(ht::trustedSql("!(Apts.TenantID != TenantInfo.ID OR Apts.TenantID IS NULL)"));
        else if (count >= 2 && inUnit == QLatin1String("4"))
            keys.push_back(ht::trustedSql("!(Apts.TenantID = TenantInfo.ID OR Apts.TenantID IS NULL)"));
        keys.push_back(ht::unitOrder(db));
        order = ht::sql(" ORDER BY ?", ht::joined(keys, ", "));
    }
    // The fragments fill the placeholders in order: column list, tenancy join, WHERE, ORDER BY.
    // The left joins keep vacant units, while the inner join drops a unit whose building row is
    // missing. CONCAT is NULL when either name is, which MakeFromRow takes as no tenant.
    return ht::sql("SELECT CONCAT(People.LastName, ', ', People.FirstName) AS TenantName, "
                   "TenantInfo.Balance AS Balance, TenantInfo.ID AS TenantID, Apts.TenantID AS AptTenantID, "
                   "Buildings.Name AS BuildingName, Buildings.InDatabase AS building_indatabase, "
                   "Buildings.ID AS building_id, ? FROM Apts LEFT JOIN TenantInfo ON (?) "
                   "LEFT JOIN People ON (TenantInfo.ID = People.TenantID AND People.Type = 'Primary') "
                   "INNER JOIN Buildings ON (Buildings.ID = Apts.BuildingID)??",
                   ht::qualifiedSelectList(Columns(), ht::trustedSql("Apts")), tenancy, where.where(), order);
}

bool APT::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    if (row("TenantName").isNull()) {
        // No tenant, or none named as primary.
        tenantName = QStringLiteral("N/A");
        balance = QStringLiteral("N/A");
        tenantId = 0;
        // Counted as current so that GetColor draws a vacant unit black, not red.
        isCurrentTenant = true;
    } else {
        tenantName = row("TenantName").str();
        balance = row("Balance").str();
        tenantId = row("TenantID").longVal();
        if (!row("AptTenantID").isNull())
            isCurrentTenant = tenantId == row("AptTenantID").longVal();
    }
    building.PutName(row("BuildingName").str());
    building.PutID(row("building_id").longVal());
    building.delete_state = row("building_indatabase").longVal();
    return true;
}

ht::SqlFragment APT::GetWriteData()
{
    std::vector<ht::SqlFragment> set = Columns().assignmentList(*this);
    // A new unit gets its building and no tenant; an existing one keeps both.
    if (ID <= 0)
        set.push_back(ht::sql("`BuildingID` = ?, `TenantID` = NULL", building.ID));
    // The subqueries read the address as stored in buildings, so unsaved changes in the building
    // member don't reach the unit. building.ID must be set for an existing unit too: without a
    // matching row each subquery yields NULL.
    if (useBuildingAddress) {
        const int b = building.ID;
        set.push_back(ht::sql("`unit_name` = ?, `address` = (SELECT Address FROM buildings WHERE ID = ?), `city` = "
                              "(SELECT City FROM buildings WHERE ID = ?), `province` = (SELECT Province FROM buildings "
                              "WHERE ID = ?), `country` = (SELECT Country FROM buildings WHERE ID = ?), `postal` = "
                              "(SELECT PostalCode FROM buildings WHERE ID = ?)",
                              ht::sqlLiteral(name), b, b, b, b, b));
    } else {
        set.push_back(ht::sql("`unit_name` = ?, `address` = ?, `city` = ?, `province` = ?, `country` = ?, `postal` = ?",
                              ht::sqlLiteral(unitName), ht::sqlLiteral(address), ht::sqlLiteral(city), province,
                              country, ht::sqlLiteral(postal)));
    }
    return ht::RecordColumns::setClause(set);
}

// A unit on its building's address is addressed by its name: renamed, it is
// addressed by the new one, as after any save.
std::vector<ht::SqlFragment> APT::NameAssignments(const std::vector<ht::SqlFragment>& before)
{
    std::vector<ht::SqlFragment> set = CDBItem::NameAssignments(before);
    // The IF tests the flag stored in the row, not useBuildingAddress in memory. When the base
    // class returns no assignments, the list stays empty.
    if (!set.empty())
        set.push_back(ht::sql("`unit_name` = IF(`use_building_address` <> 0, ?, `unit_name`)", ht::sqlLiteral(name)));
    return set;
}

bool APT::Delete()
{
    if (!db || ID <= 0)
        return false;
    ht::TransactionScope scope(*db);
    return scope.run(
               ht::sql("UPDATE tenant_unit SET enddate = NOW(), active = 0 WHERE enddate IS NULL AND unitid = ?", ID))
        && scope.run(ht::sql("UPDATE Apts SET TenantID = NULL, InDatabase = -1 WHERE ID = ?", ID)) && scope.commit();
}

bool APT::DeleteItem()
{
    if (!db)
        return false;
    ht::TransactionScope scope(*db);
    // The ID keeps the freed names apart when several units of one name are removed in turn. A
    // second call adds the suffix again: "4B( id 17)( id 17)".
    return scope.run(ht::sql("UPDATE Apts SET Name = CONCAT(Name, '( id ', ID, ')') WHERE ID = ?", ID))
        && scope.commit();
}

COLORREF APT::GetColor() { return isCurrentTenant ? 0 : kRed; }

QString APT::GetColumnText(int column)
{
    switch (column) {
    case 0: return name;
    case 1: return tenantName;
    case 2: return balance;
    default: return INVALID_COLUMN_TEXT;
    }
}

bool APT::WriteFeatures(DBPERM* session, int unitId)
{
    if (!session)
        return false;
    ht::TransactionScope scope(*session);
    if (!scope.run(ht::sql("DELETE FROM UnitFeatureList WHERE UnitID = ?", unitId)))
        return false;
    std::vector<ht::SqlFragment> rows;
    for (const std::vector<int>* list : {&featureIds, &featureIds2})
        for (const int feature : *list)
            rows.push_back(ht::sql("(?, ?)", unitId, feature));
    // An INSERT without rows isn't valid SQL, hence the test. Unit 17 with the lists {3, 5} and
    // {9} gives (17, 3), (17, 5), (17, 9); a feature in both lists is sent twice.
    if (!rows.empty()
        && !scope.run(ht::sql("INSERT INTO UnitFeatureList (UnitID, FeatureID) VALUES ?", ht::joined(rows, ", "))))
        return false;
    return scope.commit();
}
