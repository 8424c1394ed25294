// The exports of accounting.so: its ribbon entries and views for the host.
// The command exports come with their screens (the module's command table).

#include "core/menu/export_menu.h"
#include "core/modules/module_export.h"
#include "core/modules/module_loader.h"
#include "modules/accounting/frame/accounting_ribbon.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "platform/view_interface.h"

#include <vector>

namespace {

HMODULE accountingOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&accountingOwnHandle)); }

}  // namespace

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    return accounting::addMenuItems(session, ribbon, commands, nextId, accountingOwnHandle());
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews()
{
    std::vector<const ViewClass*> views;
    for (const accounting::ViewRow& row : accounting::viewTable())
        if (row.view)
            views.push_back(row.view);
    return views;
}
