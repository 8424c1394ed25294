#pragma once
// The accounting part of the landlord's month: a company with two accounts,
// then a general journal entry opened from the ribbon, entered and saved
// through its page, and found in the database.

#include "tests/system/driver_kit.h"

class CGridCtrl;

namespace systest {

std::vector<Step> accountingSteps(QWidget* mainWindow);

// An entry grid's account cell of `row`, chosen by its number, and an amount
// typed into a cell, as the user does it; false, after the failure is kept,
// when the cell does not take it.
bool chooseAccount(CGridCtrl* grid, int row, int column, const QString& number);
bool typeAmount(CGridCtrl* grid, int row, int column, const QString& amount);

}  // namespace systest
