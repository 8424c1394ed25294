#pragma once
// Jobs and the GST/HST remittance in the real program: a new job saved from
// the jobs view, and the GST/HST Calculation opened from the ribbon showing
// a total for the current company.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> gstJobsSteps(QWidget* mainWindow);

}  // namespace systest
