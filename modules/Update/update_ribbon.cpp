#include "modules/Update/update_ribbon.h"

#include "core/menu/ribbon_building.h"
#include "core/modules/module_loader.h"
#include "core/update/update_exports.h"
#include "modules/Update/module_updates/update_modules_view.h"

#include <iterator>

namespace update {

namespace {

const RibbonRow kRows[] = {
    {"Update Modules", "", "UpdateModules", &kUpdateModulesView, 6, "Help", "Support", 60, true},
    {"Beta Update", "UpdateBeta", "", nullptr, 0, "Help", "Support", 70, true},
};

HMODULE updateOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&updateOwnHandle)); }

}  // namespace

const RibbonRow* ribbonRows(int& count)
{
    count = int(std::size(kRows));
    return kRows;
}

int addRibbonEntries(ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    int id = nextId;
    for (const RibbonRow& row : kRows) {
        if (!row.built)
            continue;
        EXPORTMENU entry;
        entry.module = QString::fromLatin1(ht::update::kModule);
        entry.module_handle = updateOwnHandle();
        entry.label = QString::fromUtf8(row.label);
        entry.function = QString::fromUtf8(row.function);
        entry.view_name = QString::fromUtf8(row.viewName);
        entry.view_class = row.viewClass;
        entry.call_type = row.callType;
        entry.category = QString::fromUtf8(row.category);
        entry.panel = QString::fromUtf8(row.panel);
        entry.order = row.order;
        entry.large_button = false;
        entry.command_id = id++;
        AddFindMenuItem(ribbon, entry, commands);
    }
    return id;
}

std::vector<const ViewClass*> menuViews()
{
    std::vector<const ViewClass*> views;
    for (const RibbonRow& row : kRows)
        if (row.built && row.viewClass)
            views.push_back(row.viewClass);
    return views;
}

}  // namespace update
