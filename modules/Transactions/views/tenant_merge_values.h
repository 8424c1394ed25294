#pragma once
// The merge values of a late-payment letter for one current tenant: the
// property and its manager, the unit, the primary occupant and the other
// occupants, charges and balance, lease dates, parking, the web login, the
// property's signature picture, the increase month, the latest payment, the
// superintendent, the custom fields and the security deposits.

#include "controls/documents/merge_data_source.h"

class DBPERM;

namespace transactions {

// Fills `fields` for `tenant`; false, with nothing written, when the tenant is
// not the current tenant of a unit in use or has no primary occupant.
bool tenantMergeValues(DBPERM& session, int tenant, ht::FieldMap& fields);

}  // namespace transactions
