/*
 * Checks appliances and their placements against database rows: which appliances a select finds,
 * how rows turn into locations and dates, and what WriteData stores. SetUp rebuilds the same rows
 * before each fixture test, so expected names and IDs can be written out. Written values are read
 * back by plain SQL, which shows what was stored independently of the records' own reading. Two
 * tests need none of those rows: one builds records from a map, the other opens the editor in a
 * recording test module.
 */
#include "core/db/dbperm.h"
#include "core/property/appliance.h"
#include "core/property/appliance_unit.h"
#include "core/tests/people_lists.h"
#include "core/tests/plugins/recorded_call.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/session_test.h"

#include <gtest/gtest.h>

#include <functional>

using ht::test::SessionTest;

namespace {

// Makes GetSelectString callable from the tests, so that the statement itself can be compared and
// not just the rows it finds.
class APPLIANCES_PROBE : public APPLIANCES {
public:
    using APPLIANCES::APPLIANCES;
    using APPLIANCES::GetSelectString;
};

// Properties 3 Main Street and 4 Oak; unit 10 (1A) of property 3. The fridge
// stands in 1A, Fridge_2 in storage at Main Street, the stove at Oak without
// a unit after 1A and storage; "100% dryer" was never placed. Work order 7
// links the fridge twice and Fridge_2 once.
class ApplianceTest : public SessionTest {
protected:
    // The base SetUp comes first, because the session and db() used below belong to it.
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // The tables are emptied before the inserts because the rows have fixed IDs and the tests
        // expect complete lists; a row left from elsewhere would show up in them.
        db().execAll({
            QStringLiteral("DELETE FROM appliances"),
            QStringLiteral("DELETE FROM appliance_unit"),
            QStringLiteral("DELETE FROM appliance_work_order"),
            QStringLiteral("DELETE FROM apts"),
            QStringLiteral("DELETE FROM buildings"),
            QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (3, 'Main Street'), (4, 'Oak')"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (10, '1A', 3)"),
            QStringLiteral("INSERT INTO appliances (ID, Name, manufacturer, vendor_id, model) VALUES (1, 'fridge', "
                           "'', 0, 'F1'), (2, 'Fridge_2', '', 0, ''), (3, 'stove', '', 0, ''), (4, '100% dryer', "
                           "'', 0, '')"),
            QStringLiteral("INSERT INTO appliance_unit (ID, appliance_id, building_id, unit_id, date_start, date_end) "
                           "VALUES (1, 1, 3, 10, '2020-01-01', NULL), (2, 2, 3, -1, '2020-01-01', NULL), "
                           "(3, 3, 3, -1, '2018-01-01', '2019-03-01'), (4, 3, 4, 0, '2020-06-01', NULL), "
                           "(5, 3, 3, 10, '2019-03-01', '2020-06-01')"),
            QStringLiteral("INSERT INTO appliance_work_order (appliance_id, work_id) VALUES (1, 7), (1, 7), (2, 7)"),
        });
    }
};

