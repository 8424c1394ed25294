#pragma once
// The module's ribbon entries, one row each in the order they are added. A
// row whose command is not built yet stays off the ribbon.

#include "core/menu/export_menu.h"

#include <vector>

class DBPERM;
struct ViewClass;
namespace ht {
class RibbonBar;
}

namespace update {

struct RibbonRow {
    const char* label;
    const char* function;  // empty for an entry that opens a view
    const char* viewName;
    const ViewClass* viewClass;  // the view call form 6 opens; null for a function
    int callType;
    const char* category;
    const char* panel;
    int order;
    bool built;
};

// Adds the built rows, numbered from `nextId` in table order; returns the next free id.
int addRibbonEntries(ht::RibbonBar* ribbon, CommandMap* commands, int nextId);

// The view classes of the built rows that open a view.
std::vector<const ViewClass*> menuViews();

// The rows, for the tests.
const RibbonRow* ribbonRows(int& count);

}  // namespace update
