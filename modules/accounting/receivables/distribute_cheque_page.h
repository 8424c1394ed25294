#pragma once
// The distributed cheque's page as the host receives it: a new cheque for a
// property and unit, or a cheque to open, in a request of call form 8.

#include "core/menu/export_menu.h"

class DBPERM;
class QWidget;

namespace accounting {

EXPORTMENU distributeChequePage(DBPERM* db, QWidget* parent, int building, int record, HMODULE self);

}  // namespace accounting
