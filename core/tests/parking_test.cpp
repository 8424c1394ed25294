/*
 * Checks the statements that parking spots and lockers build and what those statements do to a
 * real database. SetUp refills five tables with a small fixed set of rows, so the expected names,
 * IDs and links in the tests are literals. Filters are tested twice, as text through the probe
 * classes and as rows read through the session. Saves are tested by reading the tables back, links
 * to properties included, also after a trigger has refused a link. The spot's own property and its
 * links are separate data, and the two classes use them differently.
 */
#include "core/db/dbperm.h"
#include "core/property/locker.h"
#include "core/property/parking.h"
#include "core/tests/people_lists.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// Makes the two text builders public, so that a test can compare a statement without running it.
// The inherited constructors let a probe take the same restrictions as the plain record.
class PARKING_PROBE : public PARKING {
public:
    using PARKING::GetSelectString;
    using PARKING::GetWriteData;
    using PARKING::PARKING;
};

class LOCKER_PROBE : public LOCKER {
public:
    using LOCKER::GetSelectString;
    using LOCKER::GetWriteData;
    using LOCKER::LOCKER;
};

// Fills in the ID alone and keeps order and repeats: {6, 5, 6} gives three entries. The link tests
// rely on that to show which class drops repeats when it saves.
std::vector<BUILDING> parkingProperties(std::initializer_list<int> ids)
{
    std::vector<BUILDING> buildings;
    for (const int id : ids) {
        BUILDING b;
        b.PutID(id);
        buildings.push_back(b);
    }
    return buildings;
}

// Unit 10 is let to tenancy 50, unit 11 is vacant. Spot 10 is held by 50,
// P2 by the former tenancy 77; A and 9 are free. 10, 9 and P2 serve property
// 5, A and P2 property 6. Lockers L1 (property 5, also linked to 6) and L2
// (property 6).
class ParkingTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // The deletes come first because the inserts use fixed IDs. The spots cover the three ways
        // of being free: tenantid 0 (spot 2), NULL (spot 3) and a tenancy that no unit carries (77
        // on spot 4). Spot 4 also has property 5 in its own column but links to both 5 and 6,
        // which tells the column and the link table apart.
        db().execAll({
            QStringLiteral("DELETE FROM apts"),
            QStringLiteral("DELETE FROM parking"),
            QStringLiteral("DELETE FROM parking_building"),
            QStringLiteral("DELETE FROM lockers"),
            QStringLiteral("DELETE FROM lockers_buildings"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (10, '1', 5, 50), "
                           "(11, '2', 5, NULL)"),
            QStringLiteral(
                "INSERT INTO parking (ID, Name, BuildingID, TenantID, included, price, Location, "
                "licensePlate, car, other, license) VALUES (1, '10', 5, 50, 0, 0, 'Indoor', '', '', '', ''), "
                "(2, '9', 5, 0, 0, 0, 'Indoor', '', '', '', ''), (3, 'A', 6, NULL, 0, 0, 'Indoor', '', '', "
                "'', ''), (4, 'P2', 5, 77, 1, 35.5, 'Outdoor', 'ABC 123', 'Civic', 'grey', 'L-9')"),
            QStringLiteral("INSERT INTO parking_building (buildingid, parkingid) VALUES (5, 1), (5, 2), (6, 3), "
                           "(5, 4), (6, 4)"),
            QStringLiteral("INSERT INTO lockers (ID, Name, building_id, tenantid, price, included) VALUES "
                           "(1, 'L1', 5, 0, 10, 0), (2, 'L2', 6, 50, 12.5, 1)"),
            QStringLiteral("INSERT INTO lockers_buildings (building_id, locker_id) VALUES (5, 1), (6, 1), (6, 2)"),
        });
    }

    // Gives the linked property IDs in ascending order, joined by commas. Repeats stay visible
    // because there is no DISTINCT, and with no rows GROUP_CONCAT is NULL, which the tests expect
    // as an empty string. The two link tables spell the property column differently, hence the
    // choice of name. The first arg call fills %1 to %3 at once, the second the remaining %4.
    QString links(const char* table, const char* column, int id)
    {
        return db().value(QStringLiteral("SELECT GROUP_CONCAT(%1 ORDER BY %1) FROM %2 WHERE %3 = %4")
                              .arg(QLatin1String(table) == QLatin1String("parking_building")
                                       ? QStringLiteral("buildingid")
                                       : QStringLiteral("building_id"),
                                   QLatin1String(table), QLatin1String(column))
                              .arg(id));
    }

    // Inserts into parking_building or lockers_buildings fail for property 999.
    void refuseProperty999(const char* table)
    {
        // SIGNAL turns the insert into a database error, so a save meets a real failure halfway
        // through its links. CREATE TRIGGER commits implicitly in MySQL, so it has to run before
        // the save under test, not within its transaction.
        db().exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 FOR EACH ROW BEGIN IF "
                                 "NEW.%2 = 999 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END")
                      .arg(QLatin1String(table),
                           QLatin1String(table) == QLatin1String("parking_building") ? QStringLiteral("buildingid")
                                                                                     : QStringLiteral("building_id")));
        recordProblemReports();
    }
};

