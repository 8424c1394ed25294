/*
 * Lets a grid cell choose one of a list of records, and keeps the cell's text and its chosen index
 * in step. Lookups go through the grid's GetOptions. SetCurSel writes both text and index, and
 * GetCurSel trusts the index only while the text still agrees with it.
 */
#include "controls/gridkit/grid_cell_combo_custom.h"

#include "core/records/db_item.h"

#include <QApplication>
#include <QStyle>

QSize CGridCellComboCustom_Base::GetCellExtent(const QFontMetrics& metrics, const GridCell& cell) const
{
    // The style's scroll bar extent is added both ways: text of 80 by 18 with an extent of 16
    // needs 96 by 34.
    const QSize text = CGridCellBase::GetCellExtent(metrics, cell);
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return {text.width() + scrollBar, text.height() + scrollBar};
}

void CGridCellComboCustom_Base::GetOptions(const CGridCtrl* grid, int row, int column, std::vector<CDBItem*>& out)
{
    out.clear();
    if (const gridkit::GridOptions* options = grid->GetOptions(row, column))
        for (const auto& record : options->records)
            out.push_back(record.get());
}

int CGridCellComboCustom_Base::GetCurSel(const CGridCtrl* grid, int row, int column)
{
    const GridCell* cell = grid->GetCell(row, column);
    const gridkit::GridOptions* options = grid->GetOptions(row, column);
    if (!cell || !options)
        return -1;
    const QString text = cell->text.trimmed();
    const auto& records = options->records;
    const int choice = cell->choice();
    // Tried before the scan so that doubles stay apart: with two options "100", choice 1 and text
    // "100" give 1, where the scan would give 0.
    if (choice >= 0 && size_t(choice) < records.size() && records[size_t(choice)]->GetDescriptor().trimmed() == text)
        return choice;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]->GetDescriptor().trimmed() == text)
            return int(i);
    return -1;
}

bool CGridCellComboCustom_Base::SetCurSel(CGridCtrl* grid, int row, int column, int index)
{
    const gridkit::GridOptions* options = grid->GetOptions(row, column);
    // Checked before the first write, so a refused call leaves the cell as it was.
    if (!options || index < 0 || size_t(index) >= options->records.size() || !grid->GetCell(row, column))
        return false;
    grid->SetItemText(row, column, options->records[size_t(index)]->GetDescriptor());
    grid->GetCell(row, column)->setChoice(index);
    return true;
}

unsigned long CGridCellComboCustom_Base::GetStyle(const CGridCtrl* grid, int row, int column)
{
    const gridkit::GridOptions* options = grid->GetOptions(row, column);
    return options ? options->comboStyle : gridkit::CBS_DROPDOWN;
}

// The header declares these instantiations extern, so a further record type needs a line in both
// places.
template class CGridCellComboCustom<CAMCHARGE>;
template class CGridCellComboCustom<CHARTOFACCOUNTS>;
template class CGridCellComboCustom<COMPANY>;
template class CGridCellComboCustom<INVENTORIES>;
template class CGridCellComboCustom<JOBS>;
