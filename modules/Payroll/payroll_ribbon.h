#pragma once
// The module's ribbon entries: one row each, in the order they are added.
// Each carries the right that shows it; a row whose screen is not built yet
// stays off the ribbon.

#include "core/menu/export_menu.h"
#include "core/menu/ribbon_rows.h"

class DBPERM;
namespace ht {
class RibbonBar;
}

namespace payroll {

using RibbonRow = ht::RibbonRow;

// Adds the rows the session's rights grant, numbered from `nextId` in table
// order; returns the next free id.
int addRibbonEntries(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId);

// The rows, for the tests.
const RibbonRow* ribbonRows(int& count);

}  // namespace payroll
