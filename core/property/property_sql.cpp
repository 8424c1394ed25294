#include "core/property/property_sql.h"

#include "core/db/dbperm.h"
#include "core/records/sql_values.h"

#include <QStringList>

namespace ht {

QString qualifiedSelectList(const RecordColumns& columns, const QString& table)
{
    const QString prefix = table + QStringLiteral(".`");
    QStringList names{prefix + QStringLiteral("ID`")};
    for (const RecordColumn& c : columns.columns())
        if (c.read())
            names << prefix + c.name + QLatin1Char('`');
    return names.join(QStringLiteral(", "));
}

SqlFragment permittedIds(const LISTACCESS& access)
{
    // The session keeps the ids as the server gave them; each becomes a number
    // of its own here, so the list is never spliced in as text.
    SqlFragment list;
    for (const QString& id : access.ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!list.isEmpty())
            list += trustedSql(", ");
        list += sqlNumber(id.trimmed().toLongLong());
    }
    return list.isEmpty() ? sqlNumber(-1) : list;
}

}  // namespace ht
