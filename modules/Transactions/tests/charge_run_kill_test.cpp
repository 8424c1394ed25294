// A monthly charge run stopped half way: its program killed, its connection
// cut by the server, a statement failing between two passes. Each time the
// database is as it was, the user is told nothing was charged (never while
// the run's transaction is open), and the run made again charges each
// tenancy once.
#include "modules/Transactions/tests/monthly_charge_fixture.h"

#include "tests/support/admin_connection.h"
#include "tests/support/another_client.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace transactions::test {
namespace {

// What the parent names to the run it starts in a program of its own.
constexpr char kRunDatabase[] = "HT_CHARGE_RUN_DATABASE";
constexpr char kRunStop[] = "HT_CHARGE_RUN_STOP";

class ChargeRunKillTest : public MonthlyChargeTest {
protected:
    void SetUp() override
    {
        MonthlyChargeTest::SetUp();
        // Asked of the server at each prompt: does a run's transaction still
        // hold its locks?
        prompts.lookAtEach([this](const ht::PromptRequest& request) {
            if (runHoldsItsLocks(db()))
                promptsInTransaction << request.text;
        });
    }
    void TearDown() override
    {
        setChargeRunTestHook({});
        MonthlyChargeTest::TearDown();
    }

    // A run's transaction is open: from its start it holds its properties'
    // rows, which `prober` cannot then lock at once. (The server's list of
    // transactions is a copy refreshed now and then, too late for this.)
    static bool runHoldsItsLocks(ht::test::AdminConnection& prober)
    {
        prober.exec(QStringLiteral("START TRANSACTION"));
        bool held = false;
        try {
            prober.exec(QStringLiteral("SELECT ID FROM buildings WHERE ID IN (3, 4) FOR UPDATE NOWAIT"));
        } catch (const std::runtime_error&) {
            held = true;
        }
        prober.exec(QStringLiteral("ROLLBACK"));
        return held;
    }
    QString connectionId()
    {
        return session.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID() AS kill_test_id")).GetNextRow()(0).str();
    }
    // Waits until the server has ended the connection `id`; false after half a minute.
    static bool connectionGone(const QString& id, ht::test::AdminConnection& asker = db())
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 30000) {
            if (asker.value(
                    QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1").arg(id.toInt()))
                == QStringLiteral("0"))
                return true;
            QThread::msleep(10);
        }
        return false;
    }
    // The run's June rows as another connection sees them before they are committed.
    static QString uncommittedJuneRows(ht::test::AdminConnection& dirty)
    {
        return dirty.value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE `Date` >= '2026-06-01'"));
    }

    // A run made again through the dialog charges each tenancy once, in one batch.
    void expectOneRunCharged()
    {
        prompts.clear();
        open({3, 4});
        ASSERT_TRUE(go());
        EXPECT_EQ(dialog->statusText->text(), QStringLiteral("Charged 4 units in 2 properties."));
        EXPECT_EQ(ledger(), juneLedger());
        EXPECT_EQ(balanceRows(), juneBalances());
        EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(COUNT(DISTINCT batch_id), '|', COUNT(*)) FROM batches WHERE "
                                       "recordtype = 3")),
                  QStringLiteral("1|%1").arg(juneLedger().size()));
        EXPECT_EQ(lastCharges(), QStringLiteral("3:2026-06-01,4:2026-06-01"));
        EXPECT_EQ(prompts.texts(), QStringList{kFutureItemsQuestion});
    }

    QStringList promptsInTransaction;
};

