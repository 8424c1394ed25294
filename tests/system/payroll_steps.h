#pragma once
// The payroll remittance in the real program: a pay run posted for an
// employee, then the remittance opened from the ribbon, showing what the pay
// withheld and saving the invoice to the agency.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> payrollSteps(QWidget* mainWindow);

}  // namespace systest
