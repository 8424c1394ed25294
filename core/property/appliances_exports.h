#pragma once
// The exports of the appliances module. The appliance and inventory records
// open its editors by name, so Functions never links the module; each edits
// the record it is given in memory only and the caller writes it afterwards.

#include "core/modules/module_export.h"

#include <vector>

class APPLIANCES;
class DBPERM;
class INVENTORIES;
class QWidget;

using EditApplianceFn = void (*)(DBPERM* session, QWidget* parent, APPLIANCES* appliance);
using EditInventoryFn = void (*)(DBPERM* session, QWidget* parent, INVENTORIES* item);
using ApplianceListDlgFn = void (*)(DBPERM* session, QWidget* parent);
using InventoriesFn = void (*)(DBPERM* session);
// The selection on entry; replaced by the user's choice when he confirms it.
using SelectAppliancesFn = void (*)(DBPERM* session, QWidget* parent, std::vector<APPLIANCES>* selection);

namespace ht::appliances {
inline constexpr const char* kModule = "Appliances";
inline constexpr ModuleExport<EditApplianceFn> kEditAppliance{"EditAppliance"};
inline constexpr ModuleExport<EditInventoryFn> kEditInventory{"EditInventory"};
inline constexpr ModuleExport<ApplianceListDlgFn> kApplianceListDlg{"ApplianceListDlg"};
inline constexpr ModuleExport<InventoriesFn> kInventories{"Inventories"};
inline constexpr ModuleExport<SelectAppliancesFn> kSelectAppliances{"SelectAppliances"};
}  // namespace ht::appliances
