#pragma once
// The link cell: its text drawn as a link; a click on the text sends the
// cell's message (SetMessage) with the cell's item data to the grid, and to
// the grid's host when the grid answers 0.

#include "controls/gridkit/grid_cell_base.h"

class CGridURLCell : public CGridCellBase {
public:
    static const CGridURLCell* Class();
    static void SetMessage(CGridCtrl* grid, int row, int column, int message);

    QWidget* Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const override;
    bool OnClick(CGridCtrl* grid, int row, int column, const QRect& rect, QPoint pos) const override;
    void Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell, bool editing) const override;
};
