#pragma once
// Unreconciling in the real program: "Unreconcile Bank" opens from the ribbon
// on the company's accounts, an account's reconciled balances show for the
// day picked, and a day on which nothing was reconciled reopens nothing.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> unreconcileSteps(QWidget* mainWindow);

}  // namespace systest
