#pragma once
// The vendor's cheque opened again on the payment page: the page was about
// to take the account's next number ("Advance to next chq" ticked) when
// Open brought the saved cheque; its memo changed and saved with Enter
// ("Save and New"), the cheque keeps its number and the counter stays.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> paymentReopenSteps(QWidget* mainWindow);

}  // namespace systest
