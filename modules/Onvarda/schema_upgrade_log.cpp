/*
 * Keeps one row per upgrade script in a database table, together with a copy of those rows in
 * memory. load() has to succeed first: it makes the table where needed and fills the copy, which
 * entry() then answers from without a query. Both record calls end in write(), which changes the
 * table first and the copy only once the server has accepted the row, so a refused write leaves
 * the copy as it was.
 */
#include "modules/Onvarda/schema_upgrade_log.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

namespace ht::onvarda {
namespace {

// The primary key on script is what write() relies on to replace a script's row; without it each
// record would add another row.
const SqlFragment kCreate = sql("CREATE TABLE IF NOT EXISTS schema_upgrade_log ("
                                "script varchar(10) NOT NULL PRIMARY KEY, "
                                "version varchar(10) NOT NULL DEFAULT '', "
                                "statements_done int NOT NULL DEFAULT 0, "
                                "finished tinyint NOT NULL DEFAULT 0, "
                                "finished_at datetime DEFAULT NULL, "
                                "variables mediumtext DEFAULT NULL"
                                ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
// A log made before it kept the variables.
const SqlFragment kAddVariables =
    sql("ALTER TABLE schema_upgrade_log ADD COLUMN IF NOT EXISTS variables mediumtext DEFAULT NULL");

}  // namespace

bool SchemaUpgradeLog::load()
{
    // Emptied before the first query, so after a failed load entry() finds nothing even for
    // scripts that have finished. A caller must stop on false instead of taking every step as new.
    m_entries.clear();
    m_session.PerformQuickQuery(kCreate);
    if (m_session.LastError() != 0)
        return false;
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so the column needs a
    // statement of its own; on a table just made it changes nothing.
    m_session.PerformQuickQuery(kAddVariables);
    if (m_session.LastError() != 0)
        return false;
    const SqlFragment select = sql("SELECT script, statements_done, finished, variables FROM schema_upgrade_log");
    m_session.PerformQuickQuery(select);
    if (m_session.LastError() != 0)
        return false;
    CResultSet rows = m_session.GetResult(select);
    // NULL variables stay apart from an empty text: the first means that nothing was kept, the
    // second that there were no variables to keep.
    while (CRow row = rows.GetNextRow())
        m_entries.insert(row(0).str(),
                         Entry{row(1).intVal(), row(2).intVal() != 0,
                               row.IsNull(3) ? std::nullopt : std::optional(row(3).str())});
    return true;
}

std::optional<SchemaUpgradeLog::Entry> SchemaUpgradeLog::entry(const QString& script) const
{
    const auto found = m_entries.constFind(script);
    if (found == m_entries.cend())
        return std::nullopt;
    return *found;
}

bool SchemaUpgradeLog::recordProgress(const QString& script, const QString& version, int statementsDone,
                                      const QString& variables)
{
    return write(script, version, statementsDone, false, variables);
}

bool SchemaUpgradeLog::recordFinished(const QString& script, const QString& version, int statementsDone,
                                      const QString& variables)
{
    return write(script, version, statementsDone, true, variables);
}

bool SchemaUpgradeLog::write(const QString& script, const QString& version, int statementsDone, bool finished,
                             const QString& variables)
{
    // A finished script is stamped with the moment it finished.
    const SqlFragment finishedAt = finished ? trustedSql("NOW()") : trustedSql("NULL");
    // The values replace the old row's and are not added to them, so statementsDone is the
    // script's total so far. Recording progress for a finished script would mark it unfinished
    // again and clear its finishing time.
    m_session.PerformQuickQuery(sql("INSERT INTO schema_upgrade_log (script, version, statements_done, finished, "
                                    "finished_at, variables) VALUES (?, ?, ?, ?, ?, ?) ON DUPLICATE KEY "
                                    "UPDATE version=VALUES(version), statements_done=VALUES(statements_done), "
                                    "finished=VALUES(finished), finished_at=VALUES(finished_at), "
                                    "variables=VALUES(variables)",
                                    script, version, statementsDone, finished, finishedAt, variables));
    if (m_session.LastError() != 0)
        return false;
    m_entries.insert(script, Entry{statementsDone, finished, variables});
    return true;
}

}  // namespace ht::onvarda
