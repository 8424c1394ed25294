#pragma once
// The general journal's page as the host receives it: the page made for the
// caller's two numbers (a new entry for a property and unit, an entry to
// open, or with -5 a recurring template and its rule) in a request of call
// form 8.

#include "core/menu/export_menu.h"

class DBPERM;
class QWidget;

namespace accounting {

EXPORTMENU genJournalPage(DBPERM* db, QWidget* parent, int building, int record, HMODULE self);

}  // namespace accounting
