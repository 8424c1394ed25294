#pragma once
// Building the main window's ribbon from module command records. Every button
// made here keeps its entry's order key in its data value; keys compare as
// unsigned 32-bit numbers, so a negative key sorts after every other.

#include "core/menu/export_menu.h"

#include <QString>

namespace ht {
class RibbonBar;
class RibbonButton;
class RibbonCategory;
class RibbonPanel;
}  // namespace ht

// Puts the entry's button into its category and panel at the place of its
// order key (under its parent drop-down button when it names one) and stores
// a copy of the entry under its command id. Returns the insert position in
// the panel; an entry labelled like an existing category is not added, and
// that category's index is returned.
extern "C" int AddFindMenuItem(ht::RibbonBar* ribbon, EXPORTMENU entry, CommandMap* commands);

// The index of the category named like the entry's category, appended when
// missing.
extern "C" int AddFindCategory(ht::RibbonBar* ribbon, EXPORTMENU entry);

// The index of the category's panel named like the entry's panel, appended
// when missing.
extern "C" int AddFindPanel(ht::RibbonCategory* category, EXPORTMENU entry);

// The index of the first category named `text`, or -1.
extern "C" int FindMenuItem(ht::RibbonBar* ribbon, QString text);

// The drop-down button named by the entry's parent_button among the panel's
// elements before the first one whose key exceeds the entry's int_arg; made
// and inserted there when there is none.
ht::RibbonButton* AddFindParentButton(ht::RibbonPanel* panel, const EXPORTMENU& entry);
