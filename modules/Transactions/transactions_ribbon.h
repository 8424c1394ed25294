#pragma once
// The module's ribbon entries.

#include "core/modules/module_loader.h"

#include <map>

class DBPERM;
struct EXPORTMENU;
struct ViewClass;
class QString;
namespace ht {
class RibbonBar;
}

namespace transactions {

// The view an entry of that view name opens; null when none.
const ViewClass* menuView(const QString& viewName);

// Puts the entries the session's rights give on `ribbon` and into `commands`,
// numbered from `nextId`; returns the next free id.
int addMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands, int nextId, HMODULE self);

}  // namespace transactions
