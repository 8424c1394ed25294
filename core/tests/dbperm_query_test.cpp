#include "core/db/dbperm.h"
#include "core/db/dbperm_statement.h"
#include "core/records/db_item.h"
#include "core/tests/plugins/ht_test_query_module.h"
#include "platform/machine_lock.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"
#include "tests/support/loaded_module.h"
#include "tests/support/message_texts.h"
#include "tests/support/session_test.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>

using ht::SettingsStore;
using ht::test::SessionTest;

namespace {

using ht::test::kLostConnectionText;
using ht::test::kReconnectedText;

// Problem reports are recorded, never shown.
class DbpermQueryTest : public SessionTest {
protected:
    // Tables and procedures are dropped and created again for each test, so row counts start at
    // zero and auto-increment ids start afresh. This goes over db() before the base class sets up
    // the session.
    void SetUp() override
    {
        db().exec(QStringLiteral("DROP TABLE IF EXISTS q_items"));
        // The unique key makes a second equal name fail with error 1062, while several NULL names
        // are still allowed. The key has no name of its own, so the server calls it after its
        // column, and the expected "for key 'name'" message depends on that.
        db().exec(QStringLiteral("CREATE TABLE q_items (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(64), "
                                 "n INT NOT NULL DEFAULT 0, UNIQUE KEY (name))"));
        db().exec(QStringLiteral("DROP TABLE IF EXISTS q_log"));
        db().exec(QStringLiteral("CREATE TABLE q_log (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(255))"));
        db().exec(QStringLiteral("DROP PROCEDURE IF EXISTS q_add_log"));
        // This procedure returns no rows and q_list does, so the tests cover both kinds of CALL.
        db().exec(QStringLiteral("CREATE PROCEDURE q_add_log() INSERT INTO q_log (name) VALUES ('call')"));
        db().exec(QStringLiteral("DROP PROCEDURE IF EXISTS q_list"));
        db().exec(QStringLiteral("CREATE PROCEDURE q_list() SELECT name FROM q_items ORDER BY id"));
        SessionTest::SetUp();
        recordProblemReports();
    }

    // Counts over db(), so the session's last statement, pending results and error state stay as
    // the test left them. The table name goes into the statement as it stands.
    int count(const QString& table) { return db().value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    // Returns the query log without line ends. The text "a\nb\n" splits into "a", "b" and an empty
    // last part, which is dropped; an empty file gives an empty list in the same way.
    QStringList logLines()
    {
        QFile file(settings.appDataFolder() + QStringLiteral("/ht.log"));
        // No log file means nothing has been logged yet, which callers see as an empty list and
        // not as a failure.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains('\r'));
        QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.last().isEmpty());  // every line ends in a line feed
        lines.removeLast();
        return lines;
    }

    // Counts how often a statement was really started, since a reused one writes no "started"
    // line. The log cuts statements to 50 characters, so two statements that agree in their first
    // 50 are counted together.
    int startedLines(const QString& text)
    {
        const QString line = QStringLiteral(": query '") + text.left(50) + QStringLiteral("' started.");
        return int(logLines().filter(line).size());
    }

    // The setting is looked up again for each statement, so logging begins with the next one and
    // the session needs no restart.
    void logOn() { SettingsStore::writeDword(SettingsStore::optionsKey(), QStringLiteral("DebugMode"), 1); }

