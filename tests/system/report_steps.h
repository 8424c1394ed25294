#pragma once
// The report chooser in the real program: "Reports" opens from the ribbon,
// the list pane offers the report types, and the type picked lists its reports.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> reportSteps(QWidget* mainWindow);

}  // namespace systest
