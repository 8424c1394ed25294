/*
 * Runs the unit record APT against a live test database: the SQL it builds, the rows it loads,
 * what saving stores, and what deletion and feature lists change in related tables. The fixture
 * empties the tables and inserts units with fixed IDs, so the tests can name exact rows and count
 * whole tables. Results are read back mostly as one string joined by bars, so a single comparison
 * covers many columns. A record needs its session, and usually an ID, before it is loaded, saved
 * or deleted; ID -1 stands for a new row.
 */
#include "core/db/dbperm.h"
#include "core/property/apt.h"
#include "core/records/db_item_list.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// Makes GetSelectString callable from the tests, so the statement can be compared as text apart
// from the rows it returns.
class APT_PROBE : public APT {
public:
    using APT::GetSelectString;
};

// Two buildings; in Twelve a vacant, an occupied (tenant Doe now, Roe
// before) and a deleted unit; in Five a unit in use and a deleted one.
class AptTest : public SessionTest {
protected:
    // The base SetUp has to run first, because the session and the database used below belong to
    // it. The tables are emptied since later checks count whole tables, for example the five units
    // after a deletion.
    void SetUp() override
    {
        SessionTest::SetUp();
        // Entry 0 holds building IDs and entry 1 unit IDs. A second member of 1 lifts the limit,
        // so the tests start with access to the full list.
        session.listPerms[0] = {QStringLiteral("0"), 1};
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        db().execAll({
            QStringLiteral("DELETE FROM buildings"),
            QStringLiteral("DELETE FROM apts"),
            QStringLiteral("DELETE FROM tenantinfo"),
            QStringLiteral("DELETE FROM people"),
            QStringLiteral("DELETE FROM tenant_unit"),
            QStringLiteral("DELETE FROM UnitFeatureList"),
            QStringLiteral("INSERT INTO buildings (ID, Name, Address, City, PostalCode, Province, Country) VALUES "
                           "(12, 'Twelve', '12 Main St', 'Halifax', 'B3H 1A1', 7, 1), (5, 'Five', '', '', '', 1, 1)"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID, InDatabase, Bedroom) VALUES "
                           "(7, '201', 5, NULL, 0, 2), (8, '202', 5, NULL, -1, 1), (21, '101', 12, NULL, 0, 1), "
                           "(22, '102', 12, 50, 0, 2), (23, '103', 12, NULL, -1, 1)"),
            QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (50, 22, 12.5), (51, 22, 0)"),
            QStringLiteral("INSERT INTO people (TenantID, LastName, FirstName, Type) VALUES (50, 'Doe', 'Jane', "
                           "'Primary'), (51, 'Roe', 'Rick', 'Primary')"),
        });
    }

    // Reads columns of one unit straight from the table, bypassing APT. CONCAT_WS skips NULL
    // values without leaving an empty field, so a column that may be NULL needs IFNULL to remain
    // visible in the result.
    QString stored(const QString& columns, int id)
    {
        return db().value(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM apts WHERE ID = %2").arg(columns).arg(id));
    }
};

