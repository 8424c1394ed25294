#pragma once
// The Update module's exports: the calls the program, the upgrade wizard and
// the package import make into it by name, with the types they are called
// through.

#include "core/menu/export_menu.h"
#include "core/modules/module_export.h"
#include "core/modules/startup_exports.h"
#include "core/update/module_version.h"

#include <vector>

class DBPERM;
class QFile;
class QWidget;
struct ViewClass;
namespace ht {
class RibbonBar;
}

namespace ht::update {

inline constexpr char kModule[] = "Update";

// The module's commands on the ribbon and in the command map, numbered from
// `nextId`; returns the next free id.
using GetMenuItemsFn = int (*)(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId);
inline constexpr ModuleExport<GetMenuItemsFn> kGetMenuItems{"HT_GetMenuItems"};
// The view classes the ribbon's entries open.
using GetMenuViewsFn = std::vector<const ViewClass*> (*)();
inline constexpr ModuleExport<GetMenuViewsFn> kGetMenuViews{"HT_GetMenuViews"};

// Brings the installation's data up to date (forms, modules); the second
// argument is 0. 0 when done, 123 when the update service was not reached.
using UpdateAllFn = int (*)(DBPERM* session, int flags);
inline constexpr ModuleExport<UpdateAllFn> kUpdateAll{"UpdateAll"};

// Applies the update file, open for reading; the caller closes and removes it.
using ProcessUpdateFileFn = int (*)(QFile* file, DBPERM* session);
inline constexpr ModuleExport<ProcessUpdateFileFn> kProcessUpdateFile{"ProcessUpdateFile"};

// Installs one module from the update service: its installer is fetched,
// checked against its signature and started; only the name is used.
using UpdateModuleFn = void (*)(ModuleVersion module);
inline constexpr ModuleExport<UpdateModuleFn> kUpdateModule{"UpdateModule"};

}  // namespace ht::update
