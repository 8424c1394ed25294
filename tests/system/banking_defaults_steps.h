#pragma once
// The office's banking defaults kept from the Direct Banking Defaults window,
// opened from the ribbon as the user opens it.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> bankingDefaultsSteps(QWidget* mainWindow);

}  // namespace systest
