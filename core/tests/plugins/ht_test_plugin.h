#pragma once
// The exports of ht_test_plugin.so, a small module for the module-loading tests.
// Like every real module it calls into Functions, so Functions is one of its
// dependencies.

#include "core/modules/module_export.h"

namespace ht::test {

using PluginAnswerFn = int (*)();
inline constexpr ModuleExport<PluginAnswerFn> kHtTestPluginAnswer{"HtTestPluginAnswer"};

using PluginAddFn = int (*)(int a, int b);
inline constexpr ModuleExport<PluginAddFn> kHtTestPluginAdd{"HtTestPluginAdd"};

// Functions' GetMenuType, as the module gets it.
using PluginMenuTypeFn = int (*)();
inline constexpr ModuleExport<PluginMenuTypeFn> kHtTestPluginMenuType{"HtTestPluginMenuType"};

}  // namespace ht::test
