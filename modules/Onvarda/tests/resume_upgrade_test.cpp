// A step that stopped halfway goes on at its next start without running its
// finished statements again: stopped between statements, cut off by a lost
// connection in the middle of a statement or of a piece of statements that
// share a record, after a deadlock undid a piece, with the user variables that
// its finished statements set, and on the real scripts "#103", "#104" and
// "#107" of a new installation.

#include "modules/Onvarda/schema_step_runner.h"
#include "modules/Onvarda/startup_upgrade.h"
#include "modules/Onvarda/tests/onvarda_test_support.h"

#include "core/db/dbperm.h"
#include "core/db/sql_script.h"
#include "core/records/sql_values.h"
#include "tests/support/another_client.h"
#include "tests/support/session_test.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace ht::onvarda::test {
namespace {

using ht::test::AdminConnection;

// Statements 3 and 6 count how often they ran; statement 4 reads the
// temporary table and the variable that statements 0 to 2 left on the connection.
const char kCountingScript[] = "-- scratch step with effects that must happen once\n"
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
        db().exec(QStringLiteral("DROP TABLE IF EXISTS resume_counter, resume_items, resume_slow"));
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
        joinKiller();
        db().exec(QStringLiteral("DROP TABLE IF EXISTS resume_counter, resume_items, resume_slow"));
        db().exec(QStringLiteral("DELETE FROM options WHERE name='db_version'"));
        db().exec(QStringLiteral("INSERT INTO options SET name='db_version', value='3.00.44'"));
        db().exec(QStringLiteral("UPDATE options SET value='3.00.44' WHERE name IN ('version', 'version3')"));
        SessionTest::TearDown();
    }

    // The next start of the program: a new session on the same database.
    UpgradeOutcome startAgain(StatementHook hook = {})
    {
        ht::test::AnotherClient next;
        EXPECT_EQ(0, next.connectResult());
        setClientVersion(next.session(), QStringLiteral("3.01.00"));
        StartupUpgradeOptions again = options;
        again.beforeStatement = std::move(hook);
        return runStartupUpgrade(next.session(), again);
    }

    QStringList counters() { return db().rows(QStringLiteral("SELECT * FROM resume_counter")).at(0); }

    // A hook that kills the session's connection half a second into statement `index`.
    StatementHook killDuring(int index)
    {
        const QString connectionId =
            session.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID()")).GetNextRow()(0).str();
        return [this, index, connectionId](const QString&, int at) {
            if (at == index)
                killer = std::thread([connectionId] {
                    QThread::msleep(500);
                    AdminConnection admin;
                    admin.exec(QStringLiteral("KILL CONNECTION ") + connectionId);
                });
            return true;
        };
    }
    void joinKiller()
    {
        if (killer.joinable())
            killer.join();
    }
    QStringList logOf(const char* script)
    {
        const auto rows =
            db().rows(QStringLiteral("SELECT statements_done, finished FROM schema_upgrade_log WHERE script=%1")
                          .arg(QString(ht::sqlText(QLatin1String(script)))));
        return rows.empty() ? QStringList() : rows.at(0);
    }

    ScratchScripts scripts;
    StartupUpgradeOptions options;
    std::thread killer;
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
    EXPECT_EQ(QStringLiteral("3.00.44"),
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
    options.beforeStatement = killDuring(6);
    EXPECT_EQ(UpgradeOutcome::Stopped, runStartupUpgrade(session, options));
    joinKiller();
    // The killed statement left neither its effect nor its record. Statements
    // 0 to 4 are recorded; the schema statement 5 would have been recorded
    // with statement 6, so it runs again at the next start (it may).
    EXPECT_EQ((QStringList{QStringLiteral("5"), QStringLiteral("0")}), logOf("#901"));
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("0")}), counters());

    scripts.write(QStringLiteral("#901"), QString::fromLatin1(kCountingScript).arg(0));
    EXPECT_EQ(UpgradeOutcome::Completed, startAgain());
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("1")}), counters());
    EXPECT_EQ((QStringList{QStringLiteral("9"), QStringLiteral("1")}), logOf("#901"));
}

