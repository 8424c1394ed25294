#pragma once
// The Update module's exports: the calls the program, the upgrade wizard and
// the package import make into it by name, with the types they are called
// through.

#include "core/menu/export_menu.h"
#include "core/modules/module_export.h"
#include "core/modules/startup_exports.h"
#include "core/update/module_version.h"

#include <QString>

#include <vector>

class DBPERM;
class QFile;
class QWidget;
struct ViewClass;
struct CHECK;  // core/update/update_check.h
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

// Legal forms and report packages on the update service: finds the files
// newer than the database's and marks them in `items`, or writes (forms) or
// hands to `window` (reports) the marked ones and unmarks each one done.
using UpdateItemsFn = void (*)(DBPERM* session, QWidget* window, std::vector<CHECK>* items);
inline constexpr ModuleExport<UpdateItemsFn> kGetNewForms{"GetNewForms"};
inline constexpr ModuleExport<UpdateItemsFn> kWriteForms{"WriteForms"};
inline constexpr ModuleExport<UpdateItemsFn> kGetNewReports{"GetNewReports"};
inline constexpr ModuleExport<UpdateItemsFn> kWriteReports{"WriteReports"};

// Brings the installation's data up to date (forms, modules); `window`, which
// may be null, gets the legal-form update's notices. 0 when done, 123 when the
// update service was not reached.
using UpdateAllFn = int (*)(DBPERM* session, QWidget* window);
inline constexpr ModuleExport<UpdateAllFn> kUpdateAll{"UpdateAll"};

// Applies the update file, open for reading; the caller closes and removes it.
using ProcessUpdateFileFn = int (*)(QFile* file, DBPERM* session);
inline constexpr ModuleExport<ProcessUpdateFileFn> kProcessUpdateFile{"ProcessUpdateFile"};

// The update service's latest version against the database's: 1 newer, 0 not
// newer (or the service's host name does not resolve), -1 the service not
// asked, -2 switched off ("automatic_updates" "0"). `latest` may be null; the
// window is not used.
using VersionCheckFn = int (*)(DBPERM* session, QWidget* window, QString* latest);
inline constexpr ModuleExport<VersionCheckFn> kVersionCheck{"VersionCheck"};
// Brings an own server's database to the latest version and installs the new
// client, which ends the program; tells the user why when it stops.
using UpdateVersionFn = void (*)(DBPERM* session, QWidget* mainWindow);
inline constexpr ModuleExport<UpdateVersionFn> kUpdateVersion{"UpdateVersion"};
// Installs the beta client (the ribbon's call form 0).
using UpdateBetaFn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId);
inline constexpr ModuleExport<UpdateBetaFn> kUpdateBeta{"UpdateBeta"};

// Installs one module from the update service: its installer is fetched,
// checked against its signature and started; only the name is used.
using UpdateModuleFn = void (*)(ModuleVersion module);
inline constexpr ModuleExport<UpdateModuleFn> kUpdateModule{"UpdateModule"};

}  // namespace ht::update
