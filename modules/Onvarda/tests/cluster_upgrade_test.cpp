// Two clients on different nodes of a cluster start against an old database
// at once: the named lock is each node's own, the upgrade lease is shared, so
// one upgrades and the other waits and then runs on the new version. A lease
// left by a client that died holds until it expires.

#include "modules/Onvarda/startup_upgrade.h"
#include "modules/Onvarda/tests/onvarda_test_support.h"

#include "core/db/dbperm.h"
#include "tests/support/cluster_test.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace ht::onvarda::test {
namespace {

// Runs real upgrades from clients on separate cluster nodes and judges them by what the database
// holds afterwards. SetUp puts the version back, frees the lease and writes a one-step script that
// adds 1 to a counter, sleeps, then adds 10, so the counter tells how often and how far the script
// ran. The first test releases two threads together and compares their statement counts, finishing
// times and the counter on each node. The second plants a lease in the table before a lone client
// starts, once unexpired and once expired.
const QString kOldVersion = QStringLiteral("3.00.39");

class ClusterUpgrade : public ht::test::ClusterTest {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        db().exec(QStringLiteral("DROP TABLE IF EXISTS race_counter"));
        db().exec(QStringLiteral("CREATE TABLE race_counter (id int NOT NULL PRIMARY KEY, n int NOT NULL)"));
        db().exec(QStringLiteral("INSERT INTO race_counter VALUES (1, 0)"));
        // The log outlives a test, so an entry for #911 from an earlier run is removed before the
        // script is used again.
        db().exec(QStringLiteral("DELETE FROM schema_upgrade_log WHERE script LIKE '#9%'"));
        db().exec(QStringLiteral("UPDATE options SET value = '%1' WHERE name IN ('db_version', 'version', 'version3')")
                      .arg(kOldVersion));
        db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_upgrade_lease (id int NOT NULL PRIMARY KEY, "
                                 "holder varchar(64) NOT NULL DEFAULT '', expires datetime DEFAULT NULL, renewals int "
                                 "NOT NULL DEFAULT 0)"));
        // REPLACE rewrites the whole row, so holder, expires and renewals fall back to their
        // defaults: a lease that nobody holds.
        db().exec(QStringLiteral("REPLACE INTO schema_upgrade_lease (id) VALUES (1)"));
        // One full run leaves 11, a run cut off after the first update leaves 1, and two full runs
        // leave 22. The sleep keeps the working client busy for a second, so the other one has to
        // wait.
        scripts.write(QStringLiteral("#911"),
                      QStringLiteral("UPDATE race_counter SET n = n + 1;\nSELECT SLEEP(1);\n"
                                     "UPDATE race_counter SET n = n + 10;\n"));
        options.scriptsFolder = scripts.folder();
        options.steps = {{QStringLiteral("#911"), QStringLiteral("3.01.00"), QString()}};
        options.stepsBeforeFormCache = 0;
    }

    // Reads over a connection of its own to the given node, so the value is that node's copy and
    // not the one db() sees.
    int counterOn(int node)
    {
        syncNode(node);
        ht::test::AdminConnection on(databaseName(), nodePort(node));
        return on.value(QStringLiteral("SELECT n FROM race_counter")).toInt();
    }

    ScratchScripts scripts;
    StartupUpgradeOptions options;
};

