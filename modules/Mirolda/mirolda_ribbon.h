#pragma once
// The module's ribbon entries: which of them the session's rights give, with
// their command ids and buttons.

#include "core/modules/module_loader.h"

#include <map>

class DBPERM;
class EXPORTMENU;
namespace ht {
class RibbonBar;
}

namespace mirolda {

// Puts the entries the session's rights give on `ribbon` and into `commands`,
// numbered from `nextId`; returns the next free id. `month` (1 to 12) is the
// current month, which the increase views preselect from; `self` the module,
// whose icons the buttons show.
int addMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands, int nextId, int month,
                 HMODULE self);

}  // namespace mirolda
