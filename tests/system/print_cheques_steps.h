#pragma once
// Print Cheques in the real program: the view opens from the ribbon for the
// user's company and lists that company's unprinted cheques.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> printChequesSteps(QWidget* mainWindow);

}  // namespace systest
