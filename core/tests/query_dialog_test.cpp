/*
 * Runs SQL statements through a session and checks the wait dialog that covers them: its label,
 * when it appears, and that it closes with its statement. The fixture keeps two connections apart:
 * the session under test, and db(), which prepares the table, counts rows, holds locks and kills
 * the session's connection. An event filter on the application notes each dialog's label as it
 * hides, so the list of labels also tells how many dialogs there were. The blocking tests use
 * named server locks to hold a statement open, and the lock must be taken before the session's
 * statement starts. The later tests cut the connection and follow the retry, the refusal to retry
 * and the failed reconnect.
 */
#include "core/db/dbperm.h"
#include "core/query/query_dialog.h"
#include "platform/settings_store.h"
#include "tests/support/message_texts.h"
#include "tests/support/session_test.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>

using ht::SettingsStore;
using ht::test::AdminConnection;
using ht::test::SessionTest;

namespace {

using ht::test::kLostConnectionText;
using ht::test::kReconnectedText;

// Case and leading white space do not matter. Other kinds of statement give an empty label, which
// does not keep the dialog away: a DELETE below still opens one.
TEST(QueryDialogLabel, SaysWhatKindOfStatementRuns)
{
    struct Case {
        QString text;
        QString label;
    };
    const Case cases[] = {
        {QStringLiteral("  update wait_items SET n = 1"), QStringLiteral("Updating data...")},
        {QStringLiteral("UPDATE wait_items SET n = 1"), QStringLiteral("Updating data...")},
        {QStringLiteral("insert into wait_items VALUES (1)"), QStringLiteral("Adding data...")},
        {QStringLiteral("SELECT n FROM wait_items"), QStringLiteral("Getting data...")},
        {QStringLiteral("\n\tselect 1"), QStringLiteral("Getting data...")},
        {QStringLiteral("CALL wait_list()"), QStringLiteral("Getting data...")},
        {QStringLiteral("call wait_list()"), QStringLiteral("Getting data...")},
        {QStringLiteral("DELETE FROM wait_items"), QString()},
        {QStringLiteral("REPLACE INTO wait_items VALUES (1)"), QString()},
        {QStringLiteral("SHOW TABLES"), QString()},
        {QString(30, QLatin1Char(' ')) + QStringLiteral("SELECT 1"), QString()},  // only the first 30 characters count
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.label, CQuery::LabelFor(c.text)) << c.text.toStdString();
}

// Notes the label of every wait dialog as it closes.
class WaitDialogWatcher : public QObject {
public:
    QStringList labels;

protected:
    // Installed on the application, the filter sees the events of every object on the UI thread,
    // so the cast picks out the wait dialogs. The label is read at Hide, while the dialog still
    // exists, and returning false lets the event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            if (auto* dialog = qobject_cast<CQuery*>(watched))
                labels << dialog->labelEdit()->text();
        return false;
    }
};

class QueryDialogTest : public SessionTest {
protected:
    void SetUp() override
    {
        // The table and the procedure are dropped first, so whatever an earlier run left behind
        // cannot change the row counts.
        db().exec(QStringLiteral("DROP TABLE IF EXISTS wait_items"));
        db().exec(QStringLiteral("CREATE TABLE wait_items (id INT AUTO_INCREMENT PRIMARY KEY, n INT)"));
        db().exec(QStringLiteral("DROP PROCEDURE IF EXISTS wait_list"));
        db().exec(QStringLiteral("CREATE PROCEDURE wait_list() SELECT n FROM wait_items ORDER BY id"));
        SessionTest::SetUp();
        showWaitDialog(1);
        // The watcher goes in last, so the list starts empty for the test's own statements.
        qApp->installEventFilter(&watcher);
    }
    void TearDown() override
    {
        // The filter comes off before the base class tears down, so nothing that happens there is
        // noted.
        qApp->removeEventFilter(&watcher);
        SessionTest::TearDown();
    }

