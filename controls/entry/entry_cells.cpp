/*
 * Turns grid cells into drop-downs or amount edits and reads back which option a cell holds.
 * Options are built once by chooserOptions and shared between cells through a pointer, while the
 * choice belongs to the cell itself. showChoice sets that choice and chosenIndex reads it, both by
 * position in the option list, so the index is only meaningful for the options the cell has now.
 */
#include "controls/entry/entry_cells.h"

#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_cell_combo_custom.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"

#include <QComboBox>

namespace ht::entry {

namespace {

// The drop-downs know only the list styles in the low bits.
unsigned long comboStyleOf(unsigned long style) { return style & 0xFF; }

}  // namespace

template <class T>
std::shared_ptr<const gridkit::GridOptions> chooserOptions(const std::vector<T>& records, unsigned long style)
{
    // The mask turns 0x8002 into 2 and 0x8003 into 3.
    return CGridCellComboCustom<T>::MakeOptions(records, comboStyleOf(style));
}

template <class T>
void setChooserCell(CGridCtrl& grid, int row, int column, std::shared_ptr<const gridkit::GridOptions> options)
{
    grid.SetCellType(row, column, CGridCellComboCustom<T>::Class());
    grid.SetCellOptions(row, column, std::move(options));
}

// The template bodies are in this source file, so other files can link only against the types
// instantiated below; a new record type needs its own line here.
#define HT_ENTRY_CHOOSER(T)                                                                                            \
    template std::shared_ptr<const gridkit::GridOptions> chooserOptions<T>(const std::vector<T>&, unsigned long);     \
    template void setChooserCell<T>(CGridCtrl&, int, int, std::shared_ptr<const gridkit::GridOptions>);
HT_ENTRY_CHOOSER(CAMCHARGE)
HT_ENTRY_CHOOSER(CHARTOFACCOUNTS)
HT_ENTRY_CHOOSER(COMPANY)
HT_ENTRY_CHOOSER(INVENTORIES)
HT_ENTRY_CHOOSER(JOBS)
#undef HT_ENTRY_CHOOSER

void showChoice(CGridCtrl& grid, int row, int column, int index)
{
    // When the index is not accepted, text and choice are both reset, so that no earlier option
    // stays behind the empty text.
    if (CGridCellComboCustom_Base::SetCurSel(&grid, row, column, index))
        return;
    grid.SetItemText(row, column, QString());
    if (GridCell* cell = grid.GetCell(row, column))
        cell->setChoice(-1);
}

void setListCell(CGridCtrl& grid, int row, int column, const QStringList& choices, unsigned long style)
{
    auto options = std::make_shared<gridkit::GridOptions>();
    options->choices = choices;
    options->comboStyle = comboStyleOf(style);
    grid.SetCellType(row, column, CGridCellCombo::Class());
    grid.SetCellOptions(row, column, std::move(options));
}

void setAmountCell(CGridCtrl& grid, int row, int column)
{
    grid.SetCellType(row, column, CGridCellParsedEdit::Class());
    CGridCellParsedEdit::Init(&grid, row, column, CParsedEdit::Amount);
    grid.SetItemFormat(row, column, int(Qt::AlignRight | Qt::AlignVCenter));
}

int chosenIndex(const CGridCtrl& grid, int row, int column, const QString& text)
{
    const gridkit::GridOptions* options = grid.GetOptions(row, column);
    if (!options)
        return -1;
    // An entry picked in the open drop-down is told before the cell keeps it.
    if (grid.GetEditCell() == CCellID{row, column})
        if (const auto* list = qobject_cast<const QComboBox*>(grid.GetEditWnd()))
            return list->currentIndex();
    // Record cells answer with the kept option. Plain lists are searched by text instead: with
    // choices A, B, C the text "B" gives 1, and a text not among them gives -1.
    if (!options->records.empty() || options->choices.isEmpty())
        return CGridCellComboCustom_Base::GetCurSel(&grid, row, column);
    return int(options->choices.indexOf(text));
}

}  // namespace ht::entry
