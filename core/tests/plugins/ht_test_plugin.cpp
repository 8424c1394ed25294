// A small module for the module-loading tests: two plain exports and one
// that calls into Functions.

#include "core/tests/plugins/ht_test_plugin.h"

#include "core/menu/classic_menu.h"

HT_MODULE_EXPORT int HtTestPluginAnswer() { return 42; }

HT_MODULE_EXPORT int HtTestPluginAdd(int a, int b) { return a + b; }

HT_MODULE_EXPORT int HtTestPluginMenuType() { return GetMenuType(); }

HT_CHECK_EXPORT(ht::test::kHtTestPluginAnswer, HtTestPluginAnswer);
HT_CHECK_EXPORT(ht::test::kHtTestPluginAdd, HtTestPluginAdd);
HT_CHECK_EXPORT(ht::test::kHtTestPluginMenuType, HtTestPluginMenuType);
