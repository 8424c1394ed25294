/*
 * Hands the rows to ht::addRibbonRows with the module's name, its handle and menuView as the view
 * lookup.
 */
#include "modules/accounting/frame/accounting_ribbon.h"

namespace accounting {

int addMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId, HMODULE self,
                 std::span<const RibbonRow> rows)
{
    return ht::addRibbonRows(session, ribbon, commands, nextId, {QString::fromLatin1(kModule), self, menuView}, rows);
}

}  // namespace accounting
