#pragma once
// The module's ribbon entries: one row each, in the order they are added.
// Each carries the right that shows it; a row whose screen is not built yet
// stays off the ribbon.

#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"

class DBPERM;
namespace ht {
class RibbonBar;
}

namespace payroll {

struct RibbonRow {
    ht::Right right;
    const char* label;
    const char* function;  // empty for an entry that opens a view
    const char* viewName;
    int callType;
    const char* category;
    const char* panel;
    int order;
    int icon;
    bool built;
};

// Adds the rows the session's rights grant, numbered from `nextId` in table
// order; returns the next free id.
int addRibbonEntries(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId);

// The rows, for the tests.
const RibbonRow* ribbonRows(int& count);

}  // namespace payroll
