#pragma once
// "Update Modules" in the real program: opened from the ribbon with the
// update service out of reach, it says so and lists nothing.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> updateModulesSteps(QWidget* mainWindow);

}  // namespace systest
