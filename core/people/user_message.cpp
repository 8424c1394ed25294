#include "core/people/user_message.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

HT_IMPLEMENT_RECORD(message, CDBItem)

const ht::RecordColumns& message::Columns() const
{
    static const ht::RecordColumns columns = ht::ColumnsOf<message>()
                                                 .text("username", &message::username)
                                                 .text("messagetext", &message::messagetext)
                                                 .dateTime("sent", &message::sent)
                                                 .number("unread", &message::unread)
                                                 .text("subject", &message::subject)
                                                 .text("user_from", &message::user_from);
    return columns;
}

void message::reset()
{
    CDBItem::reset();
    sent = COleDateTime::GetCurrentTime();
    restrictions.clear();
}

bool message::SetUnread(bool unreadNow)
{
    if (!db || ID <= 0)
        return false;
    db->PerformQuery(ht::sql("UPDATE messages SET unread = ? WHERE ID = ?", unreadNow, ID), nullptr, 1);
    return true;
}

QString message::GetSelectString() { return CDBItem::GetSelectString() + QStringLiteral(" ORDER BY messages.sent"); }

QString message::GetRestrictionsString()
{
    QString where;
    AppendCondition(where, !username.isEmpty(), ht::trustedSql("username = ") + ht::sqlText(username));
    return where;
}
