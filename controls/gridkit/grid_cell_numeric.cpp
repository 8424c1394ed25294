/*
 * Edits a number as text through an in-place edit with a pattern validator, and draws it against
 * the right edge.
 */
#include "controls/gridkit/grid_cell_numeric.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/in_place_edit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyleOptionViewItem>

const CGridCellNumeric* CGridCellNumeric::Class()
{
    static const CGridCellNumeric type;
    return &type;
}

QWidget* CGridCellNumeric::Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const
{
    // Each part of the pattern is optional, so "-12.", ".5" and an empty text pass, while letters
    // do not.
    auto* edit =
        new CInPlaceEdit(grid, rect, row, column, grid->GetItemText(row, column), firstChar,
                         new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*"))));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

void CGridCellNumeric::Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell,
                            bool editing) const
{
    // Nothing is painted under the open editor.
    if (editing)
        return;
    drawText(painter, option, cell, option.rect, int(Qt::AlignRight | Qt::AlignVCenter));
}
