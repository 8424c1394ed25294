#include "controls/entry/entry_cells.h"

#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_cell_numeric.h"
#include "controls/gridkit/grid_ctrl.h"

namespace ht::entry {

std::shared_ptr<const gridkit::GridOptions> chooserOptions(const QStringList& choices, unsigned long style)
{
    auto options = std::make_shared<gridkit::GridOptions>();
    options->choices = choices;
    // The kit's drop-down knows only the list styles in the low bits.
    options->comboStyle = style & 0xFF;
    return options;
}

void setChooserCell(CGridCtrl& grid, int row, int column, std::shared_ptr<const gridkit::GridOptions> options)
{
    grid.SetCellType(row, column, CGridCellCombo::Class());
    grid.SetCellOptions(row, column, std::move(options));
}

void setAmountCell(CGridCtrl& grid, int row, int column)
{
    grid.SetCellType(row, column, CGridCellNumeric::Class());
    grid.SetItemFormat(row, column, int(Qt::AlignRight | Qt::AlignVCenter));
}

int chosenIndex(const CGridCtrl& grid, int row, int column, const QString& text)
{
    const gridkit::GridOptions* options = grid.GetOptions(row, column);
    return options ? int(options->choices.indexOf(text)) : -1;
}

}  // namespace ht::entry
