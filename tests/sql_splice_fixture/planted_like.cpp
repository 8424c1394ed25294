// A planted splice: a LIKE pattern's quote opened with more text after it, for
// the next piece of the concatenation. check-sql-splices must fail on this file.
#include "core/db/dbperm.h"

void findNotes(DBPERM& session, const QString& text)
{
    const QString sql = QStringLiteral("SELECT ID FROM notes WHERE description LIKE '%") + text + QStringLiteral("%'");
    session.PerformQuery(sql, nullptr, 1);
}