// Checks each case twice: the statement as text and the rows the list loads with it. The text
// shows which conditions were added, the rows show that they select and sort as meant.
TEST_F(AptTest, SelectsByRestrictionsTenanciesAndPermissions)
{
    // REGEXP yields 0 or 1, so within a building names starting with a digit come before those
    // starting with a letter, and names ending in b come ahead of the rest. Adding 0 compares the
    // leading number, which puts 9 before 10; the plain name settles ties.
    const QString order = QStringLiteral(" ORDER BY Buildings.Name, Apts.Name REGEXP '^[a-zA-Z]', Apts.Name REGEXP "
                                         "'[bB]$' DESC, (Apts.Name+0), Apts.Name ASC");
    // Joining on the unit's own TenantID gives one row per unit. The case for every tenancy joins
    // on AptID instead, so unit 22 comes back twice, for tenants 50 and 51.
    const QString current = QStringLiteral(" LEFT JOIN TenantInfo ON (TenantInfo.ID = Apts.TenantID)");
    // The Primary condition sits in the join and not in WHERE; otherwise vacant units, which have
    // no person, would drop out. Buildings is an inner join, so a unit without a building row is
    // not listed.
    const QString joins = QStringLiteral(" LEFT JOIN People ON (TenantInfo.ID = People.TenantID AND People.Type = "
                                         "'Primary') INNER JOIN Buildings ON (Buildings.ID = Apts.BuildingID)");
    // Building 0, bedroom -1 and building state 0 add no condition. An inunit value brings in the
    // InDatabase >= 0 condition, which is why the cases without it also list deleted units such as
    // 103 and 202. A unit named through the key any takes precedence over the building: with unit
    // 7 and building 12 the only condition is Apts.ID = 7.
    const struct {
        const char* name;
        std::map<QString, QString> restrictions;
        int building;
        int bedroom;
        int buildingState;
        bool allProperties;
        // The column list before the join is not compared, so a new column does not disturb these
        // cases.
        QString tail;      // the text from the join of TenantInfo on
        // A unit without a tenant shows N/A. In the list of every tenancy the negated sort term is
        // 0 for the current tenant or a vacant unit and 1 for an earlier tenant, so Roe sorts
        // after Doe; his colour 255 is pure red.
        QStringList rows;  // unit, tenant, colour
    } cases[] = {
        {"vacant units of 12",
         {{"buildingid", "12"}, {"inunit", "0"}},
         0,
         -1,
         0,
         true,
         current + joins
             + QStringLiteral(" WHERE Apts.BuildingID = 12 AND Apts.InDatabase >= 0 AND Apts.TenantID IS "
                              "NULL")
             + order,
         {"101 N/A 0"}},
        {"occupied units of 12",
         {{"buildingid", "12"}, {"inunit", "1"}},
         0,
         -1,
         0,
         true,
         current + joins
             + QStringLiteral(" WHERE Apts.BuildingID = 12 AND Apts.InDatabase >= 0 AND Apts.TenantID IS "
                              "NOT NULL")
             + order,
         {"102 Doe, Jane 0"}},
        {"all units in use of 12",
         {{"buildingid", "12"}, {"inunit", "3"}},
         0,
         -1,
         0,
         true,
         current + joins + QStringLiteral(" WHERE Apts.BuildingID = 12 AND Apts.InDatabase >= 0") + order,
         {"101 N/A 0", "102 Doe, Jane 0"}},
        {"every tenancy, earlier ones last and red",
         {{"buildingid", "12"}, {"inunit", "4"}},
         0,
         -1,
         0,
         true,
         QStringLiteral(" LEFT JOIN TenantInfo ON (TenantInfo.AptID = Apts.ID)") + joins
             + QStringLiteral(" WHERE Apts.BuildingID = 12 AND Apts.InDatabase >= 0 ORDER BY Buildings.Name, "
                              "!(Apts.TenantID = TenantInfo.ID OR Apts.TenantID IS NULL), Apts.Name REGEXP "
                              "'^[a-zA-Z]', Apts.Name REGEXP '[bB]$' DESC, (Apts.Name+0), Apts.Name ASC"),
         {"101 N/A 0", "102 Doe, Jane 0", "102 Roe, Rick 255"}},
        {"occupied after vacant",
         {{"buildingid", "12"}, {"inunit", "-1"}},
         0,
         -1,
         0,
         true,
         current + joins
             + QStringLiteral(" WHERE Apts.BuildingID = 12 AND Apts.InDatabase >= 0 ORDER BY Buildings.Name, "
                              "!(Apts.TenantID != TenantInfo.ID OR Apts.TenantID IS NULL), Apts.Name REGEXP "
                              "'^[a-zA-Z]', Apts.Name REGEXP '[bB]$' DESC, (Apts.Name+0), Apts.Name ASC"),
         {"101 N/A 0", "102 Doe, Jane 0"}},
        {"deleted units too",
         {{"buildingid", "12"}, {"indatabase", "2"}},
         0,
         -1,
         0,
         true,
         current + joins + QStringLiteral(" WHERE Apts.BuildingID = 12") + order,
         {"101 N/A 0", "102 Doe, Jane 0", "103 N/A 0"}},
        {"one entry names a unit",
         {{"any", "7"}},
         12,
         -1,
         0,
         true,
         current + joins + QStringLiteral(" WHERE Apts.ID = 7") + order,
         {"201 N/A 0"}},
        {"no restriction: the building's units, deleted ones too",
         {},
         5,
         -1,
         0,
         true,
         current + joins + QStringLiteral(" WHERE Apts.BuildingID = 5") + order,
         {"201 N/A 0", "202 N/A 0"}},
        {"bedrooms and the building's state",
         {},
         5,
         2,
         -2,
         true,
         current + joins
             + QStringLiteral(" WHERE Apts.BuildingID = 5 AND Apts.Bedroom = 2 AND Buildings.InDatabase = -2") + order,
         {}},
        {"a limited list",
         {},
         0,
         -1,
         0,
         false,
         current + joins + QStringLiteral(" WHERE (Apts.ID IN (7) OR Apts.BuildingID IN (12))") + order,
         {"201 N/A 0", "101 N/A 0", "102 Doe, Jane 0", "103 N/A 0"}},
    };
    // The limited case allows building 12 and unit 7, joined by OR. Unit 201 therefore appears
    // beside the units of Twelve while 202 stays out, and Five sorts before Twelve by name.
    for (const auto& c : cases) {
        session.listPerms[0] = {c.allProperties ? QStringLiteral("0") : QStringLiteral("12"), c.allProperties ? 1 : 0};
        // The unit limit is set in every case, yet it reaches the statement only when entry 0 does
        // not grant the full list.
        session.listPerms[1] = {QStringLiteral("7"), 0};
        // Gives the probe and the list's item the same settings, so that text and rows come from
        // the same query.
        auto prepare = [&](APT& unit) {
            // A copy is passed on, which leaves the case's own map as the reference for the
            // comparison with probe.restrictions below.
            std::map<QString, QString> restrictions = c.restrictions;
            unit.SetDB(&session);
            unit.SetRestrictions(restrictions);
            unit.building.PutID(c.building);
            unit.building.delete_state = c.buildingState;
            unit.bedroom = c.bedroom;
        };
        APT_PROBE probe;
        prepare(probe);
        const QString first = probe.GetSelectString();
        // If the join is missing, indexOf returns -1 and mid returns the whole text, so the
        // failure message shows the full statement.
        EXPECT_EQ(c.tail, first.mid(first.indexOf(QStringLiteral(" LEFT JOIN TenantInfo")))) << c.name;
        // Building the statement must not alter the object: a second call may not add conditions
        // again.
        EXPECT_EQ(first, probe.GetSelectString()) << c.name << ": built twice";
        // Looking up a missing key with operator[] would insert it, so the map is compared to show
        // that no key was added.
        EXPECT_EQ(c.restrictions, probe.restrictions) << c.name;

        CDBItemList<APT> list(&session);
        prepare(list.m_Item);
        QStringList rows;
        for (APT& unit : list.GetAll())
            rows << QStringLiteral("%1 %2 %3").arg(unit.name, unit.GetColumnText(1)).arg(unit.GetColor());
        EXPECT_EQ(c.rows, rows) << c.name;
    }
}