// Each case narrows a fresh probe through its fields and checks the names it finds. DISTINCT
// matters for the joined work orders: the fridge is linked twice to order 7, which gives two equal
// rows, and it must still be listed once.
TEST_F(ApplianceTest, SelectsByNameAndCurrentPlacement)
{
    // The comparison is exact to the space. This text begins and ends with one, so the expected
    // statements hold two spaces before WHERE, and the one selecting by ID two after SELECT as
    // well. The condition on date_end sits in the join, not in WHERE, so the dryer, which has no
    // placement, stays in the full list.
    const QString columns = QStringLiteral(
        " appliances.id, appliances.name, serial, warranty, other_information, manufacturer, date_bought, "
        "warranty_ends, vendor_id, buildings.name as buildingname, if(unit_id=-1,'Storage',apts.name) as unitname, "
        "model, appliances.companyid,appliance_unit.id as appliance_unit_id, appliance_unit.building_id as "
        "appliance_unit_building_id, appliance_unit.unit_id as appliance_unit_unit_id, appliance_unit.date_start as "
        "appliance_unit_date_start, appliance_unit.date_end as appliance_unit_date_end FROM appliances LEFT JOIN "
        "appliance_unit ON appliance_unit.appliance_id = appliances.id AND appliance_unit.date_end IS NULL LEFT JOIN apts ON appliance_unit.unit_id = apts.id LEFT "
        "JOIN buildings ON appliance_unit.building_id = buildings.id LEFT JOIN appliance_work_order ON "
        "appliance_work_order.appliance_id = appliances.id ");
    // The filters see current placements alone: unit 10 finds just the fridge, although placement
    // 5 had the stove there until 2020-06-01. In a name, % and _ keep their LIKE meaning, so
    // "fr%2" becomes '%fr%2%' and finds Fridge_2.
    const struct {
        const char* what;
        std::function<void(APPLIANCES&)> filter;
        QString select;  // empty: not compared
        QStringList names;
    } cases[] = {
        {"every appliance",
         [](APPLIANCES&) {},
         QStringLiteral("SELECT DISTINCT") + columns,
         {"100% dryer", "Fridge_2", "fridge", "stove"}},
        {"a name part and a property",
         [](APPLIANCES& a) {
             a.name = QStringLiteral("fridge");
             a.buildingFilter = 3;
         },
         QStringLiteral("SELECT DISTINCT") + columns
             + QStringLiteral(" WHERE appliances.Name LIKE '%fridge%' AND appliance_unit.building_id = 3"),
         {"Fridge_2", "fridge"}},
        {"its own ID, without DISTINCT",
         [](APPLIANCES& a) { a.PutID(3); },
         QStringLiteral("SELECT ") + columns + QStringLiteral(" WHERE appliances.ID = 3"),
         {"stove"}},
        {"an underscore stands for one letter", [](APPLIANCES& a) { a.name = QStringLiteral("st_ve"); }, QString(),
         {"stove"}},
        {"a percent sign stands for any text", [](APPLIANCES& a) { a.name = QStringLiteral("fr%2"); }, QString(),
         {"Fridge_2"}},
        {"a quote in the name", [](APPLIANCES& a) { a.name = QStringLiteral("O'"); }, QString(), {}},
        {"the unit of the current placement", [](APPLIANCES& a) { a.unitFilter = 10; }, QString(), {"fridge"}},
        {"ended placements do not count", [](APPLIANCES& a) { a.buildingFilter = 4; }, QString(), {"stove"}},
        {"a work order's appliances once each",
         [](APPLIANCES& a) { a.workOrderFilter = 7; },
         QString(),
         {"Fridge_2", "fridge"}},
    };
    for (const auto& c : cases) {
        APPLIANCES_PROBE probe;
        c.filter(probe);
        if (!c.select.isEmpty()) {
            EXPECT_EQ(c.select, probe.GetSelectString()) << c.what;
        }
        QStringList names = ht::test::listedNames(session, static_cast<APPLIANCES&>(probe));
        // Sorting frees the test from the order of the select. It goes by character code, so the
        // expected lists put digits before capitals and capitals before small letters: "Fridge_2"
        // before "fridge".
        names.sort();
        EXPECT_EQ(c.names, names) << c.what;
    }
}

// The four forms of a location: unit and property, "Storage" and property for unit -1, the
// property alone for unit 0, and empty text for an appliance without a placement.
TEST_F(ApplianceTest, ReadsWhereEachApplianceStands)
{
    const QStringList located = ht::test::listed(session, APPLIANCES(),
                                                 [](APPLIANCES& a) { return a.name + QLatin1Char('=') + a.location; });
    QStringList sorted = located;
    sorted.sort();
    EXPECT_EQ(QStringList({"100% dryer=", "Fridge_2=Storage-Main Street", "fridge=1A-Main Street", "stove=Oak"}),
              sorted);

    APPLIANCES fridge;
    fridge.SetDB(&session);
    fridge.PutID(1);
    ASSERT_TRUE(CDBItem::GetItem(&fridge));
    EXPECT_EQ(QStringLiteral("F1"), fridge.model);
    // The fridge stands in unit 10, yet loading it leaves the filter at 0: filters are set by the
    // caller and not filled from the row.
    EXPECT_EQ(0, fridge.unitFilter);
}

