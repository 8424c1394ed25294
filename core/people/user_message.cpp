/*
 * Maps a message between users onto its table row and lists messages by recipient. The member
 * username is the list's filter and is also written on save, but reading a row overwrites it, so a
 * record that has been loaded no longer selects by its old recipient.
 */
#include "core/people/user_message.h"

#include "core/db/dbperm.h"
#include "core/db/row.h"
#include "core/records/sql_statement.h"

HT_IMPLEMENT_RECORD(message, CDBItem)

const ht::RecordColumns& message::Columns() const
{
    static const ht::RecordColumns columns = ht::ColumnsOf<message>()
                                                 .text("username", &message::username)
                                                 .writeOnly()
                                                 .text("messagetext", &message::messagetext)
                                                 .dateTime("sent", &message::sent)
                                                 .number("unread", &message::unread)
                                                 .text("subject", &message::subject)
                                                 .text("user_from", &message::user_from);
    return columns;
}

void message::reset()
{
    // Becomes what a freshly made message is: no session and no flags either.
    CDBItem::reset();
    sent = COleDateTime::GetCurrentTime();
    restrictions.clear();
    db = nullptr;
    flag1 = false;
    flag2 = false;
}

bool message::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    // The list's select leaves the recipient out: a listed message has none.
    username = row("username").str();
    return true;
}

bool message::SetUnread(bool unreadNow)
{
    // Both checks come first because the update needs a session to run on and a positive ID to
    // find its row.
    if (!db || ID <= 0)
        return false;
    db->PerformQuery(ht::sql("UPDATE messages SET unread = ? WHERE ID = ?", unreadNow, ID), nullptr, 1);
    return true;
}

// The sort is appended behind the base's complete select, conditions included.
ht::SqlFragment message::GetSelectString() { return ht::sql("? ORDER BY messages.sent", CDBItem::GetSelectString()); }

ht::SqlFragment message::GetRestrictionsString()
{
    ht::SqlFragment where;
    // An empty recipient adds no condition, so the list then covers the messages of every user.
    AppendCondition(where, !username.isEmpty(), ht::sql("username = ?", username));
    return where;
}
