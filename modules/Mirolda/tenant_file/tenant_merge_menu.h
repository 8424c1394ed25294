#pragma once
// The letters' merge fields of the tenant file: the property, its manager and
// super, the unit, the primary tenant, the custom fields of the unit and of
// its property, and the security deposits. Every field goes into the
// requester's map under its name and under "MENU_" + the command id of the
// item that inserts it; the pages of the file add their own fields to the
// "unit" and "tenant" groups.

#include "controls/documents/merge_data_source.h"

#include <vector>

class CTenantPage;
class DBPERM;
class QMenu;

namespace mirolda {

// Appends "Property Data", "&Unit Data", "&Primary Tenant Data" and the custom
// fields' popups to `menu` (none: the map alone), asking each of `pages` (null
// ones skipped) for its fields. 0, with nothing added, when the unit cannot be read.
int tenantMergeMenu(DBPERM* session, int tenant, int unit, const std::vector<CTenantPage*>& pages,
                    ht::FieldMap& values, QMenu* menu);

}  // namespace mirolda
