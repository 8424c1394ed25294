#pragma once
// Whether a grid shows its texts whole: each text between the cell's margins
// of 4 pixels, measured in the grid's font.

#include "controls/gridkit/grid_ctrl.h"

#include <QFontMetrics>
#include <QList>
#include <QStringList>

#include <algorithm>

namespace gridtest {

// The texts of the header and the rows that their shown column cuts, as "row,column: text"; hidden columns aside.
// Only the first `rows` rows (the header's among them) when given. Every text is read before any width: a grid that
// makes its rows' texts when they are first read may widen its columns to them then.
inline QStringList cutTexts(const CGridCtrl& grid, std::initializer_list<int> columns = {}, int rows = -1)
{
    const auto checked = [&](int column) {
        return grid.GetColumnWidth(column) != 0
            && (!columns.size() || std::find(columns.begin(), columns.end(), column) != columns.end());
    };
    const int rowCount = rows < 0 ? grid.GetRowCount() : std::min(rows, grid.GetRowCount());
    QList<QStringList> texts;
    for (int column = 0; column < grid.GetColumnCount(); ++column) {
        texts.append(QStringList());
        if (checked(column))
            for (int row = 0; row < rowCount; ++row)
                texts.back() << grid.GetItemText(row, column);
    }
    QStringList cut;
    const QFontMetrics metrics = grid.fontMetrics();
    for (int column = 0; column < grid.GetColumnCount(); ++column) {
        const int width = grid.GetColumnWidth(column);
        for (int row = 0; row < texts[column].size(); ++row)
            if (metrics.horizontalAdvance(texts[column][row]) + 8 > width)
                cut << QStringLiteral("%1,%2: %3").arg(row).arg(column).arg(texts[column][row]);
    }
    return cut;
}

}  // namespace gridtest
