#include "core/pdf/pelmira_exports.h"

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM*, ht::RibbonBar*, CommandMap*, int nextId)
{
    // The module's buttons come with the screens they open; until then there is nothing to add.
    return nextId;
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews() { return {}; }

HT_CHECK_EXPORT(ht::pelmira::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::pelmira::kGetMenuViews, HT_GetMenuViews);
