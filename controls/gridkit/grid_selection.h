#pragma once
// What the hosts of a grid act on when a button works on "the selected row".

class CGridCtrl;

namespace gridkit {

// The top row of the grid's selected cells (a grid row, fixed rows counted);
// -1 when no cell is selected, whatever cell has the focus.
int topSelectedRow(const CGridCtrl& grid);

}  // namespace gridkit
