#pragma once
// A note of the property opened in the word processor from the property's
// notes list, as the user opens it, a word made bold with the ribbon's Bold
// (shown checked over it, unchecked past it), and closed unsaved.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> notesSteps(QWidget* mainWindow);

}  // namespace systest
