#include "core/db/conflict_retry.h"
#include "core/db/connection_turn.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"
#include "platform/prompt_service.h"
#include "platform/user_wait_guard.h"
#include "tests/support/admin_connection.h"
#include "tests/support/session_test.h"

#include <QCoreApplication>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

using ht::TransactionScope;
using ht::test::AdminConnection;
using ht::test::SessionTest;

namespace {

// Ends the test program when a test outlives its time: a deadlock would
// otherwise hang the whole run.
class DeadlockGuard {
public:
    explicit DeadlockGuard(std::chrono::seconds limit)
        : m_watch([this, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_finished.wait_for(lock, limit, [this] { return m_done; })) {
                  std::fprintf(stderr, "deadlock: the test did not finish in time\n");
                  std::_Exit(1);
              }
          })
    {
    }
    ~DeadlockGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_all();
        m_watch.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_watch;
};

class TransactionScopeTest : public SessionTest {
protected:
    void SetUp() override
    {
        db().exec(QStringLiteral("DROP TABLE IF EXISTS tx_rows"));
        db().exec(QStringLiteral("CREATE TABLE tx_rows (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(64))"));
        SessionTest::SetUp();
        recordProblemReports();
    }

    static QString insert(const char* name)
    {
        return QStringLiteral("INSERT INTO tx_rows (name) VALUES (") + ht::sqlText(QString::fromUtf8(name))
            + QStringLiteral(")");
    }
    QStringList names()
    {
        QStringList list;
        for (const QStringList& row : db().rows(QStringLiteral("SELECT name FROM tx_rows ORDER BY id")))
            list << row.at(0);
        return list;
    }
    QString connectionId()
    {
        return session.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID() AS tx_id")).GetNextRow()(0).str();
    }
};

