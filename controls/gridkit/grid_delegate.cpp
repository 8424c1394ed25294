/*
 * Paints a cell in layers: background, then the cell type's own drawing, then the focus frame on
 * top. The cell is looked up in the grid at every paint, so no cell pointer is held between
 * paints.
 */
#include "controls/gridkit/grid_delegate.h"

#include "controls/gridkit/grid_cell_base.h"
#include "controls/gridkit/grid_ctrl.h"

#include <QPainter>
#include <QStyleOptionViewItem>

GridDelegate::GridDelegate(CGridCtrl* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view does not count the fixed rows: with one header row, view row 0 is grid row 1.
    const int row = index.row() + m_grid->GetFixedRowCount();
    const GridCell* cell = m_grid->GetCell(row, index.column());
    if (!cell)
        return;
    // Selection covers the cell's own colour; with neither, nothing is filled here.
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
    else if (cell->backColor().isValid())
        painter->fillRect(option.rect, cell->backColor());
    const CGridCellBase* type = cell->type ? cell->type : CGridCell::Class();
    const CCellID editing = m_grid->GetEditCell();
    // Cell types that draw by their row (the tree column) find it in the option.
    QStyleOptionViewItem cellOption(option);
    cellOption.index = index;
    type->Draw(painter, cellOption, *cell,
               m_grid->IsEditing() && editing.row == row && editing.col == index.column());
    if ((option.state & QStyle::State_HasFocus) && m_grid->GetFrameFocusCell()) {
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
        // drawRect with a 1-pixel pen reaches one pixel past the rectangle's size, hence the -1.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}