    static void showWaitDialog(quint32 value)
    {
        SettingsStore::writeDword(SettingsStore::optionsKey(), QStringLiteral("Show Wait Dialog"), value);
    }

    // Counting over db() shows what the server holds, independent of what the session reports
    // about its own statements.
    int count() { return db().value(QStringLiteral("SELECT COUNT(*) FROM wait_items")).toInt(); }

    QString sessionConnectionId()
    {
        // No parent is passed, so this query opens no dialog and adds no label. It has to run on
        // the session itself, since the id belongs to the connection that asks.
        CResultSet r = session.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID() AS id, 'records' AS who"));
        return r.GetNextRow()(0).str();
    }

    QWidget parent;
    WaitDialogWatcher watcher;
};

TEST_F(QueryDialogTest, StatementsRunUnderTheDialog)
{
    // The return value is the number of rows changed. The row goes in with 1, is raised to 2, is
    // read back as 2 and is then deleted by that value.
    EXPECT_EQ(1, session.PerformQuery(QStringLiteral("insert into wait_items (n) VALUES (1)"), &parent, 1));
    EXPECT_EQ(1, session.PerformQuery(QStringLiteral("  update wait_items SET n = n + 1"), &parent, 1));
    CResultSet selected = session.MakeResultSet(QStringLiteral("SELECT n FROM wait_items"), &parent);
    EXPECT_EQ(2, selected.GetNextRow()(0).intVal());
    session.PerformQuery(QStringLiteral("CALL wait_list()"), &parent, 1);
    CResultSet called = session.GetResult(QStringLiteral("CALL wait_list()"));
    EXPECT_EQ(2, called.GetNextRow()(0).intVal());
    EXPECT_EQ(1, session.PerformQuery(QStringLiteral("DELETE FROM wait_items WHERE n = 2"), &parent, 1));
    EXPECT_EQ(0, count());

    // Six statements ran but five labels are expected: GetResult was given no parent and so had no
    // dialog. The empty last entry is the DELETE.
    EXPECT_EQ((QStringList{QStringLiteral("Adding data..."), QStringLiteral("Updating data..."),
                           QStringLiteral("Getting data..."), QStringLiteral("Getting data..."), QString()}),
              watcher.labels);
    EXPECT_FALSE(session.InQuery());
    EXPECT_TRUE(prompts.texts().isEmpty());

    // A statement that fails under the dialog: status 0 and no result.
    watcher.labels.clear();
    CResultSet failed = session.MakeResultSet(QStringLiteral("SELECT n FROM wait_missing"), &parent);
    EXPECT_TRUE(failed.IsEmptyResult());
    // 1146 is MySQL's error for a table that does not exist.
    EXPECT_EQ(1146, session.LastError());
    EXPECT_EQ(QStringList{QStringLiteral("Getting data...")}, watcher.labels);
    EXPECT_FALSE(session.InQuery());
}

TEST_F(QueryDialogTest, NoDialogWithoutTheSettingOrAParent)
{
    // Each of these three inserts lacks one condition: first the parent, then the setting is 0,
    // then it is absent, which counts as off. The rows are still added, so leaving out the dialog
    // does not leave out the statement.
    EXPECT_EQ(1, session.PerformQuery(QStringLiteral("INSERT INTO wait_items (n) VALUES (1)"), nullptr, 1));
    showWaitDialog(0);
    EXPECT_EQ(1, session.PerformQuery(QStringLiteral("INSERT INTO wait_items (n) VALUES (2)"), &parent, 1));
    SettingsStore::remove(SettingsStore::optionsKey(), QStringLiteral("Show Wait Dialog"));
    EXPECT_EQ(1, session.PerformQuery(QStringLiteral("INSERT INTO wait_items (n) VALUES (3)"), &parent, 1));
    EXPECT_EQ(3, count());
    EXPECT_TRUE(watcher.labels.isEmpty());

    // Off the UI thread the statement runs without a window even with both.
    showWaitDialog(1);
    std::thread worker(
        [&] { session.PerformQuery(QStringLiteral("INSERT INTO wait_items (n) VALUES (4)"), &parent, 1); });
    // join blocks the UI thread and its event loop, so a statement that waited for that thread
    // would never return.
    worker.join();
    EXPECT_EQ(4, count());
    EXPECT_TRUE(watcher.labels.isEmpty());
}

