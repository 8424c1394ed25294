#include "modules/accounting/frame/accounting_ribbon.h"

#include "core/db/function_rights.h"
#include "core/menu/ribbon_building.h"

namespace accounting {

int addMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId, HMODULE self,
                 std::span<const RibbonRow> rows)
{
    int id = nextId;
    for (const RibbonRow& row : rows) {
        if (!row.built || !ht::hasRight(session, row.right))
            continue;
        EXPORTMENU entry;
        entry.module = QString::fromLatin1(kModule);
        entry.module_handle = self;
        entry.label = QString::fromLatin1(row.label);
        entry.call_type = row.callType;
        if (row.callType == 6) {
            entry.view_name = QString::fromLatin1(row.runs);
            entry.view_class = menuView(entry.view_name);
        } else
            entry.function = QString::fromLatin1(row.runs);
        entry.category = QString::fromLatin1(row.category);
        entry.panel = QString::fromLatin1(row.panel);
        entry.order = row.order;
        entry.parent_button = QString::fromLatin1(row.parentButton);
        entry.parent_icon_id = row.parentIcon;
        entry.icon_id = row.icon;
        entry.large_button = row.large;
        entry.building_id = row.buildingId;
        entry.record_id = 0;
        entry.command_id = id++;
        AddFindMenuItem(ribbon, entry, commands);
    }
    return id;
}

}  // namespace accounting