TEST_F(AptTest, ReadsTheUnitItsTenantAndBuilding)
{
    // These values differ from column to column, so two swapped columns would show. Bathrooms is
    // stored as 15 here and has to come back as 1.5.
    db().exec(QStringLiteral("UPDATE apts SET Area = 55.5, Bathrooms = 15, Balconies = 2, Facing = 3, LastRenovated = "
                             "1999, AreaType = 1, Rent = 950.25, use_building_address = 0, unit_name = 'Two', address "
                             "= '2 Side St', city = 'Truro', province = 4, postal = 'B2N', country = 2 WHERE ID = 22"));
    APT unit;
    unit.SetDB(&session);
    unit.PutID(22);
    ASSERT_TRUE(CDBItem::GetItem(&unit));
    // The tenant's name comes from the primary person and the balance from tenantinfo, where 12.5
    // is turned into text with two decimals.
    EXPECT_EQ(QStringLiteral("102|Doe, Jane|12.50|50|1"),
              QStringList({unit.name, unit.tenantName, unit.balance, QString::number(unit.tenantId),
                           QString::number(unit.isCurrentTenant)})
                  .join(QLatin1Char('|')));
    EXPECT_EQ(QStringLiteral("55.5|1.5|2|3|1999|1|950.25|2"),
              QStringList({QString::number(unit.area), QString::number(unit.bathrooms), QString::number(unit.balconies),
                           QString::number(unit.facing), QString::number(unit.lastRenovated),
                           QString::number(unit.areaType), QString::number(unit.rent), QString::number(unit.bedroom)})
                  .join(QLatin1Char('|')));
    EXPECT_EQ(QStringLiteral("0|Two|2 Side St|Truro|4|B2N|2"),
              QStringList({QString::number(unit.useBuildingAddress), unit.unitName, unit.address, unit.city,
                           QString::number(unit.province), unit.postal, QString::number(unit.country)})
                  .join(QLatin1Char('|')));
    EXPECT_EQ(QStringLiteral("Twelve|12|1"),
              QStringList(
                  {unit.building.name, QString::number(unit.building.ID), QString::number(unit.building.delete_state)})
                  .join(QLatin1Char('|')));

    // Saved as loaded, the unit keeps its own address.
    ASSERT_TRUE(unit.WriteData());
    // With use_building_address at 0 a save must not copy '12 Main St' over the unit's own
    // address, as it does for the new units in the next test.
    EXPECT_EQ(QStringLiteral("0|Two|2 Side St|Truro|4|B2N|2|12|50"),
              stored(QStringLiteral("use_building_address, unit_name, address, city, province, postal, country, "
                                    "BuildingID, TenantID"),
                     22));
}

