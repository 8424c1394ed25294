#pragma once
// The module's ribbon entries, one row each in the order they are added. A
// row whose command is not built yet stays off the ribbon.

#include "core/menu/export_menu.h"
#include "core/menu/ribbon_rows.h"

#include <vector>

struct ViewClass;
namespace ht {
class RibbonBar;
}

namespace update {

using RibbonRow = ht::RibbonRow;

// Adds the built rows, numbered from `nextId` in table order; returns the next free id.
int addRibbonEntries(ht::RibbonBar* ribbon, CommandMap* commands, int nextId);

// The view classes of the built rows that open a view.
std::vector<const ViewClass*> menuViews();

// The rows, for the tests.
const RibbonRow* ribbonRows(int& count);

}  // namespace update