TEST_F(TransactionScopeTest, CommitsOnlyWhatWholeTransactionWrote)
{
    struct Case {
        const char* what;
        std::function<bool(TransactionScope&)> body;  // the scope's work; its result is whether to commit
        bool committed;
        QStringList rows;
    };
    const Case cases[] = {
        {"commit", [](TransactionScope& s) { return s.run(insert("a")) && s.run(insert("b")); }, true, {"a", "b"}},
        {"failing statement",
         [](TransactionScope& s) {
             EXPECT_TRUE(s.run(insert("a")));
             EXPECT_FALSE(s.run(QStringLiteral("INSERT INTO tx_missing (name) VALUES ('b')")));
             return true;
         },
         false,
         {}},
        {"fail()",
         [](TransactionScope& s) {
             s.run(insert("a"));
             s.fail();
             return true;
         },
         false,
         {}},
        {"no statement runs once failed",
         [](TransactionScope& s) {
             s.fail();
             EXPECT_FALSE(s.run(insert("a")));
             return true;
         },
         false,
         {}},
        {"left without commit", [](TransactionScope& s) { return !s.run(insert("a")); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("DELETE FROM tx_rows"));
        bool committed = false;
        {
            TransactionScope scope(session);
            if (c.body(scope))
                committed = scope.commit();
        }
        EXPECT_EQ(c.committed, committed);
        EXPECT_EQ(c.rows, names());
    }
    // The failing statement went to the problem report as any other.
    EXPECT_EQ(1, problemReports().size());
}

TEST_F(TransactionScopeTest, NestedScopeJoinsTheOuterOne)
{
    struct Case {
        const char* what;
        std::function<void(TransactionScope&)> inner;
        bool committed;
        QStringList rows;
    };
    const Case cases[] = {
        {"both commit",
         [](TransactionScope& s) { EXPECT_TRUE(s.run(insert("inner")) && s.commit()); },
         true,
         {"outer", "inner"}},
        {"inner fails", [](TransactionScope& s) { s.fail(); }, false, {}},
        {"inner statement fails",
         [](TransactionScope& s) {
             EXPECT_FALSE(s.run(QStringLiteral("INSERT INTO tx_missing (name) VALUES ('b')")));
             EXPECT_FALSE(s.commit()) << "a joined scope answers for the whole";
         },
         false,
         {}},
        {"inner left without commit", [](TransactionScope& s) { s.run(insert("inner")); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("DELETE FROM tx_rows"));
        TransactionScope outer(session);
        ASSERT_TRUE(outer.run(insert("outer")));
        {
            TransactionScope inner(session);
            c.inner(inner);
        }
        // Only the outermost commits: nothing is visible to others yet.
        EXPECT_EQ(QStringList(), names());
        EXPECT_EQ(c.committed, outer.commit());
        EXPECT_EQ(c.rows, names());
    }
}

// What a save changes in memory follows the transaction: commit hooks run in
// order once the outermost scope committed, rollback hooks in reverse order
// when it did not, and a joined scope's hooks wait for the outermost.
TEST_F(TransactionScopeTest, HooksRunWhenTheOutermostScopeEnds)
{
    struct Case {
        const char* what;
        std::function<bool(TransactionScope&)> body;  // whether to commit
        QStringList calls;
    };
    const Case cases[] = {
        {"committed", [](TransactionScope& s) { return s.run(insert("a")); }, {"commit 1", "commit 2"}},
        {"failed statement",
         [](TransactionScope& s) {
             s.run(QStringLiteral("INSERT INTO tx_missing (name) VALUES ('b')"));
             return true;
         },
         {"rollback 2", "rollback 1"}},
        {"left without commit", [](TransactionScope&) { return false; }, {"rollback 2", "rollback 1"}},
        {"joined scope fails",
         [](TransactionScope& s) {
             TransactionScope inner(s.session());
             inner.fail();
             return true;
         },
         {"rollback 2", "rollback 1"}},
        {"joined scope commits",
         [](TransactionScope& s) {
             TransactionScope inner(s.session());
             return inner.commit();
         },
         {"commit 1", "commit 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList calls;
        {
            TransactionScope scope(session);
            scope.onCommit([&] { calls << QStringLiteral("commit 1"); });
            scope.onRollback([&] { calls << QStringLiteral("rollback 1"); });
            {
                // Queued from a joined scope: held by the outermost.
                TransactionScope joined(session);
                joined.onCommit([&] { calls << QStringLiteral("commit 2"); });
                joined.onRollback([&] { calls << QStringLiteral("rollback 2"); });
                joined.commit();
            }
            EXPECT_EQ(QStringList(), calls) << "nothing runs before the outermost scope ends";
            if (c.body(scope))
                scope.commit();
        }
        EXPECT_EQ(c.calls, calls);
    }
}

TEST_F(TransactionScopeTest, WhenCommittedWaitsForAnOpenScopeOnly)
{
    int done = 0;
    TransactionScope::whenCommitted(session, [&] { ++done; });
    EXPECT_EQ(1, done) << "no scope open: at once";
    {
        TransactionScope scope(session);
        TransactionScope::whenCommitted(session, [&] { ++done; });
        EXPECT_EQ(1, done);
        scope.fail();
    }
    EXPECT_EQ(1, done) << "a failed transaction runs no commit hook";
    {
        TransactionScope scope(session);
        TransactionScope::whenCommitted(session, [&] { ++done; });
        EXPECT_TRUE(scope.commit());
    }
    EXPECT_EQ(2, done);
}

// The connection dies after the last statement, before COMMIT: nothing was
// committed, and the scope must say so and run its rollback hooks.
TEST_F(TransactionScopeTest, CommitOnALostConnectionIsAFailure)
{
    bool committedHook = false;
    bool rolledBackHook = false;
    {
        TransactionScope scope(session);
        scope.onCommit([&] { committedHook = true; });
        scope.onRollback([&] { rolledBackHook = true; });
        ASSERT_TRUE(scope.run(insert("last")));
        db().exec(QStringLiteral("KILL ") + connectionId());
        EXPECT_FALSE(scope.commit());
    }
    EXPECT_FALSE(committedHook);
    EXPECT_TRUE(rolledBackHook);
    EXPECT_EQ(QStringList(), names());
}

// The server refuses the COMMIT itself while the connection stays: here the
// work runs in an XA branch, which a plain COMMIT may not end (XAER_RMFAIL).
// Nothing was committed: the scope must say so and run its rollback hooks.
TEST_F(TransactionScopeTest, CommitTheServerRefusesIsAFailure)
{
    const unsigned generation = session.ConnectionGeneration();
    bool committedHook = false;
    bool rolledBackHook = false;
    {
        TransactionScope scope(session);
        scope.onCommit([&] { committedHook = true; });
        scope.onRollback([&] { rolledBackHook = true; });
        ASSERT_TRUE(scope.run(QStringLiteral("COMMIT")));
        ASSERT_TRUE(scope.run(QStringLiteral("XA START 'tx_refused'")));
        ASSERT_TRUE(scope.run(insert("refused")));
        EXPECT_FALSE(scope.commit());
        EXPECT_EQ(generation, session.ConnectionGeneration()) << "the connection stayed";
    }
    EXPECT_FALSE(committedHook);
    EXPECT_TRUE(rolledBackHook);
    session.PerformQuickQuery(QStringLiteral("XA END 'tx_refused'"));
    session.PerformQuickQuery(QStringLiteral("XA ROLLBACK 'tx_refused'"));
    EXPECT_EQ(0, session.LastError());
    EXPECT_EQ(QStringList(), names());
}

// A statement the session runs directly inside an open scope fails the scope
// when it fails, whichever call sent it; an error the caller named as
// expected does not.
TEST_F(TransactionScopeTest, StatementSentAroundTheScopeStillFailsIt)
{
    db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tx_keys (id INT PRIMARY KEY)"));
    db().exec(QStringLiteral("INSERT INTO tx_keys VALUES (1)"));
    db().exec(QStringLiteral("CREATE PROCEDURE IF NOT EXISTS tx_late() "
                             "BEGIN SELECT 1 AS one; SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'late'; END"));
    const QString duplicate = QStringLiteral("INSERT INTO tx_keys VALUES (1)");
    struct Case {
        const char* what;
        std::function<void(DBPERM&)> send;
        bool ok;
    };
    const Case cases[] = {
        {"quick query", [&](DBPERM& s) { s.PerformQuickQuery(duplicate); }, false},
        {"reported query", [&](DBPERM& s) { s.PerformQuery(duplicate, nullptr, 1); }, false},
        {"result set", [](DBPERM& s) { s.MakeResultSet(QStringLiteral("SELECT * FROM tx_missing")); }, false},
        // Accepted, then failed while its rows were sent.
        {"rows that fail as they are read",
         [](DBPERM& s) {
             s.MakeResultSet(QStringLiteral("SELECT (SELECT 1 UNION SELECT 2) AS v"));
             EXPECT_EQ(1242, s.LastError());
         },
         false},
        {"procedure failing after its first rows",
         [](DBPERM& s) {
             s.MakeResultSet(QStringLiteral("CALL tx_late()"));
             EXPECT_EQ(1644, s.LastError());
         },
         false},
        {"expected duplicate", [&](DBPERM& s) { s.PerformQuery(duplicate, nullptr, 1062); }, true},
        {"sent as one that may fail", [&](DBPERM& s) { EXPECT_FALSE(TransactionScope::runMayFail(s, duplicate)); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("DELETE FROM tx_rows"));
        {
            TransactionScope scope(session);
            ASSERT_TRUE(scope.run(insert("a")));
            c.send(session);
            EXPECT_EQ(c.ok, scope.ok());
            EXPECT_EQ(c.ok, scope.commit());
        }
        EXPECT_EQ(c.ok ? QStringList{"a"} : QStringList(), names());
    }
}

// The problem report of a statement that failed inside a transaction waits
// until the transaction has ended: the form must not hold its locks while the
// user fills it in.
TEST_F(TransactionScopeTest, AFailedStatementIsReportedOnlyOnceTheScopeHasEnded)
{
    const QString missing = QStringLiteral("SELECT * FROM tx_missing");
    {
        TransactionScope scope(session);
        ASSERT_TRUE(scope.run(insert("a")));
        session.PerformQuery(missing, nullptr, 1);
        EXPECT_EQ(QStringList(), problemReports());
        EXPECT_FALSE(scope.commit());
    }
    const QStringList reports = problemReports();
    ASSERT_EQ(1, reports.size());
    EXPECT_TRUE(reports.front().startsWith(missing)) << reports.front().toStdString();
    EXPECT_EQ(QStringList(), names());

    // Outside a transaction the report comes at once.
    session.PerformQuery(missing, nullptr, 1);
    EXPECT_EQ(1, problemReports().size());
}

// The transaction went with its connection: the statement is not run again on
// a new one, where it would be written on its own.
TEST_F(TransactionScopeTest, KilledConnectionFailsTheScopeAndWritesNothing)
{
    {
        TransactionScope scope(session);
        ASSERT_TRUE(scope.run(insert("before")));
        db().exec(QStringLiteral("KILL ") + connectionId());
        EXPECT_FALSE(scope.run(insert("after")));
        EXPECT_NE(0, session.LastError());
        EXPECT_FALSE(scope.commit());
        // Nor does it reconnect inside the transaction.
        EXPECT_EQ(QStringList(), prompts.texts());
    }
    EXPECT_EQ(QStringList(), names());
    // The next statement outside reconnects as usual.
    session.PerformQuery(insert("later"), nullptr, 1);
    EXPECT_EQ(QStringList{"later"}, names());
}

// A connection lost before the scope begins is made anew by its START
// TRANSACTION: what the caller set up on the old one is gone, so the scope
// fails at once, and the new connection is not left inside a transaction.
TEST_F(TransactionScopeTest, ConnectionMadeAnewAsTheScopeBeginsFailsIt)
{
    db().exec(QStringLiteral("KILL ") + connectionId());
    {
        TransactionScope scope(session);
        EXPECT_FALSE(scope.ok());
        EXPECT_FALSE(scope.run(insert("inside")));
        EXPECT_FALSE(scope.commit());
    }
    EXPECT_EQ(QStringList(), names());
    session.PerformQuery(insert("later"), nullptr, 1);
    EXPECT_EQ(0, session.LastError());
    // Seen from another connection: committed, not held in an open transaction.
    EXPECT_EQ(QStringList{"later"}, names());
}

// A connection made anew inside the transaction (here by the session's own
// Connect): no statement of the transaction runs on it, also not one that
// a record runs through the session directly.
TEST_F(TransactionScopeTest, ReconnectedSessionFailsTheScope)
{
    const unsigned generation = session.ConnectionGeneration();
    {
        TransactionScope scope(session);
        ASSERT_TRUE(scope.run(insert("before")));
        session.EndSession();
        ASSERT_EQ(0, connectAsAdmin(session));
        EXPECT_EQ(generation + 1, session.ConnectionGeneration());
        EXPECT_FALSE(scope.ok());
        session.PerformQuery(insert("direct"), nullptr, 1);
        EXPECT_NE(0, session.LastError());
        EXPECT_FALSE(scope.run(insert("through scope")));
        EXPECT_FALSE(scope.commit());
    }
    EXPECT_EQ(QStringList(), names());
    session.PerformQuery(insert("later"), nullptr, 1);
    EXPECT_EQ(QStringList{"later"}, names());
}

TEST_F(TransactionScopeTest, AnotherThreadsStatementWaitsForTheScope)
{
    std::atomic<bool> done{false};
    std::thread other;
    {
        TransactionScope scope(session);
        ASSERT_TRUE(scope.run(insert("rolled back")));
        other = std::thread([&] {
            session.PerformQuery(insert("other"), nullptr, 1);
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(done);
        scope.fail();
    }
    other.join();
    // Had it landed inside, the rollback would have taken it too.
    EXPECT_EQ(QStringList{"other"}, names());
}

// A box asked from a worker's open transaction is refused, while the UI
// thread waits for the turn to run a statement of its own: nothing deadlocks,
// the worker hears no yes, and its box after the commit is answered.
TEST_F(TransactionScopeTest, PromptFromWorkerScopeIsRefusedWhileUiThreadWaits)
{
    DeadlockGuard guard(std::chrono::seconds(30));
    QStringList refused;
    std::mutex refusedMutex;
    const ht::UserWaitGuard::Reporter reporter = ht::UserWaitGuard::setReporter([&](const QString& message) {
        std::lock_guard lock(refusedMutex);
        refused << message;
    });
    prompts.answerNext(ht::IDYES);
    std::atomic<bool> inScope{false};
    std::atomic<bool> done{false};
    int inside = 0;
    int after = 0;
    std::thread worker([&] {
        TransactionScope scope(session);
        scope.run(insert("worker"));
        inScope = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the UI thread is waiting by now
        inside = ht::PromptService::show(QStringLiteral("Save the worker's rows?"), ht::PromptButtons::YesNo);
        EXPECT_TRUE(scope.commit());
        after = ht::PromptService::show(QStringLiteral("Saved."), ht::PromptButtons::YesNo);
        done = true;
    });
    while (!inScope)
        std::this_thread::yield();
    session.PerformQuery(insert("ui"), nullptr, 1);
    // The worker's box after its commit is answered here.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    ht::UserWaitGuard::setReporter(reporter);
    EXPECT_NE(ht::IDYES, inside);
    EXPECT_EQ(ht::IDYES, after);
    EXPECT_EQ(QStringList{"Saved."}, prompts.texts());
    ASSERT_EQ(1, refused.size());
    EXPECT_TRUE(refused[0].contains(QStringLiteral("Save the worker's rows?"))) << refused[0].toStdString();
    EXPECT_EQ((QStringList{"worker", "ui"}), names());
}

// The connection's turn ends with the transaction, not with the scope object:
// what follows a commit or a rollback in the same block holds up nobody.
TEST_F(TransactionScopeTest, TheTurnEndsWhenTheTransactionEnds)
{
    DeadlockGuard guard(std::chrono::seconds(30));
    const auto otherThreadWrites = [this](const char* name) {
        std::thread other([this, name] { session.PerformQuery(insert(name), nullptr, 1); });
        other.join();
    };
    const struct {
        const char* what;
        std::function<void(TransactionScope&)> end;
        QStringList rows;
    } cases[] = {
        {"committed", [](TransactionScope& s) { EXPECT_TRUE(s.commit()); }, {"scope", "other"}},
        {"failed, then committed",
         [](TransactionScope& s) {
             s.fail();
             EXPECT_FALSE(s.commit());
         },
         {"other"}},
        {"a joined scope committed, then the outer one",
         [](TransactionScope& s) {
             {
                 TransactionScope joined(s.session());
                 EXPECT_TRUE(joined.commit());
                 EXPECT_TRUE(ht::ConnectionTurn::heldByThisThread()) << "the outer transaction is still open";
             }
             EXPECT_TRUE(ht::ConnectionTurn::heldByThisThread());
             EXPECT_TRUE(s.commit());
         },
         {"scope", "other"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("DELETE FROM tx_rows"));
        {
            TransactionScope scope(session);
            ASSERT_TRUE(scope.run(insert("scope")));
            EXPECT_TRUE(ht::ConnectionTurn::heldByThisThread());
            c.end(scope);
            EXPECT_FALSE(ht::ConnectionTurn::heldByThisThread());
            // Would wait for ever while the scope object lives, were the turn still held.
            otherThreadWrites("other");
        }
        EXPECT_EQ(c.rows, names());
    }
}

// Commit hooks, and whenCommitted's hook with no scope open, run outside the
// turn: they may tell the user.
TEST_F(TransactionScopeTest, HooksRunOutsideTheTurn)
{
    bool heldInHook = true;
    {
        TransactionScope scope(session);
        scope.onCommit([&] { heldInHook = ht::ConnectionTurn::heldByThisThread(); });
        EXPECT_TRUE(scope.commit());
    }
    EXPECT_FALSE(heldInHook);
    heldInHook = true;
    {
        TransactionScope scope(session);
        scope.onRollback([&] { heldInHook = ht::ConnectionTurn::heldByThisThread(); });
    }
    EXPECT_FALSE(heldInHook);
    heldInHook = true;
    TransactionScope::whenCommitted(session, [&] { heldInHook = ht::ConnectionTurn::heldByThisThread(); });
    EXPECT_FALSE(heldInHook);
}

// Item numbers are text, counted by their value: 10 comes after 7.
TEST_F(TransactionScopeTest, NextNumberIsTheLargestOfTheSeriesPlusOne)
{
    db().execAll({QStringLiteral("DELETE FROM generalledger"),
                  QStringLiteral("INSERT INTO generalledger (ItemNumber, `date`, companyid) VALUES ('3', '2024-01-01', "
                                 "1), ('10', '2024-01-01', 1), ('7', '2024-01-01', 1), ('2', '2024-01-01', 2)")});
    struct Case {
        const char* what;
        ht::SqlFragment condition;
        int expected;
    };
    const Case cases[] = {
        {"all rows", {}, 11},
        {"company 1", ht::trustedSql("companyid = ") + ht::sqlInteger(1), 11},
        {"company 2", ht::trustedSql("companyid = ") + ht::sqlInteger(2), 3},
        {"no row", ht::trustedSql("companyid = ") + ht::sqlInteger(3), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransactionScope scope(session);
        EXPECT_EQ(c.expected, ht::nextNumber(scope, ht::NumberSeries::Journal, c.condition));
        EXPECT_TRUE(scope.commit());
    }
    // A read that fails, and a counter kept elsewhere, give no number.
    {
        TransactionScope scope(session);
        EXPECT_EQ(0, ht::nextNumber(scope, ht::NumberSeries::Journal, ht::trustedSql("no_such_column = 1")));
        EXPECT_FALSE(scope.ok());
    }
    TransactionScope scope(session);
    EXPECT_EQ(0, ht::nextNumber(scope, ht::NumberSeries::ManagementInvoices));
    EXPECT_FALSE(scope.ok());
}

// A transaction that has read before sees the rows of that moment; the
// number must still come after one another client committed since.
TEST_F(TransactionScopeTest, NextNumberSeesWhatAnotherClientCommittedSinceTheTransactionsFirstRead)
{
    db().execAll({QStringLiteral("DELETE FROM batches"),
                  QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (3, 1, 1)")});
    TransactionScope scope(session);
    CResultSet before = scope.select(QStringLiteral("SELECT MAX(batch_id) FROM batches"));
    ASSERT_EQ(3, before.GetNextRow()(0).intVal());
    before.Reset();
    // Another machine's client, outside this session and its turn.
    AdminConnection other(databaseName());
    other.exec(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (12, 2, 1)"));
    EXPECT_EQ(13, ht::nextNumber(scope, ht::NumberSeries::Batches));
    EXPECT_TRUE(scope.commit());
}

// The session takes numbers while another client (a connection of its own,
// as on another machine) takes them the same way: every number once.
TEST_F(TransactionScopeTest, TwoClientsNeverGetTheSameNumber)
{
    constexpr int kEach = 15;
    db().exec(QStringLiteral("DELETE FROM batches"));
    const QString lockName = ht::numberLockName(databaseName(), ht::NumberSeries::Batches);
    std::thread other([&] {
        AdminConnection client(databaseName());
        for (int i = 0; i < kEach; ++i) {
            client.exec(QStringLiteral("START TRANSACTION"));
            client.value(QStringLiteral("SELECT GET_LOCK(") + ht::sqlText(lockName) + QStringLiteral(", 30)"));
            const QString n =
                client.value(QStringLiteral("SELECT COALESCE(MAX(batch_id), 0) + 1 FROM batches FOR UPDATE"));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            client.exec(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (") + n
                        + QStringLiteral(", 2, ") + ht::sqlInteger(i) + QStringLiteral(")"));
            client.exec(QStringLiteral("COMMIT"));
            client.value(QStringLiteral("SELECT RELEASE_LOCK(") + ht::sqlText(lockName) + QStringLiteral(")"));
        }
    });
    for (int i = 0; i < kEach; ++i) {
        TransactionScope scope(session);
        const int n = ht::nextNumber(scope, ht::NumberSeries::Batches);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool written = n > 0
            && scope.run(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (")
                         + ht::sqlInteger(n) + QStringLiteral(", 1, ") + ht::sqlInteger(i) + QStringLiteral(")"))
            && scope.commit();
        EXPECT_TRUE(written) << "number " << n;
    }
    other.join();
    std::set<int> numbers;
    for (const QStringList& row : db().rows(QStringLiteral("SELECT batch_id FROM batches")))
        numbers.insert(row.at(0).toInt());
    EXPECT_EQ(size_t(2 * kEach), numbers.size());
    EXPECT_EQ(2 * kEach, *numbers.rbegin());
}

// Two offices' databases on one server: while another client takes a batch
// number in the other database, this one takes its own without waiting.
TEST_F(TransactionScopeTest, NumbersOfAnotherDatabaseOnTheServerDoNotWait)
{
    AdminConnection other(databaseName());
    const QString othersLock =
        ht::sqlText(ht::numberLockName(databaseName() + QStringLiteral("_next_office"), ht::NumberSeries::Batches));
    ASSERT_EQ(QStringLiteral("1"), other.value(QStringLiteral("SELECT GET_LOCK(%1, 5)").arg(othersLock)));
    std::atomic<bool> done = false;
    int taken = 0;
    std::thread mine([&] {
        TransactionScope scope(session);
        taken = ht::nextNumber(scope, ht::NumberSeries::Batches);
        scope.commit();
        done = true;
    });
    const bool waited = waitForALockWaiter(5000, [&] { return !done; });
    other.value(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(othersLock));
    mine.join();
    EXPECT_FALSE(waited) << "the number waited for the other database's lock";
    EXPECT_GT(taken, 0);
}

// Every taker of a number writes its series' row in its own transaction:
// the row two nodes of a cluster clash on when both took the same number.
TEST_F(TransactionScopeTest, TakingANumberWritesTheSeriesRowWithTheTransaction)
{
    // The series' row keeps its name: databases that took numbers before go on counting in it.
    const QString taken =
        QStringLiteral("SELECT IFNULL((SELECT taken FROM number_series WHERE series = 'ht_number_batches'), 0)");
    const int before = db().value(taken).toInt();
    {
        TransactionScope scope(session);
        ASSERT_GT(ht::nextNumber(scope, ht::NumberSeries::Batches), 0);
        // Not yet committed: another client does not see it.
        EXPECT_EQ(before, db().value(taken).toInt());
        EXPECT_TRUE(scope.commit());
    }
    EXPECT_EQ(before + 1, db().value(taken).toInt());
    {
        TransactionScope scope(session);
        ASSERT_GT(ht::nextNumber(scope, ht::NumberSeries::Batches), 0);
    }
    EXPECT_EQ(before + 1, db().value(taken).toInt());
}

// A deadlock (on a cluster: a commit that lost to another node's) runs the
// whole transaction again, a bounded number of times, never reported as a
// problem; any other failure ends it at once and is reported as ever.
TEST_F(TransactionScopeTest, ConflictRetryRunsTheWholeTransactionAgain)
{
    const QString deadlock =
        QStringLiteral("SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'Deadlock found'");
    struct Case {
        const char* what;
        int deadlocks;        // the first attempts that meet a deadlock
        const char* failure;  // another failing statement on every attempt, or null
        bool saved;
        int attempts;
        QStringList rows;
        int reports;
    };
    const Case cases[] = {
        {"no conflict", 0, nullptr, true, 1, {"kept"}, 0},
        {"two conflicts", 2, nullptr, true, 3, {"kept"}, 0},
        {"conflicts every time", 99, nullptr, false, ht::kConflictAttempts, {}, 0},
        {"another failure", 0, "INSERT INTO no_such_table VALUES (1)", false, 1, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("DELETE FROM tx_rows"));
        int attempts = 0;
        const bool saved = ht::retryingConflicts(session, [&](TransactionScope& scope) {
            ++attempts;
            return scope.run(insert("kept")) && (attempts > c.deadlocks || scope.run(deadlock))
                && (!c.failure || scope.run(QString::fromLatin1(c.failure)));
        });
        EXPECT_EQ(c.saved, saved);
        EXPECT_EQ(c.attempts, attempts);
        EXPECT_EQ(c.rows, names());
        if (c.deadlocks > c.attempts) {
            EXPECT_EQ(ht::kDeadlockError, session.LastError());
        }
        EXPECT_EQ(c.reports, problemReports().size());
    }
}

// Inside a transaction already open the body runs once: the outermost caller decides.
TEST_F(TransactionScopeTest, ConflictRetryJoinsAnOpenTransactionOnce)
{
    TransactionScope outer(session);
    ASSERT_TRUE(outer.run(insert("outer")));
    int attempts = 0;
    EXPECT_FALSE(ht::retryingConflicts(session, [&](TransactionScope& scope) {
        ++attempts;
        return scope.run(QStringLiteral("SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213"));
    }));
    EXPECT_EQ(1, attempts);
    EXPECT_FALSE(outer.commit());
    EXPECT_EQ(QStringList(), names());
}

}  // namespace