// Statements 0 and 1 share one transaction and record; 2 to 4 are schema
// statements that share one record after them; statement 1 or 4 sleeps.
const char kPiecesScript[] = "UPDATE resume_counter SET n = n + 1;\n"
                             "UPDATE resume_counter SET m = m + 1 WHERE SLEEP(%1) = 0;\n"
                             "ALTER TABLE resume_counter ADD COLUMN IF NOT EXISTS a int NOT NULL DEFAULT 0;\n"
                             "ALTER TABLE resume_counter ADD COLUMN IF NOT EXISTS b int NOT NULL DEFAULT 0;\n"
                             "CREATE TABLE resume_slow AS SELECT SLEEP(%2) AS s;\n"
                             "UPDATE resume_counter SET a = a + 1;\n";

TEST_F(ResumeUpgrade, ConnectionLostInsideAPieceOfDataStatementsUndoesThePieceWhole)
{
    scripts.write(QStringLiteral("#901"), QString::fromLatin1(kPiecesScript).arg(3).arg(0));
    options.beforeStatement = killDuring(1);
    EXPECT_EQ(UpgradeOutcome::Stopped, runStartupUpgrade(session, options));
    joinKiller();
    // Statement 0 finished, but its piece did not: the step left nothing, not even its start.
    EXPECT_TRUE(logOf("#901").isEmpty());
    EXPECT_EQ((QStringList{QStringLiteral("0"), QStringLiteral("0")}), counters());

    scripts.write(QStringLiteral("#901"), QString::fromLatin1(kPiecesScript).arg(0).arg(0));
    std::vector<int> ran;
    EXPECT_EQ(UpgradeOutcome::Completed, startAgain([&](const QString&, int index) {
                  ran.push_back(index);
                  return true;
              }));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), ran);
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")}),
              counters());
    EXPECT_EQ((QStringList{QStringLiteral("8"), QStringLiteral("1")}), logOf("#901"));
}

// A step whose first statement commits by itself counts as started before
// it: once that statement has answered the probe, a connection lost later in
// the step does not let the probe skip the rest at the next start.
TEST_F(ResumeUpgrade, StepStartedByASchemaStatementGoesOnAfterALostConnection)
{
    const char script[] = "ALTER TABLE resume_counter ADD COLUMN IF NOT EXISTS opened int NOT NULL DEFAULT 0;\n"
                          "UPDATE resume_counter SET n = n + 1 WHERE SLEEP(%1) = 0;\n";
    // The database's version says the step is done; only its probe says it is not.
    options.steps = {
        {QStringLiteral("#901"), QStringLiteral("3.01.00"), QStringLiteral("SELECT opened FROM resume_counter")}};
    db().exec(QStringLiteral("UPDATE options SET value='3.01.00' WHERE name IN ('version', 'version3')"));
    session.version = QStringLiteral("3.01.00");
    scripts.write(QStringLiteral("#901"), QString::fromLatin1(script).arg(3));
    options.beforeStatement = killDuring(1);
    EXPECT_EQ(UpgradeOutcome::Stopped, runStartupUpgrade(session, options));
    joinKiller();
    EXPECT_EQ((QStringList{QStringLiteral("0"), QStringLiteral("0")}), logOf("#901"));
    EXPECT_EQ(QStringLiteral("0"), counters().at(0));

    scripts.write(QStringLiteral("#901"), QString::fromLatin1(script).arg(0));
    std::vector<int> ran;
    EXPECT_EQ(UpgradeOutcome::Completed, startAgain([&](const QString&, int index) {
                  ran.push_back(index);
                  return true;
              }));
    EXPECT_EQ((std::vector<int>{0, 1}), ran);
    EXPECT_EQ(QStringLiteral("1"), counters().at(0));
    EXPECT_EQ((QStringList{QStringLiteral("2"), QStringLiteral("1")}), logOf("#901"));
}

TEST_F(ResumeUpgrade, SchemaStatementsCutOffRunAgainWithoutTheDataBeforeThem)
{
    scripts.write(QStringLiteral("#901"), QString::fromLatin1(kPiecesScript).arg(0).arg(3));
    options.beforeStatement = killDuring(4);
    EXPECT_EQ(UpgradeOutcome::Stopped, runStartupUpgrade(session, options));
    joinKiller();
    // The data piece is recorded; the schema statements after it are done but not yet recorded.
    EXPECT_EQ((QStringList{QStringLiteral("2"), QStringLiteral("0")}), logOf("#901"));
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}),
              counters());

    scripts.write(QStringLiteral("#901"), QString::fromLatin1(kPiecesScript).arg(0).arg(0));
    std::vector<int> ran;
    EXPECT_EQ(UpgradeOutcome::Completed, startAgain([&](const QString&, int index) {
                  ran.push_back(index);
                  return true;
              }));
    // The two ALTERs run again and change nothing; n and m are counted once.
    EXPECT_EQ((std::vector<int>{2, 3, 4, 5, 6, 7}), ran);
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")}),
              counters());
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM resume_slow")));
    EXPECT_EQ((QStringList{QStringLiteral("8"), QStringLiteral("1")}), logOf("#901"));
}

