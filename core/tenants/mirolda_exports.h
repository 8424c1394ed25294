#pragma once
// The exports of the tenant module, Mirolda, that other modules and the
// controls call by name, so that none of them links the module.

#include "core/modules/module_export.h"

#include <functional>
#include <map>
#include <vector>

class DBPERM;
class EXPORTMENU;
class PEOPLEINFO;
class QWidget;
struct ViewClass;
namespace ht {
class RibbonBar;
}

// What a pick of a pending applicant answers to; it may come at any time after
// the call, or never, so it must stay harmless once its receiver is gone.
using PendingPick = std::function<void(const PEOPLEINFO& picked)>;
// Lets the user pick a pending applicant: returns at once, and `onPick` gets
// the person when the user picks one.
using PendingTenantsFn = void (*)(const PendingPick& onPick, DBPERM* session, QWidget* parent, int, int);

// Opens "Pending Occupants"; `selectionMode` 1 picks a person for a tenancy (the last number is not read).
using PendingOccupantsFn = void (*)(DBPERM* session, QWidget* frame, int selectionMode, int);

// The tenant editors, each opened in `frame` on a property and a record of it.
using TenantEditorFn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId);

// A command run on a property (the frame's current one); the record is not read.
using PropertyCommandFn = void (*)(DBPERM* session, QWidget* parent, int buildingId, int recordId);

namespace ht::mirolda {
inline constexpr char kModule[] = "Mirolda";
inline constexpr ModuleExport<PendingTenantsFn> kPendingTenants{"PendingTenants"};
inline constexpr ModuleExport<PendingOccupantsFn> kPendingTenants2{"PendingTenants2"};
// The current tenancy of a unit: the property and the unit's id.
inline constexpr ModuleExport<TenantEditorFn> kEditTenant{"EditTenant"};
// A former tenancy: the property and the tenancy's id.
inline constexpr ModuleExport<TenantEditorFn> kPrevTenant{"PrevTenant"};
// A tenancy still to begin: the property and the tenancy's id.
inline constexpr ModuleExport<TenantEditorFn> kEditFutureTenant{"EditFutureTenant"};
// A former tenancy's unit choice: the property, and the tenancy picked next.
inline constexpr ModuleExport<TenantEditorFn> kPrevTenantUnit{"PrevTenantUnit"};
// The tenancy whose id comes in the property's place (the record is not read),
// opened as a current, former or future tenancy as it stands.
inline constexpr ModuleExport<TenantEditorFn> kViewTenant{"ViewTenant"};
// The tenant file in mode `buildingId` (0 move in, 1 current, 2 previous
// tenant) on its first page, on property `recordId`.
inline constexpr ModuleExport<TenantEditorFn> kMoveInWizard{"MoveInWizard"};
// The move-in wizard on property `buildingId`: a new tenant for one of its units.
inline constexpr ModuleExport<TenantEditorFn> kAddTenant{"AddTenant"};
// The prompt-payment discount reversal, run modally.
inline constexpr ModuleExport<PropertyCommandFn> kPromptPayment{"PromptPayment"};

// The AR deposit slips, run modally; like every ribbon command the shell calls
// with the frame's property and record, which it does not read.
inline constexpr ModuleExport<PropertyCommandFn> kARDeposit{"ARDeposit"};
// "Send Increase Notices" opens from the ribbon as a view; the export does nothing.
inline constexpr ModuleExport<PropertyCommandFn> kIncreaseForm{"IncreaseForm"};
// "Apply Increases" likewise.
inline constexpr ModuleExport<PropertyCommandFn> kRentIncrease{"RentIncrease"};

// "Tenant Bonuses" run modally on a tenancy: its property, its unit and the
// tenancy's id.
using BonusDlgFn = void (*)(DBPERM* session, QWidget* parent, int propertyId, int unitId, int tenantId);
inline constexpr ModuleExport<BonusDlgFn> kBonusDlg{"BonusDlg"};

// "Lease Expirations" on a property (the frame's current one; -1 all), run
// until the user closes it; the record is not read.
inline constexpr ModuleExport<PropertyCommandFn> kExpiredLeases{"ExpiredLeases"};
// "RGI Calculations": incomes and rents geared to them, run modally.
inline constexpr ModuleExport<PropertyCommandFn> kRGICalculations{"RGICalculations"};
// "LMR Update" opens from the ribbon as a view; the export does nothing.
// Its third argument is not read.
using LmrIncreaseFn = void (*)(DBPERM* session, QWidget* frame, int);
inline constexpr ModuleExport<LmrIncreaseFn> kLMRIncrease{"LMRIncrease"};

// The module's commands on the ribbon and in the command map, numbered from
// `nextId`; returns the next free id.
using GetMenuItemsFn = int (*)(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands, int nextId);
inline constexpr ModuleExport<GetMenuItemsFn> kGetMenuItems{"HT_GetMenuItems"};
using GetMenuViewsFn = std::vector<const ViewClass*> (*)();
inline constexpr ModuleExport<GetMenuViewsFn> kGetMenuViews{"HT_GetMenuViews"};
}  // namespace ht::mirolda
