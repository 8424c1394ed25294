#pragma once
// The report chooser in the real program: "Reports" opens from the ribbon,
// the list pane offers the report types, the type picked lists the reports
// that came with the program, and the rent roll opened with "Go" is written
// by the viewer as a PDF that shows the tenancy's figures.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> reportSteps(QWidget* mainWindow);

}  // namespace systest
