#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/property/building_group.h"
#include "core/records/sql_values.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// ann holds group North (and property 9 directly), bob holds no group but
// property 5 directly, cid may see every property and holds North.
class BuildingGroupTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The rows change behind the session's back: each read of the rights goes to the server.
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        db().execAll({
            QStringLiteral("DELETE FROM buildings"),
            QStringLiteral("DELETE FROM listperms"),
            QStringLiteral("DELETE FROM building_group"),
            QStringLiteral("DELETE FROM building_building_group"),
            QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (3, 'Three'), (5, 'Five'), (9, 'Nine')"),
            QStringLiteral("INSERT INTO building_group (ID, Name) VALUES (40, 'North')"),
            QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES ('ann', 6, 40), ('ann', 0, 9), "
                           "('bob', 0, 5), ('cid', 0, 0), ('cid', 6, 40)"),
            // The session's own user sees every property, also after a save reloads the permissions.
            QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES (")
                + ht::sqlText(session.GetUser()) + QStringLiteral(", 0, 0)"),
        });
        session.RecreateListperms();
    }

    // "user:property" of every property permission.
    QStringList permissions()
    {
        QStringList list;
        for (const QStringList& r : db().rows(QStringLiteral("SELECT CONCAT(UserName, ':', RecordID) FROM listperms "
                                                             "WHERE TableID = 0 AND UserName IN ('ann', 'bob', 'cid') "
                                                             "ORDER BY UserName, RecordID")))
            list << r.front();
        return list;
    }

    QString members(int group)
    {
        return db().value(QStringLiteral("SELECT GROUP_CONCAT(buildingid ORDER BY buildingid) FROM "
                                         "building_building_group WHERE groupid = %1")
                              .arg(group));
    }

    // "id name" of each property the group reads as its member, in its order.
    static QStringList memberNames(BUILDING_GROUP& g)
    {
        QStringList names;
        for (const BUILDING& b : g.GetBuildings())
            names << QStringLiteral("%1 %2").arg(b.ID).arg(b.name);
        return names;
    }

    BUILDING_GROUP group(int id, std::initializer_list<int> properties)
    {
        BUILDING_GROUP g;
        g.SetDB(&session);
        g.PutID(id);
        g.PutName(QStringLiteral("North"));
        for (const int p : properties) {
            BUILDING b;
            b.PutID(p);
            g.memberBuildings.push_back(b);
        }
        return g;
    }
};

TEST_F(BuildingGroupTest, SavingGrantsAndWithdrawsThePropertiesOfTheGroup)
{
    const struct {
        const char* name;
        std::initializer_list<int> properties;
        const char* members;
        QStringList permissions;
    } saves[] = {
        {"3 and 5: granted to ann; bob and cid keep theirs",
         {3, 5},
         "3,5",
         {"ann:3", "ann:5", "ann:9", "bob:5", "cid:0"}},
        {"only 3: ann loses 5", {3}, "3", {"ann:3", "ann:9", "bob:5", "cid:0"}},
        {"3 and 9: ann's own 9 is kept once", {3, 9}, "3,9", {"ann:3", "ann:9", "bob:5", "cid:0"}},
        {"only 5: ann loses 9 too, as it came through the group now", {5}, "5", {"ann:5", "bob:5", "cid:0"}},
        {"empty: no members, nothing granted", {}, nullptr, {"bob:5", "cid:0"}},
    };
    for (const auto& s : saves) {
        BUILDING_GROUP g = group(40, s.properties);
        ASSERT_TRUE(g.WriteData()) << s.name;
        EXPECT_EQ(s.members ? QString::fromLatin1(s.members) : QString(), members(40)) << s.name;
        EXPECT_EQ(s.permissions, permissions()) << s.name;
    }

    // A new group gets its ID before its members are written.
    BUILDING_GROUP fresh = group(-1, {9});
    fresh.PutName(QStringLiteral("South"));
    ASSERT_TRUE(fresh.WriteData());
    EXPECT_GT(fresh.ID, 40);
    EXPECT_EQ(QStringLiteral("9"), members(fresh.ID));
    EXPECT_EQ(QStringList{"9 Nine"}, memberNames(fresh));
}

