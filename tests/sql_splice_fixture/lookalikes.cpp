// Texts that look like splices but are none: check-sql-splices must pass this file.
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/string_printf.h"

void lookalikes(DBPERM& session, const QString& name, int id)
{
    QString line;
    // A log line quotes a statement for a human; it holds no SQL keyword.
    StringPrintf(line, QStringLiteral("query '%s' started."), name);
    // Values through the helpers, numbers, identifiers and fixed texts.
    QString sql;
    StringPrintf(sql, QStringLiteral("SELECT ID FROM tenants WHERE Name = %s AND Kind = 'fixed'"), ht::sqlText(name));
    StringPrintf(sql, QStringLiteral("UPDATE `%s` SET n = %d WHERE ID = %d"), QStringLiteral("units"), 1, id);
    sql = QStringLiteral("SELECT * FROM t WHERE name LIKE 'a%%' AND id = ") + ht::sqlNumber(id);
    StringPrintf(sql, QStringLiteral("SELECT 'it\\'s', %s AS said"), ht::sqlText(name));
    line = QStringLiteral("Cannot open '") + name + QStringLiteral("' for reading");
    // Apostrophes of a message that names a command; a quoted format after a +.
    line = QStringLiteral("You cannot delete 'Mul. Paid' here: select the individual's screen and update it there.");
    sql = QStringLiteral("SELECT ") + ht::sqlIdentifier(name) + QStringLiteral(",DATE_FORMAT(d,'%Y') FROM t WHERE id = ")
        + ht::sqlNumber(id) + QStringLiteral(" AND kind IN ('x','y')");
    // Statements written as one piece, quoted text of their own included.
    sql = ht::sql("UPDATE TenantInfo SET Balance = Balance + ? WHERE ID = ?", ht::money(1.5), id);
    sql = ht::sql("SELECT ID FROM tenants WHERE Name = ? AND Kind IN ('it''s ?', 'a\\'b') AND Unit = ?", name, id);
    const char quote = '\'';
    const int big = 1'000'000;
    (void)quote;
    (void)big;
    session.PerformQuery(sql, nullptr, 1);
}
