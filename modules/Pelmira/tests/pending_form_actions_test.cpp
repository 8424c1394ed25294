/*
 * Runs the delete, move and send actions for pending forms against a database and checks the rows
 * they leave and the prompts they raise. A pending form is a Notes row with TableID 5001 whose
 * RecordID is the tenant; a move, or a delete that keeps a line, leaves a row under 5000, the
 * tenant's file. Sending stores one message and links it to each form in messages_notes. The tests
 * start from the rows laid down in SetUp.
 */
#include "modules/Pelmira/pending/pending_form_actions.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

namespace {

using pelmira::PendingFormRow;
using pelmira::SendOutcome;

// Pending forms 12 and 15 of tenant 7 (15 with an attachment), 13 of tenant 8,
// and a message of another user already stored.
class PendingFormActionsTest : public ht::test::SqlSessionTest {
protected:
    // Row 16 is the attachment: TableID 10006 with RecordID 15, the ID of the form it belongs to.
    // Only clerk is put back into users, so manager can be a valid recipient only through
    // merged_users.
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        sql("DELETE FROM Notes");
        sql("DELETE FROM messages");
        sql("DELETE FROM messages_notes");
        sql("DELETE FROM users WHERE UserName IN ('clerk', 'manager')");
        sql("INSERT INTO users (UserName) VALUES ('clerk')");
        sql("INSERT INTO Notes (ID, TableID, RecordID, Description, Note, LastChange) VALUES "
            "(12, 5001, 7, 'Form N4 sent. (saved)', 'n4 file', '2026-03-01 10:00:00'), "
            "(13, 5001, 8, 'Form N1 sent. (saved)', 'n1 file', '2026-03-02 11:00:00'), "
            "(15, 5001, 7, 'Form L1 sent. (saved)', 'l1 file', '2026-03-03 12:00:00'), "
            "(16, 10006, 15, 'scan.pdf', 'scan', '2026-03-03 12:00:00')");
        sql("INSERT INTO messages (username, messagetext, user_from) VALUES ('manager', 'older', 'manager')");
    }
    // The presence of merged_users changes which recipients are accepted, so a table left behind
    // would decide the outcome of later tests.
    void TearDown() override
    {
        sql("DROP TABLE IF EXISTS merged_users");
        SqlSessionTest::TearDown();
    }
    // The ID orders the rows but is not shown, because the lines kept by a delete are new rows
    // whose IDs the tests do not know.
    QString notes() { return allRows("SELECT TableID, RecordID, Description, Note, LastChange FROM Notes ORDER BY ID"); }
    QString messages() { return allRows("SELECT * FROM messages") + allRows("SELECT * FROM messages_notes"); }
    QString allRows(const QString& query)
    {
        QStringList lines;
        for (const QStringList& row : rows(query))
            lines << row.join(QLatin1Char('|'));
        return lines.join(QLatin1Char('\n'));
    }

    ht::test::ScriptedPrompts prompts;
    const std::vector<PendingFormRow> ticked{{12, "2026-03-01", "4", "Elm Court"}, {15, "2026-03-03", "4", "Elm Court"}};
};

// The kept line loses its file and the "(saved)" ending but keeps tenant and date: form 12 becomes
// 5000|7|Form N4 sent.||2026-03-01 10:00:00. Both kept lines sort after row 13, so they are new
// rows and not the old ones altered.
TEST_F(PendingFormActionsTest, DeletingKeepsAPlainLineInTheTenantFileWhenAsked)
{
    ASSERT_TRUE(pelmira::deletePendingForms(session, {12, 15}, true, nullptr));
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ("5001|8|Form N1 sent. (saved)|n1 file|2026-03-02 11:00:00\n"
              "5000|7|Form N4 sent.||2026-03-01 10:00:00\n"
              "5000|7|Form L1 sent.||2026-03-03 12:00:00",
              notes())
        << "the attachment goes with its form";

    ASSERT_TRUE(pelmira::deletePendingForms(session, {13}, false, nullptr));
    EXPECT_EQ(0, value("SELECT COUNT(*) FROM Notes WHERE RecordID = 8").toInt()) << "no line kept";
}

