/*
 * Scans all selected cells for the smallest row, because the selection model promises no order,
 * and turns it into a grid row.
 */
#include "controls/gridkit/grid_selection.h"

#include "controls/gridkit/grid_ctrl.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace gridkit {

int topSelectedRow(const CGridCtrl& grid)
{
    const QItemSelectionModel* selection = grid.selectionModel();
    const QModelIndexList cells = selection ? selection->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty())
        return -1;
    int top = cells.front().row();
    for (const QModelIndex& cell : cells)
        top = std::min(top, cell.row());
    // With 1 fixed row, view row 3 is grid row 4.
    return top + grid.GetFixedRowCount();
}

}  // namespace gridkit
