#pragma once
// The cells the entry grids build their rows from, in one place: the
// drop-down that picks a record (account, CAM charge, item, job, company), the
// plain drop-down of tax types and the typed amount cells. The grids only say
// which cell is which.

#include "controls/gridkit/grid_cell.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CGridCtrl;

namespace ht::entry {

// Styles of the record drop-downs: 0x8002 takes typed text, 0x8003 is a pure list.
constexpr unsigned long kChooserTyped = 0x8002;
constexpr unsigned long kChooserList = 0x8003;

// Options of a record drop-down made of copies of `records` in their order, shared by the cells that offer them.
// T is one of CAMCHARGE, CHARTOFACCOUNTS, COMPANY, INVENTORIES, JOBS.
template <class T>
std::shared_ptr<const gridkit::GridOptions> chooserOptions(const std::vector<T>& records, unsigned long style);
// Makes the cell a record drop-down of T records with `options`.
template <class T>
void setChooserCell(CGridCtrl& grid, int row, int column, std::shared_ptr<const gridkit::GridOptions> options);
// Shows option `index` of a record drop-down as the chosen one; any other index empties the cell.
void showChoice(CGridCtrl& grid, int row, int column, int index);

// Makes the cell a plain drop-down of `choices` (the tax types).
void setListCell(CGridCtrl& grid, int row, int column, const QStringList& choices, unsigned long style);

// Makes the cell a typed amount edit (two decimals), right-aligned.
void setAmountCell(CGridCtrl& grid, int row, int column);

// The option chosen in the cell: while its drop-down is open the entry just picked there, afterwards the entry kept
// with the cell (a record drop-down) or the choice that `text` names (a plain one); -1 when none.
int chosenIndex(const CGridCtrl& grid, int row, int column, const QString& text);

}  // namespace ht::entry
