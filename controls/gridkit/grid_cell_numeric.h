#pragma once
// The numeric cell: right-aligned, its editor takes digits, a sign and a point.

#include "controls/gridkit/grid_cell_base.h"

class CGridCellNumeric : public CGridCellBase {
public:
    static const CGridCellNumeric* Class();

    QWidget* Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const override;
    void Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell, bool editing) const override;
};
