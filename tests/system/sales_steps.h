#pragma once
// A sale in the real program: "Sales Invoicing" opened from the ribbon, a
// customer billed for one line, saved with Save and Close, and found in the
// database with its receivables pair.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> salesSteps(QWidget* mainWindow);

}  // namespace systest
