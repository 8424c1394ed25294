#pragma once
// The module's two ribbon entries, in the order they are added: the appliance
// list (hidden from users limited to work-order tasks) and the inventory view.

#include "core/menu/export_menu.h"

class DBPERM;
namespace ht {
class RibbonBar;
}

namespace appliances {

// Adds the entries the session's rights grant, numbered from `nextId`; returns the next free id.
int addRibbonEntries(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId);

}  // namespace appliances
