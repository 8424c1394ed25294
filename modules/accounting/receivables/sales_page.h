#pragma once
// The sales invoice page as the host receives it: the record is the sale to
// open (0 a new one) and the page's unit; with the property marker -5 it is a
// recurring template, whose rule travels with the request.

#include "core/menu/export_menu.h"

class DBPERM;
class QWidget;

namespace accounting {

EXPORTMENU salesPage(DBPERM* db, QWidget* parent, int building, int record, HMODULE self);

}  // namespace accounting
