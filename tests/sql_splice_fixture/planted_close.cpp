// A planted splice: a piece that begins by closing a quote the piece before it
// opened. check-sql-splices must fail on this file.
#include "core/db/dbperm.h"

void findNotes(DBPERM& session, const QString& pattern, int kind)
{
    const QString sql = QStringLiteral("SELECT ID FROM notes WHERE description LIKE ") + pattern
        + QStringLiteral("%') AND id IN (SELECT note_id FROM links WHERE kind = ") + QString::number(kind)
        + QStringLiteral(")");
    session.PerformQuery(sql, nullptr, 1);
}
