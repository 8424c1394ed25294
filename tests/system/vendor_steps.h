#pragma once
// The vendors view in the real program: opened from the ribbon, a new vendor
// given a code, a name, a city and its terms, saved for the view's company
// only, and shown again when picked in the list pane.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> vendorSteps(QWidget* mainWindow);

}  // namespace systest
