#include "core/menu/export_menu.h"

EXPORTMENU::~EXPORTMENU() = default;

namespace ht {

bool entryAllowed(const DBPERM* session, const EXPORTMENU& entry)
{
    return (!entry.right || hasRight(session, *entry.right)) && (!entry.right_check || entry.right_check(session));
}

}  // namespace ht
