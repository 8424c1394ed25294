#pragma once
// The month's tenant invoice made in "Invoices" and found again through
// "Open an existing item", the accounting module's own dialog: the list shows
// the invoice of this month with its tenant and amount, and Open loads it.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> openItemSteps(QWidget* mainWindow);

}  // namespace systest
