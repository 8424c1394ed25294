#pragma once
// The export of the Update module that the upgrade wizard hands over to.

#include "core/modules/module_export.h"

class DBPERM;

namespace ht::update {

// Brings the database's data up to date after the upgrade; the second argument is 0.
using UpdateAllFn = int (*)(DBPERM* session, int flags);
inline constexpr ModuleExport<UpdateAllFn> kUpdateAll{"UpdateAll"};

}  // namespace ht::update
