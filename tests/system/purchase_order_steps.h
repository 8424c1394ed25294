#pragma once
// Purchase Orders in the real program: opened from the ribbon, an order for
// the vendor the vendors view saved, then found again with Open, Open and
// Delete being the buttons of the "Accounting" context the view shows; the
// order is deleted.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> purchaseOrderSteps(QWidget* mainWindow);

}  // namespace systest
