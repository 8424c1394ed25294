/*
 * Checks which properties a BUILDING list returns under different permissions, groups, companies
 * and states. Each case is tested twice over: the SQL text from GetSelectString is compared from
 * its FROM clause onwards, and a CDBItemList with the same settings is run against five known
 * rows. The select depends on session state as well as on the record, so the loop sets both
 * permission entries and the hide_buildings option again before each case.
 */
#include "core/db/dbperm.h"
#include "core/property/building.h"
#include "core/records/db_item_list.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

class BUILDING_SELECT_PROBE : public BUILDING {
public:
    using BUILDING::GetSelectString;
};

// Properties in each state, of two companies, two of them in group 4, and a
// unit of Delta.
class BuildingSelectTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Alpha and Delta have state 1 and Echo 0, and all three count as active because the
        // condition is InDatabase >= 0. Bravo is deactivated with -2 and Charlie deleted with -1.
        // Group 4 also holds Bravo, so the group cases show that the state condition still applies
        // there.
        db().execAll({
            QStringLiteral("DELETE FROM buildings"),
            QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (2, 'Alpha', 3, 1), "
                           "(3, 'Bravo', 3, -2), (4, 'Charlie', 3, -1), (5, 'Delta', 5, 1), (6, 'Echo', 5, 0)"),
            QStringLiteral("INSERT INTO building_building_group (buildingid, groupid) VALUES (2, 4), (3, 4), (5, 4), "
                           "(6, 9)"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (70, '101', 5)"),
        });
    }

    // What a list of BUILDING on the session lists with the restrictions.
    QStringList listed(std::map<QString, QString> restrictions, int id = 0)
    {
        // The list takes its restrictions and ID from its m_Item, so both must be set before
        // GetAll runs. An ID of 0 adds no condition.
        CDBItemList<BUILDING> list(&session);
        list.m_Item.SetRestrictions(restrictions);
        list.m_Item.PutID(id);
        QStringList names;
        // The order is kept as loaded, so the comparison also checks the sorting by name.
        for (const BUILDING& b : list.GetAll())
            names << b.name;
        return names;
    }
};

