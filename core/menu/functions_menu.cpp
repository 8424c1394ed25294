#include "core/menu/functions_menu.h"

#include "core/menu/ribbon_building.h"

#include <dlfcn.h>

namespace {

// The handle of this library as loaded, without holding a reference of its
// own: the library stays loaded as long as its code runs.
HMODULE ownHandle()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&HT_GetMenuItems), &info) || !info.dli_fname)
        return nullptr;
    HMODULE handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle;
}

}  // namespace

extern "C" int HT_GetMenuItems(DBPERM*, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    EXPORTMENU entry;
    entry.module = QStringLiteral("Functions");
    entry.module_handle = ownHandle();
    entry.building_id = 0;
    entry.record_id = 0;
    entry.icon_id = 0;
    entry.large_button = true;
    entry.category = QStringLiteral("Help");
    entry.panel = QStringLiteral("Support");

    entry.label = QStringLiteral("Submit a Ticket");
    entry.function = QStringLiteral("SubmitTicket");
    entry.call_type = 1;
    entry.order = 3;
    entry.command_id = nextId++;
    AddFindMenuItem(ribbon, entry, commands);
    return nextId;
}
