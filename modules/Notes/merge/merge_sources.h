#pragma once
// The merge values of a mail-merge letter: one source for a tenant, named by
// the unit the tenant lives in, and one for an owner. Each value is written
// under its field name, replacing what the map held.

#include "controls/documents/merge_data_source.h"

class DBPERM;

namespace notes {

// 1 when the unit has a tenancy with a primary occupant and the map was
// filled; 0, with the map untouched, otherwise.
int FillTenantMergeFields(DBPERM* session, ht::FieldMap& fields, int unitId);

// 1 when an active owner with that id exists and the map was filled; 0, with
// the map untouched, otherwise.
int FillOwnerMergeFields(DBPERM* session, ht::FieldMap& fields, int ownerId);

}  // namespace notes