// The user cannot end the dialog while its statement runs.
TEST_F(QueryDialogTest, EscapeEnterAndCloseDoNotEndIt)
{
    // db() holds the lock, so the session's GET_LOCK stays waiting under the dialog until the
    // timer callback releases it.
    ASSERT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT GET_LOCK('ht_wait_dialog', 0)")));
    bool checked = false;
    bool stayed = false;
    bool readOnly = false;
    bool captionless = false;
    QTimer poll;
    poll.setInterval(10);
    // The callback runs from the event loop that turns while MakeResultSet waits. It returns early
    // until the dialog is visible and labelled, so the checks do not meet a half-built window.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CQuery* dialog = parent.findChild<CQuery*>();
        if (!dialog || !dialog->isVisible() || dialog->labelEdit()->text().isEmpty())
            return;
        // Stopped first, because processEvents below could otherwise fire the timer and enter this
        // callback again.
        poll.stop();
        readOnly = dialog->labelEdit()->isReadOnly();
        captionless = !(dialog->windowFlags() & Qt::WindowTitleHint);
        for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(dialog, &press);
        }
        dialog->close();
        dialog->reject();
        dialog->accept();
        // Any closing that was merely queued gets its chance here, before visibility is read.
        QCoreApplication::processEvents();
        stayed = dialog->isVisible();
        checked = true;
        // The release comes last: once the statement can finish, the dialog may close and would no
        // longer show whether it had stayed.
        db().value(QStringLiteral("SELECT RELEASE_LOCK('ht_wait_dialog')"));
    });
    poll.start();

    CResultSet result = session.MakeResultSet(QStringLiteral("SELECT GET_LOCK('ht_wait_dialog', 30) AS got"), &parent);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(captionless);
    EXPECT_EQ(QStringLiteral("1"), result.GetNextRow()(0).str());
    EXPECT_EQ(QStringList{QStringLiteral("Getting data...")}, watcher.labels);
    EXPECT_EQ(nullptr, parent.findChild<CQuery*>());  // gone with its statement
    // The session's own GET_LOCK succeeded, so it now holds the lock and gives it back.
    session.PerformQuickQuery(QStringLiteral("SELECT RELEASE_LOCK('ht_wait_dialog')"));
}

