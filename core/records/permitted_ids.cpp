#include "core/records/permitted_ids.h"

#include "core/db/dbperm.h"
#include "core/records/sql_values.h"

namespace ht {

SqlFragment permittedIds(const LISTACCESS& access)
{
    SqlFragment list;
    for (const QString& id : access.ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const long long number = id.trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        if (!list.isEmpty())
            list += trustedSql(", ");
        list += sqlNumber(number);
    }
    return list.isEmpty() ? sqlNumber(-1) : list;
}

}  // namespace ht