// GetLocations returns the number of placements it loaded, or -1 when it cannot ask for them. The
// first record has a session but no ID, the second an ID but no session; either lack is enough.
TEST_F(ApplianceTest, LoadsPlacementsCurrentFirst)
{
    APPLIANCES none;
    none.SetDB(&session);
    EXPECT_EQ(-1, none.GetLocations());
    APPLIANCES unsaved;
    unsaved.PutID(3);
    EXPECT_EQ(-1, unsaved.GetLocations());

    APPLIANCES stove;
    stove.SetDB(&session);
    stove.PutID(3);
    ASSERT_EQ(3, stove.GetLocations());
    // Has to hold before the loop below indexes three entries.
    ASSERT_EQ(3u, stove.placements.size());
    // The order 4, 5, 3 follows the IDs in neither direction: the open placement leads, and the
    // starts run backwards from 2020-06-01 over 2019-03-01 to 2018-01-01. For storage the
    // placement's own location is the property alone, unlike the "Storage-Main Street" form of the
    // appliance list.
    const struct {
        int id;
        int unit;
        int building;
        QString location;
        bool current;
    } expected[] = {
        {4, 0, 4, QStringLiteral("Oak"), true},
        {5, 10, 3, QStringLiteral("1A-Main Street"), false},
        {3, APPLIANCE_UNIT::kStorage, 3, QStringLiteral("Main Street"), false},
    };
    for (size_t i = 0; i < 3; ++i) {
        const APPLIANCE_UNIT& p = stove.placements[i];
        EXPECT_EQ(expected[i].id, p.ID) << i;
        EXPECT_EQ(expected[i].unit, p.unit.ID) << i;
        EXPECT_EQ(expected[i].building, p.unit.building.ID) << i;
        EXPECT_EQ(expected[i].location, p.location) << i;
        // A placement is current exactly when its end date is null.
        EXPECT_EQ(expected[i].current, p.dateEnd.GetStatus() == COleDateTime::null) << i;
    }
}

// Unit 0 and storage (-1) are values of their own and must reach the column unchanged. Each case
// inserts a row and then updates it, since both paths write the unit.
TEST_F(ApplianceTest, WritesPlacementsWithTheirUnitAsItIs)
{
    const struct {
        const char* what;
        int unit;
        int building;
        bool ended;
        QStringList row;  // unit_id, building_id, date_start, date_end
    } cases[] = {
        {"no unit", 0, 4, false, {"0", "4", "2013-05-01", ""}},
        {"storage", APPLIANCE_UNIT::kStorage, 3, false, {"-1", "3", "2013-05-01", ""}},
        {"a unit, ended", 10, 3, true, {"10", "3", "2013-05-01", "2014-02-28"}},
    };
    for (const auto& c : cases) {
        APPLIANCE_UNIT placement;
        placement.SetDB(&session);
        // With -1 the first WriteData inserts; the record then holds the new row's ID, which the
        // query below uses.
        placement.PutID(-1);
        placement.setApplianceId(7);
        placement.unit.PutID(c.unit);
        placement.unit.building.PutID(c.building);
        placement.dateStart = COleDateTime(2013, 5, 1, 0, 0, 0);
        if (c.ended)
            placement.dateEnd = COleDateTime(2014, 2, 28, 0, 0, 0);
        ASSERT_TRUE(placement.WriteData()) << c.what;
        // IFNULL gives an open placement an empty fourth field, so that a row compares as plain
        // texts. The condition on appliance_id also proves that the appliance was stored.
        const QString read = QStringLiteral("SELECT unit_id, building_id, date_start, IFNULL(date_end, '') FROM "
                                            "appliance_unit WHERE appliance_id = 7 AND ID = %1")
                                 .arg(placement.ID);
        EXPECT_EQ(std::vector<QStringList>{c.row}, db().rows(read)) << c.what;
        // An update keeps the unit as well, storage included.
        placement.unit.building.PutID(c.building + 10);
        ASSERT_TRUE(placement.WriteData()) << c.what;
        QStringList moved = c.row;
        moved[1] = QString::number(c.building + 10);
        // The query still asks for the ID from the insert, so finding the new property there shows
        // that the same row was updated: for the first case property 4 becomes 14 while the unit
        // stays 0.
        EXPECT_EQ(std::vector<QStringList>{moved}, db().rows(read)) << c.what;
    }
}

// Only a real date counts: a stored date that is none (a month of 00) reads
// as no date, and a date that is not valid is saved as NULL, never as ''.
// Both records select by their own fields: one made from a restriction map
// is a default record, and the map is left as it was.
TEST(ApplianceRecords, MadeFromAMapIsADefaultRecord)
{
    std::map<QString, QString> given{{QStringLiteral("id"), QStringLiteral("7")},
                                     {QStringLiteral("name"), QStringLiteral("fridge")}};
    // Kept for comparison, because the constructors receive the caller's map itself.
    const std::map<QString, QString> before = given;
    // The map names an ID and a name the record does have fields for, so 0 and an empty name show
    // that neither was taken over.
    const APPLIANCES appliance(given);
    EXPECT_TRUE(appliance.restrictions.empty());
    EXPECT_EQ(0, appliance.ID);
    EXPECT_TRUE(appliance.name.isEmpty());
    const APPLIANCE_UNIT placement(given);
    EXPECT_TRUE(placement.restrictions.empty());
    EXPECT_EQ(0, placement.ID);
    EXPECT_EQ(0, placement.applianceId());
    EXPECT_EQ(before, given);
}

