#pragma once
// A pay run in the real program: Payroll Entry opens from the ribbon, the
// employee is chosen, the outside calculator (the stand-in, in the folder the
// office names) computes the taxes, and the pay run is saved with its lines.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> payrollEntrySteps(QWidget* mainWindow);

}  // namespace systest
