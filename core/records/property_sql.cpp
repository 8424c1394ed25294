#include "core/records/property_sql.h"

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

}  // namespace ht
