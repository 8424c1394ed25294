#pragma once
// A note of the property opened in the word processor from the property's
// notes list, as the user opens it, and closed again.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> notesSteps(QWidget* mainWindow);

}  // namespace systest
