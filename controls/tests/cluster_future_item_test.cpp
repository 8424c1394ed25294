// Two clients run the same scheduled items on two nodes of a cluster at
// once. Both nodes may let their claim change the item's row; the claim that
// commits second fails then, runs again once its node caught up and finds the
// item taken. Each item runs once, on one client; the other ends with
// "claimed by another client", never a failure. The clients are programs of
// their own, as on two machines.

#include "controls/scheduled/future_item_run.h"
#include "controls/tests/scheduled_fixture.h"
#include "tests/support/admin_connection.h"
#include "tests/support/cluster_test.h"

#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

class ClusterFutureItems : public ht::test::ScheduledGridTest, public ht::test::ClusterNodes {
public:
    static void SetUpTestSuite()
    {
        requireCluster();
        ScheduledGridTest::SetUpTestSuite();
    }
};

const char kFutureItemsDatabase[] = "HT_TEST_CLUSTER_FUTURE_DB";
constexpr int kItems = 20;
constexpr int kFirstItem = 100;

// Runs every item in order; says how many it ran and how many it found taken.
void runItems(DBPERM& session)
{
    int ran = 0;
    int taken = 0;
    int other = 0;
    for (int id = kFirstItem; id < kFirstItem + kItems; ++id) {
        TODOPARAM item;
        item.ID = id;
        item.sql = QStringLiteral("1INSERT INTO bills (TodoID) VALUES (%1);").arg(id);
        item.Date = COleDateTime(2015, 6, 1, 0, 0, 0);
        item.Type = QStringLiteral("1");
        switch (runFutureItem(session, nullptr, item, FutureItemWindows::None)) {
        case FutureItemRun::Ran: ++ran; break;
        case FutureItemRun::NotClaimed: ++taken; break;
        default: ++other; break;
        }
    }
    std::printf("ran %d, taken %d, other %d\n", ran, taken, other);
    std::fflush(stdout);
}

// The other client: a program of its own (its own connection turn), on node 2.
TEST_F(ClusterFutureItems, DISABLED_RunsOnNodeTwo)
{
    prompts.clear();
    auto client = clientOn(2, qEnvironmentVariable(kFutureItemsDatabase));
    ASSERT_TRUE(client);
    std::printf("running\n");
    std::fflush(stdout);
    runItems(*client->session);
    EXPECT_EQ(QStringList(), prompts.texts());
}

TEST_F(ClusterFutureItems, AnItemClaimedOnTwoNodesAtOnceRunsOnceAndTheOtherFindsItTaken)
{
    db().execAll({QStringLiteral("DELETE FROM futureitems"), QStringLiteral("DELETE FROM bills")});
    for (int id = kFirstItem; id < kFirstItem + kItems; ++id)
        db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, `sql`) VALUES (%1, "
                                 "1, 'Inspection', '2015-06-01', '2015-06-01', '1INSERT INTO bills (TodoID) VALUES "
                                 "(%1);')")
                      .arg(id));
    prompts.clear();
    auto mine = clientOn(1);
    ASSERT_TRUE(mine);
    QProcess other;
    startOtherClient(other, QStringLiteral("ClusterFutureItems.DISABLED_RunsOnNodeTwo"),
                     QString::fromLatin1(kFutureItemsDatabase));
    ASSERT_TRUE(other.waitForStarted());
    QByteArray said;
    while (!said.contains("running") && other.waitForReadyRead(120000))
        said += other.readAllStandardOutput();
    ASSERT_TRUE(said.contains("running")) << said.toStdString();
    testing::internal::CaptureStdout();
    runItems(*mine->session);
    const std::string mineSaid = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(other.waitForFinished(300000));
    said += other.readAllStandardOutput();
    EXPECT_EQ(0, other.exitCode()) << said.toStdString();
    EXPECT_EQ(QStringList(), prompts.texts());

    // Between them the two ran every item once, and nothing else happened to any.
    int ran[2] = {0, 0};
    int taken[2] = {0, 0};
    int failed[2] = {0, 0};
    ASSERT_EQ(3, std::sscanf(mineSaid.c_str(), "ran %d, taken %d, other %d", &ran[0], &taken[0], &failed[0]))
        << mineSaid;
    const qsizetype theirs = said.indexOf("ran ");
    ASSERT_GE(theirs, 0) << said.toStdString();
    ASSERT_EQ(3, std::sscanf(said.constData() + theirs, "ran %d, taken %d, other %d", &ran[1], &taken[1], &failed[1]))
        << said.toStdString();
    EXPECT_EQ(kItems, ran[0] + ran[1]);
    EXPECT_EQ(kItems, taken[0] + taken[1]);
    EXPECT_EQ(0, failed[0] + failed[1]);

    for (int node = 1; node <= nodeCount(); ++node) {
        SCOPED_TRACE("node " + std::to_string(node));
        syncNode(node);
        ht::test::AdminConnection on(databaseName(), nodePort(node));
        EXPECT_EQ(QString::number(kItems), on.value(QStringLiteral("SELECT COUNT(DISTINCT TodoID) FROM bills")));
        EXPECT_EQ(QString::number(kItems), on.value(QStringLiteral("SELECT COUNT(*) FROM bills")));
        EXPECT_EQ(QStringLiteral("0"),
                  on.value(QStringLiteral("SELECT COUNT(*) FROM futureitems WHERE `sql` IS NOT NULL OR Done != 1")));
    }
}

}  // namespace
