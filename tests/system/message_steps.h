#pragma once
// A message written to the login user from the ribbon's New Message, then
// read in the Inbox: the row marked unread until clicked, the text shown in
// the reading pane.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> messageSteps(QWidget* mainWindow);

}  // namespace systest
