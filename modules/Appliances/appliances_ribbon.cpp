#include "modules/Appliances/appliances_ribbon.h"

#include "core/db/function_rights.h"
#include "core/menu/ribbon_building.h"
#include "core/modules/module_loader.h"
#include "modules/Appliances/inventory_dlg.h"

namespace appliances {

namespace {

// This module's own handle: the entries carry it.
HMODULE appliancesOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&appliancesOwnHandle)); }

EXPORTMENU entry(const QString& label, int order, int commandId)
{
    EXPORTMENU e;
    e.module = QStringLiteral("Appliances");
    e.module_handle = appliancesOwnHandle();
    e.label = label;
    e.category = QStringLiteral("Setup");
    e.panel = QStringLiteral("Lists");
    e.order = order;
    e.command_id = commandId;
    return e;
}

}  // namespace

int addRibbonEntries(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    int id = nextId;
    if (!ht::hasRight(session, ht::Right::Appliances))
        return id;
    if (!ht::hasRight(session, ht::Right::WorkOrdersOnly)) {
        EXPORTMENU list = entry(QStringLiteral("Appliances"), 80, id++);
        list.function = QStringLiteral("ApplianceListDlg");
        list.call_type = 1;
        AddFindMenuItem(ribbon, list, commands);
    }
    EXPORTMENU inventory = entry(QStringLiteral("Inventory"), 81, id++);
    inventory.view_name = QStringLiteral("Inventories");
    inventory.view_class = &CInventoryDlg::kViewClass;
    inventory.call_type = 6;
    AddFindMenuItem(ribbon, inventory, commands);
    return id;
}

}  // namespace appliances
