/*
 * Draws a tick box in front of a cell's text and toggles it by mouse or space. The type itself
 * holds no state: the tick is read from the cell when painting and changed through the grid, and
 * painting and hit testing share one box rectangle.
 */
#include "controls/gridkit/grid_cell_check.h"

#include "controls/gridkit/grid_ctrl.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>

namespace {

constexpr int kGridCheckSize = 13;
constexpr int kGridCheckMargin = 3;

}  // namespace

namespace gridkit {
const CGridCellCheck kGridCellCheck;
}  // namespace gridkit

QRect CGridCellCheck::CheckRect(const QRect& cell)
{
    // In a cell 20 high the box starts 3 from the left and (20 - 13) / 2 = 3 from the top.
    return {cell.left() + kGridCheckMargin, cell.top() + (cell.height() - kGridCheckSize) / 2, kGridCheckSize,
            kGridCheckSize};
}

QWidget* CGridCellCheck::Edit(CGridCtrl*, int, int, const QRect&, int) const { return nullptr; }

bool CGridCellCheck::OnClick(CGridCtrl* grid, int row, int column, const QRect& rect, QPoint pos) const
{
    // The position counts from the cell's corner, so the rectangle is moved to the origin; two
    // pixels around the box also count, x 1 to 17.
    if (!CheckRect(QRect(QPoint(0, 0), rect.size())).adjusted(-2, -2, 2, 2).contains(pos))
        return false;
    if (grid->CanToggleCheck(row, column))
        grid->SetCheck(row, column, !grid->GetCheck(row, column));
    // A click on the box counts as used even when the grid refuses the toggle.
    return true;
}

bool CGridCellCheck::OnSpace(CGridCtrl* grid, int row, int column) const
{
    if (grid->CanToggleCheck(row, column))
        grid->SetCheck(row, column, !grid->GetCheck(row, column));
    return true;
}

void CGridCellCheck::Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell, bool) const
{
    QStyleOptionButton box;
    box.rect = CheckRect(option.rect);
    box.state = QStyle::State_Enabled | (cell.check ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
    drawText(painter, option, cell, option.rect.adjusted(kGridCheckSize + 2 * kGridCheckMargin, 0, 0, 0));
}

QSize CGridCellCheck::GetCellExtent(const QFontMetrics& metrics, const GridCell& cell) const
{
    const QSize text = CGridCellBase::GetCellExtent(metrics, cell);
    return {text.width() + kGridCheckSize + 2 * kGridCheckMargin, std::max(text.height(), kGridCheckSize)};
}