    // The alias makes the statement text different from call to call. With the same text twice in
    // a row the session would answer from its last result and could give the id of a connection
    // that is already gone.
    QString connectionId(const char* alias)
    {
        return session.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID() AS ") + QLatin1String(alias))
            .GetNextRow()(0)
            .str();
    }
};

TEST_F(DbpermQueryTest, MakeResultSetReadsEveryRowAndLeavesNothingPending)
{
    // The NULL name checks that a missing value reads as an empty string and does not end the loop
    // or shift the columns.
    db().exec(QStringLiteral("INSERT INTO q_items (name, n) VALUES ('a', 1), ('b', 2), (NULL, 3)"));
    CResultSet result = session.MakeResultSet(QStringLiteral("SELECT name, n FROM q_items ORDER BY id"));
    ASSERT_FALSE(result.IsEmptyResult());
    EXPECT_EQ(3, result.GetRowCount());
    EXPECT_EQ(2, result.GetColumnCount());
    EXPECT_EQ(QStringLiteral("n"), result.GetColumnList()(1));
    QStringList names;
    int sum = 0;
    // GetNextRow gives a row that converts to false once the rows are used up, and that ends the
    // loop. Columns can be read by name or by a position counted from 0.
    while (CRow row = result.GetNextRow()) {
        names << row(QStringLiteral("name")).str();
        sum += row(1).intVal();
    }
    EXPECT_EQ((QStringList{QStringLiteral("a"), QStringLiteral("b"), QString()}), names);
    EXPECT_EQ(6, sum);
    // MakeResultSet both runs the statement and collects its result, so nothing of it may stay
    // behind for a later GetResult.
    EXPECT_TRUE(session.pendingResults.empty());
    EXPECT_FALSE(session.InQuery());

    // A result without rows is still a result.
    CResultSet none = session.MakeResultSet(QStringLiteral("SELECT name FROM q_items WHERE id < 0"));
    EXPECT_FALSE(none.IsEmptyResult());
    EXPECT_EQ(0, none.GetRowCount());
}

TEST_F(DbpermQueryTest, RepeatedSelectIsAnsweredFromTheLastResultUnlessSwitchedOff)
{
    // Reuse is on by default: without the option, with "1" and with an empty value the second run
    // is answered from memory, and "0" switches that off.
    struct Case {
        const char* setting;  // null: no such setting
        int runs;
    };
    for (const Case& c : {Case{nullptr, 1}, Case{"1", 1}, Case{"", 1}, Case{"0", 2}}) {
        SCOPED_TRACE(c.setting ? c.setting : "(absent)");
        session.options.remove(QStringLiteral("use_last_query"));
        if (c.setting)
            session.options.insert(QStringLiteral("use_last_query"), QString::fromLatin1(c.setting));
        // Besides resetting the counter, this SET becomes the session's last statement, so the
        // first counter query of the round has no twin before it.
        session.PerformQuickQuery(QStringLiteral("SET @n = 0"));
        // The statement changes its own answer each time the server runs it. Two real runs give 1
        // and then 2; a reused second run gives 1 again.
        const QString counter = QStringLiteral("SELECT @n := @n + 1 AS n");
        EXPECT_EQ(QStringLiteral("1"), session.MakeResultSet(counter).GetNextRow()(0).str());
        const QString second = session.MakeResultSet(counter).GetNextRow()(0).str();
        EXPECT_EQ(c.runs == 1 ? 1 : 0, session.lastQuery.lastReused);
        EXPECT_EQ(QString::number(c.runs), second);
        // Reads the counter back from the server under another text. With reuse it is still 1,
        // which proves that the second call never reached the server and not merely that an old
        // row was shown.
        EXPECT_EQ(QString::number(c.runs), session.MakeResultSet(QStringLiteral("SELECT @n")).GetNextRow()(0).str());
    }
}

// A locking read answers with the rows as they are now and takes its lock,
// also right after its twin: another client may have changed them between.
TEST_F(DbpermQueryTest, ALockingReadRunsAgainRightAfterItsTwin)
{
    const struct {
        const char* text;
        // The position of the row count in the answer. The GET_LOCK statement returns the lock's
        // outcome in column 0, so its count is in column 1.
        int countColumn;
    } cases[] = {
        {"SELECT COUNT(*) FROM q_items FOR UPDATE", 0},
        {"select count(*) from q_items for   update", 0},
        {"SELECT COUNT(*) FROM q_items LOCK IN SHARE MODE", 0},
        {"SELECT GET_LOCK('q_twin', 0), (SELECT COUNT(*) FROM q_items)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString statement = QString::fromLatin1(c.text);
        const int first = session.MakeResultSet(statement).GetNextRow()(c.countColumn).str().toInt();
        // The row is added over db(), so the session cannot know about it. Putting the count into
        // the name keeps names unique: the first case inserts 'other client 0' and sees 0 then 1,
        // the next inserts 'other client 1' and sees 1 then 2.
        db().exec(QStringLiteral("INSERT INTO q_items (name) VALUES ('other client %1')").arg(first));
        const int second = session.MakeResultSet(statement).GetNextRow()(c.countColumn).str().toInt();
        EXPECT_EQ(0, session.lastQuery.lastReused);
        EXPECT_EQ(first + 1, second);
    }
    session.PerformQuickQuery(QStringLiteral("SELECT RELEASE_LOCK('q_twin')"));
}

TEST_F(DbpermQueryTest, RepeatedQuickQueryReturnsTheFirstStatusAndResult)
{
    logOn();
    db().exec(QStringLiteral("INSERT INTO q_items (name) VALUES ('one')"));
    const QString text = QStringLiteral("SHOW TABLES");
    const int first = session.PerformQuickQuery(text);
    // Collecting the result empties the pending list, so the repeated statement below has to be
    // served from the result kept in lastQuery.
    CResultSet tables = session.GetResult(text);
    EXPECT_EQ(first, session.PerformQuickQuery(text));
    EXPECT_EQ(1, session.lastQuery.lastReused);
    // Two calls but one "started" line: the second one did not go to the server.
    EXPECT_EQ(1, startedLines(text));
    // The reused statement's result is the one handed out last, from its first row.
    tables.GetNextRow();
    // The first copy has just been moved on by one row. The new copy must have a position of its
    // own, or its first GetNextRow would give the second table.
    CResultSet again = session.GetResult(text);
    EXPECT_EQ(tables.GetRowCount(), again.GetRowCount());
    EXPECT_EQ(tables.GetColumnList()(0), again.GetColumnList()(0));
    EXPECT_FALSE(again.GetNextRow()(0).str().isEmpty());
    EXPECT_TRUE(session.pendingResults.empty());

    // With reuse switched off the same text is sent again, which shows as a second "started" line.
    session.options.insert(QStringLiteral("use_last_query"), QStringLiteral("0"));
    session.PerformQuickQuery(text);
    EXPECT_EQ(0, session.lastQuery.lastReused);
    EXPECT_EQ(2, startedLines(text));
}

TEST_F(DbpermQueryTest, ReusedStatementReturnsItsOwnStatus)
{
    // The failure comes first so that a status of 0 is on record before the good statement. The
    // reused call must return the good statement's own non-zero status and not one left from
    // elsewhere.
    const int failed = session.PerformQuickQuery(QStringLiteral("SELECT * FROM q_missing"));
    ASSERT_EQ(0, failed);
    const QString text = QStringLiteral("SELECT COUNT(*) FROM q_items");
    const int first = session.PerformQuery(text, nullptr, 1);
    EXPECT_NE(failed, first);
    EXPECT_EQ(first, session.PerformQuery(text, nullptr, 1));
    EXPECT_EQ(1, session.lastQuery.lastReused);
}

// Statements that change data, and CALL, run every time, also right after
// their twin; only SELECT and SHOW are answered from the previous run.
TEST_F(DbpermQueryTest, StatementsThatChangeDataRunAgainAfterTheirTwin)
{
    db().exec(QStringLiteral("INSERT INTO q_items (name) VALUES ('counter')"));
    for (int i = 0; i < 4; ++i)
        db().exec(QStringLiteral("INSERT INTO q_log (name) VALUES ('seed')"));
    struct Case {
        const char* text;
        QString check;
        // Only the difference between these two is compared. The UPDATE takes n from 0 to 2 in the
        // first round and from 2 to 4 in the second, and both match a change of 2.
        int before, after;
    };
    const Case cases[] = {
        {"INSERT INTO q_log (name) VALUES ('twin')", "SELECT COUNT(*) FROM q_log WHERE name = 'twin'", 0, 2},
        {"UPDATE q_items SET n = n + 1 WHERE name = 'counter'", "SELECT n FROM q_items WHERE name = 'counter'", 0, 2},
        {"DELETE FROM q_log WHERE name = 'seed' LIMIT 1", "SELECT COUNT(*) FROM q_log WHERE name = 'seed'", 4, 2},
        {"REPLACE INTO q_log (name) VALUES ('replaced')", "SELECT COUNT(*) FROM q_log WHERE name = 'replaced'", 0, 2},
        {"CALL q_add_log()", "SELECT COUNT(*) FROM q_log WHERE name = 'call'", 0, 2},
        {"  insert into q_log (name) values ('lower')", "SELECT COUNT(*) FROM q_log WHERE name = 'lower'", 0, 2},
    };
    // Both entry points are tried, because each of them could skip a statement that looks like a
    // repeat.
    for (const bool quick : {true, false}) {
        for (const Case& c : cases) {
            const QString text = QString::fromLatin1(c.text);
            SCOPED_TRACE((quick ? "PerformQuickQuery " : "PerformQuery ") + text.toStdString());
            const int before = db().value(c.check).toInt();
            for (int i = 0; i < 2; ++i) {
                if (quick)
                    session.PerformQuickQuery(text);
                else
                    session.PerformQuery(text, nullptr, 1);
                // Checked after the first run as well as the second: a statement that changes data
                // must not count as reused in either place.
                EXPECT_EQ(0, session.lastQuery.lastReused);
                EXPECT_EQ(0, session.LastError()) << session.LastErrorMessage().toStdString();
            }
            // The DELETE removes one seed row per run, so its expected change is 2 - 4 = -2. A
            // skipped second run would give -1 there and 1 instead of 2 for the others.
            EXPECT_EQ(c.after - c.before, db().value(c.check).toInt() - before);
        }
        // Start the second round from the same rows.
        db().exec(QStringLiteral("DELETE FROM q_log WHERE name <> 'seed'"));
        for (int i = 0; i < 4; ++i)
            db().exec(QStringLiteral("INSERT INTO q_log (name) VALUES ('seed')"));
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(DbpermQueryTest, StatementClassification)
{
    struct Case {
        const char* text;
        // True when the text begins with the word SELECT or SHOW, whatever its case and leading
        // blanks. "SELECTED" is another word, and a SET STATEMENT prefix also rules reuse out,
        // even in front of a SELECT.
        bool reusable;
        // Tells whether a result is left pending: Select when the server really sent columns,
        // Always even if there are no rows to fetch, None not at all. It looks at the start of the
        // text, at a RETURNING word, and past a SET STATEMENT ... FOR prefix at the statement
        // behind it.
        ht::ResultKind kind;
        // True for a user variable such as @x or @`quoted`. An @ inside quotes or backticks does
        // not count, nor does a system variable written with @@; an escaped quote as in 'it\'s
        // @not' does not end the string early.
        bool usesVariable;
    };
    using K = ht::ResultKind;
    // Some rows show the limits of matching by text. Five blanks and SELECT make eleven
    // characters, one more than the ten that are looked at, so the kind is None although the
    // statement is still reusable. "SELECTED" gets the Select kind because the kind goes by the
    // first letters and not by a whole word.
    const Case cases[] = {
        {"SELECT 1", true, K::Select, false},
        {"  select 1", true, K::Select, false},
        {"\tSelect\n1", true, K::Select, false},
        {"     SELECT 1", true, K::None, false},  // only the first ten characters count
        {"SHOW TABLES", true, K::Always, false},
        {"show columns from x", true, K::Always, false},
        {"CALL p()", false, K::Always, false},
        {"call p(@x)", false, K::Always, true},
        {"INSERT INTO t VALUES (1)", false, K::None, false},
        {"UPDATE t SET a = @gst", false, K::None, true},
        {"DELETE FROM t", false, K::None, false},
        {"REPLACE INTO t VALUES (1)", false, K::None, false},
        {"INSERT INTO t SELECT 1 RETURNING id", false, K::Select, false},
        {"delete from t returning\tid", false, K::Select, false},
        {"INSERT INTO t (returning_day) VALUES (1)", false, K::None, false},
        {"SELECTED", false, K::Select, false},
        {"(SELECT 1)", false, K::None, false},
        {"SELECT IFNULL(MAX(x),0)+1 INTO @batch", true, K::Select, true},
        {"SELECT 'a@b.com', \"c@d\", `e@f`", true, K::Select, false},
        {"SELECT 'it\\'s @not', @@sql_mode", true, K::Select, false},
        {"SELECT @`quoted`", true, K::Select, true},
        {"SET STATEMENT wsrep_sync_wait=3 FOR SELECT holder FROM t", false, K::Select, false},
        {"set statement a=1, b=2 for\nshow tables", false, K::Always, false},
        {"SET STATEMENT wsrep_sync_wait=3 FOR UPDATE t SET a = 1", false, K::None, false},
        {"", false, K::None, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.reusable, ht::isReusableStatement(text));
        EXPECT_EQ(c.kind, ht::pendingResultKind(text));
        EXPECT_EQ(c.usesVariable, ht::usesSessionVariable(text));
    }
}

TEST_F(DbpermQueryTest, RowReturningStatementsLeaveTheirResultPending)
{
    struct Case {
        const char* text;
        bool pending;
    };
    // These cases show what the kinds mean once a server is involved. SELECT ... INTO is of the
    // Select kind but brings no columns, so nothing is left pending, while the CALL without rows
    // leaves an entry. The SELECT behind five blanks runs without error, yet its rows are not
    // kept.
    const Case cases[] = {
        {"SELECT 1", true},
        {"  select 2", true},
        {"     SELECT 3", false},
        {"SHOW TABLES", true},
        {"CALL q_list()", true},
        {"call q_add_log()", true},  // a CALL counts even without rows
        {"SELECT 4 INTO @four", false},
        {"INSERT INTO q_log (name) VALUES ('p')", false},
        {"INSERT INTO q_log (name) VALUES ('r') RETURNING name", true},
        {"SET @x = 1", false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(c.text);
        // Results stay pending until someone collects them, so leftovers of the previous case
        // would spoil the count of 0 or 1 below.
        session.pendingResults.clear();
        session.PerformQuery(text, nullptr, 1);
        EXPECT_EQ(0, session.LastError()) << session.LastErrorMessage().toStdString();
        ASSERT_EQ(c.pending ? 1u : 0u, session.pendingResults.size());
        if (c.pending) {
            // The entry keeps the text exactly as it was passed in, blanks and case included,
            // since GetResult finds it by that text.
            EXPECT_EQ(text, session.pendingResults.front().text);
        }
    }
    // The CALL's own rows arrive, and the statement after it runs normally.
    db().exec(QStringLiteral("INSERT INTO q_items (name) VALUES ('x'), ('y')"));
    // A CALL sends its rows and then a closing status of its own. Unless both are taken off the
    // connection, the server refuses the next statement as out of sync, so the plain SELECT below
    // is part of the check.
    CResultSet listed = session.MakeResultSet(QStringLiteral("CALL q_list()"));
    EXPECT_EQ(2, listed.GetRowCount());
    EXPECT_EQ(QStringLiteral("x"), listed.GetNextRow()(0).str());
    EXPECT_EQ(QStringLiteral("1"), session.MakeResultSet(QStringLiteral("SELECT 1 AS one")).GetNextRow()(0).str());
}

TEST_F(DbpermQueryTest, GetResultHandsOutPendingResultsByTextOrOldestFirst)
{
    const QString a = QStringLiteral("SELECT 'a' AS v"), b = QStringLiteral("SELECT 'b' AS v"),
                  c = QStringLiteral("SELECT 'c' AS v");
    // PerformQuery leaves its result uncollected, so three calls queue three results in the order
    // they were run.
    session.PerformQuery(a, nullptr, 1);
    session.PerformQuery(b, nullptr, 1);
    session.PerformQuery(c, nullptr, 1);
    ASSERT_EQ(3u, session.pendingResults.size());

    // Asking by text takes b out from between the other two and leaves a and c in their order.
    EXPECT_EQ(QStringLiteral("b"), session.GetResult(b).GetNextRow()(0).str());
    // The session remembers the result it last handed out, with a position of its own: the caller
    // has read the row, and it can still be read here from the start.
    EXPECT_EQ(QStringLiteral("b"), session.lastQuery.lastResult.GetNextRow()(0).str());
    // An empty text means the oldest result still waiting. With b gone that is a, and after it c.
    EXPECT_EQ(QStringLiteral("a"), session.GetResult(QString()).GetNextRow()(0).str());
    // An unknown text gives an empty result and does not fall back to the oldest one. It also
    // replaces the remembered result by an empty one, while c stays pending.
    EXPECT_TRUE(session.GetResult(QStringLiteral("SELECT 'z' AS v")).IsEmptyResult());
    EXPECT_TRUE(session.lastQuery.lastResult.IsEmptyResult());
    EXPECT_EQ(QStringLiteral("c"), session.GetResult(QString()).GetNextRow()(0).str());
    EXPECT_TRUE(session.GetResult(QString()).IsEmptyResult());
    EXPECT_TRUE(session.pendingResults.empty());
}

TEST_F(DbpermQueryTest, ToleratedErrorsAreLeftToTheCaller)
{
    db().exec(QStringLiteral("INSERT INTO q_items (name) VALUES ('dup')"));
    const QString duplicate = QStringLiteral("INSERT INTO q_items (name) VALUES ('dup')");
    // With 0 the failure is left to the caller, and with 1062 exactly this error is. In both cases
    // the status is 0 and the error can be read, but no report and no prompt appear.
    for (int tolerated : {0, 1062}) {
        SCOPED_TRACE(tolerated);
        EXPECT_EQ(0, session.PerformQuery(duplicate, nullptr, tolerated));  // failure
        EXPECT_EQ(1062, session.LastError());
        EXPECT_TRUE(session.LastErrorMessage().contains(QLatin1String("Duplicate")));
        EXPECT_FALSE(session.InQuery());
    }
    // PerformQuickQuery takes no tolerated number and behaves here as PerformQuery does with 0:
    // the caller sees error 1146 and nothing is reported.
    EXPECT_EQ(0, session.PerformQuickQuery(QStringLiteral("SELECT * FROM q_missing")));
    EXPECT_EQ(1146, session.LastError());
    EXPECT_EQ(1, count(QStringLiteral("q_items")));
    EXPECT_TRUE(session.pendingResults.empty());
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(problemReports().isEmpty());
}

// A statement that fails for another reason goes to the problem report with
// the statement and the server's message, and the caller gets 0 and no rows.
TEST_F(DbpermQueryTest, FailingStatementIsReportedAndGivesNothing)
{
    db().exec(QStringLiteral("INSERT INTO q_items (name) VALUES ('dup')"));
    const QString duplicate = QStringLiteral("INSERT INTO q_items (name) VALUES ('dup')");
    // The tolerated number 1 is not the number of this error, so the failure is reported. Tests
    // that pass 1 elsewhere want an unexpected failure to show up in the same way.
    EXPECT_EQ(0, session.PerformQuery(duplicate, nullptr, 1));
    EXPECT_EQ(1062, session.LastError());
    // Reading the reports also empties them, which is why the next check finds one report and not
    // two. A report is the statement, a line feed and the server's message.
    EXPECT_EQ(QStringList{duplicate + QStringLiteral("\nDuplicate entry 'dup' for key 'name'")}, problemReports());
    EXPECT_FALSE(session.InQuery());

    // Another error number tolerated does not spare this one.
    EXPECT_EQ(0, session.PerformQuery(duplicate, nullptr, 1146));
    EXPECT_EQ(1u, size_t(problemReports().size()));

    const QString missing = QStringLiteral("SELECT * FROM q_missing");
    CResultSet result = session.MakeResultSet(missing);
    EXPECT_TRUE(result.IsEmptyResult());
    EXPECT_EQ(1146, session.LastError());
    const QStringList reported = problemReports();
    ASSERT_EQ(1, reported.size());
    // The middle of the message holds the name of the test database, so only its start and its end
    // are compared.
    EXPECT_TRUE(reported[0].startsWith(missing + QStringLiteral("\nTable '"))) << reported[0].toStdString();
    EXPECT_TRUE(reported[0].endsWith(QStringLiteral("q_missing' doesn't exist"))) << reported[0].toStdString();
    EXPECT_TRUE(session.pendingResults.empty());
    EXPECT_FALSE(session.InQuery());
    // An error sent by the server is not a lost connection: the line stays up, and no reconnect
    // prompt may appear.
    EXPECT_FALSE(session.ConnectError());
    EXPECT_TRUE(prompts.texts().isEmpty());

    // The session goes on normally.
    EXPECT_EQ(QStringLiteral("1"),
              session.MakeResultSet(QStringLiteral("SELECT COUNT(*) FROM q_items")).GetNextRow()(0).str());
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(DbpermQueryTest, SameStatementRunsAgainAfterItFailed)
{
    logOn();
    const QString text = QStringLiteral("SELECT * FROM q_missing_for_now");
    session.PerformQuery(text, nullptr, 0);
    EXPECT_EQ(1146, session.LastError());
    // After a failure PerformQuery sends the same text again, because the missing table may exist
    // by now. The two "started" lines prove that it did.
    session.PerformQuery(text, nullptr, 0);
    EXPECT_EQ(0, session.lastQuery.lastReused);
    EXPECT_EQ(2, startedLines(text));
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(DbpermQueryTest, ReconnectsWhenTheServerDropsTheConnection)
{
    db().exec(QStringLiteral("INSERT INTO q_items (name) VALUES ('kept')"));
    const QString before = connectionId("before_kill");
    // The kill comes from the other connection, so the session does not notice it until it sends
    // its next statement.
    db().exec(QStringLiteral("KILL ") + before);

    // One call covers the whole path: the statement fails on the dead line, the loss is announced,
    // a new connection is made, and the statement is run again and its rows collected.
    CResultSet result = session.MakeResultSet(QStringLiteral("SELECT name FROM q_items"));
    EXPECT_EQ((QStringList{kLostConnectionText, kReconnectedText}), prompts.texts());
    ASSERT_FALSE(result.IsEmptyResult());
    EXPECT_EQ(QStringLiteral("kept"), result.GetNextRow()(0).str());
    EXPECT_TRUE(session.IsConnected());
    // A different id proves that this is a new connection and not the old one revived.
    EXPECT_NE(before, connectionId("after_kill"));
    // The selected database belongs to a connection, so the new one must have it selected again or
    // unqualified table names would not be found.
    EXPECT_EQ(databaseName(), session.GetDatabase());
    EXPECT_FALSE(session.InQuery());

    // A statement that changes data runs once on the new connection.
    prompts.clear();
    db().exec(QStringLiteral("KILL ") + connectionId("second_kill"));
    // A changing statement may be sent again because the kill came before it reached the server.
    // The count of 1 below would catch both a lost insert and a doubled one.
    session.PerformQuery(QStringLiteral("INSERT INTO q_log (name) VALUES ('after reconnect')"), nullptr, 1);
    EXPECT_EQ((QStringList{kLostConnectionText, kReconnectedText}), prompts.texts());
    EXPECT_EQ(1, count(QStringLiteral("q_log")));
    EXPECT_TRUE(problemReports().isEmpty());
}

// Session variables are gone with the lost connection: a statement that uses
// them is not run again on the new one.
TEST_F(DbpermQueryTest, StatementUsingSessionVariablesIsNotRetriedAfterReconnect)
{
    session.PerformQuickQuery(QStringLiteral("SET @batch = 17"));
    db().exec(QStringLiteral("KILL ") + connectionId("kill_me"));
    // On a new connection @batch is unset and reads as NULL. Running the insert again would
    // succeed and store a wrong row without a word, so the session gives up with status 0.
    const QString insert = QStringLiteral("INSERT INTO q_log (name) VALUES (@batch)");
    EXPECT_EQ(0, session.PerformQuery(insert, nullptr, 1));
    EXPECT_EQ((QStringList{kLostConnectionText, kReconnectedText}), prompts.texts());
    // Reported with the message of the lost connection.
    const QStringList reported = problemReports();
    ASSERT_EQ(1, reported.size());
    EXPECT_TRUE(reported[0].startsWith(insert + QLatin1Char('\n'))) << reported[0].toStdString();
    // The report is longer than the statement and its line feed together, so some message follows
    // them; its wording is left open.
    EXPECT_GT(reported[0].size(), insert.size() + 1);
    EXPECT_EQ(0, count(QStringLiteral("q_log")));
    EXPECT_TRUE(session.IsConnected());
    EXPECT_FALSE(session.InQuery());
}

// A statement that loses the connection every time it runs ends after one
// reconnect instead of going round for ever.
TEST_F(DbpermQueryTest, StatementThatAlwaysLosesTheConnectionEnds)
{
    // The statement kills the connection that carries it. The first loss leads to a reconnect and
    // a second run, and the second loss ends the call, which gives the three prompts lost,
    // reconnected, lost.
    EXPECT_EQ(0, session.PerformQuery(QStringLiteral("KILL CONNECTION_ID()"), nullptr, 1));
    EXPECT_EQ((QStringList{kLostConnectionText, kReconnectedText, kLostConnectionText}), prompts.texts());
    EXPECT_FALSE(session.InQuery());
    EXPECT_TRUE(problemReports().isEmpty());

    // The next statement reconnects and runs.
    prompts.clear();
    // Giving up does not leave the session unusable: this call finds the line down, connects and
    // returns its row.
    CResultSet result = session.MakeResultSet(QStringLiteral("SELECT 'back' AS state"));
    EXPECT_EQ(QStringLiteral("back"), result.GetNextRow()(0).str());
}

// A record whose save takes a value from a session variable.
class BATCH_ITEM : public CDBItem {
public:
    BATCH_ITEM() { table = ht::trustedSql("q_batch_items"); }
    // One entry for each AfterSave call, true when the record was new. An empty list means that
    // the save never got as far as this hook.
    std::vector<bool> afterSaves;

protected:
    const ht::RecordColumns& Columns() const override
    {
        // Name is written from the item's own member, but Batch is the SQL expression @batch,
        // which the server works out. That makes the save depend on a variable that is lost with
        // the connection.
        static const ht::RecordColumns columns =
            ht::ColumnsOf<BATCH_ITEM>().text("Name", &BATCH_ITEM::name).expression("Batch", ht::trustedSql("@batch"));
        return columns;
    }
    bool AfterSave(bool isNew) override
    {
        afterSaves.push_back(isNew);
        return true;
    }
};

// The reconnect runs statements of its own that succeed; the save that was
// not run after it must still read as failed and leave no trace.
TEST_F(DbpermQueryTest, SaveNotRunAfterReconnectReadsAsFailed)
{
    db().exec(QStringLiteral("CREATE TABLE q_batch_items (ID INT AUTO_INCREMENT PRIMARY KEY, Name VARCHAR(64), "
                             "Batch INT)"));
    session.PerformQuickQuery(QStringLiteral("SET @batch = 17"));
    BATCH_ITEM item;
    item.SetDB(&session);
    // An id of -1 stands for a record not stored yet. It must still be -1 after the failed save,
    // so that the second WriteData inserts a new row.
    item.PutID(-1);
    item.PutName(QStringLiteral("lost"));
    db().exec(QStringLiteral("KILL ") + connectionId("save_kill"));

    EXPECT_FALSE(item.WriteData());
    // The reconnect runs statements that succeed. If their outcome replaced the error, the caller
    // would take the lost save for a good one.
    EXPECT_NE(0, session.LastError());
    EXPECT_FALSE(session.LastErrorMessage().isEmpty());
    EXPECT_TRUE(item.afterSaves.empty());
    EXPECT_EQ(-1, item.GetID());
    EXPECT_EQ(0, count(QStringLiteral("q_batch_items")));
    EXPECT_EQ((QStringList{kLostConnectionText, kReconnectedText}), prompts.texts());
    // The save's transaction was lost on the way in, so its INSERT was never
    // sent: no statement failed on the server to report.
    EXPECT_TRUE(problemReports().empty());
    EXPECT_TRUE(session.IsConnected());

    // The next statement starts afresh: with the variable set again the save runs.
    session.PerformQuickQuery(QStringLiteral("SET @batch = 18"));
    EXPECT_EQ(0, session.LastError());
    EXPECT_TRUE(item.WriteData());
    EXPECT_EQ((std::vector<bool>{true}), item.afterSaves);
    // The item has taken over the id that the server gave the row, so the two can be compared
    // directly.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(item.GetID()), QStringLiteral("lost"), QStringLiteral("18")}}),
              db().rows(QStringLiteral("SELECT ID, Name, Batch FROM q_batch_items")));
}

// Stands between the session and the real connection: answers one planted
// statement with an error of its choosing, as if the server had.
class PlantedFailureConnection : public ConnectionDB {
public:
    // The real connection is borrowed and not owned: it must outlive this object, which never
    // deletes it.
    explicit PlantedFailureConnection(ConnectionDB* inner) : m_inner(inner) {}
    // Arms one failure for the statement with exactly these bytes. Planting again replaces a
    // failure that has not been used yet.
    void plant(const QByteArray& statement, int error)
    {
        m_statement = statement;
        m_plantedError = error;
    }

    int Query(const QByteArray& statement, int tolerated) override
    {
        // A new statement first drops the earlier planted error, so that from here on the real
        // connection's state shows through again.
        m_error = 0;
        if (!m_statement.isEmpty() && statement == m_statement) {
            // The plant is used up before the failure is returned, so running the same statement
            // again reaches the server. Returning 0 is how a connection reports failure.
            m_statement.clear();
            m_error = m_plantedError;
            return 0;
        }
        return m_inner->Query(statement, tolerated);
    }
    // While a planted error is in force it hides the real connection's state, which may well say
    // that all went fine; 0 means that the real one is asked.
    int LastError() override { return m_error ? m_error : m_inner->LastError(); }
    QString LastErrorMessage() override
    {
        return m_error ? QStringLiteral("planted error ") + QString::number(m_error) : m_inner->LastErrorMessage();
    }
    // A planted error counts as a server's answer and not as a lost line, so the session does not
    // start to reconnect because of it.
    bool ConnectError() override { return m_error ? false : m_inner->ConnectError(); }
    bool Connect(QString h, QString u, QString p, QString d, int port) override
    {
        // Connecting, closing and selecting a database start a new state on the real connection,
        // so a planted error must not outlast them.
        m_error = 0;
        return m_inner->Connect(h, u, p, d, port);
    }
    void Close() override
    {
        m_error = 0;
        m_inner->Close();
    }
    bool SelectDatabase(QString database) override
    {
        m_error = 0;
        return m_inner->SelectDatabase(database);
    }
    // A statement that failed here never ran, so no result may be handed out for it.
    ResultHandle StoreResult() override { return m_error ? nullptr : m_inner->StoreResult(); }

    // From here on calls go straight through, so apart from the planted failure the session works
    // with the real server.
    bool HasNativeInsertId() override { return m_inner->HasNativeInsertId(); }
    int GetInsertId() override { return m_inner->GetInsertId(); }
    QString GetPassword() override { return m_inner->GetPassword(); }
    QString GetDatabase() override { return m_inner->GetDatabase(); }
    bool IsConnected() override { return m_inner->IsConnected(); }
    QString GetServerVersion() override { return m_inner->GetServerVersion(); }
    bool SetSSL(QString k, QString c, QString a) override { return m_inner->SetSSL(k, c, a); }
    bool ssl_enabled() override { return m_inner->ssl_enabled(); }
    int GetRowCount(ResultHandle handle) override { return m_inner->GetRowCount(handle); }
    std::vector<COLUMN> GetFields(ResultHandle handle) override { return m_inner->GetFields(handle); }
    char** FetchRow(ResultHandle handle, std::vector<unsigned long>& lengths) override
    {
        return m_inner->FetchRow(handle, lengths);
    }
    void FreeResult(ResultHandle handle) override { m_inner->FreeResult(handle); }
    QString GetConnectorName() override { return m_inner->GetConnectorName(); }
    unsigned long GetAffectedRows() override { return m_inner->GetAffectedRows(); }
    void PrepareSSL() override { m_inner->PrepareSSL(); }

private:
    ConnectionDB* m_inner;
    QByteArray m_statement;
    int m_plantedError = 0;
    // The error now in force, set when the planted statement comes by; m_plantedError is the one
    // still waiting for it.
    int m_error = 0;
};

// Every way the session gives up on a statement reads as failed: status 0,
// LastError the error that stopped it (also after the reconnect's own
// statements succeeded), nothing changed, and the next statement starts afresh.
TEST_F(DbpermQueryTest, StatementsGivenUpOnReadAsFailedUntilTheNextOne)
{
    constexpr int kHandshake = 1043;
    PlantedFailureConnection planted(connection.get());
    struct Restore {
        DBPERM& s;
        ConnectionDB* c;
        ~Restore() { s.connection = c; }
    } restore{session, connection.get()};
    session.connection = &planted;

    enum class Way { ReconnectFails, LostAgain, SessionVariable, Reported, Handshake };
    struct Case {
        const char* name;
        Way way;
        const char* text;
        int tolerated;
        QStringList prompts;
        int reports;
    };
    // The last two cases differ only in the tolerated number: a handshake error gives no report
    // and no prompt with 1 as well as with 0. The INSERTs name rows 'a' to 'f' so that no text
    // repeats an earlier one.
    const Case cases[] = {
        {"lost, cannot reconnect",
         Way::ReconnectFails,
         "INSERT INTO q_log (name) VALUES ('a')",
         1,
         {kLostConnectionText},
         0},
        {"lost again after reconnecting",
         Way::LostAgain,
         "KILL CONNECTION_ID()",
         1,
         {kLostConnectionText, kReconnectedText, kLostConnectionText},
         0},
        {"uses a session variable",
         Way::SessionVariable,
         "INSERT INTO q_log (name) VALUES (@name)",
         1,
         {kLostConnectionText, kReconnectedText},
         1},
        {"reported failure", Way::Reported, "INSERT INTO q_missing (name) VALUES ('d')", 1, {}, 1},
        {"handshake error", Way::Handshake, "INSERT INTO q_log (name) VALUES ('e')", 1, {}, 0},
        {"handshake error, untolerated", Way::Handshake, "INSERT INTO q_log (name) VALUES ('f')", 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        // Read just to empty the list, so the count further down covers this case alone.
        problemReports();
        const QString text = QString::fromLatin1(c.text);
        QString expectedMessage;
        switch (c.way) {
        case Way::ReconnectFails:
            // Nothing listens on port 1.
            SettingsStore::writeString(SettingsStore::optionsKey(), QStringLiteral("FakeHost"),
                                       QStringLiteral("127.0.0.1"));
            SettingsStore::writeDword(SettingsStore::optionsKey(), QStringLiteral("FakePort"), 1);
            // The id is fetched while the line still works, then the line is cut. The settings
            // already point to the dead port by then, so the reconnect that follows must fail.
            db().exec(QStringLiteral("KILL ") + connectionId("reconnect_fails"));
            break;
        case Way::SessionVariable:
            // Set on the connection that is killed next, so the variable existed when the caller
            // used it and is gone when the statement could be run again.
            session.PerformQuickQuery(QStringLiteral("SET @name = 'c'"));
            db().exec(QStringLiteral("KILL ") + connectionId("variable_lost"));
            break;
        case Way::LostAgain:
        case Way::Reported: break;
        case Way::Handshake:
            // The plant matches by bytes, so it must be the same UTF-8 text that the session
            // sends.
            planted.plant(text.toUtf8(), kHandshake);
            expectedMessage = QStringLiteral("planted error 1043");
            break;
        }
        EXPECT_EQ(0, session.PerformQuery(text, nullptr, c.tolerated));
        // Kept before the checks that follow, so that the same question asked later can be
        // compared with it.
        const int error = session.LastError();
        EXPECT_NE(0, error);
        if (c.way == Way::Handshake) {
            EXPECT_EQ(kHandshake, error);
        }
        if (c.way == Way::Reported) {
            EXPECT_EQ(1146, error);
        }
        const QString message = session.LastErrorMessage();
        EXPECT_FALSE(message.isEmpty());
        if (!expectedMessage.isEmpty()) {
            EXPECT_EQ(expectedMessage, message);
        }
        // Asking again does not change the answer.
        EXPECT_EQ(error, session.LastError());
        EXPECT_FALSE(session.InQuery());
        EXPECT_EQ(c.prompts, prompts.texts());
        EXPECT_EQ(c.reports, problemReports().size());
        // No case may leave a row behind, not even those where a working connection was available
        // again after the failure.
        EXPECT_EQ(0, count(QStringLiteral("q_log")));

        // Back to a working line; the next statement clears the failure.
        SettingsStore::remove(SettingsStore::optionsKey(), QStringLiteral("FakeHost"));
        // The settings must point to the test server again before the connect below, since the
        // first case sent them to a dead port.
        pointSettingsAtTestServer();
        // Some cases end without a connection and others with one, so a new connect is made only
        // where it is needed.
        if (!session.IsConnected()) {
            ASSERT_EQ(0, connectAsAdmin(session));
        }
        EXPECT_EQ(1, session.PerformQuery(QStringLiteral("SELECT 'next' AS next"), nullptr, 1));
        EXPECT_EQ(0, session.LastError()) << session.LastErrorMessage().toStdString();
        session.GetResult(QString());
        // Leaves no result behind that the next case could be handed by mistake.
        session.pendingResults.clear();
    }
}

TEST_F(DbpermQueryTest, QueryLogWritesThreeLineKinds)
{
    EXPECT_TRUE(logLines().isEmpty());
    session.MakeResultSet(QStringLiteral("SELECT 'not logged' AS v"));
    // While logging is off the file is not even created, which is more than logLines can tell,
    // since it returns an empty list for a missing file too.
    EXPECT_FALSE(QFile::exists(settings.appDataFolder() + QStringLiteral("/ht.log")));

    logOn();
    // Longer than 50 characters, so the cut shows, and with quotes in it, which the log writes as
    // they are.
    const QString longText =
        QStringLiteral("SELECT 'abcdefghijklmnopqrstuvwxyz' AS first_column_name, 'more text' AS second");
    session.MakeResultSet(longText);
    const QStringList lines = logLines();
    ASSERT_EQ(3, lines.size());
    // The time stamp goes down to minutes, without seconds.
    const QString stamp = QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}: ");
    // The statement holds characters that mean something in a pattern, so it is escaped to be
    // matched literally.
    const QString cut = QRegularExpression::escape(longText.left(50));
    EXPECT_TRUE(QRegularExpression(stamp + QStringLiteral("query '") + cut + QStringLiteral("' started\\.$"))
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(
        QRegularExpression(stamp + QStringLiteral("query '") + cut + QStringLiteral("' took \\d+\\.\\d{3} seconds\\.$"))
            .match(lines[1])
            .hasMatch())
        << lines[1].toStdString();
    EXPECT_TRUE(QRegularExpression(stamp + QStringLiteral("getting result for '") + cut
                                   + QStringLiteral("' took \\d+\\.\\d{3} seconds\\.$"))
                    .match(lines[2])
                    .hasMatch())
        << lines[2].toStdString();

    // Appended, never truncated; a result nobody asked for writes no line.
    session.PerformQuickQuery(QStringLiteral("DO 1"));
    // DO returns no rows, so nothing is pending and this call logs nothing. The DO itself adds a
    // "started" and a "took" line: 3 + 2 = 5.
    session.GetResult(QStringLiteral("DO 1"));
    EXPECT_EQ(5, logLines().size());
}

TEST_F(DbpermQueryTest, QueryLogReadsItsSettingForEveryStatement)
{
    // Switched on and off in the file by someone else (another program, a
    // hand edit), not through this process's store: the next statement follows.
    const auto setInFile = [](const QString& value) {
        // A QSettings object of its own writes the file as another program would. It is destroyed
        // when the lambda returns, which flushes the change to disk before the next statement
        // runs.
        QSettings file(SettingsStore::location() + QStringLiteral("/registry.ini"), QSettings::IniFormat);
        const QString key = QStringLiteral("Software/Habitrack Software/Habitrack 2.0/Options/DebugMode");
        if (value.isEmpty())
            file.remove(key);
        else
            file.setValue(key, value);
    };
    struct Step {
        QString fileValue;
        const char* statement;
        int logged;
    };
    // Values carry their type in front. Only a number other than 0 switches logging on: a missing
    // value, dword:0 and the text sz:1 leave it off. The steps go back and forth so that a value
    // remembered from the step before would show.
    const Step steps[] = {
        {QString(), "SELECT 'before' AS v", 0},
        {QStringLiteral("dword:1"), "SELECT 'switched on in the file' AS v", 1},
        {QStringLiteral("dword:0"), "SELECT 'switched off in the file' AS v", 0},
        {QStringLiteral("sz:1"), "SELECT 'a text, not a number' AS v", 0},
        {QStringLiteral("dword:7"), "SELECT 'any number but 0' AS v", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.statement);
        setInFile(step.fileValue);
        session.MakeResultSet(QString::fromLatin1(step.statement));
        // The statements differ, so none is answered from the last result, and each count over the
        // whole file belongs to its own step.
        EXPECT_EQ(step.logged, startedLines(QString::fromLatin1(step.statement)));
    }
}

TEST_F(DbpermQueryTest, InsertIdAndAffectedRows)
{
    db().exec(QStringLiteral("INSERT INTO q_items (name) VALUES ('first')"));
    session.PerformQuery(QStringLiteral("INSERT INTO q_items (name) VALUES ('second')"), nullptr, 1);
    // The id is looked up over db(), independently of what the session remembers from its insert.
    EXPECT_EQ(db().value(QStringLiteral("SELECT id FROM q_items WHERE name = 'second'")).toInt(),
              session.LastInsertID());
    session.PerformQuery(QStringLiteral("UPDATE q_items SET n = 5"), nullptr, 1);
    // Both rows change from 0 to 5. The server counts rows that really change, so the new value
    // has to differ from the old one.
    EXPECT_EQ(2u, session.GetAffectedRows());
}

TEST_F(DbpermQueryTest, WaitDialogSettingStillRunsTheStatement)
{
    SettingsStore::writeDword(SettingsStore::optionsKey(), QStringLiteral("Show Wait Dialog"), 1);
    QWidget parent;
    // The setting is tried with a parent widget and without one, and each insert must run exactly
    // once.
    session.PerformQuery(QStringLiteral("INSERT INTO q_log (name) VALUES ('with parent')"), &parent, 1);
    session.PerformQuery(QStringLiteral("INSERT INTO q_log (name) VALUES ('without parent')"), nullptr, 1);
    EXPECT_EQ(2, count(QStringLiteral("q_log")));
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(problemReports().isEmpty());
}

// Statements wait for the machine-wide "DB Connection" lock.
TEST_F(DbpermQueryTest, StatementsWaitForTheConnectionLock)
{
    // Times are compared, not lengths: a loaded machine may run this thread late.
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> held{false};
    std::atomic<qint64> releasedAt{-1};
    std::thread holder([&] {
        // The lock is held until the end of the thread function, as it would be by another
        // statement that is still running.
        ht::MachineLockGuard lock(ht::MachineLock::named(QStringLiteral("DB Connection")));
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Noted while the lock is still held, so a statement that waited cannot finish before this
        // moment.
        releasedAt = clock.elapsed();
    });
    // Without this wait the session could take the lock before the other thread does, and the test
    // would prove nothing.
    while (!held)
        std::this_thread::yield();
    session.PerformQuery(QStringLiteral("INSERT INTO q_log (name) VALUES ('after lock')"), nullptr, 1);
    const qint64 doneAt = clock.elapsed();
    // Joining first makes sure that the release time is set. A statement that had not waited would
    // then show a smaller time, and the comparison would fail.
    holder.join();
    EXPECT_GE(doneAt, releasedAt.load());
    EXPECT_EQ(1, count(QStringLiteral("q_log")));
}

// A reconnect replaces the connection that other threads' statements use, so
// it waits its turn on the "DB Connection" lock like a statement.
TEST_F(DbpermQueryTest, ReconnectWaitsForTheConnectionLock)
{
    struct TimedSession : DBPERM {
        // Null during the first connect, so that one is not timed and connectedAt stays -1 until
        // the reconnect.
        QElapsedTimer* clock = nullptr;
        qint64 connectedAt = -1;  // when the connector was last asked to connect
        bool DoConnect(QString h, QString u, QString p, QString d, int port) override
        {
            if (clock)
                connectedAt = clock->elapsed();
            return DBPERM::DoConnect(h, u, p, d, port);
        }
    };
    // The session under test gets a connection of its own, declared before it so that it is
    // destroyed after it.
    std::unique_ptr<ConnectionDB> own = newConnection();
    TimedSession timed;
    timed.connection = own.get();
    ASSERT_EQ(0, connectAsAdmin(timed));
    const QString id = timed.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID() AS timed_id")).GetNextRow()(0).str();
    db().exec(QStringLiteral("KILL ") + id);

    QElapsedTimer clock;
    clock.start();
    timed.clock = &clock;
    std::atomic<bool> held{false};
    std::thread holder;
    qint64 released = -1;
    ht::PromptService::setHandler([&](const ht::PromptRequest& request) {
        // The thread is started at the first loss only. Assigning a new thread to one that is
        // still joinable would end the program.
        if (request.text == kLostConnectionText && !holder.joinable()) {
            // Another thread starts a statement while the box is up.
            holder = std::thread([&] {
                ht::MachineLockGuard lock(ht::MachineLock::named(QStringLiteral("DB Connection")));
                held = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                released = clock.elapsed();
            });
            // The handler returns once the other thread has the lock, so the reconnect really
            // meets a taken lock. This also needs the session to show the prompt without holding
            // the lock itself, or this loop would never end.
            while (!held)
                std::this_thread::yield();
        }
        return 1;
    });
    CResultSet result = timed.MakeResultSet(QStringLiteral("SELECT 'after' AS state"));
    // If no loss had been announced, no thread would exist and joining it would throw.
    ASSERT_TRUE(holder.joinable());
    holder.join();
    EXPECT_EQ(QStringLiteral("after"), result.GetNextRow()(0).str());
    ASSERT_GE(timed.connectedAt, 0);
    // The thread has been joined, so its plain variable can be read here. The connector may not be
    // asked before the time of release.
    EXPECT_GE(timed.connectedAt, released);
    timed.EndSession();
}

// A reused statement is answered with its own result, never with the result
// of another statement collected in between.
TEST_F(DbpermQueryTest, ReusedStatementGetsItsOwnResult)
{
    EXPECT_EQ(QStringLiteral("x"), session.MakeResultSet(QStringLiteral("SELECT 'x' AS v")).GetNextRow()(0).str());
    const QString y = QStringLiteral("SELECT 'y' AS v");
    EXPECT_NE(0, session.PerformQuery(y, nullptr, 1));  // left pending
    // The last statement is y, but the result handed out last is that of x. The reused call has to
    // take the pending y and not the remembered x.
    CResultSet again = session.MakeResultSet(y);
    EXPECT_EQ(1, session.lastQuery.lastReused);
    EXPECT_EQ(QStringLiteral("y"), again.GetNextRow()(0).str());
    EXPECT_TRUE(session.pendingResults.empty());
    // Nothing is pending any more, so this time the answer comes from the remembered result, read
    // from its first row again.
    EXPECT_EQ(QStringLiteral("y"), session.MakeResultSet(y).GetNextRow()(0).str());

    // A failed SELECT that is reused has no result at all.
    const QString missing = QStringLiteral("SELECT v FROM q_missing");
    EXPECT_EQ(0, session.PerformQuickQuery(missing));
    // Unlike PerformQuery, PerformQuickQuery treats a repeated failure as a reuse: it returns the
    // same 0 without asking the server again.
    EXPECT_EQ(0, session.PerformQuickQuery(missing));
    EXPECT_EQ(1, session.lastQuery.lastReused);
    EXPECT_TRUE(session.GetResult(missing).IsEmptyResult());
}

// Text reaches the server as UTF-8 and comes back unchanged.
TEST_F(DbpermQueryTest, TextTravelsAsUtf8)
{
    // Mixes a two-byte letter, a four-byte character and the characters that need escaping, so a
    // mistake in encoding or in escaping changes the text.
    const QString text = QStringLiteral("Élise 😀 O'Brien \"q\" back\\slash");
    // RetEscapeString with true returns a complete literal, so no quotes are put around it here.
    // EscapeString below escapes the content alone, and the quotes are added by hand.
    session.PerformQuery(QStringLiteral("INSERT INTO q_log (name) VALUES (") + DBPERM::RetEscapeString(text, true)
                             + QStringLiteral(")"),
                         nullptr, 1);
    QString escaped = text;
    DBPERM::EscapeString(escaped);
    session.PerformQuery(QStringLiteral("INSERT INTO q_log (name) VALUES ('") + escaped + QStringLiteral("')"), nullptr,
                         1);
    const auto rows = db().rows(QStringLiteral("SELECT name FROM q_log ORDER BY id"));
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(text, rows[0][0]);
    EXPECT_EQ(text, rows[1][0]);
    CResultSet back = session.MakeResultSet(QStringLiteral("SELECT name FROM q_log WHERE name LIKE 'Élise%'"));
    EXPECT_EQ(2, back.GetRowCount());
    EXPECT_EQ(text, back.GetNextRow()(0).str());
}

// Escaping for SQL.
struct EscapeCase {
    QString in;
    QString escaped;   // EscapeString
    QString quoted;    // RetEscapeString(.., true)
    // Differs from the quoted form for plain ASCII only. Text with other characters becomes an
    // X'..' literal either way, which brings its own quotes.
    QString unquoted;  // RetEscapeString(.., false)
};

TEST(SqlEscape, EscapesQuotesBackslashAndZeroAndHexesNonAscii)
{
    const EscapeCase cases[] = {
        {QStringLiteral("O'Brien"), QStringLiteral("O\\'Brien"), QStringLiteral("'O\\'Brien'"),
         QStringLiteral("O\\'Brien")},
        {QStringLiteral("say \"hi\""), QStringLiteral("say \\\"hi\\\""), QStringLiteral("'say \\\"hi\\\"'"),
         QStringLiteral("say \\\"hi\\\"")},
        {QStringLiteral("C:\\temp\\"), QStringLiteral("C:\\\\temp\\\\"), QStringLiteral("'C:\\\\temp\\\\'"),
         QStringLiteral("C:\\\\temp\\\\")},
        {QString(QStringLiteral("a\0b").constData(), 3), QStringLiteral("a\\0b"), QStringLiteral("'a\\0b'"),
         QStringLiteral("a\\0b")},
        {QString(), QString(), QStringLiteral("''"), QString()},
        {QStringLiteral("plain text 123"), QStringLiteral("plain text 123"), QStringLiteral("'plain text 123'"),
         QStringLiteral("plain text 123")},
        {QStringLiteral("Élise"), QStringLiteral("Élise"), QStringLiteral("X'c3896c697365'"),
         QStringLiteral("X'c3896c697365'")},
        // A character beyond the 16-bit range is one four-byte sequence.
        {QStringLiteral("😀"), QStringLiteral("😀"), QStringLiteral("X'f09f9880'"), QStringLiteral("X'f09f9880'")},
        {QStringLiteral("Zoë's"), QStringLiteral("Zoë\\'s"), QStringLiteral("X'5a6fc3ab2773'"),
         QStringLiteral("X'5a6fc3ab2773'")},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        QString inPlace = c.in;
        // The return value is the new length in QString units: "O'Brien" has 7 and becomes 8 with
        // the backslash.
        EXPECT_EQ(int(c.escaped.size()), DBPERM::EscapeString(inPlace));
        EXPECT_EQ(c.escaped, inPlace);

        QString appended = QStringLiteral("x=");
        // This form appends to what is there and returns the length of the added part alone, so
        // the two characters of "x=" are not counted.
        EXPECT_EQ(int(c.escaped.size()), DBPERM::EscapeString(appended, c.in));
        EXPECT_EQ(QStringLiteral("x=") + c.escaped, appended);

        // The byte form gives the same outcome as escaping first and encoding later, because bytes
        // of multi-byte UTF-8 characters never look like a quote, a backslash or a zero.
        EXPECT_EQ(c.escaped.toUtf8(), DBPERM::EscapeString(c.in.toUtf8()));
        EXPECT_EQ(c.quoted, DBPERM::RetEscapeString(c.in, true));
        EXPECT_EQ(c.unquoted, DBPERM::RetEscapeString(c.in, false));
    }
}

// Every escaped form reads back as the original text (compared as the raw
// bytes the server sends back).
TEST_F(DbpermQueryTest, EscapedTextReadsBackUnchanged)
{
    const QString samples[] = {QStringLiteral("O'Brien"),        QStringLiteral("Élise"),
                               QStringLiteral("😀 ok"),           QString(QStringLiteral("a\0b").constData(), 3),
                               QStringLiteral("back\\slash'\""), QStringLiteral("\\'; DROP TABLE q_log; --")};
    for (const QString& s : samples) {
        SCOPED_TRACE(s.toStdString());
        QString escaped = s;
        DBPERM::EscapeString(escaped);
        CResultSet viaEscape = session.MakeResultSet(QStringLiteral("SELECT '") + escaped + QStringLiteral("' AS v"));
        // Raw bytes are compared, so a zero in the middle of the text cannot cut the comparison
        // short.
        EXPECT_EQ(s.toUtf8(), viaEscape.GetNextRow().GetMBS(0));
        // A hex literal is a binary string to the server. The conversion tells it to read those
        // bytes as UTF-8 text, and plain quoted text passes through it unchanged.
        CResultSet viaLiteral = session.MakeResultSet(QStringLiteral("SELECT CONVERT(")
                                                      + DBPERM::RetEscapeString(s, true)
                                                      + QStringLiteral(" USING utf8mb4) AS v"));
        EXPECT_EQ(s.toUtf8(), viaLiteral.GetNextRow().GetMBS(0));
    }
    EXPECT_EQ(0, count(QStringLiteral("q_log")));
}

// A module's statement texts are literals in its own memory; after the module
// is unloaded the session must still hold readable copies of them.
TEST_F(DbpermQueryTest, StatementTextsOutliveTheModuleThatSentThem)
{
    {
        // The inner block ends the module's life before the checks. A QString made from a literal
        // points into the module's own memory, and an ordinary copy shares that pointer, so the
        // session needs copies that own their characters.
        const ht::test::LoadedModule module(QStringLiteral("ht_test_query_module"));
        ASSERT_TRUE(module);
        const auto run = module.get(ht::test::kHtTestRunLiteralStatements);
        ASSERT_NE(run, nullptr);
        run(&session);
    }

    // Reads the text kept for reuse, and the next lines read those of the pending results; both
    // places must hold characters of their own.
    EXPECT_EQ(session.lastQuery.text, QStringLiteral("SHOW DATABASES"));
    ASSERT_EQ(session.pendingResults.size(), 2u);
    EXPECT_EQ(session.pendingResults[0].text, QStringLiteral("SELECT 'a literal of the module' AS said"));
    // The lookup compares the stored text with a literal from this program, so the pending result
    // can still be found and read with the module gone.
    EXPECT_EQ(session.GetResult(QStringLiteral("SELECT 'a literal of the module' AS said")).GetNextRow()(0).str(),
              QStringLiteral("a literal of the module"));
}

}  // namespace
