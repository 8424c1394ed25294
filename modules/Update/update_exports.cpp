// The module's exports; each group of them is defined beside its work.

#include "core/update/update_exports.h"

#include "modules/Update/update_ribbon.h"

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM*, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    return update::addRibbonEntries(ribbon, commands, nextId);
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews() { return update::menuViews(); }

HT_CHECK_EXPORT(ht::update::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::update::kGetMenuViews, HT_GetMenuViews);
