/*
 * Exercises the owner record against the database: saving and loading it, the select built from
 * its restrictions, the e-mail addresses rewritten by a save, and the properties an owner holds. A
 * record is given its session with SetDB before it is saved or loaded. One with the id -1 is
 * inserted by WriteData and then carries its new id in ID, which the tests use to read the stored
 * rows back with plain SQL.
 */
#include "core/accounting/owner.h"
#include "core/db/dbperm.h"
#include "core/records/db_item_list.h"
#include "core/records/sql_values.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

#include <QStringList>

using ht::test::SessionTest;

namespace {

// Makes GetSelectString callable from the tests, so that the SQL text can be checked without
// running it.
class OWNER_PROBE : public OWNER {
public:
    using OWNER::GetSelectString;
};

// Starts each test without owners, shares or e-mail rows, so ids chosen by hand, such as 1 to 3,
// do not collide. The refusing trigger is dropped as well, because a trigger outlives the test
// that creates it and a leftover would make the next CREATE TRIGGER fail.
class OwnerTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().execAll({QStringLiteral("DELETE FROM owners"), QStringLiteral("DELETE FROM owner_building"),
                      QStringLiteral("DELETE FROM email_addresses"), QStringLiteral("DELETE FROM email_addr_bean_rel"),
                      QStringLiteral("DROP TRIGGER IF EXISTS owner_test_refuse")});
    }

    // The owner's addresses as stored, in order of their ids.
    QStringList addressesOf(int owner)
    {
        QStringList addresses;
        for (const QStringList& row :
             db().rows(QStringLiteral("SELECT e.email_address FROM email_addresses e, email_addr_bean_rel r WHERE "
                                      "r.email_address_id = e.id AND r.bean_module = 'Owners' AND r.bean_id = '%1' "
                                      "ORDER BY e.id")
                           .arg(owner)))
            addresses << row.front();
        return addresses;
    }

    // An owner not yet saved: the id -1 makes WriteData insert a row instead of updating one.
    OWNER newOwner(const QString& name)
    {
        OWNER o;
        o.SetDB(&session);
        o.PutID(-1);
        o.name = name;
        return o;
    }
};

TEST_F(OwnerTest, RoundTripAndDefaults)
{
    OWNER fresh;
    EXPECT_EQ(1, fresh.province);
    EXPECT_EQ(1, fresh.country);
    EXPECT_TRUE(fresh.isActive);

    OWNER prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));

    OWNER o = newOwner(QStringLiteral("Min"));
    o.fee_min = 150.75;
    ASSERT_TRUE(o.WriteData());
    // A second object does the loading, so the amount comes from the database and not from memory.
    // Saving that object unedited must leave the stored 150.75 as it was.
    OWNER loaded;
    loaded.SetDB(&session);
    loaded.PutID(o.ID);
    ASSERT_TRUE(CDBItem::GetItem(&loaded));
    EXPECT_DOUBLE_EQ(150.75, loaded.fee_min);
    ASSERT_TRUE(loaded.WriteData());
    EXPECT_EQ(QStringLiteral("150.75"),
              db().value(QStringLiteral("SELECT fee_min FROM owners WHERE ID = %1").arg(o.ID)));
}

TEST_F(OwnerTest, SelectRestrictions)
{
    // No SetDB here: the select is only composed, which needs no session.
    OWNER_PROBE o;
    std::map<QString, QString> r{{QStringLiteral("isactive"), QStringLiteral("1")},
                                 {QStringLiteral("buildingid"), QStringLiteral("7")}};
    o.SetRestrictions(r);
    // Just the end of the statement is compared, which leaves the column list free to change.
    EXPECT_TRUE(o.GetSelectString().toString().endsWith(QStringLiteral(
        "LEFT JOIN owner_building ob ON ob.owner_id = o.id WHERE o.isActive = 1 AND ob.building_id = 7 GROUP BY o.id "
        "ORDER BY Name")))
        << o.GetSelectString().toString().toStdString();
    // A value of 0 does not ask for inactive owners; it drops the condition, so active and
    // inactive ones both qualify. The building condition goes too, since a map with entries
    // replaces the former one as a whole.
    std::map<QString, QString> inactive{{QStringLiteral("isactive"), QStringLiteral("0")}};
    o.SetRestrictions(inactive);
    EXPECT_TRUE(
        o.GetSelectString().toString().endsWith(QStringLiteral("ob.owner_id = o.id GROUP BY o.id ORDER BY Name")));
    // An empty map keeps what the record had.
    std::map<QString, QString> none;
    o.SetRestrictions(none);
    EXPECT_EQ(QStringLiteral("0"), o.restrictions[QStringLiteral("isactive")]);

    // Through the database: the owners of building 7 that are active.
    db().execAll(
        {QStringLiteral("INSERT INTO owners (ID, Name, isactive) VALUES (1, 'A', 1), (2, 'B', 0), (3, 'C', 1)"),
         QStringLiteral("INSERT INTO owner_building (owner_id, building_id) VALUES (1, 7), (2, 7), (3, 8), "
                        "(1, 9)")});
    CDBItemList<OWNER> list(&session);
    list.m_Item.SetRestrictions(r);
    // B is on building 7 but inactive, and C is active but on building 8, so A alone meets both
    // conditions.
    const std::vector<OWNER> owners = list.GetAll();
    ASSERT_EQ(1, int(owners.size()));
    EXPECT_EQ(QStringLiteral("A"), owners.at(0).name);
}

