#pragma once
// A grid cell type drawn in bold, otherwise `Base`: the module's grids mark
// current periods and used charges with it.
//
//   static const BoldGridCell<CGridCellDateTime> boldDate;
//   grid.SetCellType(row, 0, &boldDate);

#include "controls/gridkit/grid_cell_base.h"

#include <QFont>
#include <QPainter>

template <class Base>
class BoldGridCell : public Base {
public:
    void Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell, bool editing) const override
    {
        painter->save();
        QFont font = painter->font();
        font.setWeight(QFont::Bold);
        painter->setFont(font);
        Base::Draw(painter, option, cell, editing);
        painter->restore();
    }

    // Measured in the grid's font: bold text needs about an eighth more.
    QSize GetCellExtent(const QFontMetrics& metrics, const GridCell& cell) const override
    {
        const QSize size = Base::GetCellExtent(metrics, cell);
        return {size.width() + size.width() / 8, size.height()};
    }
};
