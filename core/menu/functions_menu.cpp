#include "core/menu/functions_menu.h"

#include "core/menu/ribbon_building.h"
#include "core/modules/module_loader.h"

extern "C" int HT_GetMenuItems(DBPERM*, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    EXPORTMENU entry;
    entry.module = QStringLiteral("Functions");
    // This library's own handle.
    entry.module_handle = ht::moduleHandleAt(reinterpret_cast<const void*>(&HT_GetMenuItems));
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