TEST_F(ResumeUpgrade, PieceThatLosesItsTransactionToADeadlockRunsAgainAtTheNextStart)
{
    scripts.write(QStringLiteral("#901"),
                  QStringLiteral("UPDATE resume_counter SET n = n + 1;\n"
                                 "UPDATE resume_items SET id = id + 10 WHERE id = 4;\n"));
    // Before statement 1, another client takes items 2 to 4, then waits for
    // the counter that statement 0 holds: the server ends the lighter
    // transaction, the piece's, statement 0 included. The run stops there and
    // the next start does the piece again.
    AdminConnection other(databaseName());
    std::thread waiter;
    bool otherFailed = false;
    options.beforeStatement = [&](const QString&, int index) {
        if (index == 1 && !waiter.joinable()) {
            other.exec(QStringLiteral("START TRANSACTION"));
            other.exec(QStringLiteral("UPDATE resume_items SET id = id + 100 WHERE id >= 2"));
            waiter = std::thread([&other, &otherFailed] {
                QThread::msleep(500);
                try {
                    other.exec(QStringLiteral("UPDATE resume_counter SET m = m + 1"));
                } catch (const std::exception&) {
                    otherFailed = true;
                }
                other.exec(QStringLiteral("ROLLBACK"));
            });
        }
        return true;
    };
    EXPECT_EQ(UpgradeOutcome::Stopped, runStartupUpgrade(session, options));
    waiter.join();
    ASSERT_FALSE(otherFailed) << "the server ended the other transaction instead";
    EXPECT_EQ((QStringList{QStringLiteral("0"), QStringLiteral("0")}), counters());
    EXPECT_TRUE(logOf("#901").isEmpty());

    EXPECT_EQ(UpgradeOutcome::Completed, startAgain());
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("0")}), counters());
    EXPECT_EQ(QStringLiteral("1,2,3,14"),
              db().value(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM resume_items")));
    EXPECT_EQ((QStringList{QStringLiteral("4"), QStringLiteral("1")}), logOf("#901"));
}

// A CALL may commit by itself: the step is recorded up to it before it runs
// and past it only after it ran. Killed while it sleeps, it runs again whole.
TEST_F(ResumeUpgrade, CallCutOffRunsAgainAndCountsOnce)
{
    db().exec(QStringLiteral("DROP PROCEDURE IF EXISTS resume_call"));
    db().exec(QStringLiteral("CREATE PROCEDURE resume_call(pause int) BEGIN DO SLEEP(pause); "
                             "UPDATE resume_counter SET m = m + 1; COMMIT; END"));
    const char script[] = "UPDATE resume_counter SET n = n + 1;\n"
                          "CALL resume_call(%1);\n";
    scripts.write(QStringLiteral("#901"), QString::fromLatin1(script).arg(3));
    options.beforeStatement = killDuring(1);
    EXPECT_EQ(UpgradeOutcome::Stopped, runStartupUpgrade(session, options));
    joinKiller();
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("0")}), logOf("#901"));
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("0")}), counters());

    scripts.write(QStringLiteral("#901"), QString::fromLatin1(script).arg(0));
    std::vector<int> ran;
    EXPECT_EQ(UpgradeOutcome::Completed, startAgain([&](const QString&, int index) {
                  ran.push_back(index);
                  return true;
              }));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), ran);
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("1")}), counters());
    EXPECT_EQ((QStringList{QStringLiteral("4"), QStringLiteral("1")}), logOf("#901"));
    db().exec(QStringLiteral("DROP PROCEDURE resume_call"));
}

