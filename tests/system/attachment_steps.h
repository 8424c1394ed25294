#pragma once
// A file attached to the vendor in the attachments dialog, from the vendor's
// Attachments tab, and stored with the vendor.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> attachmentSteps(QWidget* mainWindow);

}  // namespace systest
