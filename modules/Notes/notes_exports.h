#pragma once
// The host's exports of the notes module (Notes.so), with the types they are
// called through; the exports other modules call are declared in
// core/people/notes_exports.h.

#include "core/modules/module_export.h"

#include <map>
#include <vector>

class DBPERM;
class EXPORTMENU;
struct ViewClass;
namespace ht {
class RibbonBar;
}

namespace notes {

// The module's commands on the ribbon and in the command map, numbered from
// `nextId`; returns the next free id.
using GetMenuItemsFn = int (*)(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands, int nextId);
inline constexpr ht::ModuleExport<GetMenuItemsFn> kGetMenuItems{"HT_GetMenuItems"};

// The view classes the frame opens for this module.
using GetMenuViewsFn = std::vector<const ViewClass*> (*)();
inline constexpr ht::ModuleExport<GetMenuViewsFn> kGetMenuViews{"HT_GetMenuViews"};

// Opens the mail merge view (the notes right or the mail merge right).
using MailMergeFn = void (*)(DBPERM* session);
inline constexpr ht::ModuleExport<MailMergeFn> kMailMerge{"MailMerge"};

}  // namespace notes
