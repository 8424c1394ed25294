// Two clients starting at once on the same database: one upgrades, the other
// waits for it and finds nothing left to do. A client that cannot get the
// lock in time leaves the database alone.

#include "modules/Onvarda/startup_upgrade.h"
#include "modules/Onvarda/tests/onvarda_test_support.h"
#include "modules/Onvarda/upgrade_lock.h"

#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "tests/support/session_test.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace ht::onvarda::test {
namespace {

// Races two clients on one server, then holds the lock or the lease against a single client, and
// checks what the upgrade did to the database. The one-step script adds 1 to a counter, sleeps a
// second and adds 10, so 11 means exactly one full run. The tests take the lock's name from
// UpgradeLock itself, and so block and inspect the same lock the upgrade uses. SetUp does not set
// the version: the tests rely on finding 3.00.44, which TearDown puts back after each of them.
class ConcurrentUpgrade : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().exec(QStringLiteral("DROP TABLE IF EXISTS race_counter"));
        db().exec(QStringLiteral("CREATE TABLE race_counter (n int NOT NULL)"));
        db().exec(QStringLiteral("INSERT INTO race_counter VALUES (0)"));
        db().exec(QStringLiteral("DELETE FROM schema_upgrade_log WHERE script LIKE '#9%'"));
        scripts.write(QStringLiteral("#911"),
                      QStringLiteral("UPDATE race_counter SET n = n + 1;\nSELECT SLEEP(1);\n"
                                     "UPDATE race_counter SET n = n + 10;\n"));
        options.scriptsFolder = scripts.folder();
        options.steps = {{QStringLiteral("#911"), QStringLiteral("3.01.00"), QString()}};
        options.stepsBeforeFormCache = 0;
    }

    void TearDown() override
    {
        db().exec(QStringLiteral("DROP TABLE IF EXISTS race_counter"));
        // Deleting and inserting leaves exactly one db_version row, whatever the test did. Were
        // the version left at 3.01.00, the next test would not begin from the 3.00.44 it expects.
        db().exec(QStringLiteral("DELETE FROM options WHERE name='db_version'"));
        db().exec(QStringLiteral("INSERT INTO options SET name='db_version', value='3.00.44'"));
        db().exec(QStringLiteral("UPDATE options SET value='3.00.44' WHERE name IN ('version', 'version3')"));
        SessionTest::TearDown();
    }

    int counter() { return db().value(QStringLiteral("SELECT n FROM race_counter")).toInt(); }
    // The lock name for this database as an SQL literal, ready to be placed in GET_LOCK,
    // IS_FREE_LOCK or RELEASE_LOCK.
    static QString lockLiteral() { return QString(ht::sqlText(UpgradeLock::lockName(databaseName()))); }

    ScratchScripts scripts;
    StartupUpgradeOptions options;
};

TEST_F(ConcurrentUpgrade, OnlyOneClientDoesTheWork)
{
    struct Client {
        // A named lock belongs to a connection, and the server grants it again to the connection
        // that already holds it. Two clients sharing one connection would therefore not keep each
        // other out.
        std::unique_ptr<ConnectionDB> connection = SessionTest::newConnection();
        DBPERM session;
        std::atomic<int> statements{0};
        UpgradeOutcome outcome = UpgradeOutcome::Failed;
        qint64 finishedAt = 0;
    };
    Client clients[2];
    // Both log in before either starts: both loaded the old db_version.
    for (Client& client : clients) {
        // The session gets a plain pointer, while the unique_ptr beside it keeps the ownership. It
        // has to be set before the login, which needs a connection.
        client.session.connection = client.connection.get();
        ASSERT_EQ(0, connectAsAdmin(client.session));
        setClientVersion(client.session, QStringLiteral("3.01.00"));
        ASSERT_EQ(QStringLiteral("3.00.44"), client.session.options.value(QStringLiteral("db_version")));
    }

    QElapsedTimer clock;
    clock.start();
    // Counts both threads in, so that neither can finish its upgrade before the other has begun.
    std::latch go(2);
    std::vector<std::thread> threads;
    for (Client& client : clients)
        threads.emplace_back([&] {
            // A copy for each thread: with the shared options, one client's beforeStatement would
            // replace the other's.
            StartupUpgradeOptions own = options;
            own.beforeStatement = [&](const QString&, int) {
                ++client.statements;
                return true;
            };
            go.arrive_and_wait();
            client.outcome = runStartupUpgrade(client.session, own);
            client.finishedAt = clock.elapsed();
        });
    for (std::thread& t : threads)
        t.join();

    // Had both clients run the script, this would be 22; had the worker stopped after its first
    // update, 1.
    EXPECT_EQ(11, counter());
    EXPECT_EQ(UpgradeOutcome::Completed, clients[0].outcome);
    EXPECT_EQ(UpgradeOutcome::Completed, clients[1].outcome);
    // Which client wins is left to chance, so the winner is told by its statement count. If both
    // had worked, the loser's expected 0 would fail.
    const int worker = clients[0].statements > 0 ? 0 : 1;
    EXPECT_EQ(5, clients[worker].statements.load());  // three statements and the two version statements
    EXPECT_EQ(0, clients[1 - worker].statements.load());
    // The other client waited for the lock until the work was done.
    EXPECT_GE(clients[1 - worker].finishedAt, clients[worker].finishedAt);
    EXPECT_EQ(QStringLiteral("1"),
              db().value(QStringLiteral("SELECT finished FROM schema_upgrade_log WHERE script='#911'")));
    // Counts the rows as well as reading the value, since a second db_version row would not show
    // in the value alone.
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM options WHERE name='db_version'")));
    EXPECT_EQ(QStringLiteral("3.01.00"),
              db().value(QStringLiteral("SELECT value FROM options WHERE name='db_version'")));
    for (Client& client : clients) {
        // The lock was given back.
        EXPECT_EQ(QStringLiteral("1"),
                  client.session.MakeResultSet(QStringLiteral("SELECT IS_FREE_LOCK(%1)").arg(lockLiteral()))
                      .GetNextRow()(0)
                      .str());
        // The session is ended while its connection still exists, and then lets go of the pointer
        // it does not own.
        client.session.EndSession();
        client.session.connection = nullptr;
    }
}

