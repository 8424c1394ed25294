/*
 * Defines the view classes that the main frame can open, each a class name with a function that
 * creates a new widget under the given parent. The constants hold no state of an opened view.
 */
#include "modules/Castova/castova_views.h"

#include "modules/Castova/building_steps.h"
#include "modules/Castova/edit_charges.h"
#include "modules/Castova/find_dlg.h"
#include "modules/Castova/parking_view.h"
#include "modules/Castova/unit_details_view.h"
#include "modules/Castova/unit_features.h"
#include "platform/view_interface.h"

namespace castova {

const ViewClass kUnitFeaturesView{"CUnitFeatures",
                                  [](QWidget* parent) -> QWidget* { return new CUnitFeatures(nullptr, parent); }};
// The session is null at creation; CEditCharges receives it later, in OnUpdate.
const ViewClass kEditChargesView{"CEditCharges",
                                 [](QWidget* parent) -> QWidget* { return new CEditCharges(nullptr, parent); }};
const ViewClass kFindView{"CFindDlg", [](QWidget* parent) -> QWidget* { return new CFindDlg(parent); }};
const ViewClass kBuildingStepsView{"CBuildingSteps",
                                   [](QWidget* parent) -> QWidget* { return new CBuildingSteps(parent); }};
const ViewClass kParkingView{"CParking", [](QWidget* parent) -> QWidget* { return new CParking(parent); }};
const ViewClass kUnitDetailsView{"CUnitDetailsView",
                                 [](QWidget* parent) -> QWidget* { return new CUnitDetailsView(parent); }};

}  // namespace castova
