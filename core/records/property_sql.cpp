/*
 * Builds a table-qualified select list: ID leads, then the read columns in their bound order, so
 * columns without fromRow, such as expressions, stay out.
 */
#include "core/records/property_sql.h"

#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

namespace ht {

SqlFragment qualifiedSelectList(const RecordColumns& columns, const SqlFragment& table)
{
    std::vector<SqlFragment> names{sql("?.?", table, sqlIdentifier(QStringLiteral("ID")))};
    for (const RecordColumn& c : columns.columns())
        if (c.read())
            names.push_back(sql("?.?", table, sqlIdentifier(c.name)));
    return joined(names, ", ");
}

}  // namespace ht
