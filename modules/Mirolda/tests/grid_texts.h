#pragma once
// What a dialog's list grid shows, as the module's suites read it: the texts
// of its rows below the header, and the row that carries a record's id.

#include "controls/gridkit/grid_ctrl.h"

#include <QStringList>

#include <vector>

namespace mirolda::test {

// Every data row's texts, all columns.
inline std::vector<QStringList> gridRowTexts(const CGridCtrl& grid)
{
    std::vector<QStringList> shown;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < grid.GetColumnCount(); ++column)
            texts << grid.GetItemText(row, column);
        shown.push_back(texts);
    }
    return shown;
}

// The first data row whose first cell carries `id`; -1 when none.
inline int gridRowOf(const CGridCtrl& grid, qintptr id)
{
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
        if (grid.GetItemData(row, 0) == id)
            return row;
    return -1;
}

}  // namespace mirolda::test
