#pragma once
// A user of the office added in the Users view, with a password and rights,
// and removed again with his account.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> permissionSteps(QWidget* mainWindow);

}  // namespace systest