TEST_F(ParkingTest, ListsSpotsByPropertyAndFreeSpots)
{
    const QString head = QStringLiteral(
        "SELECT Parking.`ID`, Parking.`Name`, Parking.`BuildingID`, Parking.`tenantid`, "
        "Parking.`included`, Parking.`price`, Parking.`location`, Parking.`licensePlate`, "
        "Parking.`car`, Parking.`other`, Parking.`license` FROM Parking");
    // The property filter goes through the link table and not through Parking.BuildingID, so a
    // spot shared by several properties is listed for each of them.
    const QString join = QStringLiteral(" INNER JOIN parking_building ON parking_building.parkingid = Parking.ID AND "
                                        "parking_building.BuildingID = 5");
    // The subquery must leave out NULL: NOT IN over a list that contains NULL is never true. Unit
    // 11 is vacant with a NULL TenantID, so without that condition P2, held by the former tenancy
    // 77, would drop out of the free spots.
    const QString free = QStringLiteral(" WHERE Parking.tenantid = 0 OR Parking.tenantid IS NULL OR Parking.tenantid "
                                        "NOT IN (SELECT TenantID FROM apts WHERE TenantID IS NOT NULL)");
    // Name+0 makes MySQL compare names as numbers: 'A' counts as 0, '9' as 9 and '10' as 10, where
    // plain text order would put '10' before '9'. The name itself then breaks ties. Location comes
    // first, so P2 in 'Outdoor' follows the indoor spots although its number is 0 as well.
    const QString order = QStringLiteral(" ORDER BY Parking.location, Parking.Name+0, Parking.Name");
    const struct {
        const char* name;
        std::map<QString, QString> restrictions;
        QString select;
        QStringList spots;
    } cases[] = {
        {"every spot; within a location a name without a number first, 9 before 10",
         {},
         head + order,
         {"A", "9", "10", "P2"}},
        {"the spots linked to property 5", {{"buildingid", "5"}}, head + join + order, {"9", "10", "P2"}},
        {"free spots: held by none or by a tenancy no unit has now, also with a vacant unit",
         {{"tenantid", "1"}},
         head + free + order,
         {"A", "9", "P2"}},
        {"free spots of property 5", {{"buildingid", "5"}, {"tenantid", "3"}}, head + join + free + order, {"9", "P2"}},
        {"tenantid 0 asks for no filter", {{"tenantid", "0"}}, head + order, {"A", "9", "10", "P2"}},
    };
    // The text is checked first, then the rows that an ordinary PARKING with the same restrictions
    // lists, names in order. The tenantid restriction works as a switch and not as a tenancy's ID:
    // 1 and 3 give the same free filter, 0 gives none.
    for (auto c : cases) {
        PARKING_PROBE probe(c.restrictions);
        EXPECT_EQ(c.select, probe.GetSelectString()) << c.name;
        PARKING prototype(c.restrictions);
        EXPECT_EQ(c.spots, ht::test::listedNames(session, prototype)) << c.name;
    }

    // GetItem yields the first spot of the list, not the record's own.
    PARKING spot;
    spot.SetDB(&session);
    spot.PutID(4);
    ASSERT_TRUE(CDBItem::GetItem(&spot));
    // Spot 3 is 'A', which sorts first among all spots; its ID replaces the 4 put in before the
    // call.
    EXPECT_EQ(3, spot.ID);

    // Property 6 is linked to spots 3 and 4. 'A' is indoor and comes first, so P2 is at index 1,
    // and its BuildingID still reads 5, from its own column and not from the link that matched.
    std::map<QString, QString> outdoor{{"buildingid", "6"}};
    CDBItemList<PARKING> list(&session);
    list.m_Item = PARKING(outdoor);
    const std::vector<PARKING> spots = list.GetAll();
    ASSERT_EQ(2u, spots.size());
    const PARKING& read = spots[1];
    EXPECT_EQ(4, read.ID);
    EXPECT_EQ(QStringLiteral("P2"), read.name);
    EXPECT_EQ(5, read.BuildingID);
    EXPECT_EQ(77, read.tenantid);
    EXPECT_EQ(1, read.included);
    EXPECT_DOUBLE_EQ(35.5, read.price);
    EXPECT_EQ(QStringLiteral("Outdoor"), read.location);
    EXPECT_EQ(QStringLiteral("ABC 123"), read.licensePlate);
    EXPECT_EQ(QStringLiteral("Civic"), read.car);
    EXPECT_EQ(QStringLiteral("grey"), read.other);
    EXPECT_EQ(QStringLiteral("L-9"), read.license);
    // Listing does not load the links. Since a save replaces the stored links with this list, a
    // caller who saves a spot read this way has to fill the list first, or the spot loses its
    // properties.
    EXPECT_TRUE(read.buildings.empty());
    EXPECT_TRUE(read.flag1);
}

