/*
 * Finds an export's row in the command table, lets it through only with a session and the right
 * the row demands, and turns a row into a view request for the main frame. The request functions
 * take the row as given and check no right, so allowedCommand comes before them.
 */
#include "modules/accounting/frame/command_call.h"

#include "core/db/function_rights.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "platform/host_frame.h"

namespace accounting {

const CommandRow* allowedCommand(DBPERM* session, const char* name)
{
    const CommandRow* row = commandRow(QString::fromLatin1(name));
    if (!row || !session || (row->needsRight && !ht::hasRight(session, row->right)))
        return nullptr;
    return row;
}

EXPORTMENU viewRequest(const CommandRow& row, int building, int record)
{
    EXPORTMENU request;
    request.module = QString::fromLatin1(kModule);
    request.view_name = QString::fromLatin1(row.viewName);
    // With building 12 and record 7, a row naming argument 3 gives 12, one naming 4 gives 7, and
    // other rows give 0.
    request.building_id = row.buildingArgument == 3 ? building : row.buildingArgument == 4 ? record : 0;
    request.view_lock = row.lock;
    return request;
}

void requestView(const CommandRow& row, int building, int record)
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->runExportMenu(viewRequest(row, building, record));
}

}  // namespace accounting
