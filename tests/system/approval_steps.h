#pragma once
// A vendor's bill that a clerk may not post: entered on the vendor invoice
// page and submitted for approval, where it waits outside the books.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> approvalSteps(QWidget* mainWindow);

}  // namespace systest
