#pragma once
// Money taken to the bank: the property's books kept by the company, then
// "Deposits" opened from the ribbon, a contractor's refund entered as an
// account line of a deposit into the company's bank account and posted, and
// the deposit found in the database with its two lines; then a second
// company, and a new deposit page switched to it shows its bank account and
// none of the first company's payments.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> depositSteps(QWidget* mainWindow);

}  // namespace systest
