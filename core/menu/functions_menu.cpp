#include "core/menu/functions_menu.h"

#include "core/menu/ribbon_rows.h"
#include "core/modules/module_loader.h"

extern "C" int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    // clang-format off
    static const ht::RibbonRow rows[] = {
        {.label = "Submit a Ticket", .function = "SubmitTicket", .callType = 1, .category = "Help",
         .panel = "Support", .order = 3},
    };
    // clang-format on
    // This library's own handle.
    const HMODULE self = ht::moduleHandleAt(reinterpret_cast<const void*>(&HT_GetMenuItems));
    return ht::addRibbonRows(session, ribbon, commands, nextId, {QStringLiteral("Functions"), self}, rows);
}
