#pragma once
// The exports of ht_test_platform.so: a module that uses the platform's
// process-wide services directly, for the test that it sees the same ones as
// the program that loaded it.

#include "core/modules/module_export.h"

#include <QString>

namespace ht {
class MachineLock;
}

namespace ht::test {

// Shows `text` through the prompt service; the answer.
using PlatformPromptFn = int (*)(const QString& text);
inline constexpr ModuleExport<PlatformPromptFn> kHtTestPlatformPrompt{"HtTestPlatformPrompt"};

// Where the settings store keeps its file, as the module sees it.
using PlatformSettingsLocationFn = QString (*)();
inline constexpr ModuleExport<PlatformSettingsLocationFn> kHtTestPlatformSettingsLocation{
    "HtTestPlatformSettingsLocation"};

// The machine lock of `name`, as the module gets it.
using PlatformMachineLockFn = MachineLock* (*)(const QString& name);
inline constexpr ModuleExport<PlatformMachineLockFn> kHtTestPlatformMachineLock{"HtTestPlatformMachineLock"};

}  // namespace ht::test