// The server drops the connection while the dialog's statement runs: the
// worker reconnects with the user told, and runs the statement again.
TEST_F(QueryDialogTest, WorkerReconnectsWhenTheConnectionIsKilled)
{
    const QString before = sessionConnectionId();
    std::atomic<bool> holding{false};
    std::atomic<bool> killed{false};
    // The killer needs a thread and a connection of its own, because the main thread is held in
    // MakeResultSet meanwhile.
    std::thread killer([&] {
        AdminConnection admin(databaseName());
        admin.value(QStringLiteral("SELECT GET_LOCK('ht_wait_kill', 0)"));
        holding = true;
        // At most 1000 rounds with pauses of 10 ms, so the search ends after roughly ten seconds
        // even if the statement never shows up.
        for (int i = 0; i < 1000 && !killed; ++i) {
            // The doubled quotes are SQL escapes. The pattern is tied to the start of the text, so
            // this query, which begins with SELECT ID, does not find itself.
            const QString id = admin.value(QStringLiteral(
                "SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE 'SELECT GET_LOCK(''ht_wait_kill''%'"));
            if (!id.isEmpty()) {
                admin.exec(QStringLiteral("KILL ") + id);
                killed = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        // Freed after the kill, so the statement's second run can get the lock and return 1.
        admin.value(QStringLiteral("SELECT RELEASE_LOCK('ht_wait_kill')"));
    });
    // The session must not ask before the killer has the lock, or its statement would finish at
    // once with nothing to kill.
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    CResultSet result = session.MakeResultSet(QStringLiteral("SELECT GET_LOCK('ht_wait_kill', 30) AS got"), &parent);
    killer.join();
    ASSERT_TRUE(killed);
    EXPECT_EQ((QStringList{kLostConnectionText, kReconnectedText}), prompts.texts());
    ASSERT_FALSE(result.IsEmptyResult());
    EXPECT_EQ(QStringLiteral("1"), result.GetNextRow()(0).str());
    // One dialog: the retries ran on its worker.
    EXPECT_EQ(QStringList{QStringLiteral("Getting data...")}, watcher.labels);
    EXPECT_TRUE(session.IsConnected());
    EXPECT_FALSE(session.InQuery());
    // A different connection id proves that the session is on a new connection.
    EXPECT_NE(before, sessionConnectionId());
    session.PerformQuickQuery(QStringLiteral("SELECT RELEASE_LOCK('ht_wait_kill')"));
}

// The worker gives up on a statement that needs the lost connection's
// variables: the reconnect's own statements succeed, but the statement reads
// as failed once the dialog has ended.
TEST_F(QueryDialogTest, StatementGivenUpOnTheWorkerReadsAsFailed)
{
    recordProblemReports();
    // A user variable lives on its connection. After a reconnect @n would be NULL, and a second
    // run would insert a NULL row instead of 5; the count of zero below rules that out.
    session.PerformQuickQuery(QStringLiteral("SET @n = 5"));
    db().exec(QStringLiteral("KILL ") + sessionConnectionId());

    EXPECT_EQ(0, session.PerformQuery(QStringLiteral("INSERT INTO wait_items (n) VALUES (@n)"), &parent, 1));
    // The error has to outlast the reconnect, whose own statements succeeded.
    EXPECT_NE(0, session.LastError());
    EXPECT_FALSE(session.LastErrorMessage().isEmpty());
    EXPECT_EQ((QStringList{kLostConnectionText, kReconnectedText}), prompts.texts());
    EXPECT_EQ(1, problemReports().size());
    EXPECT_EQ(QStringList{QStringLiteral("Adding data...")}, watcher.labels);
    EXPECT_FALSE(session.InQuery());
    EXPECT_EQ(0, count());
    EXPECT_TRUE(session.IsConnected());
}

TEST_F(QueryDialogTest, FailedReconnectEndsTheDialogWithZero)
{
    // The id is read while the session is still connected, and the false address is written
    // afterwards, so it is the reconnect that meets it.
    const QString id = sessionConnectionId();
    // Nothing listens on port 1: the reconnect fails.
    SettingsStore::writeString(SettingsStore::optionsKey(), QStringLiteral("FakeHost"), QStringLiteral("127.0.0.1"));
    SettingsStore::writeDword(SettingsStore::optionsKey(), QStringLiteral("FakePort"), 1);
    db().exec(QStringLiteral("KILL ") + id);

    EXPECT_EQ(0, session.PerformQuery(QStringLiteral("INSERT INTO wait_items (n) VALUES (9)"), &parent, 1));
    EXPECT_NE(0, session.LastError());
    // The loss is told, but no reconnected message follows.
    EXPECT_EQ(QStringList{kLostConnectionText}, prompts.texts());
    EXPECT_EQ(QStringList{QStringLiteral("Adding data...")}, watcher.labels);
    EXPECT_FALSE(session.IsConnected());
    EXPECT_FALSE(session.InQuery());
    EXPECT_EQ(0, count());
}

}  // namespace
