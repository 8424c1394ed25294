#pragma once
// A cheque received from a housing agency, entered on "Distribute Cheque"
// opened from the ribbon and saved with Save and Close: the cheque is stored
// under its customer, the amount left undistributed on the bank account.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> chequeSteps(QWidget* mainWindow);

}  // namespace systest