TEST_F(ClusterUpgrade, OneNodeUpgradesTheOtherWaitsAndRunsOnTheNewVersion)
{
    // Each thread writes its own Client, and the plain fields are read only after the threads are
    // joined.
    struct Client {
        std::unique_ptr<NodeClient> node;
        std::atomic<int> statements{0};
        UpgradeOutcome outcome = UpgradeOutcome::Failed;
        qint64 finishedAt = 0;
    };
    Client clients[2];
    // Both clients load the old version before either starts. The assertions also come before the
    // first thread exists, since returning from the test with a thread not yet joined would end
    // the program.
    for (int i = 0; i < 2; ++i) {
        clients[i].node = clientOn(i + 1);
        ASSERT_TRUE(clients[i].node);
        setClientVersion(*clients[i].node->session, QStringLiteral("3.01.00"));
        ASSERT_EQ(kOldVersion, clients[i].node->session->options.value(QStringLiteral("db_version")));
    }
    QElapsedTimer clock;
    clock.start();
    std::latch go(2);
    std::vector<std::thread> threads;
    for (Client& client : clients)
        threads.emplace_back([&] {
            // Each thread needs its own copy of the options, because beforeStatement counts for
            // one client.
            StartupUpgradeOptions own = options;
            own.beforeStatement = [&](const QString&, int) {
                ++client.statements;
                return true;
            };
            // Neither thread goes on until both have arrived here, so the two upgrades start as
            // close together as possible.
            go.arrive_and_wait();
            client.outcome = runStartupUpgrade(*client.node->session, own);
            client.finishedAt = clock.elapsed();
        });
    for (std::thread& t : threads)
        t.join();

    // If neither client ran a statement, this picks client 1 and the count of 5 fails; if both
    // did, it picks client 0 and the count of 0 fails.
    const int worker = clients[0].statements > 0 ? 0 : 1;
    EXPECT_EQ(UpgradeOutcome::Completed, clients[0].outcome);
    EXPECT_EQ(UpgradeOutcome::Completed, clients[1].outcome);
    EXPECT_EQ(5, clients[worker].statements.load());
    EXPECT_EQ(0, clients[1 - worker].statements.load());
    EXPECT_GE(clients[1 - worker].finishedAt, clients[worker].finishedAt);
    for (int node = 1; node <= nodeCount(); ++node)
        EXPECT_EQ(11, counterOn(node)) << "node " << node;
    // The waiting client logged in with 3.00.39 and ran no statement, yet its session must hold
    // the new version too.
    for (Client& client : clients)
        EXPECT_EQ(QStringLiteral("3.01.00"), client.node->session->options.value(QStringLiteral("db_version")));
    EXPECT_EQ((std::vector<QStringList>{{"1", "3.01.00"}}),
              db().rows(QStringLiteral("SELECT COUNT(*), MAX(value) FROM options WHERE name = 'db_version'")));
    EXPECT_EQ(QStringLiteral(""), db().value(QStringLiteral("SELECT holder FROM schema_upgrade_lease")));
}

TEST_F(ClusterUpgrade, ALeaseLeftBehindHoldsUntilItExpires)
{
    struct Case {
        const char* what;
        const char* expires;
        UpgradeOutcome outcome;
        int counter;
    };
    // The order matters: the unexpired lease must leave the counter at 0 and the version old, so
    // that the expired case still has the upgrade to do and reaches 11.
    const Case cases[] = {
        {"unexpired", "UTC_TIMESTAMP() + INTERVAL 1 HOUR", UpgradeOutcome::LockBusy, 0},
        {"expired", "UTC_TIMESTAMP() - INTERVAL 1 SECOND", UpgradeOutcome::Completed, 11},
    };
    for (const Case& c : cases) {
        // expires is SQL text put in unquoted, so the server works out the time from its own
        // clock.
        SCOPED_TRACE(c.what);
        // Written on node 1 by a client that died there; the client starting now is on node 2.
        db().exec(QStringLiteral("UPDATE schema_upgrade_lease SET holder = 'a client that died', expires = %1")
                      .arg(QString::fromLatin1(c.expires)));
        auto client = clientOn(2);
        ASSERT_TRUE(client);
        setClientVersion(*client->session, QStringLiteral("3.01.00"));
        options.lockTimeoutSeconds = 1;
        EXPECT_EQ(c.outcome, runStartupUpgrade(*client->session, options));
        EXPECT_EQ(c.counter, counterOn(2));
    }
}

}  // namespace
}  // namespace ht::onvarda::test
