/*
 * Walks a module's command table for one session, drops the rows the session may not have, numbers
 * the rest and hands each row that wants a button to AddFindMenuItem as an EXPORTMENU record. Ids
 * are given out after the filter, so the same command can have different ids in different
 * sessions. The caller passes the returned id on as the start of the next table.
 */
#include "core/menu/ribbon_rows.h"

#include "core/menu/ribbon_building.h"

namespace ht {

namespace {

// An empty text stays a null string, as a member the row does not name.
QString rowText(const char* utf8) { return utf8 && *utf8 ? QString::fromUtf8(utf8) : QString(); }

bool rowAllowed(const DBPERM* session, const RibbonRow& row)
{
    return row.built && (!row.right || hasRight(session, *row.right)) && (!row.check || row.check(session));
}

EXPORTMENU entryOfRow(const RibbonRow& row, const RibbonSource& source, int commandId)
{
    EXPORTMENU entry;
    entry.module = source.module;
    entry.module_handle = source.handle;
    entry.label = rowText(row.label);
    entry.function = rowText(row.function);
    entry.view_name = rowText(row.viewName);
    entry.view_class = row.view;
    // A view given directly in the row wins; the lookup by name needs both a name and a source
    // that offers one.
    if (!entry.view_class && !entry.view_name.isEmpty() && source.viewNamed)
        entry.view_class = source.viewNamed(entry.view_name);
    entry.call_type = row.callType;
    entry.category = rowText(row.category);
    entry.panel = rowText(row.panel);
    entry.order = row.order;
    entry.icon_id = row.icon;
    entry.large_button = row.large;
    entry.parent_button = rowText(row.parentButton);
    entry.int_arg = row.parentOrder;
    entry.parent_icon_id = row.parentIcon;
    entry.building_id = row.buildingId;
    entry.record_id = row.recordId;
    entry.command_id = commandId;
    entry.rights = {row.right, row.changeRight, row.check};
    return entry;
}

}  // namespace

int addRibbonRows(const DBPERM* session, RibbonBar* ribbon, CommandMap* commands, int nextId,
                  const RibbonSource& source, std::span<const RibbonRow> rows)
{
    int id = nextId;
    for (const RibbonRow& row : rows) {
        // Skipped rows leave no gap: from 100, with the second of three rows refused, the others
        // get 100 and 101 and the result is 102.
        if (!rowAllowed(session, row))
            continue;
        const int commandId = id++;
        // A row without a button also gets no entry in `commands`, since AddFindMenuItem is what
        // files it.
        if (row.button)
            AddFindMenuItem(ribbon, entryOfRow(row, source, commandId), commands);
    }
    return id;
}

}  // namespace ht
