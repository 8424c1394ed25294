#pragma once
// The exports of the buildings module (Castova.so), with the types they are
// called through.

#include "core/modules/module_export.h"

#include <QString>

#include <map>
#include <vector>

class DBPERM;
class QWidget;
struct ViewClass;
namespace ht {
class RibbonBar;
}
class EXPORTMENU;

namespace castova {

// The module's commands on the ribbon and in the command map, numbered from
// `nextId`; returns the next free id.
using GetMenuItemsFn = int (*)(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands, int nextId);
inline constexpr ht::ModuleExport<GetMenuItemsFn> kGetMenuItems{"HT_GetMenuItems"};

// The view classes: unit features, charge types, find, set-up checklist, unit details.
using GetMenuViewsFn = std::vector<const ViewClass*> (*)();
inline constexpr ht::ModuleExport<GetMenuViewsFn> kGetMenuViews{"HT_GetMenuViews"};

// The property editor, hosted by the frame; `buildingId` 0 for a new property.
using BuildingWizardFn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId);
inline constexpr ht::ModuleExport<BuildingWizardFn> kBuildingWizard{"BuildingWizard"};

// The security-deposit types, modal over `parent`.
using SecurityDepositFn = void (*)(DBPERM* session, QWidget* parent);
inline constexpr ht::ModuleExport<SecurityDepositFn> kSecurityDeposit{"SecurityDeposit"};

// The unit editor on property `buildingId`, on its information page for unit
// `unitId` (above 0) or else its selection page, hosted by the main frame.
// AptInfo is the same command.
using UnitEditorFn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int unitId);
inline constexpr ht::ModuleExport<UnitEditorFn> kAptWizard{"AptWizard"};
inline constexpr ht::ModuleExport<UnitEditorFn> kAptInfo{"AptInfo"};

// The property groups, modal over `parent`.
inline constexpr ht::ModuleExport<SecurityDepositFn> kBuildingGroup{"BuildingGroup"};

// Opens a find view searching `text` (the ribbon's search box).
using FindFcnFn = void (*)(DBPERM* session, QWidget* frame, QString text);
inline constexpr ht::ModuleExport<FindFcnFn> kFindFcn{"FindFcn"};
// The vacancy list and the locker editor over `parent`, on property `buildingId`
// (call form 0: the record is not used).
using PropertyDialogFn = void (*)(DBPERM* session, QWidget* parent, int buildingId, int recordId);
inline constexpr ht::ModuleExport<PropertyDialogFn> kVacancyList{"VacancyList"};
inline constexpr ht::ModuleExport<PropertyDialogFn> kLockers{"Lockers"};
// Checks its right only: the parking spots are a view that the ribbon opens.
inline constexpr ht::ModuleExport<PropertyDialogFn> kParkingWizard{"ParkingWizard"};

// Check their right only: their screens are views that the ribbon opens.
using RightOnlyFn = void (*)(DBPERM* session);
inline constexpr ht::ModuleExport<RightOnlyFn> kEditCharges{"EditCharges"};
inline constexpr ht::ModuleExport<RightOnlyFn> kUnitFeatures{"UnitFeatures"};

// Whether the session grants right `right`.
bool hasRight(const DBPERM* session, int right);

}  // namespace castova
