#pragma once
// The bank reconciliation in the real program: opened from the ribbon on the
// company's bank account, its open items ticked, and the work kept for later
// with "&Do Later".

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> reconcileSteps(QWidget* mainWindow);

}  // namespace systest
