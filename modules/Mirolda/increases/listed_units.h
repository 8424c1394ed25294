#pragma once
// The part of a tenant list's condition that keeps it to the units and
// properties the user may see.

#include "core/records/sql_fragment.h"

class DBPERM;

namespace mirolda {

// " AND (Apts.ID IN (...) OR Apts.BuildingID IN (...)) " with the session's
// permitted units and properties; empty when every property is allowed.
ht::SqlFragment listedUnitsCondition(const DBPERM& session);

}  // namespace mirolda
