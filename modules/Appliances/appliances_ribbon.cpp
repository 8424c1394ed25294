#include "modules/Appliances/appliances_ribbon.h"

#include "core/menu/ribbon_rows.h"
#include "core/modules/module_loader.h"
#include "modules/Appliances/inventory_dlg.h"

namespace appliances {

namespace {

// This module's own handle: the entries carry it.
HMODULE appliancesOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&appliancesOwnHandle)); }

// Users limited to work-order tasks do not get the appliance list.
bool notWorkOrdersOnly(const DBPERM* session) { return !ht::hasRight(session, ht::Right::WorkOrdersOnly); }

// clang-format off
const ht::RibbonRow kRows[] = {
    {.label = "Appliances", .function = "ApplianceListDlg", .callType = 1, .category = "Setup", .panel = "Lists",
     .order = 80, .right = ht::Right::Appliances, .check = notWorkOrdersOnly},
    {.label = "Inventory", .viewName = "Inventories", .view = &CInventoryDlg::kViewClass, .callType = 6,
     .category = "Setup", .panel = "Lists", .order = 81, .right = ht::Right::Appliances},
};
// clang-format on

}  // namespace

int addRibbonEntries(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    return ht::addRibbonRows(session, ribbon, commands, nextId, {QStringLiteral("Appliances"), appliancesOwnHandle()},
                             kRows);
}

}  // namespace appliances
