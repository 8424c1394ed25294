#pragma once
// The module's one ribbon entry: the upgrade wizard to integrated accounting,
// under the accounting set-up commands, for a user who may change the
// accounting settings of a database that does not integrate its accounting yet.

#include "core/menu/export_menu.h"

class DBPERM;
namespace ht {
class RibbonBar;
}

namespace ht::onvarda {

// Adds the entry the session gets, numbered `nextId`; returns the next free id.
int addRibbonEntries(const DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId);

}  // namespace ht::onvarda
