#pragma once
// The landlord's month through the program's windows, on one database: the
// first start (a property with three units and their rents), a tenant moved
// in, the monthly charge, a cheque paid through the transaction window and
// through "Tenant Payments", the tenant's file, the shortcuts list and the
// Home counts checked against the database, the rent increase listed, the
// office's accounting company made and chosen with its current period, a
// custom account named, and Exit with an unsaved edit. The restart finds it all there.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> monthSteps(QWidget* mainWindow);
std::vector<Step> restartSteps(QWidget* mainWindow);
// Exit through the main window, as the user leaves: the expected questions
// must have come and the program must be closing.
void leaveProgram(QWidget* mainWindow);

}  // namespace systest
