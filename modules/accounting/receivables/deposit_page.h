#pragma once
// The bank deposit's page as the host receives it: a new deposit (for a
// property and unit) or a saved one to open, in a request of call form 8.

#include "core/menu/export_menu.h"

class DBPERM;
class QWidget;

namespace accounting {

EXPORTMENU depositPage(DBPERM* db, QWidget* parent, int building, int record, HMODULE self);

}  // namespace accounting
