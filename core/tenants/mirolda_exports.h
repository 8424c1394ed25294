#pragma once
// The exports of the tenant module, Mirolda, that other modules and the
// controls call by name, so that none of them links the module.

#include "core/modules/module_export.h"

class DBPERM;
class PEOPLEINFO;
class QWidget;

// Lets the user pick a pending applicant and puts that person into `result` (id 0 when none).
using PendingTenantsFn = void (*)(PEOPLEINFO* result, DBPERM* session, QWidget* parent, int, int);

// The tenant editors, each opened in `frame` on a property and a record of it.
using TenantEditorFn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace ht::mirolda {
inline constexpr char kModule[] = "Mirolda";
inline constexpr ModuleExport<PendingTenantsFn> kPendingTenants{"PendingTenants"};
// The current tenancy of a unit: the property and the unit's id.
inline constexpr ModuleExport<TenantEditorFn> kEditTenant{"EditTenant"};
// A former tenancy: the property and the tenancy's id.
inline constexpr ModuleExport<TenantEditorFn> kPrevTenant{"PrevTenant"};
// A tenancy still to begin: the property and the tenancy's id.
inline constexpr ModuleExport<TenantEditorFn> kEditFutureTenant{"EditFutureTenant"};
}  // namespace ht::mirolda
