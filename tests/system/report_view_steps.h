#pragma once
// A report viewed from the transaction window in the real program: the
// tenant's account history opens in the report viewer, which reads its rows
// from the program's data server (the viewer is asked for a PDF, which the
// step reads).

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> reportViewSteps(QWidget* mainWindow);

}  // namespace systest
