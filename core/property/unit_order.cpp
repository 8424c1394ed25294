/*
 * Turns the session's "unit_order" text into an index and returns the ORDER BY list at that index,
 * written for Apts.Name or for a column alias. The setting is only compared, never copied into a
 * statement. One index serves all three arrays, so an order added, moved or changed in one needs
 * the same edit in the others.
 */
#include "core/property/unit_order.h"

#include "core/db/dbperm.h"

namespace ht {

const std::array<SqlFragment, 3>& unitOrders()
{
    // Adding 0 compares names by their leading number, so 2 comes before 10; the plain name then
    // settles ties such as 2A and 2C. In the first order 12B precedes 3A, because the ending is
    // compared before the number.
    static const std::array<SqlFragment, 3> orders = {
        trustedSql("Apts.Name REGEXP '^[a-zA-Z]', Apts.Name REGEXP '[bB]$' DESC, (Apts.Name+0), Apts.Name ASC"),
        trustedSql("Apts.Name REGEXP '^[a-zA-Z]', (Apts.Name+0), Apts.Name ASC"),
        trustedSql("Apts.Name NOT REGEXP '^[a-zA-Z]', (Apts.Name+0), Apts.Name ASC"),
    };
    return orders;
}

namespace {

// Which of the three orders the setting names; the first when it names none.
std::size_t chosenOrder(const DBPERM* session)
{
    const QString setting = session ? session->options.value(QStringLiteral("unit_order")) : QString();
    // The match is exact: a stored text differing by one space falls through to index 0, as does a
    // null session.
    for (std::size_t i = 0; i < unitOrders().size(); ++i)
        if (unitOrders()[i].toString() == setting)
            return i;
    return 0;
}

}  // namespace

SqlFragment unitOrder(const DBPERM* session) { return unitOrders()[chosenOrder(session)]; }

SqlFragment unitOrder(const DBPERM* session, UnitNameAlias alias)
{
    // The same three orders as unitOrders(), one for one.
    static const std::array<SqlFragment, 3> byAptName = {
        trustedSql("AptName REGEXP '^[a-zA-Z]', AptName REGEXP '[bB]$' DESC, (AptName+0), AptName ASC"),
        trustedSql("AptName REGEXP '^[a-zA-Z]', (AptName+0), AptName ASC"),
        trustedSql("AptName NOT REGEXP '^[a-zA-Z]', (AptName+0), AptName ASC"),
    };
    static const std::array<SqlFragment, 3> byUnit = {
        trustedSql("unit REGEXP '^[a-zA-Z]', unit REGEXP '[bB]$' DESC, (unit+0), unit ASC"),
        trustedSql("unit REGEXP '^[a-zA-Z]', (unit+0), unit ASC"),
        trustedSql("unit NOT REGEXP '^[a-zA-Z]', (unit+0), unit ASC"),
    };
    return (alias == UnitNameAlias::AptName ? byAptName : byUnit)[chosenOrder(session)];
}

}  // namespace ht
