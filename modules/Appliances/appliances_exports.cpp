// The module's exports: its ribbon entries, the appliance list and selection,
// and the editors that the appliance and inventory records open by name.

#include "core/property/appliances_exports.h"

#include "core/db/function_rights.h"
#include "core/property/appliance.h"
#include "core/property/inventory.h"
#include "modules/Appliances/appliance_details_dlg.h"
#include "modules/Appliances/appliance_list_dlg.h"
#include "modules/Appliances/appliances_ribbon.h"
#include "modules/Appliances/inventory_dlg.h"
#include "modules/Appliances/select_appliance_dlg.h"
#include "shell/module_protocol.h"

namespace {

// Users limited to work-order tasks reach the lists without the appliance right.
bool mayList(const DBPERM* session)
{
    return ht::hasRight(session, ht::Right::Appliances) || ht::hasRight(session, ht::Right::WorkOrdersOnly);
}

}  // namespace

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    return appliances::addRibbonEntries(session, ribbon, commands, nextId);
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews() { return {&CInventoryDlg::kViewClass}; }

HT_MODULE_EXPORT void ApplianceListDlg(DBPERM* session, QWidget* parent)
{
    if (!mayList(session))
        return;
    CApplianceListDlg dialog(session, parent);
    dialog.DoModal();
}

// The caller's record changes only when the user saved, and then always counts as changed.
HT_MODULE_EXPORT void EditAppliance(DBPERM* session, QWidget* parent, APPLIANCES* appliance)
{
    if (!appliance || !ht::hasRight(session, ht::Right::Appliances))
        return;
    CApplianceDetailsDlg dialog(session, parent);
    dialog.record().Copy(appliance);
    if (dialog.DoModal() == ht::Dialog::IDCANCEL)
        return;
    appliance->Copy(&dialog.record());
    appliance->flag2 = true;
}

// Inventory items are edited in the inventory view: here the record only counts as changed.
HT_MODULE_EXPORT void EditInventory(DBPERM* session, QWidget*, INVENTORIES* item)
{
    if (!item || !ht::hasRight(session, ht::Right::Appliances))
        return;
    item->flag2 = true;
}

// Opens nothing: the inventory view is reached through its ribbon entry or a view request.
HT_MODULE_EXPORT void Inventories(DBPERM*) {}

HT_MODULE_EXPORT void SelectAppliances(DBPERM* session, QWidget* parent, std::vector<APPLIANCES>* selection)
{
    if (!selection)
        return;
    CSelectApplianceDlg dialog(session, parent);
    dialog.selection = *selection;
    if (dialog.DoModal() == ht::Dialog::IDOK)
        *selection = dialog.selection;
}

HT_CHECK_EXPORT(ht::shell::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::shell::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(ht::appliances::kApplianceListDlg, ApplianceListDlg);
HT_CHECK_EXPORT(ht::appliances::kEditAppliance, EditAppliance);
HT_CHECK_EXPORT(ht::appliances::kEditInventory, EditInventory);
HT_CHECK_EXPORT(ht::appliances::kInventories, Inventories);
HT_CHECK_EXPORT(ht::appliances::kSelectAppliances, SelectAppliances);
