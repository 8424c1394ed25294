/*
 * Exercises message against a messages table refilled with four rows for each test. The tests
 * cover listing by recipient in order of sending, saving a new message, changing the stored unread
 * mark, and the state of a new or reset object. A recipient name with a quote, a backslash and an
 * accented letter runs through both reading and writing, to show that it survives as plain data.
 */
#include "core/people/user_message.h"
#include "core/tests/people_lists.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// Its own row by ID: the list is not narrowed to it.
class MESSAGE_BY_ID : public message {
    HT_RECORD(MESSAGE_BY_ID, "messages")
protected:
    ht::SqlFragment GetRestrictionsString() override { return whereId(); }
};

HT_IMPLEMENT_RECORD(MESSAGE_BY_ID, message)

const QString kMessageHostileUser = QStringLiteral("O'Neil \\' é");

class UserMessageTest : public SessionTest {
protected:
    // Sending order is IDs 2, 3, 1, 4, which matches neither the IDs nor the alphabetical order of
    // the subjects, so only a sort by date gives first, second, third, fourth.
    void SetUp() override
    {
        SessionTest::SetUp();
        db().exec(QStringLiteral("DELETE FROM messages"));
        db().exec(QStringLiteral("INSERT INTO messages (ID, username, subject, sent, unread) VALUES "
                                 "(1, 'bob', 'third', '2024-03-01 10:00:00', 1), "
                                 "(2, 'amy', 'first', '2024-01-01 10:00:00', 1), "
                                 "(3, 'bob', 'second', '2024-02-01 10:00:00', 1), "
                                 "(4, ")
                  + ht::sqlText(kMessageHostileUser).toString()
                  + QStringLiteral(", 'fourth', '2024-04-01 10:00:00', 1)"));
    }
};

QString messageSubjectOf(message& m) { return m.subject; }

TEST_F(UserMessageTest, ListsOneUsersMessagesOldestFirst)
{
    // An empty user lists everyone's messages. The last name must match nobody: pasted unescaped
    // into the select, its OR would be true for every row.
    const struct {
        QString user;
        QStringList expected;
    } cases[] = {
        {{}, {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"), QStringLiteral("fourth")}},
        {QStringLiteral("bob"), {QStringLiteral("second"), QStringLiteral("third")}},
        {kMessageHostileUser, {QStringLiteral("fourth")}},
        {QStringLiteral("x' OR '1'='1"), {}},
    };
    for (const auto& c : cases) {
        message prototype;
        prototype.username = c.user;
        EXPECT_EQ(c.expected, ht::test::listed(session, prototype, messageSubjectOf)) << c.user.toStdString();
    }
}

// The list's select names no recipient: a listed message carries none, while
// a save still writes the one set.
TEST_F(UserMessageTest, ListedMessagesCarryNoRecipient)
{
    message prototype;
    prototype.username = QStringLiteral("bob");
    // Two of the rows are bob's, hence two empty names; the prototype's own username must not show
    // up in them.
    EXPECT_EQ((QStringList{QString(), QString()}),
              ht::test::listed(session, prototype, [](message& m) { return m.username; }));

    message sent;
    sent.SetDB(&session);
    sent.PutID(-1);
    sent.username = kMessageHostileUser;
    sent.subject = QStringLiteral("fifth");
    ASSERT_TRUE(sent.WriteData());
    EXPECT_EQ(kMessageHostileUser, db().value(QStringLiteral("SELECT username FROM messages WHERE subject = 'fifth'")));
}

TEST_F(UserMessageTest, SetUnreadMarksTheStoredMessageOnly)
{
    message m;
    EXPECT_FALSE(m.SetUnread(false)) << "no session";
    m.SetDB(&session);
    // The message has a session now but still its initial ID 0, which no row has.
    EXPECT_FALSE(m.SetUnread(false)) << "no row";
    m.PutID(3);
    m.unread = true;
    EXPECT_TRUE(m.SetUnread(false));
    // The call changes the row and not the object, so a caller that goes on using the object has
    // to set the field itself.
    EXPECT_TRUE(m.unread);
    // Joined in ID order, the third mark belongs to message 3; the other three staying 1 shows
    // that no other row was touched.
    EXPECT_EQ(QStringLiteral("1|1|0|1"),
              db().value(QStringLiteral("SELECT GROUP_CONCAT(unread ORDER BY ID SEPARATOR '|') FROM messages")));
}

TEST_F(UserMessageTest, StartsUnsentAsOfNowAndResetsToThat)
{
    const COleDateTime before = COleDateTime::GetCurrentTime();
    message m;
    EXPECT_EQ(0, m.ID);
    EXPECT_FALSE(m.unread);
    EXPECT_TRUE(m.sent >= before && m.sent <= COleDateTime::GetCurrentTime());
    m.subject = QStringLiteral("x");
    m.sent = COleDateTime(2001, 1, 1, 0, 0, 0);
    m.restrictions[QStringLiteral("a")] = QStringLiteral("b");
    m.SetDB(&session);
    m.flag1 = true;
    m.flag2 = true;
    m.reset();
    EXPECT_TRUE(m.subject.isEmpty());
    // A lower bound is enough here, since the date from 2001 set above would fail it.
    EXPECT_TRUE(m.sent >= before);
    EXPECT_TRUE(m.restrictions.empty());
    // A reset message is a fresh one: it has no session until it is given one.
    EXPECT_EQ(m.db, nullptr);
    EXPECT_FALSE(m.flag1);
    EXPECT_FALSE(m.flag2);
    // Row 3 exists, so the refusal that follows comes from the lost session and not from a missing
    // row.
    m.PutID(3);
    EXPECT_FALSE(m.SetUnread(false));
}

TEST_F(UserMessageTest, WritesItsColumns)
{
    MESSAGE_BY_ID prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

}  // namespace
