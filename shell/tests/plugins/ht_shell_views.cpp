// A module with views and no commands.

#include "core/modules/module_export.h"
#include "shell/tests/plugins/shell_test_log.h"

#include <vector>

struct ViewClass;

HT_SHELL_TEST_LOG

namespace {
// Two objects, so that the two views have different addresses; neither may be read through as a
// ViewClass, since only one char lies behind each.
const char g_firstView = 0;
const char g_secondView = 0;
}  // namespace

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews()
{
    ht_shell_test_log()->add({"views", -1, std::this_thread::get_id()});
    return {reinterpret_cast<const ViewClass*>(&g_firstView), reinterpret_cast<const ViewClass*>(&g_secondView)};
}