// The run of the test below, in a program of its own: it runs on the
// parent's database and, at the step the parent names, says where it is and
// waits there, its transaction open, until it is killed.
TEST_F(ChargeRunKillTest, DISABLED_RunStoppedAtAStep)
{
    const QString database = qEnvironmentVariable(kRunDatabase);
    const QByteArray stop = qgetenv(kRunStop);
    if (database.isEmpty())
        GTEST_SKIP() << "run by ARunKilledAtAnyStepWritesNothingAndTheRunMadeAgainChargesEachTenancyOnce";
    ht::test::AnotherClient client(database);
    DBPERM& theirs = client.session();
    ASSERT_EQ(0, client.connectResult()) << theirs.LastErrorMessage().toStdString();
    const QString id = theirs.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID()")).GetNextRow()(0).str();
    setChargeRunTestHook([&](const char* step) {
        if (stop != step)
            return;
        std::printf("stopped at %s on %s\n", step, qPrintable(id));
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    CHARGERUNPARAM r = run();
    r.db = &theirs;
    const ChargeRunOutcome outcome = MonthlyChargeThread(&r, {{3, "2026-05-01"}, {4, "2026-05-01"}});
    std::printf("ended, committed %d\n", int(outcome.committed));
    std::fflush(stdout);
}

// Killed (SIGKILL) after a pass, after the closing statements and just
// before its commit: the server undoes the whole run each time.
TEST_F(ChargeRunKillTest, ARunKilledAtAnyStepWritesNothingAndTheRunMadeAgainChargesEachTenancyOnce)
{
    const QString before = everything();
    ht::test::AdminConnection dirty(databaseName());
    dirty.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"));
    for (const char* step : {"rent", "parking", "batch procedures", "last charge"}) {
        SCOPED_TRACE(step);
        QProcess other;
        qputenv(kRunStop, step);
        startOtherClient(other, QStringLiteral("ChargeRunKillTest.DISABLED_RunStoppedAtAStep"),
                         QString::fromLatin1(kRunDatabase));
        qunsetenv(kRunStop);
        ASSERT_TRUE(other.waitForStarted());
        QString output;
        QElapsedTimer waited;
        waited.start();
        while (!output.contains(QStringLiteral("stopped at ")) && other.state() == QProcess::Running
               && waited.elapsed() < 60000) {
            other.waitForReadyRead(100);
            output += QString::fromUtf8(other.readAllStandardOutput());
        }
        const QString line = output.mid(output.indexOf(QStringLiteral("stopped at ")));
        ASSERT_TRUE(line.startsWith(QStringLiteral("stopped at %1 on ").arg(QLatin1String(step))))
            << output.toStdString();
        const QString id = line.section(QStringLiteral(" on "), 1, 1).section(QLatin1Char('\n'), 0, 0);
        // Stopped half way: its rows are written, not committed.
        EXPECT_NE(uncommittedJuneRows(dirty), QStringLiteral("0"));
        EXPECT_TRUE(runHoldsItsLocks(db()));
        EXPECT_EQ(everything(), before);
        other.kill();
        ASSERT_TRUE(other.waitForFinished(10000));
        EXPECT_EQ(other.exitStatus(), QProcess::CrashExit);
        ASSERT_TRUE(connectionGone(id));
        EXPECT_FALSE(runHoldsItsLocks(db()));
        EXPECT_EQ(uncommittedJuneRows(dirty), QStringLiteral("0"));
        EXPECT_EQ(everything(), before);
    }
    expectOneRunCharged();
    EXPECT_EQ(promptsInTransaction, QStringList());
}

// Through the dialog: the run's connection killed by the server's
// administrator, or a statement of the run failing, between two steps.
TEST_F(ChargeRunKillTest, ACutConnectionOrAFailedStatementMidRunWritesNothingSaysSoAndTheRunMadeAgainChargesOnce)
{
    const struct {
        const char* name;
        const char* step;
        bool cut;  // the connection killed; otherwise a statement refused
    } cases[] = {
        {"connection cut after the rent", "rent", true},
        {"connection cut just before the commit", "last charge", true},
        {"a statement refused after the tax", "tax", false},
        {"a statement refused after the vacancy loss", "vacancy loss", false},
    };
    ht::test::AdminConnection administrator;
    ht::test::AdminConnection dirty(databaseName());
    dirty.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"));
    const QString before = everything();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        const QString id = connectionId();
        // Read on the worker, inside the run's transaction.
        QString seenAtStep;
        setChargeRunTestHook([&](const char* step) {
            if (std::strcmp(step, c.step) != 0)
                return;
            seenAtStep = QString::number(int(runHoldsItsLocks(dirty))) + QLatin1Char('|') + uncommittedJuneRows(dirty);
            if (c.cut) {
                administrator.exec(QStringLiteral("KILL ") + id);
                // Once the server has ended it, the run's locks are gone with it.
                connectionGone(id, administrator);
            } else {
                session.PerformQuickQuery(QStringLiteral("SELECT no_such_column FROM buildings"));
            }
        });
        open({3, 4});
        ASSERT_TRUE(go());
        setChargeRunTestHook({});
        EXPECT_TRUE(seenAtStep.startsWith(QStringLiteral("1|")) && !seenAtStep.endsWith(QStringLiteral("|0")))
            << seenAtStep.toStdString();
        EXPECT_EQ(everything(), before);
        // A cut connection is made anew by the next statement, once the run
        // has ended, and the session says so in two prompts of its own.
        EXPECT_EQ(prompts.texts().value(0), kFutureItemsQuestion);
        EXPECT_EQ(prompts.texts().value(1),
                  QStringLiteral("The monthly charges could not be completed; nothing was charged."));
        EXPECT_EQ(prompts.texts().size(), c.cut ? 4 : 2);
        EXPECT_EQ(dialog->statusText->text(), QString());
        EXPECT_TRUE(dialog->closeButton->isEnabled());
        EXPECT_EQ(shownDate(4), ht::shortDateText(QDate(2026, 5, 1)));
        // Connecting again read the user's lists from the database, where the
        // fixture's user has none.
        session.listPerms[ht::kPropertiesList].all = 1;
        session.listPerms[ht::kUnitsList].all = 1;
    }
    EXPECT_EQ(promptsInTransaction, QStringList());
    expectOneRunCharged();
    EXPECT_EQ(promptsInTransaction, QStringList());
}

}  // namespace
}  // namespace transactions::test
