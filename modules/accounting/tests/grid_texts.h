#pragma once
// A grid's data rows as texts a test compares: per row the item data of the
// first `dataColumns` columns, then the texts of the first `textColumns`
// columns, joined by '|'.

#include "controls/gridkit/grid_ctrl.h"

#include <QStringList>

namespace accounting::test {

inline QStringList gridTexts(const CGridCtrl& grid, int dataColumns, int textColumns)
{
    QStringList texts;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < dataColumns; ++column)
            cells << QString::number(grid.GetItemData(row, column));
        for (int column = 0; column < textColumns; ++column)
            cells << grid.GetItemText(row, column);
        texts << cells.join(QLatin1Char('|'));
    }
    return texts;
}

}  // namespace accounting::test
