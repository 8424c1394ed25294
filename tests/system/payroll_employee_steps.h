#pragma once
// The employees in the real program: a new employee added in the Employees
// view page by page and saved, that employee's record of employment written
// once a pay run was posted and the employment ended, and the employee's
// T4 slip of the year saved in "Create T4s", then printed and submitted:
// the transmitter kept, the T4 file written, the employee's and employer's
// pages shown in the PDF view and the slip marked as submitted.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> payrollEmployeeSteps(QWidget* mainWindow);

}  // namespace systest
