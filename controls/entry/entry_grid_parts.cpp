/*
 * Shared steps for grids whose heading is row 0 and whose lines take two rows each, so main rows
 * are 1, 3, 5 and the second row is always the next one. The cells' item data carries the record
 * ids, and the functions here turn those ids into option positions when lists change or a picker
 * opens. State that must outlast a call, such as the editing flag, belongs to the caller.
 */
#include "controls/entry/entry_grid_parts.h"

#include "controls/entry/entry_accounts.h"
#include "controls/entry/entry_cells.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/people/property_unit_picker.h"

#include <QAction>
#include <QColor>
#include <QMenu>

namespace ht::entry {

void setUpEntryGrid(CGridCtrl& grid, const QStringList& headings)
{
    grid.SetEditable(true);
    grid.SetListMode(true);
    grid.SetSingleRowSelection(true);
    grid.SetRowResize(true);
    grid.SetColumnResize(true);
    grid.SetHandleTabKey(true);
    grid.SetHeaderSort(false);
    // Makes sure the row about to become the fixed heading exists.
    if (grid.GetRowCount() < 1)
        grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    for (const QString& heading : headings)
        grid.InsertColumn(heading, int(Qt::AlignCenter | Qt::AlignVCenter));
}

void makeSecondRow(CGridCtrl& grid, int row)
{
    static const QColor tint(191, 222, 188);
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
        // The flag is added to the present state, so other state bits of the cell survive.
        grid.SetItemState(row, c, grid.GetItemState(row, c) | gridkit::GVIS_READONLY);
        grid.SetItemBkColour(row, c, tint);
    }
    grid.SetRowTabStop(row, false);
}

void showKeptAccount(CGridCtrl& grid, const AccountList& accounts, int row, int accountColumn, int nameColumn)
{
    // The id, not the option index, is what survives a reload of the accounts; an id no longer
    // listed leaves both rows untouched.
    const int id = int(grid.GetItemData(row, accountColumn));
    const CHARTOFACCOUNTS* chart = accounts.find(id);
    if (!chart)
        return;
    showChoice(grid, row, accountColumn, accounts.position(id));
    grid.RedrawCell(row, accountColumn);
    if (row + 1 < grid.GetRowCount())
        grid.SetItemText(row + 1, nameColumn, chart->name);
}

void refreshJobCells(CGridCtrl& grid, int column, const std::shared_ptr<const gridkit::GridOptions>& options,
                     const std::vector<JOBS>& jobs)
{
    // Three lines make 7 rows, so the bound is 5: rows 1 and 3 are refreshed and the blank line at
    // row 5 is left out.
    for (int row = 1; row < grid.GetRowCount() - 2; row += 2) {
        setChooserCell<JOBS>(grid, row, column, options);
        // The option is looked up anew by id because a job added to the list can shift the
        // positions of those after it.
        const int job = recordPosition(jobs, int(grid.GetItemData(row, column)));
        if (job >= 0)
            showChoice(grid, row, column, job);
    }
}

std::optional<bool> takeEditListChoice(CGridCtrl& grid, const AccountList& accounts, const QString& text, int chosen,
                                       int row, int column, bool& editing, qintptr* result,
                                       const std::function<void()>& edit)
{
    const CHARTOFACCOUNTS* editList = accounts.find(kEditListId);
    if (!editList || text.trimmed() != editList->AccountNumber || chosen < 1)
        return std::nullopt;
    grid.Refresh();
    *result = -1;
    // The flag stays set after edit returns, so the next end of edit on this entry lands here,
    // lowers it and opens nothing.
    if (editing) {
        editing = false;
        return true;
    }
    // Raised before the cell is cleared and edit runs, so an end of edit arriving during either
    // takes the branch above.
    editing = true;
    grid.SetItemText(row, column, QString());
    grid.SetItemData(row, column, 0);
    edit();
    return false;
}

bool pickPlaceAt(CGridCtrl& grid, DBPERM* session, int company, int column, const QPoint& click, PickedPlace& picked)
{
    int row = -1;
    // Steps over main rows only, so a click on a line's second row matches nothing and picked
    // keeps its values.
    for (int r = 1; r < grid.GetRowCount() && row < 0; r += 2)
        if (grid.CellRect(r, column).contains(click))
            row = r;
    if (row < 0)
        return false;
    CBuildingUnitDlg picker(session, int(grid.GetItemData(row, column)), int(grid.GetItemData(row + 1, column)),
                            company, &grid);
    if (picker.DoModal() != ht::Dialog::IDOK)
        return false;
    picked.row = row;
    picked.property = picker.GetBuilding();
    picked.unit = picker.GetUnit();
    picked.text = picker.m_sResult;
    return true;
}

int chooseCommand(QWidget* parent, const std::vector<std::pair<int, QString>>& commands, const QPoint& globalPos)
{
    if (commands.empty())
        return 0;
    QMenu menu(parent);
    for (const auto& [id, text] : commands)
        menu.addAction(text)->setData(id);
    const QAction* chosen = menu.exec(globalPos);
    // Since 0 also means that nothing was chosen, no command may use 0 as its id.
    return chosen ? chosen->data().toInt() : 0;
}

}  // namespace ht::entry
