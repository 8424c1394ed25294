#include "controls/gridkit/grid_cell_base.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/in_place_edit.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

constexpr int kGridCellMargin = 4;

}  // namespace

QWidget* CGridCellBase::Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const
{
    return new CInPlaceEdit(grid, rect, row, column, grid->GetItemText(row, column), firstChar);
}

bool CGridCellBase::OnClick(CGridCtrl*, int, int, const QRect&, QPoint) const { return false; }

bool CGridCellBase::OnSpace(CGridCtrl*, int, int) const { return false; }

void CGridCellBase::Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell,
                         bool editing) const
{
    if (editing)
        return;  // the editor covers the cell
    drawText(painter, option, cell, option.rect);
}

void CGridCellBase::drawText(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell,
                             QRect rect) const
{
    const bool selected = option.state & QStyle::State_Selected;
    QColor text = cell.textColor.isValid() ? cell.textColor : option.palette.color(QPalette::Text);
    if (selected)
        text = option.palette.color(QPalette::HighlightedText);
    painter->save();
    painter->setPen(text);
    const int format = cell.format ? cell.format : int(Qt::AlignLeft | Qt::AlignVCenter);
    painter->drawText(rect.adjusted(kGridCellMargin, 0, -kGridCellMargin, 0), format, cell.text);
    painter->restore();
}

QSize CGridCellBase::GetCellExtent(const QFontMetrics& metrics, const GridCell& cell) const
{
    QSize size = metrics.size(0, cell.text);
    return {size.width() + 2 * kGridCellMargin, size.height() + 2 * kGridCellMargin};
}

void CGridCellBase::StoreText(GridCell& cell, const QString& text) const { cell.text = text; }

const CGridCell* CGridCell::Class()
{
    static const CGridCell type;
    return &type;
}
