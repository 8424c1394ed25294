#pragma once
// The exports of the buildings module (Castova.so), with the types they are
// called through.

#include "core/modules/module_export.h"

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

// Rights of the session's rights array that this module reads.
enum Right {
    kRightProperties = 2,      // the properties entry and the property editor
    kRightUnitsOnly = 5,       // the charges and unit-features commands
    kRightUnitDetails = 15,    // the unit details entry
    kRightPropertySetup = 16,  // the unit features and charges entries; adding a property
    kRightChangeProperty = 19,
    kRightDeleteProperty = 22,
    kRightSecurityDeposits = 38,
};

// The module's commands on the ribbon and in the command map, numbered from
// `nextId`; returns the next free id.
using GetMenuItemsFn = int (*)(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands, int nextId);
inline constexpr ht::ModuleExport<GetMenuItemsFn> kGetMenuItems{"HT_GetMenuItems"};

// The view classes: unit features, charge types, unit details.
using GetMenuViewsFn = std::vector<const ViewClass*> (*)();
inline constexpr ht::ModuleExport<GetMenuViewsFn> kGetMenuViews{"HT_GetMenuViews"};

// The property editor, hosted by the frame; `buildingId` 0 for a new property.
using BuildingWizardFn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId);
inline constexpr ht::ModuleExport<BuildingWizardFn> kBuildingWizard{"BuildingWizard"};

// The security-deposit types, modal over `parent`.
using SecurityDepositFn = void (*)(DBPERM* session, QWidget* parent);
inline constexpr ht::ModuleExport<SecurityDepositFn> kSecurityDeposit{"SecurityDeposit"};

// Check their right only: their screens are views that the ribbon opens.
using RightOnlyFn = void (*)(DBPERM* session);
inline constexpr ht::ModuleExport<RightOnlyFn> kEditCharges{"EditCharges"};
inline constexpr ht::ModuleExport<RightOnlyFn> kUnitFeatures{"UnitFeatures"};

// Whether the session grants right `right`.
bool hasRight(const DBPERM* session, int right);

}  // namespace castova
