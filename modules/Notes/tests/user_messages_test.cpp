// Messages between users as they write and read them: the compose dialog
// behind SendUserMessage, the inbox with its reading pane, and a stored
// letter sent from the word processor.

#include "core/records/sql_statement.h"
#include "core/util/month_arithmetic.h"
#include "modules/Notes/messages/mail_reader_dlg.h"
#include "modules/Notes/messages/send_message_dlg.h"
#include "modules/Notes/messages/view_message_dlg.h"
#include "modules/Notes/notes_form_view.h"
#include "modules/Notes/tests/notes_test_support.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using notes::test::NotesSessionTest;
using notes::test::ScriptedOwner;
using notes::test::packageOf;

namespace {

// Works in the compose dialog once it is up; the dialog is cancelled
// afterwards unless the work ended it.
// Looked for until it is up, with a generous limit.
void inCompose(std::function<void(CSendMessageDlg&)> work, int triesLeft = 6000)
{
    // Queue this before the call that opens the dialog, since that call blocks and the timers run
    // in the dialog's event loop. The first look comes at once and later ones 10 ms apart, so 6000
    // retries give up after about a minute. The 6000 here must match the default argument, which
    // marks the first look.
    QTimer::singleShot(triesLeft == 6000 ? 0 : 10, [work, triesLeft] {
        // The module's own copy of the class: its meta-object is not the suite's.
        auto* dialog = dynamic_cast<CSendMessageDlg*>(QApplication::activeModalWidget());
        // The active modal widget may be missing or another dialog; the cast gives null for both,
        // and the search goes on.
        if (!dialog || !dialog->isVisible()) {
            // ASSERT leaves the lambda when the tries are used up, so no further timer is queued.
            ASSERT_GT(triesLeft, 0) << "the compose dialog never came up";
            inCompose(work, triesLeft - 1);
            return;
        }
        // The work runs once. A dialog that is still visible afterwards is cancelled, so that the
        // call which opened it can return.
        work(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Types the message and presses Send Now.
void sendFromCompose(const QString& to, const QString& subject, const QString& text, bool* stayedOpen = nullptr)
{
    // The lambda runs after this function has returned, so the strings are captured by value. Only
    // the pointer in stayedOpen is copied: the bool it points to must live until the dialog is
    // closed.
    inCompose([=](CSendMessageDlg& dialog) {
        dialog.recipientBox()->setCurrentText(to);
        dialog.subjectEdit()->setText(subject);
        dialog.textEdit()->setPlainText(text);
        dialog.sendButton()->click();
        // Read before inCompose cancels the dialog, so true means that Send Now was refused.
        if (stayedOpen)
            *stayedOpen = dialog.isVisible();
    });
}

}  // namespace

class UserMessagesTest : public NotesSessionTest {
protected:
    void SetUp() override
    {
        NotesSessionTest::SetUp();
        // The signed-in user is the receiver of the inbox messages and the sender of the composed
        // ones.
        me = session.GetUser();
        sql("DELETE FROM messages");
        sql("DELETE FROM messages_notes");
        sql("DELETE FROM sent_users");
        // The mere existence of this table changes who counts as a valid recipient, so one left by
        // an earlier run has to go before a test starts.
        sql("DROP TABLE IF EXISTS merged_users");
        // The doubled quote is SQL for the single one in o'neil. The name manager is removed and
        // not added again, so only a merged_users table can make it a valid recipient.
        sql("DELETE FROM users WHERE UserName IN ('clerk', 'manager', 'o''neil')");
        sql("INSERT INTO users (UserName) VALUES ('clerk'), ('o''neil')");
        send = module.get(ht::notes::kSendUserMessage);
        ASSERT_NE(nullptr, send);
    }
    void TearDown() override
    {
        // Dropped before the base fixture is torn down, while its session can still be used, so
        // that later suites check recipients against users again.
        sql("DROP TABLE IF EXISTS merged_users");
        NotesSessionTest::TearDown();
    }
    // A message to the session's user; its id.
    int receive(const QString& from, const QString& subject, const QString& text, const char* sent, bool unread)
    {
        // The values are bound to placeholders, so a sender such as o'neil needs no quoting. The
        // sent time is written as MySQL reads it, "2026-01-05 09:00:00".
        session.PerformQuery(ht::sql("INSERT INTO messages (username, user_from, subject, messagetext, sent, unread) "
                                     "VALUES (?, ?, ?, ?, ?, ?)",
                                     me, from, subject, text, QString::fromLatin1(sent), unread ? 1 : 0),
                             nullptr, 1);
        return session.LastInsertID();
    }
    // SendUserMessage reports its result through this session option: the ID of the message sent,
    // or "0" after a cancelled dialog.
    QString lastSent() const { return session.options.value(QStringLiteral("last_message_sent_id")); }
    CMailReaderDlg* openInbox()
    {
        const auto read = module.get(ht::notes::kReadMessages);
        // A function with a return value cannot use ASSERT, so the failure is recorded here and
        // the null check below ends the call.
        EXPECT_NE(nullptr, read);
        if (!read)
            return nullptr;
        read(&session);
        // The inbox is the view opened last. Null comes back if no view was opened or the last one
        // is of another class, and the tests assert on it.
        return frame.views.empty() ? nullptr : dynamic_cast<CMailReaderDlg*>(frame.views.back().data());
    }
    static QStringList rowsOf(QTreeWidget* list)
    {
        // One text per row, sender and subject, for example "clerk|(Unread) Newest"; the unread
        // mark is part of the subject column.
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1);
        return texts;
    }
    static QStringList notesOf(QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Clicks the inbox row whose subject ends with `subject`.
    static QTreeWidgetItem* click(CMailReaderDlg* inbox, const QString& subject)
    {
        for (int i = 0; i < inbox->list()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = inbox->list()->topLevelItem(i);
            // Unread rows carry "(Unread) " before the subject, so only the end is compared. The
            // first match wins: a subject that is the ending of another one could hit the wrong
            // row.
            if (!row->text(1).endsWith(subject))
                continue;
            // Both steps are needed. Selecting the row gives Delete and Mark Unread their target
            // but does not emit itemClicked, and it is the click that marks a message read and
            // shows it.
            inbox->list()->setCurrentItem(row);
            emit inbox->list()->itemClicked(row, 0);
            return row;
        }
        ADD_FAILURE() << "no row " << subject.toStdString();
        return nullptr;
    }

    QString me;
    SendUserMessageFn send = nullptr;
};

// The recipient must be one who may receive messages: of merged_users where
// that table exists, else of users; a typed name with a quote is a name.
TEST_F(UserMessagesTest, SendsOnlyToARecipientOfTheRightTable)
{
    // The order matters: merged_users is created by the first case that asks for it and stays
    // until the test ends, so the cases checked against users must come before it.
    const struct {
        const char* name;
        QString recipient;
        bool merged;  // a merged_users table lists the recipients
        bool sent;
    } cases[] = {
        {"a user", QStringLiteral("clerk"), false, true},
        {"a user with a quote", QStringLiteral("o'neil"), false, true},
        {"a quote that would widen the check", QStringLiteral("nobody' OR '1'='1"), false, false},
        {"nobody", QString(), false, false},
        {"a user missing from merged_users", QStringLiteral("clerk"), true, false},
        {"a merged user", QStringLiteral("manager"), true, true},
    };
    for (const auto& c : cases) {
        // SHOW TABLES gives an empty value while the table is missing, so it is created once. It
        // lists only manager, which makes clerk invalid from here on although users still has that
        // name.
        if (c.merged && value("SHOW TABLES LIKE 'merged_users'").isEmpty()) {
            sql("CREATE TABLE merged_users (ID int, username varchar(50))");
            sql("INSERT INTO merged_users VALUES (1, 'manager')");
        }
        sql("DELETE FROM messages");
        prompts.clear();
        // A value that neither outcome should leave behind: a refused and cancelled message must
        // turn 41 into 0, a sent one into the new message's ID.
        session.options[QStringLiteral("last_message_sent_id")] = QStringLiteral("41");
        bool stayedOpen = false;
        // Only queues the typing; the dialog comes up in the send call that follows.
        sendFromCompose(c.recipient, QStringLiteral("Keys"), QStringLiteral("At the desk"), &stayedOpen);
        send(&session, nullptr);
        if (!c.sent) {
            EXPECT_TRUE(stayedOpen) << c.name;
            // Exactly one prompt, and the dialog stays up so that the user can correct the name.
            EXPECT_EQ(QStringList{QStringLiteral(
                          "The selected user is invalid. Please type in the username of a valid user.")},
                      prompts.texts())
                << c.name;
            EXPECT_EQ("0", value("SELECT COUNT(*) FROM messages")) << c.name;
            EXPECT_EQ(QStringLiteral("0"), lastSent()) << c.name << ": cancelled after the refusal";
            continue;
        }
        // After a successful send the dialog must have closed by itself, without the cancel in
        // inCompose.
        EXPECT_FALSE(stayedOpen) << c.name;
        EXPECT_EQ(QStringList{QStringLiteral("Message to ") + c.recipient + QStringLiteral(" sent successfully.")},
                  prompts.texts())
            << c.name;
        EXPECT_EQ(value("SELECT MAX(ID) FROM messages"), lastSent()) << c.name;
        // The table was emptied for this case, so a single row also shows that the message was not
        // stored twice. It starts out unread.
        EXPECT_EQ((std::vector<QStringList>{{c.recipient, me, QStringLiteral("Keys"), QStringLiteral("At the desk"),
                                             QStringLiteral("1")}}),
                  rows("SELECT username, user_from, subject, messagetext, unread FROM messages"))
            << c.name;
    }
}

// What the user typed is what the recipient reads: quotes, backslashes,
// line breaks and characters outside ASCII, in the text and the subject.
TEST_F(UserMessagesTest, TheTextArrivesExactlyAsTyped)
{
    const QString subject = QStringLiteral("Rent \"due\" \\ O'Neil — été");
    // Each piece is there to trip a different step: the backslash pairs show double unescaping,
    // the question mark is also the placeholder of ht::sql, and % and _ are LIKE wildcards. The
    // emoji takes four bytes in UTF-8, more than MySQL's three-byte utf8 can hold.
    const QString text = QStringLiteral("It's \"late\";\nC:\\temp\\ \\' \\\\ '' %_ ?\nZoë 😀 ✓");
    sendFromCompose(QStringLiteral("clerk"), subject, text);
    send(&session, nullptr);
    const int id = lastSent().toInt();
    // An option that is empty or "0" becomes 0 here and stops the test before it looks for a
    // message that was not stored.
    ASSERT_GT(id, 0);
    CResultSet found = session.MakeResultSet(
        ht::sql("SELECT subject, messagetext FROM messages WHERE ID = ?", id), nullptr);
    const CRow row = found.GetNextRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(subject, row(0).str());
    EXPECT_EQ(text, row(1).str());
}

// The users written to before are offered; a reply opens with the caret
// before the quoted message.
TEST_F(UserMessagesTest, TheComposeDialogOffersEarlierRecipients)
{
    // Two recipients belong to the session's user and one to somebody else. The box must offer
    // clerk and o'neil but not manager.
    session.PerformQuery(ht::sql("INSERT INTO sent_users (username, user_to) VALUES (?, ?), (?, ?), (?, ?)", me,
                                 QStringLiteral("clerk"), me, QStringLiteral("o'neil"), QStringLiteral("someone else"),
                                 QStringLiteral("manager")),
                         nullptr, 1);
    QStringList offered;
    inCompose([&](CSendMessageDlg& dialog) {
        for (int i = 0; i < dialog.recipientBox()->count(); ++i)
            offered << dialog.recipientBox()->itemText(i);
        // Earlier recipients are offered but none is filled in, so a message cannot go to the
        // first of them by default.
        EXPECT_EQ(QString(), dialog.recipientBox()->currentText());
        ht::test::saveScreenshot(&dialog, QStringLiteral("message_compose"));
    });
    send(&session, nullptr);
    // Sorted because the order in which the names are offered is not under test.
    offered.sort();
    EXPECT_EQ((QStringList{QStringLiteral("clerk"), QStringLiteral("o'neil")}), offered);
    EXPECT_EQ(QStringLiteral("0"), lastSent());
}

// The inbox lists the user's own messages newest first, the unread marked;
// a click marks one read and shows it; Mark Unread and Delete work on the
// selected row; Refresh shows a newly received message at the top.
TEST_F(UserMessagesTest, TheInboxReadsMarksAndDeletes)
{
    // Inserted oldest first, so a list that followed the IDs would come out in the opposite order
    // to the one expected.
    receive(QStringLiteral("clerk"), QStringLiteral("Oldest"), QStringLiteral("one"), "2026-01-05 09:00:00", false);
    const int middle =
        receive(QStringLiteral("manager"), QStringLiteral("Middle"), QStringLiteral("two\nlines"), "2026-02-06 10:30:15",
                true);
    receive(QStringLiteral("clerk"), QStringLiteral("Newest"), QStringLiteral("three"), "2026-03-07 11:00:00", true);
    // Addressed to clerk, so it must not be listed. It does count among the four rows checked
    // below.
    sql("INSERT INTO messages (username, user_from, subject, sent) VALUES ('clerk', 'x', 'Not mine', NOW())");
    CMailReaderDlg* inbox = openInbox();
    ASSERT_NE(nullptr, inbox);
    EXPECT_EQ(QStringLiteral("Inbox"), frame.requests.back().panel);
    EXPECT_EQ((QStringList{"clerk|(Unread) Newest", "manager|(Unread) Middle", "clerk|Oldest"}),
              rowsOf(inbox->list()));
    // The column shows the date alone, while the pane further down also shows the time with its
    // seconds.
    EXPECT_EQ(COleDateTime(2026, 2, 6, 0, 0, 0).Format(GetShortDateFormat(QLatin1Char('/'))),
              inbox->list()->topLevelItem(1)->text(2));

    // Nothing selected: the row buttons do nothing.
    inbox->deleteButton()->click();
    inbox->unreadButton()->click();
    EXPECT_EQ("4", value("SELECT COUNT(*) FROM messages"));

    // One click has to reach three places: the row loses its mark, the stored unread flag becomes
    // 0, and the pane shows this message.
    click(inbox, QStringLiteral("Middle"));
    EXPECT_EQ((QStringList{"clerk|(Unread) Newest", "manager|Middle", "clerk|Oldest"}), rowsOf(inbox->list()));
    EXPECT_EQ("0", value("SELECT unread FROM messages WHERE ID = " + QString::number(middle)));
    EXPECT_EQ(middle, inbox->pane()->messageId());
    EXPECT_EQ(QStringLiteral("two\nlines"), inbox->pane()->textEdit()->toPlainText());
    EXPECT_EQ(QStringLiteral("manager"), inbox->pane()->fromEdit()->text());
    EXPECT_EQ(QStringLiteral("Middle"), inbox->pane()->subjectEdit()->text());
    EXPECT_TRUE(inbox->pane()->sentEdit()->text().endsWith(QStringLiteral(" 10:30:15")));
    ht::test::saveScreenshot(inbox->window(), QStringLiteral("message_inbox"));

    // Pressed twice on purpose: the button sets the unread state and does not toggle it, and the
    // row must not gain a second "(Unread) ".
    inbox->unreadButton()->click();
    inbox->unreadButton()->click();
    EXPECT_EQ((QStringList{"clerk|(Unread) Newest", "manager|(Unread) Middle", "clerk|Oldest"}),
              rowsOf(inbox->list()));
    EXPECT_EQ("1", value("SELECT unread FROM messages WHERE ID = " + QString::number(middle)));

    // Gives the message a link to a note, to see what deleting the message does to it.
    sql("INSERT INTO messages_notes (message_id, note_id) VALUES (" + QString::number(middle) + ", 9)");
    inbox->deleteButton()->click();
    EXPECT_EQ((QStringList{"clerk|(Unread) Newest", "clerk|Oldest"}), rowsOf(inbox->list()));
    EXPECT_EQ("0", value("SELECT COUNT(*) FROM messages WHERE ID = " + QString::number(middle)));
    EXPECT_EQ("1", value("SELECT COUNT(*) FROM messages_notes")) << "its links stay";
    EXPECT_EQ(QStringList(), prompts.texts()) << "deleted without a question";

    // The list stays as it is until Refresh. This message has the latest date, so it must come out
    // on top.
    receive(QStringLiteral("o'neil"), QStringLiteral("Later"), QStringLiteral("four"), "2026-04-01 08:00:00", true);
    inbox->refreshButton()->click();
    EXPECT_EQ((QStringList{"o'neil|(Unread) Later", "clerk|(Unread) Newest", "clerk|Oldest"}), rowsOf(inbox->list()));
}

// The pane lists the notes sent with the message clicked last, and opens one
// in the word processor by a double click.
TEST_F(UserMessagesTest, ThePaneListsOnlyTheClickedMessagesNotes)
{
    const int first = receive(QStringLiteral("clerk"), QStringLiteral("First"), QString(), "2026-01-01 09:00:00", true);
    const int second = receive(QStringLiteral("clerk"), QStringLiteral("Second"), QString(), "2026-01-02 09:00:00", true);
    const int lease = storeNote(12, 4, QStringLiteral("Lease renewal"), packageOf(QStringLiteral("<p>Renew</p>")));
    const int notice = storeNote(12, 4, QStringLiteral("Notice"), packageOf(QStringLiteral("<p>N</p>")));
    const int reminder = storeNote(12, 5, QStringLiteral("Reminder"), packageOf(QStringLiteral("<p>Pay</p>")));
    // Each arg() call replaces the lowest numbered marker left, wherever it stands: the first
    // message's ID fills both %1, then come the notes for %2 and %3. That gives the first message
    // two notes and the second one.
    sql(QStringLiteral("INSERT INTO messages_notes (message_id, note_id) VALUES (%1, %2), (%1, %3), (%4, %5)")
            .arg(first)
            .arg(lease)
            .arg(notice)
            .arg(second)
            .arg(reminder));
    CMailReaderDlg* inbox = openInbox();
    ASSERT_NE(nullptr, inbox);
    click(inbox, QStringLiteral("First"));
    EXPECT_EQ((QStringList{"Lease renewal", "Notice"}), notesOf(inbox->pane()->notesList()));
    click(inbox, QStringLiteral("Second"));
    // The second click has to replace the list; if it only added to it, three notes would show.
    EXPECT_EQ((QStringList{"Reminder"}), notesOf(inbox->pane()->notesList()));
    // The row carries the note's ID, which identifies the letter even where descriptions are
    // alike.
    EXPECT_EQ(reminder, inbox->pane()->notesList()->item(0)->data(Qt::UserRole).toInt());

    const std::size_t before = frame.views.size();
    // The signal is emitted directly, which spares the test from sending mouse events at the row's
    // position.
    emit inbox->pane()->notesList()->itemDoubleClicked(inbox->pane()->notesList()->item(0));
    ASSERT_EQ(before + 1, frame.views.size());
    auto* view = dynamic_cast<CNotesFormView*>(frame.views.back().data());
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(QStringLiteral("Pay"), view->editor()->toPlainText());
    EXPECT_EQ(QStringLiteral("Word Processor"), frame.requests.back().panel);

    // The letter works on the pane's note: closing the inbox closes it too.
    const QPointer<QWidget> letter(view);
    inbox->window()->close();
    // Objects released with deleteLater are freed only when such events are delivered. No event
    // loop runs here, so they are sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(letter.isNull());
}

// Reply writes back to the sender; the subject gains "Re: " unless it starts with it.
TEST_F(UserMessagesTest, AReplyAddressesTheSenderAndQuotesTheMessage)
{
    // Only a leading "Re: " with its space counts. "Keys Re: spare" has it in the middle and
    // "Re:Keys" lacks the space, so both gain a prefix, the latter becoming "Re: Re:Keys".
    const struct {
        QString subject;
        QString reply;
    } cases[] = {
        {QStringLiteral("Re: Keys"), QStringLiteral("Re: Keys")},
        {QStringLiteral("Keys Re: spare"), QStringLiteral("Re: Keys Re: spare")},
        {QStringLiteral("Keys"), QStringLiteral("Re: Keys")},
        {QStringLiteral("Re:Keys"), QStringLiteral("Re: Re:Keys")},
    };
    // The same moment as the text given to receive below; change the two together, or the expected
    // quotation no longer matches.
    const COleDateTime sent(2026, 3, 4, 14, 5, 6);
    for (const auto& c : cases) {
        sql("DELETE FROM messages");
        receive(QStringLiteral("o'neil"), c.subject, QStringLiteral("Where are \"they\"?"), "2026-03-04 14:05:06",
                true);
        CMailReaderDlg* inbox = openInbox();
        ASSERT_NE(nullptr, inbox);
        click(inbox, c.subject);
        QString to, subject, text;
        int caret = -1;
        bool textHasFocus = false;
        // Queued before Reply is pressed, because the click blocks while the dialog is up. The
        // work sends nothing, so the dialog is cancelled and the values copied here are checked
        // afterwards.
        inCompose([&](CSendMessageDlg& dialog) {
            to = dialog.recipientBox()->currentText();
            subject = dialog.subjectEdit()->text();
            text = dialog.textEdit()->toPlainText();
            caret = dialog.textEdit()->textCursor().position();
            // Asks which child of the dialog holds its focus. Unlike hasFocus(), this does not
            // depend on the dialog being the active window.
            textHasFocus = dialog.focusWidget() == dialog.textEdit();
        });
        inbox->replyButton()->click();
        EXPECT_EQ(QStringLiteral("o'neil"), to);
        EXPECT_EQ(c.reply, subject) << c.subject.toStdString();
        // The quotation starts with two line breaks, which leave room above it for the answer: the
        // caret at position 0 stands before them.
        EXPECT_EQ(QStringLiteral("\n\no'neil wrote on ")
                      + sent.Format(GetShortDateFormat(QLatin1Char('/')) + QStringLiteral(" %H:%M:%S"))
                      + QStringLiteral(": \n\n<<<Where are \"they\"?>>>"),
                  text);
        EXPECT_EQ(0, caret);
        EXPECT_TRUE(textHasFocus);
        // Closes this case's inbox, so that the next one opens on the new message alone.
        frame.closeAll();
    }
}

// Send to User in the word processor sends the stored letter with the message;
// a cancelled message links nothing.
TEST_F(UserMessagesTest, TheWordProcessorSendsItsNoteWithTheMessage)
{
    const int id = storeNote(12, 4, QStringLiteral("Stored letter"), packageOf(QStringLiteral("<p>Hi</p>")));
    ScriptedOwner owner;
    NOTESINFO note;
    note.ID = id;
    note.TableID = 12;
    // The content is not in the note, so the letter is loaded from its row by ID.
    note.dataLength = -1;
    ASSERT_EQ(0, module.get(ht::notes::kNotesData)(&owner, &note, &session, 0));
    auto* view = dynamic_cast<CNotesFormView*>(frame.views.back().data());
    ASSERT_NE(nullptr, view);

    // Work that does nothing leaves the dialog open, and inCompose then cancels it.
    inCompose([](CSendMessageDlg&) {});
    view->OnCommand(CNotesFormView::kSendToUser);
    EXPECT_EQ("0", value("SELECT COUNT(*) FROM messages_notes"));

    sendFromCompose(QStringLiteral("clerk"), QStringLiteral("Letter"), QStringLiteral("See attached"));
    view->OnCommand(CNotesFormView::kSendToUser);
    // The link joins the ID of the message just sent to that of the stored letter. As the only
    // row, it also shows that the cancelled attempt left nothing behind.
    EXPECT_EQ((std::vector<QStringList>{{value("SELECT ID FROM messages WHERE subject = 'Letter'"),
                                         QString::number(id)}}),
              rows("SELECT message_id, note_id FROM messages_notes"));
}
