#pragma once
// Appliances and inventory in the real program: a new appliance typed in the
// editor, placed in one of the month's units and saved from the appliance
// list; a new inventory item saved in the inventory view and shown again.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> applianceSteps(QWidget* mainWindow);

}  // namespace systest
