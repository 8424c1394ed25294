// A step that stopped halfway goes on at its next start without running its
// finished statements again: stopped between statements, cut off by a lost
// connection in the middle of a statement, and on the real scripts "#103"
// and "#104" of a new installation.

#include "modules/Onvarda/schema_step_runner.h"
#include "modules/Onvarda/startup_upgrade.h"
#include "modules/Onvarda/tests/onvarda_test_support.h"

#include "core/db/dbperm.h"
#include "core/db/sql_script.h"
#include "tests/support/session_test.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace ht::onvarda::test {
namespace {

using ht::test::AdminConnection;

// Statements 3 and 6 count how often they ran; statement 4 reads the
// temporary table and the variable that statements 0 to 2 left on the connection.
const char kCountingScript[] =
    "-- scratch step with effects that must happen once\n"
    "CREATE TEMPORARY TABLE pick AS SELECT id FROM resume_items WHERE id <= 2;\n"
    "INSERT INTO pick VALUES (3);\n"
    "SET @step = 10;\n"
    "UPDATE resume_counter SET n = n + 1;\n"
    "UPDATE resume_counter SET m = m + (SELECT COUNT(*) FROM pick) * @step;\n"
    "ALTER TABLE resume_counter ADD COLUMN IF NOT EXISTS extra int NOT NULL DEFAULT 0;\n"
    "UPDATE resume_counter SET extra = extra + 1 WHERE SLEEP(%1) = 0;\n";

class ResumeUpgrade : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().exec(QStringLiteral("DROP TABLE IF EXISTS resume_counter, resume_items"));
        db().exec(QStringLiteral("CREATE TABLE resume_counter (n int NOT NULL, m int NOT NULL) ENGINE=InnoDB"));
        db().exec(QStringLiteral("INSERT INTO resume_counter VALUES (0, 0)"));
        db().exec(QStringLiteral("CREATE TABLE resume_items (id int PRIMARY KEY)"));
        db().exec(QStringLiteral("INSERT INTO resume_items VALUES (1), (2), (3), (4)"));
        db().exec(QStringLiteral("DELETE FROM schema_upgrade_log WHERE script LIKE '#9%'"));
        options.scriptsFolder = scripts.folder();
        options.steps = {{QStringLiteral("#901"), QStringLiteral("3.01.00"), QString()}};
        options.stepsBeforeFormCache = 0;
        setClientVersion(session, QStringLiteral("3.01.00"));
    }

    void TearDown() override
    {
        db().exec(QStringLiteral("DROP TABLE IF EXISTS resume_counter, resume_items"));
        db().exec(QStringLiteral("DELETE FROM options WHERE name='db_version'"));
        db().exec(QStringLiteral("INSERT INTO options SET name='db_version', value='3.00.35'"));
        db().exec(QStringLiteral("UPDATE options SET value='3.00.35' WHERE name IN ('version', 'version3')"));
        SessionTest::TearDown();
    }

    // The next start of the program: a new session on the same database.
    UpgradeOutcome startAgain(StatementHook hook = {})
    {
        auto connection = newConnection();
        DBPERM next;
        next.connection = connection.get();
        EXPECT_EQ(0, connectAsAdmin(next));
        setClientVersion(next, QStringLiteral("3.01.00"));
        StartupUpgradeOptions again = options;
        again.beforeStatement = std::move(hook);
        const UpgradeOutcome outcome = runStartupUpgrade(next, again);
        next.EndSession();
        next.connection = nullptr;
        return outcome;
    }

    QStringList counters() { return db().rows(QStringLiteral("SELECT * FROM resume_counter")).at(0); }
    QStringList logOf(const char* script)
    {
        const auto rows =
            db().rows(QStringLiteral("SELECT statements_done, finished FROM schema_upgrade_log WHERE script='%1'")
                          .arg(QLatin1String(script)));
        return rows.empty() ? QStringList() : rows.at(0);
    }

    ScratchScripts scripts;
    StartupUpgradeOptions options;
};

TEST_F(ResumeUpgrade, StoppedBetweenStatementsGoesOnAfterTheLastFinished)
{
    scripts.write(QStringLiteral("#901"), QString::fromLatin1(kCountingScript).arg(0));
    std::vector<int> ran;
    options.beforeStatement = [&](const QString&, int index) {
        ran.push_back(index);
        return index < 4;  // the program ends before statement 4
    };
    EXPECT_EQ(UpgradeOutcome::Stopped, runStartupUpgrade(session, options));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), ran);
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("0")}), counters());
    EXPECT_EQ((QStringList{QStringLiteral("4"), QStringLiteral("0")}), logOf("#901"));
    EXPECT_EQ(QStringLiteral("3.00.35"),
              db().value(QStringLiteral("SELECT value FROM options WHERE name='db_version'")));

    ran.clear();
    EXPECT_EQ(UpgradeOutcome::Completed, startAgain([&](const QString&, int index) {
                  ran.push_back(index);
                  return true;
              }));
    // Statements 4 to 6 and the two version statements; 0 to 3 never again.
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7, 8}), ran);
    // n counted once; m saw the rebuilt temporary table (3 rows) and variable (10).
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("1")}), counters());
    EXPECT_EQ((QStringList{QStringLiteral("9"), QStringLiteral("1")}), logOf("#901"));
    EXPECT_EQ(QStringLiteral("3.01.00"),
              db().value(QStringLiteral("SELECT value FROM options WHERE name='db_version'")));
    EXPECT_EQ(QStringLiteral("3.01.00"), db().value(QStringLiteral("SELECT value FROM options WHERE name='version3'")));

    // A finished step never runs again, even when db_version is gone.
    db().exec(QStringLiteral("DELETE FROM options WHERE name='db_version'"));
    ran.clear();
    EXPECT_EQ(UpgradeOutcome::Completed, startAgain([&](const QString&, int index) {
                  ran.push_back(index);
                  return true;
              }));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("1")}), counters());
}