TEST_F(AptTest, WritesBathroomsRentAndTheBuildingsAddress)
{
    // A stored 15 or 25 is read as 1.5 or 2.5, so 12 has to be written as 120 to come back as 12,
    // while 2 and 10 are stored unchanged.
    const struct {
        double bathrooms;
        const char* stored;
    } cases[] = {{2, "2"}, {2.5, "25"}, {10, "10"}, {12, "120"}, {1.5, "15"}};
    for (const auto& c : cases) {
        APT unit;
        unit.SetDB(&session);
        // With ID -1 the save inserts a row and leaves the new ID in the object, where the queries
        // below pick it up.
        unit.PutID(-1);
        unit.PutName(QStringLiteral("B%1").arg(c.bathrooms));
        unit.building.PutID(12);
        unit.bathrooms = c.bathrooms;
        ASSERT_TRUE(unit.WriteData()) << c.bathrooms;
        EXPECT_EQ(QString::fromLatin1(c.stored), stored(QStringLiteral("Bathrooms"), unit.ID)) << c.bathrooms;
        // A new unit takes its address from building 12, repeats its name as unit_name and stores
        // a rent of 0.00. Both %1 markers are filled by the one arg call.
        EXPECT_EQ(QStringLiteral("%1|12|0.00|1|%1|12 Main St|Halifax|7|1|B3H 1A1").arg(unit.name),
                  stored(QStringLiteral("Name, BuildingID, Rent, use_building_address, unit_name, address, city, "
                                        "province, country, postal"),
                         unit.ID))
            << c.bathrooms;
        // A fresh object is loaded, so the value must come from the table and not from the record
        // just saved.
        APT back;
        back.SetDB(&session);
        back.PutID(unit.ID);
        ASSERT_TRUE(CDBItem::GetItem(&back));
        EXPECT_EQ(c.bathrooms, back.bathrooms);
    }

    // An existing unit keeps its building and tenant; an empty name is not written.
    APT unit;
    unit.SetDB(&session);
    unit.PutID(22);
    ASSERT_TRUE(CDBItem::GetItem(&unit));
    // Changing the building on a loaded unit does not move it: the save succeeds but BuildingID
    // remains 12.
    unit.building.PutID(5);
    ASSERT_TRUE(unit.WriteData());
    EXPECT_EQ(QStringLiteral("12|50"), stored(QStringLiteral("BuildingID, TenantID"), 22));
    unit.PutName(QString());
    EXPECT_FALSE(unit.WriteData());
    EXPECT_EQ(QStringLiteral("102"), stored(QStringLiteral("Name"), 22));
}

