#pragma once
// The link tables that bind a parking spot or a locker to the properties it
// serves: every save replaces all of a record's links.

#include "core/property/building.h"
#include "core/records/sql_fragment.h"

#include <vector>

namespace ht {

class TransactionScope;

struct PropertyLinkTable {
    SqlFragment table;           // the link table's name
    SqlFragment buildingColumn;  // its column of the property
    SqlFragment recordColumn;    // its column of the parking spot or locker
    bool eachPropertyOnce;       // a property named twice gives one link
};

// In `scope`: the links of record `id` removed (unless it was just inserted)
// and one (property, id) row written per element of `buildings`. False when a
// statement failed.
bool rewritePropertyLinks(TransactionScope& scope, const PropertyLinkTable& table, int id, bool isNew,
                          const std::vector<BUILDING>& buildings);

}  // namespace ht
