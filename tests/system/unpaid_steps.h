#pragma once
// Outstanding invoices in the real program, opened from the ribbon once the
// vendor's invoice is saved: the invoice is listed, ticked and paid in one
// run from the company's bank, and the view closes.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> unpaidSteps(QWidget* mainWindow);

}  // namespace systest
