#pragma once
// The vendor invoice page as the host receives it: a new invoice for a
// property and unit, or an invoice to open, in a request of call form 8.

#include "core/menu/export_menu.h"

class DBPERM;
class QWidget;

namespace accounting {

EXPORTMENU invoicePage(DBPERM* db, QWidget* parent, int building, int record, HMODULE self);

}  // namespace accounting