TEST_F(ParkingTest, WritesItsColumnsWithTheLocationEscaped)
{
    PARKING_PROBE spot;
    spot.PutName(QStringLiteral("P'1"));
    spot.BuildingID = 5;
    spot.tenantid = 50;
    spot.included = 1;
    spot.price = 12.3;
    spot.location = QStringLiteral("Garage'");
    spot.licensePlate = QStringLiteral("Ü 1");
    spot.car = QStringLiteral("a\\b");
    spot.other = QStringLiteral("x");
    spot.license = QStringLiteral("y");
    // Quotes and backslashes are escaped, while text outside ASCII is written as a hex literal of
    // its UTF-8 bytes: 'Ü 1' becomes c39c, 20, 31. The price is written with two decimals, 12.3 as
    // 12.30. The C++ literal doubles the backslashes once more.
    EXPECT_EQ(QStringLiteral(
                  "SET `Name` = 'P\\'1', `BuildingID` = 5, `tenantid` = 50, `included` = 1, `price` = 12.30, "
                  "`location` = 'Garage\\'', `licensePlate` = X'c39c2031', `car` = 'a\\\\b', `other` = 'x', "
                  "`license` = 'y'"),
              spot.GetWriteData());

    // A quote in the location no longer breaks the statement.
    spot.SetDB(&session);
    // ID -1 marks a spot not stored yet. The save inserts it and puts the new row's ID into the
    // record, which the query below uses.
    spot.PutID(-1);
    ASSERT_TRUE(spot.WriteData());
    EXPECT_EQ(QStringLiteral("P'1|Ü 1|a\\b"),
              db().value(QStringLiteral("SELECT CONCAT_WS('|', Name, licensePlate, car) FROM parking WHERE ID = %1")
                             .arg(spot.ID)));
}

// Spots and lockers differ on repeats: {6, 5, 6} on a spot is stored as 5,6, but {5, 5} on a
// locker as two rows. For both, the links of an earlier save are gone after the next one.
TEST_F(ParkingTest, EverySaveReplacesThePropertyLinks)
{
    PARKING spot;
    spot.SetDB(&session);
    spot.PutID(-1);
    spot.PutName(QStringLiteral("N1"));
    spot.buildings = parkingProperties({6, 5, 6});
    ASSERT_TRUE(spot.WriteData());
    EXPECT_EQ(QStringLiteral("5,6"), links("parking_building", "parkingid", spot.ID)) << "each property once";

    // The copy is made while the original still holds its three entries, so the empty list comes
    // from copying and not from the clear below.
    PARKING copy(spot);
    EXPECT_TRUE(copy.buildings.empty()) << "a copy has no links to write";
    spot.buildings.clear();
    ASSERT_TRUE(spot.WriteData());
    EXPECT_EQ(QString(), links("parking_building", "parkingid", spot.ID));

    LOCKER locker;
    locker.SetDB(&session);
    locker.PutID(-1);
    locker.PutName(QStringLiteral("L9"));
    locker.buildings = parkingProperties({5, 5});
    ASSERT_TRUE(locker.WriteData());
    EXPECT_EQ(QStringLiteral("5,5"), links("lockers_buildings", "locker_id", locker.ID)) << "duplicates kept";
    // The same locker is saved again, now as an update. Both rows for property 5 must go, or the
    // result would be 5,5,6.
    locker.buildings = parkingProperties({6});
    ASSERT_TRUE(locker.WriteData());
    EXPECT_EQ(QStringLiteral("6"), links("lockers_buildings", "locker_id", locker.ID));
}