// The record of a piece of data statements cannot be written: the piece is
// undone with it, and the next start does both.
TEST_F(ResumeUpgrade, PieceWhoseRecordFailsIsUndone)
{
    scripts.write(QStringLiteral("#901"),
                  QStringLiteral("UPDATE resume_counter SET n = n + 1;\n"
                                 "UPDATE resume_counter SET m = m + 1;\n"));
    db().exec(QStringLiteral("CREATE TRIGGER resume_log_refused BEFORE INSERT ON schema_upgrade_log FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    const bool stopped = runStartupUpgrade(session, options) == UpgradeOutcome::Stopped;
    db().exec(QStringLiteral("DROP TRIGGER resume_log_refused"));
    EXPECT_TRUE(stopped);
    EXPECT_EQ((QStringList{QStringLiteral("0"), QStringLiteral("0")}), counters());
    EXPECT_TRUE(logOf("#901").isEmpty());
    EXPECT_EQ(QStringLiteral("3.00.44"), db().value(QStringLiteral("SELECT value FROM options WHERE name='version3'")));

    EXPECT_EQ(UpgradeOutcome::Completed, startAgain());
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("1")}), counters());
    EXPECT_EQ((QStringList{QStringLiteral("4"), QStringLiteral("1")}), logOf("#901"));
}

// Statements 0 to 2 set variables of every kind from resume_items, statement
// 3 empties it; statement 4 keeps them in a table, with their types.
const char kVariablesScript[] =
    "SET @n = (SELECT COUNT(*) FROM resume_items), @d = 1.50, @r = 0.1e0;\n"
    "SET @s = 'Zo\xc3\xab''s, \"quoted\"', @b = X'00FF27', @z = NULL;\n"
    "SELECT MAX(id), CONCAT('id-', MIN(id)) INTO @mx, @label FROM resume_items;\n"
    "DELETE FROM resume_items;\n"
    "CREATE TABLE %1 AS SELECT @n AS n, @d AS d, @r AS r, @s AS s, @b AS b, @z AS z, @mx AS mx, @label AS label, "
    "@n = 4 AS n_is_4, @r = 0.1e0 AS r_same\n";

TEST_F(ResumeUpgrade, ResumedStepGetsTheVariablesAsTheyWere)
{
    db().exec(QStringLiteral("DROP TABLE IF EXISTS resume_values, resume_expected"));
    // What the statements leave when they run in one go on one connection.
    const QStringList expectedScript =
        splitSqlScript(QString::fromUtf8(kVariablesScript).arg(QStringLiteral("resume_expected")));
    for (int i : {0, 1, 2, 4})
        db().exec(expectedScript.at(i));

    scripts.write(QStringLiteral("#901"), QString::fromUtf8(kVariablesScript).arg(QStringLiteral("resume_values")));
    options.beforeStatement = [](const QString&, int index) { return index < 4; };
    EXPECT_EQ(UpgradeOutcome::Stopped, runStartupUpgrade(session, options));
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM resume_items")));
    EXPECT_EQ(UpgradeOutcome::Completed, startAgain());

    const QString values = QStringLiteral(
        "SELECT n, TRIM(TRAILING '0' FROM d), r, HEX(s), HEX(b), z IS NULL, mx, label, n_is_4, r_same FROM %1");
    const auto expected = db().rows(values.arg(QStringLiteral("resume_expected")));
    ASSERT_EQ(1u, expected.size());
    EXPECT_EQ((QStringList{QStringLiteral("4"), QStringLiteral("1.5"), QStringLiteral("0.1"),
                           QStringLiteral("5A6FC3AB27732C202271756F74656422"), QStringLiteral("00FF27"),
                           QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("id-1"), QStringLiteral("1"),
                           QStringLiteral("1")}),
              expected.at(0));
    EXPECT_EQ(expected, db().rows(values.arg(QStringLiteral("resume_values"))));
    const QString types = QStringLiteral(
        "SELECT column_name, column_type, IFNULL(collation_name, '') FROM information_schema.columns "
        "WHERE table_schema = DATABASE() AND table_name = %1 ORDER BY ordinal_position");
    EXPECT_EQ(db().rows(types.arg(QString(ht::sqlText(QStringLiteral("resume_expected"))))),
              db().rows(types.arg(QString(ht::sqlText(QStringLiteral("resume_values"))))));
    db().exec(QStringLiteral("DROP TABLE IF EXISTS resume_values, resume_expected"));
}

