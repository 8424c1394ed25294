#pragma once
// CAM in the real program: a CAM charge category added through "CAM
// Charges" and found in the database, then "CAM Reconciliation" run on the
// month's property, which has no commercial unit: an empty list, no message.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> camSteps(QWidget* mainWindow);

}  // namespace systest
