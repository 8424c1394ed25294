#pragma once
// What the payment grids (an invoice payment's, a deposit's receipts) read off
// their rows alike: the rows below the heading, each with an amount and the
// property its invoice is for.

#include "controls/gridkit/grid_ctrl.h"
#include "core/text/number.h"

namespace accounting {

// The sum of `column`'s amounts.
inline double columnTotal(const CGridCtrl& grid, int column)
{
    double sum = 0.0;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        sum += CNumber::parseDouble(grid.GetItemText(row, column));
    return sum;
}

// The one property (its id the data of `propertyColumn`) of every row that
// puts an amount on its invoice; -1 when they differ or none names one.
inline int propertyConsensus(const CGridCtrl& grid, int amountColumn, int propertyColumn)
{
    int property = 0;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        if (CNumber::parseDouble(grid.GetItemText(row, amountColumn)) < 0.005)
            continue;
        const int rowProperty = int(grid.GetItemData(row, propertyColumn));
        if (property == 0) {
            if (rowProperty > 0)
                property = rowProperty;
        } else if (rowProperty != property) {
            return -1;
        }
    }
    return property > 0 ? property : -1;
}

}  // namespace accounting
