/*
 * Keeps the module's ribbon rows in one table, from which both the ribbon entries and the list of
 * view classes are drawn, so a new row needs adding in one place.
 */
#include "modules/Update/update_ribbon.h"

#include "core/modules/module_loader.h"
#include "core/update/update_exports.h"
#include "modules/Update/module_updates/update_modules_view.h"

#include <iterator>

namespace update {

namespace {

// clang-format off
const RibbonRow kRows[] = {
    {.label = "Update Modules", .viewName = "UpdateModules", .view = &kUpdateModulesView, .callType = 6,
     .category = "Help", .panel = "Support", .order = 60, .large = false},
    {.label = "Beta Update", .function = "UpdateBeta", .category = "Help", .panel = "Support", .order = 70,
     .large = false},
};
// clang-format on

HMODULE updateOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&updateOwnHandle)); }

}  // namespace

const RibbonRow* ribbonRows(int& count)
{
    count = int(std::size(kRows));
    return kRows;
}

int addRibbonEntries(ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    // The module's handle is looked up from the address of a function inside it, so no handle has
    // to be passed in.
    return ht::addRibbonRows(nullptr, ribbon, commands, nextId,
                             {QString::fromLatin1(ht::update::kModule), updateOwnHandle()}, kRows);
}

std::vector<const ViewClass*> menuViews()
{
    std::vector<const ViewClass*> views;
    // A row that names a function instead of a view, such as "Beta Update", adds nothing here.
    for (const RibbonRow& row : kRows)
        if (row.built && row.view)
            views.push_back(row.view);
    return views;
}

}  // namespace update
