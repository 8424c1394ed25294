#pragma once
// Direct banking in the real program: with a bank password in use, "Submit
// Banking" opens on the company's queue, and the bank file is written where
// the user says, the item marked as sent.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> bankingSteps(QWidget* mainWindow);

}  // namespace systest
