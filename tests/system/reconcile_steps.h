#pragma once
// The bank reconciliation in the real program, once the ribbon opened it for
// the company the user chose: its bank account, its open items ticked, and
// the work kept for later with "&Do Later".

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> reconcileSteps(QWidget* mainWindow);

}  // namespace systest
