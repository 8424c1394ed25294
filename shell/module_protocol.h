#pragma once
// The plug-in protocol as the program calls it: the exports a module may have
// at start-up, with the types they are called through.

#include "core/menu/export_menu.h"
#include "core/modules/module_export.h"
#include "core/modules/startup_exports.h"

#include <QString>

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

// The call forms of the dispatcher, by the form that fixes the signature.
// Forms 0 and 3: (session, frame, property, record).
using CallForm0Fn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId);
using CallForm1Fn = void (*)(DBPERM* session, QWidget* frame);
// Form 2: two numbers, record first, without session and frame.
using CallForm2Fn = void (*)(int recordId, int buildingId);
using CallForm4Fn = void (*)(DBPERM* session, QWidget* frame, QString text);
using CallForm5Fn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId, int intArg);

// Form 8 calls the outside module "recurrence" with the entry, its text, the
// view of the new document, the entry's first context number, its record and 0.
using Recurrence2Fn = void (*)(EXPORTMENU entry, QString* text, QWidget* view, int context, int recordId, int zero);
inline constexpr ModuleExport<Recurrence2Fn> kRecurrence2{"Recurrence2"};

// Called before a module that asked for it is unloaded.
using ExitNowFn = void (*)();
inline constexpr ModuleExport<ExitNowFn> kExitNow{"ExitNow"};

}  // namespace ht::shell
