#include "core/property/unit_order.h"

#include "core/db/dbperm.h"

namespace ht {

SqlFragment unitOrder(const DBPERM* session)
{
    const SqlFragment orders[] = {
        trustedSql("Apts.Name REGEXP '^[a-zA-Z]', Apts.Name REGEXP '[bB]$' DESC, (Apts.Name+0), Apts.Name ASC"),
        trustedSql("Apts.Name REGEXP '^[a-zA-Z]', (Apts.Name+0), Apts.Name ASC"),
        trustedSql("Apts.Name NOT REGEXP '^[a-zA-Z]', (Apts.Name+0), Apts.Name ASC"),
    };
    const QString setting = session ? session->options.value(QStringLiteral("unit_order")) : QString();
    for (const SqlFragment& order : orders)
        if (order.toString() == setting)
            return order;
    return orders[0];
}

}  // namespace ht
