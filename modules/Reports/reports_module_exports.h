#pragma once
// The plug-in exports of the reports module (Reports.so) that the main program
// binds by name at start-up. The report commands are in core/reports/reports_exports.h.

#include "core/menu/export_menu.h"
#include "core/modules/module_export.h"

#include <vector>

class DBPERM;
class QWidget;
struct STARTUP_BLOCK;
struct ViewClass;
namespace ht {
class RibbonBar;
}

namespace ht::reports {

// Adds the module's ribbon entries from `nextId`; returns the next free id.
using GetMenuItemsFn = int (*)(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId);
inline constexpr ModuleExport<GetMenuItemsFn> kGetMenuItems{"HT_GetMenuItems"};

using GetMenuViewsFn = std::vector<const ViewClass*> (*)();
inline constexpr ModuleExport<GetMenuViewsFn> kGetMenuViews{"HT_GetMenuViews"};

// Starts listening for the report viewer; never stops the start-up: always 0.
using StartupBlockFn = int (*)(DBPERM* session, QWidget* mainWindow);
inline constexpr ModuleExport<StartupBlockFn> kOnStartupBlock{"OnStartupBlock"};

// In round 5 gives the session to the data server and returns 1; 0 in every other round.
using StartupThreadFn = unsigned (*)(STARTUP_BLOCK* block);
inline constexpr ModuleExport<StartupThreadFn> kOnStartupThread{"OnStartupThread"};

}  // namespace ht::reports
