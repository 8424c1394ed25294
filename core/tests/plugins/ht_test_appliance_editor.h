#pragma once
// The script of ht_test_appliance_editor.so, a stand-in for the appliances
// module's editor whose answers a test chooses: each call takes the next
// answer; a name saves the appliance under that name ("<name>+placement" also
// adds a new placement in unit 9 of property 1), an empty answer (or none
// left) cancels.

#include "core/modules/module_export.h"

#include <QString>
#include <deque>

namespace ht::test {

using ApplianceEditorAnswersFn = std::deque<QString>* (*)();
inline constexpr ModuleExport<ApplianceEditorAnswersFn> kHtTestApplianceEditorAnswers{"HtTestApplianceEditorAnswers"};

}  // namespace ht::test
