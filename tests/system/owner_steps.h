#pragma once
// The owners view in the real program: opened from the ribbon, a new owner
// given a name, a city and the month's property, saved, and shown again when
// picked in the list pane.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> ownerSteps(QWidget* mainWindow);

}  // namespace systest
