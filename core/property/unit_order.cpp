#include "core/property/unit_order.h"

#include "core/db/dbperm.h"

namespace ht {

const std::array<SqlFragment, 3>& unitOrders()
{
    static const std::array<SqlFragment, 3> orders = {
        trustedSql("Apts.Name REGEXP '^[a-zA-Z]', Apts.Name REGEXP '[bB]$' DESC, (Apts.Name+0), Apts.Name ASC"),
        trustedSql("Apts.Name REGEXP '^[a-zA-Z]', (Apts.Name+0), Apts.Name ASC"),
        trustedSql("Apts.Name NOT REGEXP '^[a-zA-Z]', (Apts.Name+0), Apts.Name ASC"),
    };
    return orders;
}

SqlFragment unitOrder(const DBPERM* session)
{
    const QString setting = session ? session->options.value(QStringLiteral("unit_order")) : QString();
    for (const SqlFragment& order : unitOrders())
        if (order.toString() == setting)
            return order;
    return unitOrders()[0];
}

}  // namespace ht
