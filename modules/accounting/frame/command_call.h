#pragma once
// What every command export of the module does first, by its row of the
// command table: the right check, and for a view command the request that
// has the host open the view.

#include "core/menu/export_menu.h"

class DBPERM;

namespace accounting {

struct CommandRow;

// The export's row when the user may run it: a right it needs is held. Null
// otherwise (a missing right is silent).
const CommandRow* allowedCommand(DBPERM* session, const char* name);

// The host's request for the view of a view command: the module and the
// view name (the host completes the rest from the ribbon entry of that
// name), the property from the argument the row names, and the row's lock.
EXPORTMENU viewRequest(const CommandRow& row, int building, int record);

// Sends the view request to the main frame; nothing without one.
void requestView(const CommandRow& row, int building, int record);

}  // namespace accounting
