#pragma once
// The view classes of the module that the main frame opens from its ribbon.

struct ViewClass;

namespace castova {

extern const ViewClass kUnitFeaturesView;   // CUnitFeatures
extern const ViewClass kEditChargesView;    // CEditCharges
extern const ViewClass kFindView;           // CFindDlg
extern const ViewClass kBuildingStepsView;  // CBuildingSteps
extern const ViewClass kParkingView;        // CParking
extern const ViewClass kUnitDetailsView;    // CUnitDetailsView

}  // namespace castova
