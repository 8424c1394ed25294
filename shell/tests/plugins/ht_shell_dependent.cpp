// A module without exports of its own that depends on Functions, which has
// HT_GetMenuItems: looked up through this module, that export is not its.

#include "core/menu/functions_menu.h"
#include "core/modules/module_export.h"

HT_MODULE_EXPORT int htShellDependentUse()
{
    // A use of Functions, so that the library is a dependency of this module.
    return HT_GetMenuItems(nullptr, nullptr, nullptr, 0) * 0;
}
