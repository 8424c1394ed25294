#pragma once
// The ids of a list permission as SQL, for "ID IN (...)".

#include "core/records/sql_fragment.h"

class DBPERM;
struct LISTACCESS;

namespace ht {

// Each id the session holds becomes a number of its own (an entry that is no
// number is left out), so the list is never spliced in as text; "-1", which
// matches no row, when none is left.
SqlFragment permittedIds(const LISTACCESS& access);

// "(Apts.ID IN (...) OR Apts.BuildingID IN (...))": the units the session may
// see, each by itself or by its property.
SqlFragment permittedUnitsCondition(const DBPERM& session);

}  // namespace ht
