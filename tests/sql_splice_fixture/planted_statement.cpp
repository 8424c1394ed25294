// A planted splice through a statement's text: check-sql-splices must fail on this file.
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

void loadTenant(DBPERM& session, const QString& name, int unit)
{
    const QString sql = QString(ht::sql("SELECT ID FROM tenants WHERE Name = '%1' AND Unit = ?", unit)).arg(name);
    session.PerformQuery(sql, nullptr, 1);
}
