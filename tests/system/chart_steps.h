#pragma once
// The chart of accounts in the real program: opened from the ribbon, an
// account added through its form, and that account shown again when the
// bookkeeper picks it in the list pane.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> chartSteps(QWidget* mainWindow);

}  // namespace systest
