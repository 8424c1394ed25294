#pragma once
// The mail merge opened from the ribbon: the tenants of every property
// listed, the moved-in tenant among them, and the view closed again.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> mailMergeSteps(QWidget* mainWindow);

}  // namespace systest
