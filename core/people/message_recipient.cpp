#include "core/people/message_recipient.h"

#include "core/db/dbperm.h"
#include "core/db/row.h"
#include "core/records/sql_statement.h"

namespace ht {

bool isMessageRecipient(DBPERM& db, const QString& userName)
{
    if (userName.trimmed().isEmpty())
        return false;
    // Asked of the catalogue rather than by a failing query: a failed
    // statement would fail a transaction the caller may have open.
    CResultSet merged = db.MakeResultSet(
        ht::sql("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND "
                "table_name = 'merged_users'"));
    const CRow found = merged.GetNextRow();
    const bool hasMerged = !found.IsEmpty() && found(0).intVal() > 0;
    CResultSet users = db.MakeResultSet(hasMerged ? ht::sql("SELECT ID FROM merged_users WHERE username = ?", userName)
                                                  : ht::sql("SELECT ID FROM users WHERE username = ?", userName));
    return users.GetRowCount() > 0;
}

}  // namespace ht
