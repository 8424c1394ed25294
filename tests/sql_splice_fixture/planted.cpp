// A planted splice: check-sql-splices must fail on this folder.
#include "core/db/dbperm.h"
#include "core/text/string_printf.h"

void loadTenant(DBPERM& session, QString name)
{
    DBPERM::EscapeString(name);
    QString sql;
    StringPrintf(sql, QStringLiteral("SELECT ID FROM tenants WHERE Name = '%s'"), name);
    session.PerformQuery(sql, nullptr, 1);
}
