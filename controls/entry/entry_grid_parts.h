#pragma once
// What the entry grids do alike around their lines: the grid's settings and
// headings, the look of a line's second row, the account and job cells shown
// again after the lists changed, the property picker behind a line's property cell and the
// context menu of commands.

#include "controls/gridkit/grid_cell.h"
#include "core/accounting/job.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CGridCtrl;
class DBPERM;
class QWidget;

namespace ht::entry {

class AccountList;

// Editable list of single rows, resizable, Tab moving between cells, no sorting, one heading row; a column for each
// heading when the grid has none yet.
void setUpEntryGrid(CGridCtrl& grid, const QStringList& headings);

// A line's second row: read-only, tinted and skipped by Tab.
void makeSecondRow(CGridCtrl& grid, int row);

// When the account chooser at (`row`, `accountColumn`) keeps an account that `accounts` lists: shows that account as
// chosen again and its name in `nameColumn` of the row below.
void showKeptAccount(CGridCtrl& grid, const AccountList& accounts, int row, int accountColumn, int nameColumn);

// The job choosers of every line but the blank last one get `options`, each showing its line's job again.
void refreshJobCells(CGridCtrl& grid, int column, const std::shared_ptr<const gridkit::GridOptions>& options,
                     const std::vector<JOBS>& jobs);

// The account cell at (`row`, `column`) ended its edit on `text`, entry `chosen` of its list. When that is the
// list's "edit the list" entry: the cell is cleared and `edit` opens the chart of accounts, once (`editing` set
// meanwhile; the end of edit that its closing sends is swallowed). Then the edit handler's answer, with `*result`
// set; nothing for any other entry.
std::optional<bool> takeEditListChoice(CGridCtrl& grid, const AccountList& accounts, const QString& text, int chosen,
                                       int row, int column, bool& editing, qintptr* result,
                                       const std::function<void()>& edit);

// The property and unit picked for a line.
struct PickedPlace {
    int row = -1;  // the line's main row
    int property = 0;
    int unit = 0;
    QString text;
};
// Opens the property picker for the line whose property cell (main row `column`, the unit kept on the second row)
// holds `click`; true when there was such a line and the user chose OK.
bool pickPlaceAt(CGridCtrl& grid, DBPERM* session, int company, int column, const QPoint& click, PickedPlace& picked);

// Shows `commands` (id and text) as a menu at `globalPos`; the id chosen, 0 when none was or there were none.
int chooseCommand(QWidget* parent, const std::vector<std::pair<int, QString>>& commands, const QPoint& globalPos);

}  // namespace ht::entry
