#pragma once
// The order of every list of units: the ORDER BY text that the "unit_order"
// setting names.

#include "core/records/sql_fragment.h"

#include <array>

class DBPERM;

namespace ht {

// The "unit_order" setting when it is one of the three orders the options
// offer (letters, basement, number; letters, numbers; numbers, letters),
// else the first of them. Only these fixed texts ever reach SQL.
SqlFragment unitOrder(const DBPERM* session);
// The three orders, in the order the options offer them.
const std::array<SqlFragment, 3>& unitOrders();

// The name a query gives the unit's name column when its ORDER BY cannot say
// Apts.Name (a UNION orders by the names of its columns).
enum class UnitNameAlias { AptName, Unit };
// The setting's order written with `alias` for Apts.Name.
SqlFragment unitOrder(const DBPERM* session, UnitNameAlias alias);

}  // namespace ht