TEST_F(ResumeUpgrade, ConnectionLostInsideAStatementUndoesItAndItsRecord)
{
    // Statement 6 sleeps; the connection is killed while it runs.
    scripts.write(QStringLiteral("#901"), QString::fromLatin1(kCountingScript).arg(3));
    const QString connectionId = session.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID()")).GetNextRow()(0).str();
    std::thread killer;
    options.beforeStatement = [&](const QString&, int index) {
        if (index == 6)
            killer = std::thread([connectionId] {
                QThread::msleep(500);
                AdminConnection admin;
                admin.exec(QStringLiteral("KILL CONNECTION ") + connectionId);
            });
        return true;
    };
    EXPECT_EQ(UpgradeOutcome::Stopped, runStartupUpgrade(session, options));
    killer.join();
    // Statements 0 to 5 are recorded; the killed statement left neither its effect nor its record.
    EXPECT_EQ((QStringList{QStringLiteral("6"), QStringLiteral("0")}), logOf("#901"));
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("0")}), counters());

    scripts.write(QStringLiteral("#901"), QString::fromLatin1(kCountingScript).arg(0));
    EXPECT_EQ(UpgradeOutcome::Completed, startAgain());
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("1")}), counters());
    EXPECT_EQ((QStringList{QStringLiteral("9"), QStringLiteral("1")}), logOf("#901"));
}

TEST_F(ResumeUpgrade, MissingScriptStopsWithoutRecordingTheStep)
{
    // No 901.sql in the folder: the step cannot be done and must not count as done.
    EXPECT_EQ(UpgradeOutcome::Stopped, runStartupUpgrade(session, options));
    EXPECT_TRUE(logOf("#901").isEmpty());
    EXPECT_EQ(QStringLiteral("3.00.35"),
              db().value(QStringLiteral("SELECT value FROM options WHERE name='db_version'")));
}

// The real scripts "#103" and "#104" on a new installation, stopped right
// after "#104" renumbered the charge accounts with debit_id=debit_id+1.
class ResumeRealScripts : public ht::test::SessionTest {
protected:
    static void SetUpTestSuite()
    {
        SessionTest::SetUpTestSuite();
        s_database = databaseName().left(57) + QStringLiteral("_real");
        createDatabase(s_database, false);
        loadNewInstallation(s_database);
    }
    static void TearDownTestSuite()
    {
        dropDatabase(s_database);
        SessionTest::TearDownTestSuite();
    }

    UpgradeOutcome start(StatementHook hook)
    {
        auto connection = newConnection();
        DBPERM s;
        s.connection = connection.get();
        EXPECT_EQ(0, connectAsAdmin(s, s_database));
        setClientVersion(s, QStringLiteral("2.06.00"));
        StartupUpgradeOptions options;
        options.steps.resize(2);  // "#103" and "#104"
        options.stepsBeforeFormCache = 2;
        options.beforeStatement = std::move(hook);
        const UpgradeOutcome outcome = runStartupUpgrade(s, options);
        s.EndSession();
        s.connection = nullptr;
        return outcome;
    }

    static inline QString s_database;
};

TEST_F(ResumeRealScripts, RenumberingRunsOnce)
{
    AdminConnection admin(s_database);
    admin.exec(
        QStringLiteral("INSERT INTO chargelist (ID, Name, debit_id, credit_id) VALUES "
                       "(1, 'Rent', 8, 3), (2, 'Parking', 12, 7), (3, 'Cable', 5, 12)"));
    const auto script = loadScript(defaultScriptsFolder(), QStringLiteral("#104"));
    ASSERT_TRUE(script.has_value());
    const int renumber = int(splitSqlScript(*script).indexOf(
        QStringLiteral("UPDATE chargelist set debit_id=debit_id+1 WHERE debit_id >= 7")));
    ASSERT_GT(renumber, 0);

    EXPECT_EQ(UpgradeOutcome::Stopped, start([&](const QString& name, int index) {
                  return !(name == QStringLiteral("#104") && index == renumber + 1);
              }));
    EXPECT_EQ(QStringLiteral("9"), admin.value(QStringLiteral("SELECT debit_id FROM chargelist WHERE ID=1")));

    prompts.answerNext(ht::IDNO);  // the form cache is not the point here
    EXPECT_EQ(UpgradeOutcome::Completed, start({}));
    // As one uninterrupted run leaves them: +1 once, then 12 -> 7 for credit ids.
    const auto rows = admin.rows(QStringLiteral("SELECT ID, debit_id, credit_id FROM chargelist ORDER BY ID"));
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("3")}), rows.at(0));
    EXPECT_EQ((QStringList{QStringLiteral("2"), QStringLiteral("13"), QStringLiteral("8")}), rows.at(1));
    EXPECT_EQ((QStringList{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("13")}), rows.at(2));
    EXPECT_EQ(QStringLiteral("2.06.00"),
              admin.value(QStringLiteral("SELECT value FROM options WHERE name='version3'")));
    EXPECT_EQ(QStringLiteral("2.06.00"),
              admin.value(QStringLiteral("SELECT value FROM options WHERE name='db_version'")));
    EXPECT_EQ(QStringLiteral("2"),
              admin.value(QStringLiteral("SELECT COUNT(*) FROM schema_upgrade_log WHERE finished=1")));
}

}  // namespace
}  // namespace ht::onvarda::test
