#include "controls/grids/typed_edit_cell.h"

#include "controls/gridkit/grid_cell_base.h"
#include "controls/gridkit/grid_cell_numeric.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"

namespace ht::grids {

void setTypedEditCell(CGridCtrl& grid, int row, int column, unsigned long flags)
{
    // Digits and amounts edit as numbers; postal codes and phone numbers as text.
    const bool numeric = flags & (CParsedEdit::Amount | CParsedEdit::Amount4 | CParsedEdit::NineChars);
    grid.SetCellType(row, column,
                     numeric ? static_cast<const CGridCellBase*>(CGridCellNumeric::Class())
                             : static_cast<const CGridCellBase*>(CGridCell::Class()));
    if (GridCell* cell = grid.GetCell(row, column))
        cell->flags = flags;
}

}  // namespace ht::grids
