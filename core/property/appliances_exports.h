#pragma once
// The editors of the appliances module that the appliance and inventory
// records open by name, so Functions never links the module. Each edits the
// record it is given in memory only; the caller writes it afterwards.

#include "core/modules/module_export.h"

class APPLIANCES;
class DBPERM;
class INVENTORIES;
class QWidget;

using EditApplianceFn = void (*)(DBPERM* session, QWidget* parent, APPLIANCES* appliance);
using EditInventoryFn = void (*)(DBPERM* session, QWidget* parent, INVENTORIES* item);

namespace ht::appliances {
inline constexpr const char* kModule = "Appliances";
inline constexpr ModuleExport<EditApplianceFn> kEditAppliance{"EditAppliance"};
inline constexpr ModuleExport<EditInventoryFn> kEditInventory{"EditInventory"};
}  // namespace ht::appliances
