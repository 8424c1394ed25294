#pragma once
// The module's ribbon entries: the rows of its ribbon table that are switched
// on and whose right the user holds.

#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"
#include "modules/accounting/frame/accounting_tables.h"

class DBPERM;
namespace ht {
class RibbonBar;
}

namespace accounting {

// Places the entries of `rows` that are switched on on `ribbon` and into
// `commands`, numbered from `nextId` in table order; a missing right is
// silent and takes no id. The next free id.
int addMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId, HMODULE self,
                 std::span<const RibbonRow> rows = ribbonTable());

}  // namespace accounting
