/*
 * Tests a command's `right` before its `change` and reports the first one lacking; the further
 * check runs only when both are held.
 */
#include "core/menu/export_menu.h"

// The class's only virtual function is defined here, outside the header.
EXPORTMENU::~EXPORTMENU() = default;

namespace ht {

std::optional<Right> missingRight(const DBPERM* session, const EXPORTMENU& entry)
{
    for (const std::optional<Right>& needed : {entry.rights.right, entry.rights.change})
        if (needed && !hasRight(session, *needed))
            return needed;
    return std::nullopt;
}

bool entryAllowed(const DBPERM* session, const EXPORTMENU& entry)
{
    return !missingRight(session, entry) && (!entry.rights.check || entry.rights.check(session));
}

}  // namespace ht
