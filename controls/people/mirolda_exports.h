#pragma once
// The tenant module's export that the occupants list calls by name.

#include "core/modules/module_export.h"

class DBPERM;
class PEOPLEINFO;
class QWidget;

// Lets the user pick a pending applicant and puts that person into `result` (id 0 when none).
using PendingTenantsFn = void (*)(PEOPLEINFO* result, DBPERM* session, QWidget* parent, int, int);

namespace ht::mirolda {
inline constexpr char kModule[] = "Mirolda";
inline constexpr ModuleExport<PendingTenantsFn> kPendingTenants{"PendingTenants"};
}  // namespace ht::mirolda
