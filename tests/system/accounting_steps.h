#pragma once
// The accounting part of the landlord's month: a company with two accounts,
// then a general journal entry opened from the ribbon, entered and saved
// through its page, and found in the database.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> accountingSteps(QWidget* mainWindow);

}  // namespace systest
