// A module with commands and a view, asked for a start-up block too, which it never raises.

#include "core/menu/ribbon_building.h"
#include "core/modules/module_export.h"
#include "shell/tests/plugins/shell_test_log.h"

#include <vector>

class DBPERM;
class QWidget;
struct ViewClass;

HT_SHELL_TEST_LOG

namespace {
// Only its address counts, as the identity of a view; it is a single char, so nothing may read it
// as a ViewClass.
const char g_viewDescriptor = 0;
}

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM*, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    // Logged before the increment below, so the round field holds the id that was passed in.
    ht_shell_test_log()->add({"menu", nextId, std::this_thread::get_id()});
    EXPORTMENU entry;
    entry.category = QStringLiteral("Tests");
    entry.panel = QStringLiteral("Menu");
    entry.label = QStringLiteral("Command %1").arg(nextId);
    entry.function = QStringLiteral("Run");
    // The entry takes the id passed in and the caller gets the next free one: given 100, the
    // command is 100 and 101 is returned.
    entry.command_id = nextId++;
    AddFindMenuItem(ribbon, entry, commands);
    return nextId;
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews()
{
    return {reinterpret_cast<const ViewClass*>(&g_viewDescriptor)};
}

HT_MODULE_EXPORT int OnStartupBlock(DBPERM*, QWidget*)
{
    ht_shell_test_log()->add({"block", -1, std::this_thread::get_id()});
    return 0;
}
