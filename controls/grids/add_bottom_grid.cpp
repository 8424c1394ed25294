/*
 * Keeps a blank entry line at the bottom of an editable grid and turns it into an ordinary row
 * once it is edited. PreSubclassWindow takes the columns from InsertColumns when the grid has
 * none, then calls SetInfo, which appends the first placeholder through AddNewRow. Starting an
 * edit in the last row clears the cell and blackens its text, and ending the edit appends the next
 * placeholder. m_columns runs parallel to the grid's columns and gives AddNewRow each cell's type
 * and colour.
 */
#include "controls/grids/add_bottom_grid.h"

#include "controls/gridkit/grid_cell_combo.h"

#include <memory>

CAddBottomGrid::CAddBottomGrid(QWidget* parent) : CGridCtrl(parent) {}

QString CAddBottomGrid::PlaceholderText() { return QStringLiteral("Add new..."); }

QColor CAddBottomGrid::PlaceholderColour() { return QColor(128, 128, 128); }

void CAddBottomGrid::PreSubclassWindow()
{
    DeleteAllItems();
    SetEditable(true);
    SetListMode(true);
    SetSingleRowSelection(true);
    SetRowResize(true);
    SetHandleTabKey(true);
    SetCompareFunction(pfnCellTextCompare);
    if (GetColumnCount() == 0) {
        m_columns.clear();
        InsertColumns();
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const AddBottomColumn& column = m_columns[c];
            InsertColumn(column.heading, Qt::AlignCenter);
            if (column.type == CGridCellCombo::Class()) {
                // Empty pieces are dropped, so "a,,b" offers a and b.
                QStringList choices = column.options.split(QLatin1Char(','), Qt::SkipEmptyParts);
                SetColumnOptions(int(c), choices);
            }
        }
        if (!m_columns.empty())
            SetColumnWidth(0, 200);
    }
    SetFixedRowCount(1);
    SetHeaderSort(false);
    SetInfo();
    CGridCtrl::PreSubclassWindow();
}

void CAddBottomGrid::SetInfo()
{
    if (IsWindow())
        AddNewRow(QString());
}

void CAddBottomGrid::InsertColumns() {}

void CAddBottomGrid::SetDefaults(int) {}

int CAddBottomGrid::AddNewRow(const QString&)
{
    const int row = InsertRow(QString());
    for (size_t c = 0; c < m_columns.size() && int(c) < GetColumnCount(); ++c)
        SetCellType(row, int(c), m_columns[c].type);
    SetItemText(row, m_placeholderColumn, PlaceholderText());
    SetDefaults(row);
    for (size_t c = 0; c < m_columns.size() && int(c) < GetColumnCount(); ++c) {
        if (!m_columns[c].greyPlaceholder)
            continue;
        // The row above was the placeholder until now, so its text turns black. With one fixed
        // row, a new row 1 leaves the heading in row 0 alone, while a new row 2 blackens row 1.
        if (row - 1 >= GetFixedRowCount())
            SetItemFgColour(row - 1, int(c), Qt::black);
        SetItemFgColour(row, int(c), PlaceholderColour());
    }
    // The drop-down columns' choices are the column's, shared by its cells (set with the columns).
    const CCellID focus = GetFocusCell();
    AutoSizeColumns();
    for (int c = 0; c < GetColumnCount() - 2; ++c)
        SetColumnWidth(c, GetColumnWidth(c) + 20);
    if (focus.IsValid())
        SetFocusCell(focus);
    Refresh();
    return row;
}

bool CAddBottomGrid::AddNewCondition(int row, int, const QString&) { return row == GetRowCount() - 1; }

void CAddBottomGrid::OnEditCell(int row, int column, int firstChar)
{
    if (!IsEditing() && row >= GetFixedRowCount() && row == GetRowCount() - 1 && IsCellEditable(row, column)) {
        for (size_t c = 0; c < m_columns.size() && int(c) < GetColumnCount(); ++c)
            if (m_columns[c].greyPlaceholder)
                SetItemFgColour(row, int(c), Qt::black);
        SetItemText(row, column, QString());
    }
    CGridCtrl::OnEditCell(row, column, firstChar);
}

void CAddBottomGrid::OnEndEditCell(int row, int column, const QString& text)
{
    // The test has to come before the append, because afterwards the edited row is no longer the
    // last one. Its index stays valid, as the new row goes below it.
    if (AddNewCondition(row, column, text))
        AddNewRow(QString());
    CGridCtrl::OnEndEditCell(row, column, text);
}