TEST_F(ConcurrentUpgrade, ClientThatCannotGetTheLockLeavesTheDatabaseAlone)
{
    // The lock is taken on a connection other than the session's. On the session's own connection
    // it would not block the upgrade.
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("SELECT GET_LOCK(%1, 0)").arg(lockLiteral()));
    setClientVersion(session, QStringLiteral("3.01.00"));
    options.lockTimeoutSeconds = 1;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(UpgradeOutcome::LockBusy, runStartupUpgrade(session, options));
    // One second of lock timeout is 1000 ms, so the client must have waited its full time and not
    // given up at the first refusal.
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_EQ(0, counter());
    EXPECT_EQ(QStringLiteral("3.00.44"),
              db().value(QStringLiteral("SELECT value FROM options WHERE name='db_version'")));

    other.exec(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(lockLiteral()));
    // The same session and options succeed once the lock is free, so a LockBusy outcome does not
    // spoil a later attempt.
    EXPECT_EQ(UpgradeOutcome::Completed, runStartupUpgrade(session, options));
    EXPECT_EQ(11, counter());
}

// The lease row names the upgrading client while it runs and is cleared at
// its end. On one server the named lock proves a lease's holder gone, so a
// lease left by a client that died does not hold up the next start.
TEST_F(ConcurrentUpgrade, TheLeaseNamesTheUpgradingClientUntilItEnds)
{
    // Both columns come back as 1 when the holder is someone other than nobody or the dead client,
    // and the lease has not yet run out.
    const QString lease = QStringLiteral("SELECT holder NOT IN ('', 'a client that died'), expires > UTC_TIMESTAMP() FROM schema_upgrade_lease");
    db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_upgrade_lease (id int NOT NULL PRIMARY KEY, holder "
                             "varchar(64) NOT NULL DEFAULT '', expires datetime DEFAULT NULL, renewals int NOT NULL "
                             "DEFAULT 0)"));
    // This lease has a whole day left. On a cluster an unexpired lease gives LockBusy, but here
    // the upgrade must take it over and complete.
    db().exec(QStringLiteral("REPLACE INTO schema_upgrade_lease (id, holder, expires) VALUES (1, 'a client that died', "
                             "UTC_TIMESTAMP() + INTERVAL 1 DAY)"));
    setClientVersion(session, QStringLiteral("3.01.00"));
    std::vector<QStringList> during;
    options.beforeStatement = [&](const QString&, int) {
        // Keeps the lease as it stood before the first statement; later calls leave that sample
        // alone.
        if (during.empty())
            during = db().rows(lease);
        return true;
    };
    EXPECT_EQ(UpgradeOutcome::Completed, runStartupUpgrade(session, options));
    EXPECT_EQ(11, counter());
    EXPECT_EQ((std::vector<QStringList>{{"1", "1"}}), during);
    EXPECT_EQ((std::vector<QStringList>{{"", QString()}}),
              db().rows(QStringLiteral("SELECT holder, expires FROM schema_upgrade_lease")));
}

// The name is the database name plus ".schema_upgrade", which is 15 characters. For Habitrack that
// makes 24, but for a database name of 64 characters it would make 79, so a long name has to be
// shortened.
TEST(UpgradeLockName, StaysWithinTheServersLimit)
{
    EXPECT_EQ(QStringLiteral("Habitrack.schema_upgrade"), UpgradeLock::lockName(QStringLiteral("Habitrack")));
    const QString longName = UpgradeLock::lockName(QString(64, QLatin1Char('d')));
    EXPECT_LE(longName.size(), 64);
    // The two database names differ only in their 64th character. Simply cutting the name short
    // would give both databases the same lock, and upgrades of one would hold up the other.
    EXPECT_NE(longName, UpgradeLock::lockName(QString(63, QLatin1Char('d')) + QLatin1Char('e')));
}

}  // namespace
}  // namespace ht::onvarda::test