TEST_F(PendingFormActionsTest, MovingPutsTheFormsWithTheirFilesIntoTheTenantFile)
{
    sql("UPDATE Notes SET TableID = 5000 WHERE ID = 13");  // moved meanwhile elsewhere: no longer pending
    // A move keeps the row and its ID, so an attachment that names form 15 in its RecordID still
    // finds it.
    ASSERT_TRUE(pelmira::movePendingForms(session, {12, 15}, nullptr));
    EXPECT_EQ((std::vector<QStringList>{{"12", "5000", "n4 file"}, {"13", "5000", "n1 file"}, {"15", "5000", "l1 file"}}),
              rows("SELECT ID, TableID, Note FROM Notes WHERE ID IN (12, 13, 15) ORDER BY ID"));
    // A form no longer pending is neither deleted nor copied.
    ASSERT_TRUE(pelmira::deletePendingForms(session, {13}, true, nullptr));
    EXPECT_EQ("5000|Form N1 sent. (saved)", allRows("SELECT TableID, Description FROM Notes WHERE RecordID = 8"));
}

TEST_F(PendingFormActionsTest, SendingStoresOneMessageLinkingEachForm)
{
    int sent = 0;
    // The callback must run once for the whole message, not once for each of the two forms.
    EXPECT_EQ(SendOutcome::Sent, pelmira::sendPendingForms(session, "clerk", ticked, nullptr, [&] { ++sent; }));
    EXPECT_EQ(1, sent);
    const QString message = value("SELECT ID FROM messages WHERE username = 'clerk'");
    ASSERT_FALSE(message.isEmpty());
    EXPECT_EQ("You have been sent the following forms:\n<BR>"
              "2026-03-01 4-Elm Court . <a target=_blank href=assets/scripts/php/getlegalform.php?id=12>Download "
              "Form</a><BR>\n"
              "2026-03-03 4-Elm Court . <a target=_blank href=assets/scripts/php/getlegalform.php?id=15>Download "
              "Form</a>",
              value("SELECT messagetext FROM messages WHERE username = 'clerk'"));
    // The sender in the subject is the database account without its host: root@localhost would
    // give root. The server builds the expected text because the account the tests run under is
    // not fixed here; the 1 at the end is the unread column.
    EXPECT_EQ(value("SELECT CONCAT('New legal forms from ', SUBSTRING_INDEX(SYSTEM_USER(), '@', 1), '|1')"),
              allRows("SELECT subject, unread FROM messages WHERE username = 'clerk'"));
    EXPECT_EQ(message + "|12\n" + message + "|15", allRows("SELECT message_id, note_id FROM messages_notes"));
    EXPECT_EQ(1, value("SELECT COUNT(*) FROM sent_users WHERE user_to = 'clerk'").toInt());
}

TEST_F(PendingFormActionsTest, PropertyAndUnitNamesReachTheMessageAsText)
{
    const std::vector<PendingFormRow> named{{12, "2026-03-01", "<b>4</b>", "Smith & \"Sons\" <Court>"}};
    EXPECT_EQ("You have been sent the following forms:\n<BR>"
              "2026-03-01 &lt;b&gt;4&lt;/b&gt;-Smith &amp; &quot;Sons&quot; &lt;Court&gt; . <a target=_blank "
              "href=assets/scripts/php/getlegalform.php?id=12>Download Form</a>",
              pelmira::pendingFormsMessage(named));
    ASSERT_EQ(SendOutcome::Sent, pelmira::sendPendingForms(session, "clerk", named, nullptr, [] {}));
    EXPECT_EQ(pelmira::pendingFormsMessage(named), value("SELECT messagetext FROM messages WHERE username = 'clerk'"));
}

