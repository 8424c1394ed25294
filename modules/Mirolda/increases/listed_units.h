#pragma once
// The part of a tenant list's condition that keeps it to the units and
// properties the user may see.

#include <QString>

class DBPERM;

namespace mirolda {

// " AND (Apts.ID IN (...) OR Apts.BuildingID IN (...)) " with the session's
// permitted units and properties; empty when every property is allowed.
QString listedUnitsCondition(const DBPERM& session);

}  // namespace mirolda