// The session's user may see properties 9 and 11 only. The group still
// holds 3 and 5, and a save of what it read keeps them and ann's grants.
TEST_F(BuildingGroupTest, UserLimitedToSomePropertiesReadsAndKeepsTheMembers)
{
    ASSERT_TRUE(group(40, {3, 5}).WriteData());
    db().execAll({
        QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (11, 'Eleven')"),
        QStringLiteral("DELETE FROM listperms WHERE UserName = ") + ht::sqlText(session.GetUser()),
        QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES (") + ht::sqlText(session.GetUser())
            + QStringLiteral(", 0, 9), (") + ht::sqlText(session.GetUser()) + QStringLiteral(", 0, 11)"),
    });
    session.RecreateListperms();
    ASSERT_EQ(0, session.listPerms[0].all);

    BUILDING_GROUP g = group(40, {});
    EXPECT_EQ((QStringList{"5 Five", "3 Three"}), memberNames(g));
    ASSERT_TRUE(g.WriteData());
    EXPECT_EQ(QStringLiteral("3,5"), members(40));
    EXPECT_EQ((QStringList{"ann:3", "ann:5", "ann:9", "bob:5", "cid:0"}), permissions());
}

// A deactivated property stays in its group; a deleted one is no member any
// more, and the next save of the group drops its row.
TEST_F(BuildingGroupTest, DeactivatedMembersStayAndDeletedOnesGo)
{
    ASSERT_TRUE(group(40, {3, 5, 9}).WriteData());
    db().execAll({QStringLiteral("UPDATE buildings SET InDatabase = -2 WHERE ID = 5"),
                  QStringLiteral("UPDATE buildings SET InDatabase = -1 WHERE ID = 9")});
    BUILDING_GROUP g = group(40, {});
    EXPECT_EQ((QStringList{"5 Five", "3 Three"}), memberNames(g));
    ASSERT_TRUE(g.WriteData());
    EXPECT_EQ(QStringLiteral("3,5"), members(40));
}

TEST_F(BuildingGroupTest, FailedSaveChangesNoPermission)
{
    ASSERT_TRUE(group(40, {3, 5}).WriteData());
    recordProblemReports();
    // Another group holds the name: the row cannot be written.
    db().exec(QStringLiteral("ALTER TABLE building_group ADD UNIQUE KEY name_once (Name)"));
    db().exec(QStringLiteral("INSERT INTO building_group (ID, Name) VALUES (41, 'Taken')"));
    BUILDING_GROUP g = group(40, {3});
    g.PutName(QStringLiteral("Taken"));
    EXPECT_FALSE(g.WriteData());
    EXPECT_EQ(QStringLiteral("3,5"), members(40));
    EXPECT_EQ((QStringList{"ann:3", "ann:5", "ann:9", "bob:5", "cid:0"}), permissions());

    BUILDING_GROUP fresh = group(-1, {9});
    fresh.PutName(QStringLiteral("Taken"));
    EXPECT_FALSE(fresh.WriteData());
    EXPECT_EQ(-1, fresh.ID);
}

// The session's user holds group North and property 9 alone. What a save of
// the group grants reaches the session's list rights only when it is
// committed: rolled back, the session keeps the rights the database keeps.
TEST_F(BuildingGroupTest, TheSessionsListRightsFollowTheSaveOnlyOnceItIsCommitted)
{
    const QString user = ht::sqlText(session.GetUser());
    db().execAll({
        QStringLiteral("DELETE FROM listperms WHERE UserName = ") + user,
        QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES (") + user
            + QStringLiteral(", 0, 9), (") + user + QStringLiteral(", 6, 40)"),
    });
    session.RecreateListperms();
    const auto properties = [&] {
        QStringList ids = session.listPerms[0].ids.split(QStringLiteral(", "));
        ids.sort();
        return ids.join(u',');
    };
    ASSERT_EQ(QStringLiteral("9"), properties());
    {
        // The group's save inside a larger change that then fails.
        ht::TransactionScope change(session);
        BUILDING_GROUP g = group(40, {3, 5});
        ASSERT_TRUE(g.WriteData());
        EXPECT_EQ(QStringLiteral("9"), properties());
        change.fail();
    }
    EXPECT_EQ(QStringLiteral("9"), properties());
    EXPECT_EQ(QStringLiteral("9"), db().value(QStringLiteral("SELECT GROUP_CONCAT(RecordID) FROM listperms WHERE "
                                                             "TableID = 0 AND UserName = ")
                                              + user));

    BUILDING_GROUP g = group(40, {3, 5});
    ASSERT_TRUE(g.WriteData());
    EXPECT_EQ(QStringLiteral("3,5,9"), properties());
}

TEST_F(BuildingGroupTest, DeletingAGroupStopsItsGrants)
{
    ASSERT_TRUE(group(40, {3, 5}).WriteData());
    BUILDING_GROUP doomed = group(40, {});
    ASSERT_TRUE(doomed.Delete());
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM building_group WHERE ID = 40")));
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM listperms WHERE TableID = 6")));
    // Its members and what it granted stay.
    EXPECT_EQ(QStringLiteral("3,5"), members(40));
    EXPECT_EQ((QStringList{"ann:3", "ann:5", "ann:9", "bob:5", "cid:0"}), permissions());

    // Saving another group grants nothing of the deleted one again.
    db().exec(QStringLiteral("DELETE FROM listperms WHERE UserName = 'ann' AND RecordID IN (3, 5)"));
    BUILDING_GROUP other = group(-1, {9});
    other.PutName(QStringLiteral("South"));
    ASSERT_TRUE(other.WriteData());
    EXPECT_EQ((QStringList{"ann:9", "bob:5", "cid:0"}), permissions());
}

TEST_F(BuildingGroupTest, SelectsEveryGroupAndWritesItsName)
{
    db().exec(QStringLiteral("DELETE FROM building_group"));
    BUILDING_GROUP prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

}  // namespace
