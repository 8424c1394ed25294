/*
 * Asks the server for its packet limit and measures a statement in bytes, the same unit, for
 * comparing the two.
 */
#include "core/db/server_packet_limit.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/sql_statement.h"

namespace ht {

qint64 serverPacketLimit(DBPERM& session)
{
    const SqlFragment sql = ht::sql("SELECT @@max_allowed_packet");
    session.PerformQuickQuery(sql);
    if (session.LastError() != 0)
        return 0;
    CResultSet result = session.GetResult(sql);
    CRow row = result ? result.GetNextRow() : CRow();
    return row ? qMax<qint64>(0, row(0).str().toLongLong()) : 0;
}

// Counted in UTF-8: "SELECT 'é'" has 10 characters but 11 bytes, which gives 12.
qint64 statementPacketSize(const QString& statement) { return qint64(statement.toUtf8().size()) + 1; }

}  // namespace ht