// Covers both directions: partly zero dates coming in from the tables, then invalid dates going
// out through WriteData.
TEST_F(ApplianceTest, DatesThatAreNoDatesAreNone)
{
    db().execAll({QStringLiteral("UPDATE appliances SET date_bought = '2013-00-00', warranty_ends = '2015-02-00' "
                                 "WHERE ID = 3"),
                  QStringLiteral("UPDATE appliance_unit SET date_start = '2018-00-01', date_end = '2019-03-00' "
                                 "WHERE ID = 3")});
    APPLIANCES stove;
    stove.SetDB(&session);
    stove.PutID(3);
    ASSERT_TRUE(CDBItem::GetItem(&stove));
    EXPECT_EQ(COleDateTime::null, stove.dateBought.GetStatus());
    EXPECT_EQ(COleDateTime::null, stove.warrantyEnds.GetStatus());
    ASSERT_EQ(3, stove.GetLocations());
    // Row 3 has the earliest start and so comes last; the ID is checked before its dates are
    // relied on.
    const APPLIANCE_UNIT& first = stove.placements.back();
    ASSERT_EQ(3, first.ID);
    EXPECT_EQ(COleDateTime::null, first.dateStart.GetStatus());
    EXPECT_EQ(COleDateTime::null, first.dateEnd.GetStatus());

    stove.dateBought.SetStatus(COleDateTime::invalid);
    ASSERT_TRUE(stove.WriteData());
    // Works on a copy, as `first` refers to an entry of the stove's own list.
    APPLIANCE_UNIT placement = first;
    placement.SetDB(&session);
    placement.dateEnd.SetStatus(COleDateTime::invalid);
    ASSERT_TRUE(placement.WriteData());
    // Each IS NULL yields 1. Before these writes both columns held the partly zero dates set
    // above, so the NULLs come from the records.
    EXPECT_EQ((std::vector<QStringList>{{"1", "1"}}),
              db().rows(QStringLiteral("SELECT a.date_bought IS NULL, u.date_end IS NULL FROM appliances a, "
                                       "appliance_unit u WHERE a.ID = 3 AND u.ID = 3")));
}

TEST_F(ApplianceTest, WritesQuotedModelsAndRoundTrips)
{
    APPLIANCES appliance;
    appliance.SetDB(&session);
    appliance.PutID(-1);
    appliance.name = QStringLiteral("Kühlschrank");
    // The apostrophe, comma and double quotes would end or split a text pasted unescaped into a
    // statement; they must come back character for character.
    appliance.model = QStringLiteral("O'Neil 5, \"XL\"");
    appliance.dateBought = COleDateTime(2021, 3, 4, 0, 0, 0);
    ASSERT_TRUE(appliance.WriteData());
    EXPECT_EQ((std::vector<QStringList>{{"Kühlschrank", "O'Neil 5, \"XL\"", "2021-03-04"}}),
              db().rows(
                  QStringLiteral("SELECT Name, model, date_bought FROM appliances WHERE ID = %1").arg(appliance.ID)));

    APPLIANCES prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
    // A placement's select finds its appliance's placements, not its own row: this one alone.
    db().exec(QStringLiteral("DELETE FROM appliance_unit"));
    APPLIANCE_UNIT placement;
    placement.SetDB(&session);
    placement.setApplianceId(999);
    EXPECT_TRUE(ht::test::recordRoundTrip(placement));
}

// The editor works on the caller's record itself: the test module receives its address and changes
// it, and the changes are visible here after the call.
TEST_F(ApplianceTest, OpensTheModuleEditorOnItself)
{
    const ht::test::RecordingStandIn module(QStringLiteral("Appliances"), QStringLiteral("ht_test_appliances"));
    ASSERT_TRUE(module);
    std::vector<RecordedCall>& recorded = module.calls();
    // Emptied first, so that the single entry expected below can only come from this EditItem.
    recorded.clear();

    APPLIANCES appliance;
    appliance.PutID(12);
    appliance.EditItem(&session, nullptr);
    ASSERT_EQ(1u, recorded.size());
    const RecordedCall& call = recorded.front();
    EXPECT_EQ(QStringLiteral("EditAppliance"), call.function);
    EXPECT_EQ(&session, call.session);
    EXPECT_EQ(static_cast<CDBItem*>(&appliance), call.pointer);
    // The test module wrote this serial and set the flag through the pointer it was given.
    EXPECT_EQ(QStringLiteral("edited"), appliance.serial);
    EXPECT_TRUE(appliance.flag2);
    // reset clears the changed flag the editor set.
    appliance.reset();
    EXPECT_FALSE(appliance.flag2);

}

}  // namespace