TEST_F(AptTest, WritesAndReadsItsColumns)
{
    APT prototype;
    prototype.SetDB(&session);
    prototype.building.PutID(12);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

TEST_F(AptTest, DeleteMarksTheUnitAndEndsItsOccupancies)
{
    // One occupancy is still open and one ended in 2019, so the test can tell whether deletion
    // touches only the open one.
    db().exec(
        QStringLiteral("INSERT INTO tenant_unit (tenantid, unitid, buildingid, startdate, enddate, active) "
                       "VALUES (50, 22, 12, '2020-01-01', NULL, 1), (51, 22, 12, '2019-01-01', '2019-12-31', 0)"));
    APT unit;
    unit.SetDB(&session);
    EXPECT_FALSE(unit.Delete()) << "no row";
    unit.PutID(22);
    ASSERT_TRUE(unit.Delete());
    // The row stays with InDatabase -1. IFNULL falls back to the name, so 102 in second place
    // shows that TenantID was cleared.
    EXPECT_EQ(QStringLiteral("-1|102"), stored(QStringLiteral("InDatabase, IFNULL(TenantID, Name)"), 22));
    // No occupancy is active any more, exactly one ends today, and the earliest end is still
    // 2019-12-31, so the finished one kept its date.
    EXPECT_EQ(QStringLiteral("0|1|2019-12-31"),
              db().value(QStringLiteral("SELECT CONCAT_WS('|', MAX(active), SUM(enddate = CURDATE()), MIN(enddate)) "
                                        "FROM tenant_unit WHERE unitid = 22")));
    EXPECT_EQ(QStringLiteral("5"), db().value(QStringLiteral("SELECT COUNT(*) FROM apts")));
}

TEST_F(AptTest, WriteFeaturesReplacesBothLists)
{
    // Unit 10 is a bystander: its feature must survive both writes for unit 9.
    db().exec(QStringLiteral("INSERT INTO UnitFeatureList (UnitID, FeatureID) VALUES (9, 1), (10, 2)"));
    APT unit;
    unit.featureIds = {3, 4};
    unit.featureIds2 = {8};
    // The session and the unit's ID are passed as arguments, so this unit needs neither SetDB nor
    // PutID.
    ASSERT_TRUE(unit.WriteFeatures(&session, 9));
    const QString features = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(UnitID, ':', FeatureID) ORDER BY ID) FROM "
                                            "UnitFeatureList");
    // Ordered by row ID, this shows the insertion order: the old 9:1 is gone, then come the
    // entries of featureIds and after them featureIds2.
    EXPECT_EQ(QStringLiteral("10:2,9:3,9:4,9:8"), db().value(features));
    unit.featureIds.clear();
    unit.featureIds2.clear();
    // Empty lists are a valid request and remove the unit's features; a null session makes the
    // call fail.
    ASSERT_TRUE(unit.WriteFeatures(&session, 9));
    EXPECT_EQ(QStringLiteral("10:2"), db().value(features));
    EXPECT_FALSE(unit.WriteFeatures(nullptr, 9));
    EXPECT_EQ(QStringLiteral("INVALID_COLUMN_TEXT"), unit.GetColumnText(3));
}

}  // namespace