TEST_F(OwnerTest, SavingRewritesTheEmailAddresses)
{
    struct Case {
        const char* what;
        QString field;
        QStringList list;
        QStringList expected;
    };
    const Case cases[] = {
        {"the field alone", QStringLiteral("a@x.ca"), {}, {QStringLiteral("a@x.ca")}},
        {"the list over the field",
         QStringLiteral("a@x.ca"),
         {QStringLiteral("b@x.ca"), QStringLiteral("c@x.ca")},
         {QStringLiteral("b@x.ca"), QStringLiteral("c@x.ca")}},
        {"neither", QString(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OWNER o = newOwner(QStringLiteral("Mail"));
        // Saved first with one address so that each case has something to replace; otherwise a
        // save that only adds addresses would pass as well.
        o.email = QStringLiteral("old@x.ca");
        ASSERT_TRUE(o.WriteData());
        ASSERT_EQ(QStringList{QStringLiteral("old@x.ca")}, addressesOf(o.ID));
        o.email = c.field;
        // Emptied before the case's own entries go in, because an entry left here would take
        // precedence over the field.
        o.email_addresses.clear();
        for (const QString& a : c.list) {
            email_address e;
            e.address = a;
            o.email_addresses.push_back(e);
        }
        ASSERT_TRUE(o.WriteData());
        EXPECT_EQ(c.expected, addressesOf(o.ID));
        // Saving again keeps them as they are.
        ASSERT_TRUE(o.WriteData());
        EXPECT_EQ(c.expected, addressesOf(o.ID));
    }
}

// An address that cannot be written fails the save: the old addresses stay.
TEST_F(OwnerTest, AFailedAddressKeepsTheOldOnes)
{
    recordProblemReports();
    OWNER o = newOwner(QStringLiteral("Mail"));
    o.email = QStringLiteral("old@x.ca");
    ASSERT_TRUE(o.WriteData());
    db().exec(
        QStringLiteral("CREATE TRIGGER owner_test_refuse BEFORE INSERT ON email_addresses FOR EACH ROW IF "
                       "NEW.email_address = 'bad@x.ca' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; "
                       "END IF"));
    // Changed in the same save as the addresses: the stored name must still be "Mail" afterwards,
    // which shows that the owner's row and its addresses succeed or fail together.
    o.name = QStringLiteral("Renamed");
    for (const char* a : {"good@x.ca", "bad@x.ca"}) {
        email_address e;
        e.address = QString::fromLatin1(a);
        o.email_addresses.push_back(e);
    }
    EXPECT_FALSE(o.WriteData());
    EXPECT_EQ(QStringList{QStringLiteral("old@x.ca")}, addressesOf(o.ID));
    EXPECT_EQ(QStringLiteral("Mail"), db().value(QStringLiteral("SELECT Name FROM owners WHERE ID = %1").arg(o.ID)));
    EXPECT_FALSE(problemReports().isEmpty());
}

TEST_F(OwnerTest, PropertiesOfAnOwner)
{
    db().execAll(
        {QStringLiteral("DELETE FROM buildings"), QStringLiteral("DELETE FROM apts"),
         QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (1, 'Maple'), (2, 'Oak')"),
         QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (12, '12', 2), (14, '14', 2)"),
         QStringLiteral("INSERT INTO owner_building (owner_id, building_id, unit_id, percent, fee_percent, "
                        "fee_fixed, equity, fee_min) VALUES (5, 1, 0, 50, 10, 0, 1000, 0), "
                        "(5, 2, 12, 100, 5, 20, 0, 30), (5, 2, 14, 100, 5, 20, 0, 0), (6, 1, 0, 50, 2, 0, 0, 0)")});
    OWNER o;
    // Without a database the result is an empty list.
    EXPECT_TRUE(o.GetProperties().empty());
    o.SetDB(&session);
    o.PutID(5);
    QStringList got;
    // Percentages come back as stored, 50 for 50 %, not as the fractions used by the rows of the
    // fee test. The columns fee_percent, fee_fixed and fee_min arrive in building_percent,
    // building_fixed and building_min.
    for (const OWNER_BUILDING& b : o.GetProperties())
        got << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(b.name)
                   .arg(b.building_id)
                   .arg(b.unit_id)
                   .arg(b.owned_percent)
                   .arg(b.building_percent)
                   .arg(b.building_fixed)
                   .arg(b.equity)
                   .arg(b.building_min);
    // Sorted so that the test does not depend on the order GetProperties returns. A unit's row is
    // named after unit and building, as in 12-Oak, while a row with unit 0 takes the building's
    // name alone. Owner 6's share of Maple must not appear.
    got.sort();
    EXPECT_EQ((QStringList{"12-Oak|2|12|100|5|20|0|30", "14-Oak|2|14|100|5|20|0|0", "Maple|1|0|50|10|0|1000|0"}), got);
}

}  // namespace
