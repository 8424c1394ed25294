#pragma once
// A vendor's bill in the landlord's month: the payables account and a
// vendor, then a vendor invoice opened from the ribbon in the recurrence
// module's sheet, entered, saved and closed, and found in the database.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> invoiceSteps(QWidget* mainWindow);

}  // namespace systest