TEST_F(ResumeUpgrade, LogWithoutSavedVariablesRunsTheirStatementsAgain)
{
    scripts.write(QStringLiteral("#901"), QString::fromLatin1(kCountingScript).arg(0));
    options.beforeStatement = [](const QString&, int index) { return index < 4; };
    EXPECT_EQ(UpgradeOutcome::Stopped, runStartupUpgrade(session, options));
    // As a log made before it kept the variables.
    db().exec(QStringLiteral("ALTER TABLE schema_upgrade_log DROP COLUMN variables"));

    EXPECT_EQ(UpgradeOutcome::Completed, startAgain());
    // "SET @step = 10" ran again: m saw 3 rows times 10.
    EXPECT_EQ((QStringList{QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("1")}), counters());
    EXPECT_EQ(QStringLiteral("1"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = "
                                        "DATABASE() AND table_name = 'schema_upgrade_log' "
                                        "AND column_name = 'variables'")));
}

TEST_F(ResumeUpgrade, MissingScriptStopsWithoutRecordingTheStep)
{
    // No 901.sql in the folder: the step cannot be done and must not count as done.
    EXPECT_EQ(UpgradeOutcome::Stopped, runStartupUpgrade(session, options));
    EXPECT_TRUE(logOf("#901").isEmpty());
    EXPECT_EQ(QStringLiteral("3.00.44"),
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

    // The first `steps` steps of the table, from "#103".
    UpgradeOutcome start(StatementHook hook, int steps = 2)
    {
        ht::test::AnotherClient client(s_database);
        EXPECT_EQ(0, client.connectResult());
        StartupUpgradeOptions options;
        options.steps.resize(steps);
        options.stepsBeforeFormCache = steps;
        setClientVersion(client.session(), options.steps.back().version);
        options.beforeStatement = std::move(hook);
        return runStartupUpgrade(client.session(), options);
    }

    // Statement `text` of script `script`; -1 when it has none such.
    static int statementIndex(const char* script, const QString& text)
    {
        const auto loaded = loadScript(defaultScriptsFolder(), QString::fromLatin1(script));
        return loaded ? int(splitSqlScript(*loaded).indexOf(text)) : -1;
    }

    static inline QString s_database;
};

TEST_F(ResumeRealScripts, RenumberingRunsOnce)
{
    AdminConnection admin(s_database);
    admin.exec(QStringLiteral("INSERT INTO chargelist (ID, Name, debit_id, credit_id) VALUES "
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

// "#107" counts the codes it made before, then makes three per separate
// charge only when there were none; stopped after the first of the three.
class ResumeCodesScript : public ResumeRealScripts {};

TEST_F(ResumeCodesScript, CodesOfSeparateChargesAreAllMade)
{
    AdminConnection admin(s_database);
    admin.exec(QStringLiteral("INSERT INTO chargelist (ID, Name, debit_id, credit_id, separate) VALUES "
                              "(1, 'Rent', 8, 3, 1), (2, 'Parking', 12, 7, 0), (3, 'Cable', 5, 12, 1)"));
    const int credit = statementIndex(
        "#107",
        QStringLiteral(
            "INSERT INTO codes (Name,PlusMinus,include_late,deposit,credit_type,debit_type,ledger_id) SELECT "
            "CONCAT(Name, ' Credit'), -1,onincrease,0,debit_id,6,id FROM chargelist WHERE separate=1 AND @codecount = "
            "0"));
    ASSERT_GT(credit, 0);

    EXPECT_EQ(
        UpgradeOutcome::Stopped,
        start([&](const QString& name, int index) { return !(name == QStringLiteral("#107") && index == credit); }, 5));
    const QString codes = QStringLiteral("SELECT Name, ledger_id FROM codes WHERE ledger_id != 0 ORDER BY Name");
    EXPECT_EQ(2u, admin.rows(codes).size());

    prompts.answerNext(ht::IDNO);  // the form cache is not the point here
    EXPECT_EQ(UpgradeOutcome::Completed, start({}, 5));
    const auto rows = admin.rows(codes);
    QStringList names;
    for (const QStringList& row : rows)
        names << row.join(QLatin1Char('|'));
    EXPECT_EQ((QStringList{QStringLiteral("Cable Charge|3"), QStringLiteral("Cable Credit|3"),
                           QStringLiteral("Cable Paid|3"), QStringLiteral("Rent Charge|1"),
                           QStringLiteral("Rent Credit|1"), QStringLiteral("Rent Paid|1")}),
              names);
    EXPECT_EQ(QStringLiteral("2.07.00"),
              admin.value(QStringLiteral("SELECT value FROM options WHERE name='db_version'")));
}

}  // namespace
}  // namespace ht::onvarda::test
