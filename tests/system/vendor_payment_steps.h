#pragma once
// A vendor paid in the landlord's month: the bank account's cheque counter,
// then a payment opened from the ribbon in the recurrence module's sheet,
// paying the vendor's invoice with the account's next cheque, saved and
// closed, and found in the database with its invoice paid.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> vendorPaymentSteps(QWidget* mainWindow);

}  // namespace systest
