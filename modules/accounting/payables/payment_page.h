#pragma once
// The payment page as the host receives it: a new payment (for a property, or
// to a vendor with the marker -6), a saved payment to open, or a recurring
// template (marker -5), in a request of call form 8.

#include "core/menu/export_menu.h"

class DBPERM;
class QWidget;

namespace accounting {

EXPORTMENU paymentPage(DBPERM* db, QWidget* parent, int building, int record, HMODULE self);

}  // namespace accounting
