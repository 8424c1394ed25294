#pragma once
// The check cell: a box before the cell's text; a click on the box or the
// space key ticks or unticks it when the grid lets it (CanToggleCheck: not
// a read-only cell), and every change notifies GVN_CELLCHANGED.

#include "controls/gridkit/grid_cell_base.h"

class CGridCellCheck : public CGridCellBase {
public:
    // Inline, the one instance's address: a fill types the check cell of every row it adds.
    static const CGridCellCheck* Class();

    QWidget* Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const override;
    bool OnClick(CGridCtrl* grid, int row, int column, const QRect& rect, QPoint pos) const override;
    bool OnSpace(CGridCtrl* grid, int row, int column) const override;
    void Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell, bool editing) const override;
    QSize GetCellExtent(const QFontMetrics& metrics, const GridCell& cell) const override;

    // The box's rectangle in a cell's rectangle.
    static QRect CheckRect(const QRect& cell);
};

namespace gridkit {
// The check cell type every grid shares (CGridCellCheck::Class()).
extern const CGridCellCheck kGridCellCheck;
}  // namespace gridkit

inline const CGridCellCheck* CGridCellCheck::Class() { return &gridkit::kGridCellCheck; }
