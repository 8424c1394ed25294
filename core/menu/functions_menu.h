#pragma once
// The ribbon commands of Functions itself: the Help tab's support entries.

#include "core/menu/export_menu.h"

class DBPERM;
namespace ht {
class RibbonBar;
}

// Adds the library's Help commands with command ids from `nextId` and
// returns the next free id. The session is not used.
extern "C" int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId);

namespace ht {
// The Help commands for the program in `programFolder`: "Submit a Ticket",
// and "Desktop Sharing" when the remote-support program lies there.
int addHelpCommands(RibbonBar* ribbon, CommandMap* commands, int nextId, const QString& programFolder);
}  // namespace ht
