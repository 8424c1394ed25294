/*
 * Offers the library's own Help commands on the ribbon. The exported HT_GetMenuItems supplies the
 * running program's folder to addHelpCommands, which decides which rows apply and passes them to
 * addRibbonRows.
 */
#include "core/menu/functions_menu.h"

#include "core/menu/ribbon_rows.h"
#include "core/modules/module_loader.h"
#include "core/support/support_commands.h"
#include "platform/app_folders.h"

// The optional row must stay last in the table, because the span takes the first one or two rows:
// without the sharing program, only "Submit a Ticket" is passed on.
int ht::addHelpCommands(RibbonBar* ribbon, CommandMap* commands, int nextId, const QString& programFolder)
{
    // clang-format off
    static const RibbonRow rows[] = {
        {.label = "Submit a Ticket", .function = "SubmitTicket", .callType = 1, .category = "Help",
         .panel = "Support", .order = 3},
        {.label = "Desktop Sharing", .function = "DesktopSharing", .callType = 2, .category = "Help",
         .panel = "Support", .order = 10},
    };
    // clang-format on
    // Desktop Sharing only where the remote-support program lies beside the program.
    const std::span<const RibbonRow> offered(rows, desktopSharingProgram(programFolder).isEmpty() ? 1 : 2);
    // This library's own handle.
    const HMODULE self = moduleHandleAt(reinterpret_cast<const void*>(&HT_GetMenuItems));
    // The handle was looked up from the address of a function in this library, so it names this
    // library and not the program that loaded it.
    return addRibbonRows(nullptr, ribbon, commands, nextId, {QStringLiteral("Functions"), self}, offered);
}

extern "C" int HT_GetMenuItems(DBPERM*, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    return ht::addHelpCommands(ribbon, commands, nextId, ht::programFolder());
}