TEST_F(BuildingSelectTest, SelectsByPermissionsGroupCompanyAndState)
{
    const QString active = QStringLiteral(" AND buildings.InDatabase >= 0 ORDER BY buildings.Name");
    // The LEFT JOIN keeps properties without units. Alpha and Echo have none and would drop out of
    // the limited list with an inner join, though their own IDs are permitted.
    const QString limitedJoin =
        QStringLiteral(" from Buildings LEFT JOIN Apts ON Apts.BuildingID = buildings.ID WHERE ");
    const struct {
        const char* name;
        // A lone indatabase of -2 selects only that state, while a second restriction beside it
        // widens the condition to active or deactivated. An indatabase of -1 is not followed, and
        // the active condition stays. A companyid of -1 adds no condition. Company and group are
        // read as numbers, so "3 OR 1=1" becomes 3 and the rest never reaches the SQL.
        std::map<QString, QString> restrictions;
        // A non-zero ID is added to the other conditions and does not replace them. ID 2 with
        // company 5 lists nothing, because Alpha belongs to company 3.
        int id;
        // When false, the select joins the units and filters by the two ID lists below, and a
        // group restriction is left out. Echo is therefore listed in the group 4 case although it
        // belongs to group 9.
        bool allProperties;
        // Permitted units bring in their property: unit 70 is in Delta, which is listed although
        // its ID 5 is not in the property list "2, 6".
        const char* unitIds;
        // The -1 matches no row and still leaves a valid IN list, since MySQL rejects an empty
        // one.
        const char* propertyIds;
        // The value 2 limits the list to the session's AccountingCompany, here 3, but only while
        // there are no restrictions. With indatabase -2 set, the company condition is not added.
        const char* hideBuildings;
        QString from;  // the text from " from Buildings"
        QStringList names;
    } cases[] = {
        {"no restriction",
         {},
         0,
         true,
         "-1",
         "0",
         "0",
         QStringLiteral(" from Buildings WHERE buildings.InDatabase >= 0 ORDER BY buildings.Name"),
         {"Alpha", "Delta", "Echo"}},
        {"deactivated only",
         {{"indatabase", "-2"}},
         0,
         true,
         "-1",
         "0",
         "0",
         QStringLiteral(" from Buildings WHERE buildings.InDatabase = -2 ORDER BY buildings.Name"),
         {"Bravo"}},
        {"two restrictions: active and deactivated of company 3",
         {{"indatabase", "-2"}, {"companyid", "3"}},
         0,
         true,
         "-1",
         "0",
         "0",
         QStringLiteral(" from Buildings WHERE buildings.companyid = 3 AND (buildings.InDatabase >= 0 OR "
                        "buildings.InDatabase = -2) ORDER BY buildings.Name"),
         {"Alpha", "Bravo"}},
        {"company -1: no company condition",
         {{"companyid", "-1"}},
         0,
         true,
         "-1",
         "0",
         "0",
         QStringLiteral(" from Buildings WHERE buildings.InDatabase >= 0 ORDER BY buildings.Name"),
         {"Alpha", "Delta", "Echo"}},
        {"company read as a number: the digits it starts with",
         {{"companyid", "3 OR 1=1"}},
         0,
         true,
         "-1",
         "0",
         "0",
         QStringLiteral(" from Buildings WHERE buildings.companyid = 3") + active,
         {"Alpha"}},
        {"company 5",
         {{"companyid", "5"}},
         0,
         true,
         "-1",
         "0",
         "0",
         QStringLiteral(" from Buildings WHERE buildings.companyid = 5") + active,
         {"Delta", "Echo"}},
        {"group 4",
         {{"buildinggroup", "4"}},
         0,
         true,
         "-1",
         "0",
         "0",
         QStringLiteral(" from Buildings INNER JOIN building_building_group bg ON bg.buildingid = buildings.ID WHERE "
                        "bg.groupid = 4")
             + active,
         {"Alpha", "Delta"}},
        {"group read as a number",
         {{"buildinggroup", "9) OR (1=1"}},
         0,
         true,
         "-1",
         "0",
         "0",
         QStringLiteral(" from Buildings INNER JOIN building_building_group bg ON bg.buildingid = buildings.ID WHERE "
                        "bg.groupid = 9")
             + active,
         {"Echo"}},
        {"limited list: the group is not applied",
         {{"buildinggroup", "4"}},
         0,
         false,
         "70",
         "2, 6",
         "0",
         limitedJoin + QStringLiteral("(Apts.ID IN (70) OR buildings.ID IN (2, 6))") + active,
         {"Alpha", "Delta", "Echo"}},
        {"limited list without rows",
         {},
         0,
         false,
         "-1",
         "-1",
         "0",
         limitedJoin + QStringLiteral("(Apts.ID IN (-1) OR buildings.ID IN (-1))") + active,
         {}},
        {"hide_buildings 2: the current company",
         {},
         0,
         true,
         "-1",
         "0",
         "2",
         QStringLiteral(" from Buildings WHERE buildings.companyid = 3") + active,
         {"Alpha"}},
        {"hide_buildings 2 with a restriction",
         {{"indatabase", "-2"}},
         0,
         true,
         "-1",
         "0",
         "2",
         QStringLiteral(" from Buildings WHERE buildings.InDatabase = -2 ORDER BY buildings.Name"),
         {"Bravo"}},
        {"its own ID, whatever the restrictions",
         {{"companyid", "5"}},
         2,
         true,
         "-1",
         "0",
         "0",
         QStringLiteral(" from Buildings WHERE buildings.companyid = 5 AND buildings.InDatabase >= 0 AND "
                        "buildings.ID = 2 ORDER BY buildings.Name"),
         {}},
        {"a deleted property is never listed",
         {{"indatabase", "-1"}},
         4,
         true,
         "-1",
         "0",
         "0",
         QStringLiteral(" from Buildings WHERE buildings.InDatabase >= 0 AND buildings.ID = 4 ORDER BY buildings.Name"),
         {}},
    };
    // This stays the same for all cases, as it shows in the select only where hide_buildings is 2.
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
    for (const auto& c : cases) {
        // Entry 0 holds the property IDs with the flag for all properties, and entry 1 holds the
        // unit IDs.
        session.listPerms[0] = {QString::fromLatin1(c.propertyIds), c.allProperties ? 1 : 0};
        session.listPerms[1] = {QString::fromLatin1(c.unitIds), 0};
        session.options[QStringLiteral("hide_buildings")] = QString::fromLatin1(c.hideBuildings);
        // The table is const, so the probe is given a copy that it may change. The untouched
        // original serves for the comparison below.
        std::map<QString, QString> restrictions = c.restrictions;
        BUILDING_SELECT_PROBE probe;
        probe.SetDB(&session);
        probe.SetRestrictions(restrictions);
        probe.PutID(c.id);
        const QString first = probe.GetSelectString();
        // The column list before the FROM clause is cut off, so a new column does not disturb
        // these cases.
        EXPECT_EQ(c.from, first.mid(first.indexOf(QStringLiteral(" from Buildings")))) << c.name;
        // Building the select a second time must give the same text, which shows that the first
        // call left no condition behind in the record.
        EXPECT_EQ(first, probe.GetSelectString()) << c.name << ": built twice";
        EXPECT_EQ(c.restrictions, probe.restrictions) << c.name << ": the restrictions are only read";
        EXPECT_EQ(c.names, listed(c.restrictions, c.id)) << c.name;
    }
}

}  // namespace
