#pragma once
// Money taken to the bank: the property's books kept by the company, then
// "Deposits" opened from the ribbon, a contractor's refund entered as an
// account line of a deposit into the company's bank account and posted, and
// the deposit found in the database with its two lines.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> depositSteps(QWidget* mainWindow);

}  // namespace systest
