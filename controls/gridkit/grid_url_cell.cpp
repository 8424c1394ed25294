/*
 * Draws a cell's text underlined and turns a click on it into a message. SetMessage keeps the
 * message number in the cell's flags, and OnClick later reads it from there and sends it with the
 * cell's data.
 */
#include "controls/gridkit/grid_url_cell.h"

#include "controls/gridkit/grid_ctrl.h"

#include <QPainter>
#include <QStyleOptionViewItem>

namespace {

constexpr int kGridUrlMargin = 4;

}  // namespace

const CGridURLCell* CGridURLCell::Class()
{
    static const CGridURLCell type;
    return &type;
}

void CGridURLCell::SetMessage(CGridCtrl* grid, int row, int column, int message)
{
    if (GridCell* cell = grid->GetCell(row, column))
        cell->setFlags(unsigned(message));
}

QWidget* CGridURLCell::Edit(CGridCtrl*, int, int, const QRect&, int) const { return nullptr; }

bool CGridURLCell::OnClick(CGridCtrl* grid, int row, int column, const QRect& rect, QPoint pos) const
{
    const GridCell* cell = grid->GetCell(row, column);
    const int textWidth = grid->fontMetrics().horizontalAdvance(cell->text);
    // The position is relative to the cell. A text 50 pixels wide answers from x 4 to 54; the
    // blank space beside it does not.
    if (pos.x() < kGridUrlMargin || pos.x() > kGridUrlMargin + textWidth || pos.y() < 0 || pos.y() > rect.height())
        return false;
    grid->SendCellMessage(int(cell->flags()), cell->data, 0);
    return true;
}

void CGridURLCell::Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell, bool) const
{
    // Colouring a copy leaves the stored cell without a colour of its own.
    GridCell link = cell;
    if (!link.textColor().isValid())
        link.setTextColor(QColor(0, 0, 255));
    QFont font = painter->font();
    font.setUnderline(true);
    painter->save();
    painter->setFont(font);
    drawText(painter, option, link, option.rect);
    painter->restore();
}