// A link that cannot be written leaves the spot or locker as it was, with its
// old links, and the save reports false.
TEST_F(ParkingTest, AFailedLinkUndoesTheSave)
{
    refuseProperty999("parking_building");
    refuseProperty999("lockers_buildings");

    PARKING spot;
    spot.SetDB(&session);
    spot.PutID(2);
    spot.PutName(QStringLiteral("9 renamed"));
    // Property 6 could be linked and 999 is refused. Finding just the old link 5 afterwards shows
    // that the removal of the old links was undone and that no link to 6 was left behind.
    spot.buildings = parkingProperties({6, 999});
    EXPECT_FALSE(spot.WriteData());
    EXPECT_EQ(QStringLiteral("9"), db().value(QStringLiteral("SELECT Name FROM parking WHERE ID = 2")));
    EXPECT_EQ(QStringLiteral("5"), links("parking_building", "parkingid", 2));

    PARKING fresh;
    fresh.SetDB(&session);
    fresh.PutID(-1);
    fresh.PutName(QStringLiteral("new"));
    fresh.buildings = parkingProperties({999});
    EXPECT_FALSE(fresh.WriteData());
    // The ID is still -1, so the record counts as unsaved and does not point to a row that was
    // rolled back.
    EXPECT_EQ(-1, fresh.ID);
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM parking WHERE Name = 'new'")));

    LOCKER locker;
    locker.SetDB(&session);
    locker.PutID(1);
    locker.PutName(QStringLiteral("L1 renamed"));
    locker.buildings = parkingProperties({999});
    EXPECT_FALSE(locker.WriteData());
    EXPECT_EQ(QStringLiteral("L1"), db().value(QStringLiteral("SELECT Name FROM lockers WHERE ID = 1")));
    EXPECT_EQ(QStringLiteral("5,6"), links("lockers_buildings", "locker_id", 1));
    // One report for each of the three failed saves, not one for each statement undone.
    EXPECT_EQ(3, problemReports().size());
}

// Lockers are filtered by their own building_id column, where spots are filtered through their
// links. A tenantid restriction has no effect on lockers: the third case still lists L2, which is
// held by tenancy 50.
TEST_F(ParkingTest, ListsLockersByTheirOwnProperty)
{
    const QString head =
        QStringLiteral("SELECT `ID`, `Name`, `building_id`, `tenantid`, `price`, `included` FROM lockers");
    const struct {
        std::map<QString, QString> restrictions;
        QString select;
        QStringList lockers;
    } cases[] = {
        {{}, head + QStringLiteral(" ORDER BY lockers.Name"), {"L1", "L2"}},
        // L1 is linked to 6 too, but its own property is 5.
        {{{"buildingid", "6"}}, head + QStringLiteral(" WHERE building_id = 6 ORDER BY lockers.Name"), {"L2"}},
        {{{"tenantid", "1"}}, head + QStringLiteral(" ORDER BY lockers.Name"), {"L1", "L2"}},
    };
    for (auto c : cases) {
        LOCKER_PROBE probe(c.restrictions);
        EXPECT_EQ(c.select, probe.GetSelectString());
        EXPECT_EQ(c.lockers, ht::test::listedNames(session, LOCKER(c.restrictions)));
    }
    LOCKER l2;
    l2.SetDB(&session);
    std::map<QString, QString> six{{"buildingid", "6"}};
    // Restrictions set after construction work like those given to the constructor. Without them
    // GetItem would be expected to meet L1 first, as the list is ordered by name.
    l2.SetRestrictions(six);
    ASSERT_TRUE(CDBItem::GetItem(&l2));
    EXPECT_EQ(2, l2.ID);
    EXPECT_EQ(6, l2.building_id);
    EXPECT_EQ(50, l2.tenantid);
    EXPECT_DOUBLE_EQ(12.5, l2.price);
    EXPECT_EQ(1, l2.included);

    // The text is built without a session, so nothing is stored here.
    LOCKER_PROBE written;
    written.PutName(QStringLiteral("L'3"));
    written.building_id = 6;
    written.tenantid = 4;
    written.price = 7.5;
    written.included = 1;
    EXPECT_EQ(QStringLiteral("SET `Name` = 'L\\'3', `building_id` = 6, `tenantid` = 4, `price` = 7.50, `included` = 1"),
              written.GetWriteData());
}

TEST_F(ParkingTest, RoundTrip)
{
    // The hostile texts of the round trip need a text column: the kinds' enum takes only its four.
    db().execAll({QStringLiteral("DELETE FROM parking"), QStringLiteral("DELETE FROM lockers"),
                  QStringLiteral("ALTER TABLE parking MODIFY Location varchar(20) DEFAULT NULL")});
    // Both records go in with ID -1, as not yet stored, and both tables were emptied above.
    PARKING spot;
    spot.SetDB(&session);
    spot.PutID(-1);
    EXPECT_TRUE(ht::test::recordRoundTrip(spot));
    LOCKER locker;
    locker.SetDB(&session);
    locker.PutID(-1);
    EXPECT_TRUE(ht::test::recordRoundTrip(locker));
}

}  // namespace