// Without merged_users a recipient must be in users. Once that table exists it decides alone:
// clerk turns invalid, and manager, who has no users row, becomes valid.
TEST_F(PendingFormActionsTest, TheRecipientIsCheckedAsMessagesCheckIt)
{
    // The order matters: the table made for the first merged case stays for the rest of the loop,
    // so the cases without it come first. The name with a quote would match a user if it were
    // pasted into a condition as it stands.
    const struct {
        const char* name;
        const char* recipient;
        bool merged;  // a merged_users table lists the recipients
        SendOutcome outcome;
    } cases[] = {
        {"a user", "clerk", false, SendOutcome::Sent},
        {"nobody", "nobody' OR '1", false, SendOutcome::InvalidRecipient},
        {"empty", "", false, SendOutcome::InvalidRecipient},
        {"a user missing from merged_users", "clerk", true, SendOutcome::InvalidRecipient},
        {"a merged user", "manager", true, SendOutcome::Sent},
    };
    for (const auto& c : cases) {
        if (c.merged && value("SHOW TABLES LIKE 'merged_users'").isEmpty()) {
            sql("CREATE TABLE merged_users (ID int, username varchar(50))");
            sql("INSERT INTO merged_users VALUES (1, 'manager')");
        }
        // Removes what an earlier case sent but leaves the 'older' row, so a refused send must
        // find a count of exactly 1.
        sql("DELETE FROM messages WHERE messagetext <> 'older'");
        sql("DELETE FROM messages_notes");
        prompts.clear();
        int sent = 0;
        EXPECT_EQ(c.outcome, pelmira::sendPendingForms(session, c.recipient, ticked, nullptr, [&] { ++sent; }))
            << c.name;
        if (c.outcome == SendOutcome::Sent) {
            EXPECT_EQ(1, sent) << c.name;
            EXPECT_EQ(QStringList(), prompts.texts()) << c.name;
            continue;
        }
        EXPECT_EQ(0, sent) << c.name;
        EXPECT_EQ(QStringList{"The selected user is invalid. Please type in the username of a valid user."},
                  prompts.texts())
            << c.name;
        EXPECT_EQ(1, value("SELECT COUNT(*) FROM messages").toInt()) << c.name;
    }
}

TEST_F(PendingFormActionsTest, NothingTickedSendsNothing)
{
    const QString before = messages();
    int sent = 0;
    // An empty list counts as sent even with an empty recipient, which is refused when forms are
    // ticked. The callback still runs, although no message is written.
    EXPECT_EQ(SendOutcome::Sent, pelmira::sendPendingForms(session, "", {}, nullptr, [&] { ++sent; }));
    EXPECT_EQ(1, sent);
    EXPECT_EQ(before, messages());
    EXPECT_TRUE(pelmira::deletePendingForms(session, {}, true, nullptr));
    EXPECT_TRUE(pelmira::movePendingForms(session, {}, nullptr));
    EXPECT_EQ(4, value("SELECT COUNT(*) FROM Notes").toInt());
}

TEST_F(PendingFormActionsTest, AFailedStatementLeavesTheDatabaseAsItWasAndIsTold)
{
    const QString notesBefore = notes();
    const QString messagesBefore = messages();
    recordProblemReports();

    // The kept lines are inserted rows, so a failing delete must not leave them behind.
    failOn("notes", "DELETE");
    EXPECT_FALSE(pelmira::deletePendingForms(session, {12, 15}, true, nullptr));
    EXPECT_EQ(notesBefore, notes()) << "no copy without its delete";
    EXPECT_EQ(QStringList{"The selected forms could not be deleted; nothing was changed."}, prompts.texts());
    clearFailures();

    failOn("notes", "UPDATE");
    prompts.clear();
    EXPECT_FALSE(pelmira::movePendingForms(session, {12, 15}, nullptr));
    EXPECT_EQ(notesBefore, notes());
    EXPECT_EQ(QStringList{"The selected forms could not be moved; nothing was changed."}, prompts.texts());
    clearFailures();

    // A link needs the ID of its message, so the message row is already written when this insert
    // fails and has to be undone with it.
    failOn("messages_notes", "INSERT");
    prompts.clear();
    int sent = 0;
    EXPECT_EQ(SendOutcome::Failed, pelmira::sendPendingForms(session, "clerk", ticked, nullptr, [&] { ++sent; }));
    EXPECT_EQ(0, sent) << "no success before the commit";
    EXPECT_EQ(messagesBefore, messages()) << "no message without its links";
    EXPECT_EQ(QStringList{"The forms could not be sent; nothing was changed."}, prompts.texts());
}

}  // namespace
