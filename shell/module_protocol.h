#pragma once
// The plug-in protocol as the program calls it: the exports a module may have
// at start-up, with the types they are called through.

#include "core/menu/export_menu.h"
#include "core/modules/module_export.h"
#include "shell/startup_block.h"

#include <vector>

class DBPERM;
class QWidget;
struct ViewClass;
namespace ht {
class RibbonBar;
}

namespace ht::shell {

// Puts the module's commands on the ribbon and into the command map, numbered
// from `nextId`; returns the next free id.
using GetMenuItemsFn = int (*)(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId);
inline constexpr ModuleExport<GetMenuItemsFn> kGetMenuItems{"HT_GetMenuItems"};

// The view classes the module offers for document templates.
using GetMenuViewsFn = std::vector<const ViewClass*> (*)();
inline constexpr ModuleExport<GetMenuViewsFn> kGetMenuViews{"HT_GetMenuViews"};

// Nonzero stops the start-up: the program exits.
using StartupBlockFn = int (*)(DBPERM* session, QWidget* mainWindow);
inline constexpr ModuleExport<StartupBlockFn> kOnStartupBlock{"OnStartupBlock"};

// Runs on a thread of its own, once per round; its result is not read.
using StartupThreadFn = unsigned (*)(STARTUP_BLOCK* block);
inline constexpr ModuleExport<StartupThreadFn> kOnStartupThread{"OnStartupThread"};

}  // namespace ht::shell
