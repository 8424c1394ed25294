#pragma once
// The one place where the grids make a cell a typed edit: the cell keeps the
// typed-edit flags of CParsedEdit in GridCell::flags, and its type is the
// kit's cell that edits such values.

class CGridCtrl;

namespace ht::grids {

void setTypedEditCell(CGridCtrl& grid, int row, int column, unsigned long flags);

}  // namespace ht::grids
