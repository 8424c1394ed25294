#pragma once
// Whether a grid shows its texts whole: each text between the cell's margins
// of 4 pixels, measured in the grid's font.

#include "controls/gridkit/grid_ctrl.h"

#include <QFontMetrics>
#include <QStringList>

namespace gridtest {

// The texts of the header and the rows that their shown column cuts, as "row,column: text"; hidden columns aside.
inline QStringList cutTexts(const CGridCtrl& grid, std::initializer_list<int> columns = {})
{
    QStringList cut;
    const QFontMetrics metrics = grid.fontMetrics();
    for (int column = 0; column < grid.GetColumnCount(); ++column) {
        if (columns.size() && std::find(columns.begin(), columns.end(), column) == columns.end())
            continue;
        const int width = grid.GetColumnWidth(column);
        if (width == 0)
            continue;
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            const QString text = grid.GetItemText(row, column);
            if (metrics.horizontalAdvance(text) + 8 > width)
                cut << QStringLiteral("%1,%2: %3").arg(row).arg(column).arg(text);
        }
    }
    return cut;
}

}  // namespace gridtest
