#pragma once
// A clerk without accounting rights picks commands the ribbon still shows:
// each is refused before anything of it opens, the move-in with its reason.
// A bounced cheque is reversed as NSF once; picked again from a list loaded
// before, it is refused, and the tenant pays it again.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> rightsNsfSteps(QWidget* mainWindow);

}  // namespace systest
