#pragma once
// The company set-up screens in the real program: Company Information opened
// from the ribbon, the current company's legal name changed and saved with
// OK, and Company Defaults opened on that company.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> companySteps(QWidget* mainWindow);

}  // namespace systest
