// Statements the compiler must refuse: the tests compile this file once per
// HT_CASE and read the compiler's reason. Case 0 is right and must compile.
#include "core/records/sql_statement.h"

ht::SqlFragment statement([[maybe_unused]] const QString& name, [[maybe_unused]] int id)
{
#if HT_CASE == 0
    return ht::sql("UPDATE TenantInfo SET Balance = Balance + ?, Note = 'it''s ?' WHERE ID = ?", ht::money(1.5), id);
#elif HT_CASE == 1  // a value short
    return ht::sql("UPDATE TenantInfo SET Balance = Balance + ? WHERE ID = ?", ht::money(1.5));
#elif HT_CASE == 2  // a value too many
    return ht::sql("UPDATE TenantInfo SET Balance = 0 WHERE ID = ?", id, id);
#elif HT_CASE == 3  // a ? inside quoted text is no place for a value
    return ht::sql("SELECT ID FROM TenantInfo WHERE Name = '?'", name);
#elif HT_CASE == 4  // an escaped quote does not end the quoted text
    return ht::sql("SELECT ID FROM TenantInfo WHERE Name = 'it\\'s ?' AND ID = ?", name, id);
#elif HT_CASE == 5  // a quote left open for the next piece
    return ht::sql("SELECT ID FROM TenantInfo WHERE Name = '") + ht::sqlText(name);
#elif HT_CASE == 6  // a double says how it is written
    return ht::sql("UPDATE TenantInfo SET Balance = ? WHERE ID = ?", 1.5, id);
#elif HT_CASE == 7  // a date says whether it is a day or a moment
    return ht::sql("UPDATE TenantInfo SET MoveOut = ? WHERE ID = ?", COleDateTime(2024, 1, 1, 0, 0, 0), id);
#elif HT_CASE == 8  // text made at run time is no statement
    const QByteArray text = "SELECT ID FROM TenantInfo WHERE ID = " + QByteArray::number(id);
    return ht::sql(text.constData());
#endif
}
