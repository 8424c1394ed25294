#pragma once
// The cells the entry grids build their rows from, in one place: the
// drop-down that picks a record (account, CAM charge, item, job, company) and
// the amount cells. The grids only say which cell is which.

#include "controls/gridkit/grid_cell.h"

#include <QString>
#include <QStringList>
#include <memory>

class CGridCtrl;

namespace ht::entry {

// Styles of the record drop-downs: 0x8002 takes typed text, 0x8003 is a pure list.
constexpr unsigned long kChooserTyped = 0x8002;
constexpr unsigned long kChooserList = 0x8003;

// Choices of a record drop-down, shared by the cells that offer them.
std::shared_ptr<const gridkit::GridOptions> chooserOptions(const QStringList& choices, unsigned long style);
// Makes the cell a record drop-down with `options`.
void setChooserCell(CGridCtrl& grid, int row, int column, std::shared_ptr<const gridkit::GridOptions> options);
// Makes the cell an amount edit (two decimals).
void setAmountCell(CGridCtrl& grid, int row, int column);
// The index of `text` among the cell's choices; -1 when it is not one of them.
int chosenIndex(const CGridCtrl& grid, int row, int column, const QString& text);

}  // namespace ht::entry
