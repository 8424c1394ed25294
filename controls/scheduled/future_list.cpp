#include "controls/scheduled/future_list.h"

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_cell_numeric.h"
#include "controls/removal_prompt.h"
#include "controls/scheduled/future_command_runner.h"
#include "controls/scheduled/future_item_run.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>

namespace {

using namespace gridkit;

// Text colours that UpdateRow gives columns 1 to 8: grey for done, dark red for due, black for
// later.
const QColor kFutureDoneColour(128, 128, 128);
const QColor kFutureDueColour(128, 0, 0);
const QColor kFutureLaterColour(0, 0, 0);

// The position in this list is the stored Priority: 0 is High, 1 Normal, 2 Low. UpdateRow and
// OnEndEdit both rely on it, so reordering the names would change the meaning of items already
// saved.
const QStringList& futurePriorities()
{
    static const QStringList names{QStringLiteral("High"), QStringLiteral("Normal"), QStringLiteral("Low")};
    return names;
}

// Dates sort as dates, numbers as numbers, the rest as text.
int futureCompare(const GridCell& first, const GridCell& second, qintptr)
{
    if (first.type == CGridCellDateTime::Class() && second.type == CGridCellDateTime::Class())
        return first.time() < second.time() ? -1 : (second.time() < first.time() ? 1 : 0);
    bool firstNumber = false;
    bool secondNumber = false;
    // Both texts must parse as numbers for a numeric comparison: "9" then sorts before "10", where
    // text order would put "10" first. An empty text does not parse, so that pair is compared as
    // text.
    const double a = first.text.toDouble(&firstNumber);
    const double b = second.text.toDouble(&secondNumber);
    if (firstNumber && secondNumber)
        return a < b ? -1 : (b < a ? 1 : 0);
    return first.text.compare(second.text);
}

}  // namespace

CFutureList::CFutureList(DBPERM* session, int extraHeight, QWidget* parent)
    : CGridCtrl(parent), m_db(session), m_extraHeight(extraHeight)
{
    init();
}

// Without a session the list stays passive until SetDB: SetData, ExecuteColumn, DeleteTodo,
// OnEndEdit and SaveDone return early while m_db is null.
CFutureList::CFutureList(QWidget* parent) : CGridCtrl(parent) { init(); }

CFutureList::~CFutureList()
{
    // The header and scroll bar outlive this part of the list and tell of their
    // last changes while the grid below closes: nothing may place the box then.
    horizontalHeader()->disconnect(this);
    horizontalScrollBar()->disconnect(this);
    // The box is a child of the header, which deletes it; clearing the pointer just makes
    // placeExecuteBox return at once.
    m_executeBox = nullptr;
}

void CFutureList::init()
{
    // Work orders are offered only where the accounting module is installed.
    m_workOrdersAvailable = ht::moduleInstalled(QStringLiteral("Accounting"));
    SetCompareFunction(futureCompare);
}

void CFutureList::SetProperties()
{
    // The column count serves as the "already set up" flag. SetData and InsertFutureRow call this
    // each time, and a second pass would add the nine columns and the header box again.
    if (GetColumnCount() > 0)
        return;
    SetEditable(true);
    SetListMode(true);
    SetSingleRowSelection(true);
    SetRowResize(true);
    SetColumnResize(true);
    SetHandleTabKey(true);
    SetHeaderSort(true);
    // This order fixes the column numbers written as literals elsewhere, such as 0 for Execute, 3
    // for Done and 5 for Priority. Moving a heading means changing those too.
    for (const char* heading :
         {"Execute", "Todo Date", "Description", "Done", "End Date", "Priority", "% Done", "Property", "Unit"})
        InsertColumn(QString::fromLatin1(heading), Qt::AlignCenter);
    SetFixedRowCount(1);
    SetColumnOptions(5, futurePriorities(), CBS_DROPDOWNLIST);
    // The "Execute" header's own box, which its double click sets with every row's.
    QHeaderView* header = horizontalHeader();
    m_executeBox = new QCheckBox(header);
    // Clicks pass through the box to the header beneath, so the header still sorts on a click and
    // its double click still reaches OnNotify.
    m_executeBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_executeBox->setFocusPolicy(Qt::NoFocus);
    // The box is no part of the header's layout, so it has to be moved by hand whenever a section
    // is resized, the header's geometry changes or the list scrolls sideways.
    connect(header, &QHeaderView::sectionResized, this, [this] { placeExecuteBox(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { placeExecuteBox(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeExecuteBox(); });
    placeExecuteBox();
    m_executeBox->show();
}

void CFutureList::placeExecuteBox()
{
    if (!m_executeBox)
        return;
    const QHeaderView* header = horizontalHeader();
    const QSize size = m_executeBox->sizeHint();
    // The viewport position follows horizontal scrolling. The box sits 3 pixels into the first
    // section and is centred in height: a header 30 high and a box 16 high give a top of 7.
    m_executeBox->setGeometry(header->sectionViewportPosition(0) + 3, (header->height() - size.height()) / 2,
                              size.width(), size.height());
    // The section must be wider than the box: for a box 16 wide, a section of 16 hides it and one
    // of 17 shows it.
    m_executeBox->setVisible(!header->isSectionHidden(0) && header->sectionSize(0) > size.width());
}

ht::SqlFragment CFutureList::LoadQuery(const TODOPARAM& f) const { return futureItemsQuery(m_db, f); }

void CFutureList::SetData(TODOPARAM& filter)
{
    // The filter is kept even when nothing can be loaded yet, because OnAddNew takes the date,
    // property, unit and person of a new item from it.
    m_filter = filter;
    if (!IsWindow() || !m_db)
        return;
    SetProperties();
    DeleteNonFixedRows();
    // Frees the items, so pointers obtained from itemOf before a reload must not be used after it.
    m_items.clear();
    CResultSet result = m_db->MakeResultSet(LoadQuery(filter), this);
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        InsertFutureRow(futureItemFromRow(row));
    }
    AutoSizeColumns();
    SetColumnWidth(1, GetColumnWidth(1) + 20);
    // A column of width 0 is hidden; without this test the extra 20 would bring it back into view.
    if (GetColumnWidth(5) > 0)
        SetColumnWidth(5, GetColumnWidth(5) + 20);
    // While the Done column shows, the description gets a fixed width instead of its autosized
    // one.
    if (GetColumnWidth(3) > 0)
        SetColumnWidth(2, 140);
    startRedraw();
}

int CFutureList::InsertFutureRow(TODOPARAM item)
{
    SetProperties();
    const int row = InsertRow(QString());
    SetRowHeight(row, GetDefaultRowHeight() + m_extraHeight);
    // Keys only grow and SetData does not reset them, so a key held across a reload finds no row
    // rather than a different item.
    const qintptr key = m_nextKey++;
    m_items[key] = std::make_unique<TODOPARAM>(std::move(item));
    // The key must be in place before UpdateRow, which finds the item through it.
    SetItemData(row, 0, key);
    UpdateRow(row);
    return row;
}

// The returned pointer belongs to m_items and lasts until the row is deleted or the list reloaded.
// Header rows and rows out of range give null, and so does the -1 that rowOfKey returns for a
// miss.
TODOPARAM* CFutureList::itemOf(int row) const
{
    if (row < GetFixedRowCount() || row >= GetRowCount())
        return nullptr;
    const auto found = m_items.find(GetItemData(row, 0));
    return found == m_items.end() ? nullptr : found->second.get();
}

void CFutureList::UpdateRow(int row)
{
    const TODOPARAM* item = itemOf(row);
    if (!item)
        return;
    const bool workOrder = item->Type == QLatin1String(TODOPARAM::kWorkOrder);
    // This text is also what a sort on the Execute column compares: the bill's reference number
    // for a work order, the item's ID otherwise.
    SetItemText(row, 0, workOrder ? item->bill.RefNumber : QString::number(item->ID));
    // Only an item that still has a command gets a box. ExecuteAllColumns and the header's double
    // click recognise runnable rows by this cell type, so an item whose command was taken drops
    // out of both.
    if (!item->sql.isEmpty()) {
        SetCellType(row, 0, CGridCellCheck::Class());
        SetItemState(row, 0, GetItemState(row, 0) & ~GVIS_READONLY);
    } else {
        SetCellType(row, 0, nullptr);
        SetItemState(row, 0, GetItemState(row, 0) | GVIS_READONLY);
    }
    SetCellType(row, 1, CGridCellDateTime::Class());
    SetTime(row, 1, item->Date);
    SetItemText(row, 2, item->Description);
    // Rows made tall enough for a second line wrap their description.
    if (m_extraHeight > 10)
        SetItemFormat(row, 2, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    SetCellType(row, 3, CGridCellCheck::Class());
    if (GridCell* done = GetCell(row, 3))
        done->check = item->Done != 0;  // as stored: no change notification
    SetCellType(row, 4, CGridCellDateTime::Class());
    SetTime(row, 4, item->DueDate);
    SetCellType(row, 5, CGridCellCombo::Class());
    // A stored priority outside 0 to 2 shows as blank instead of reading past the end of the list.
    SetItemText(row, 5,
                item->Priority >= 0 && item->Priority < futurePriorities().size()
                    ? futurePriorities().at(item->Priority)
                    : QString());
    SetCellType(row, 6, CGridCellNumeric::Class());
    SetItemText(row, 6, QString::number(item->PercentComplete));
    SetItemText(row, 7, item->BuildingName);
    SetItemText(row, 8, item->UnitName);
    // OnEndEdit has no case for the property and unit names, so an edit made there would not be
    // saved.
    for (const int column : {7, 8})
        SetItemState(row, column, GetItemState(row, column) | GVIS_READONLY);
    // Equal within half a second counts as not later than now; a missing or
    // unreadable date holds day 0, long past.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // Dates count in days, so 0.5 / 86400 is half a second. At 12:00:00.0 an item set for
    // 12:00:00.4 is already due, while one set for 12:00:01 is not.
    const bool due = double(item->Date) <= double(now) + 0.5 / 86400.0;
    // Done is tested first, so a finished item is grey even when its date has passed.
    const QColor colour = item->Done != 0 ? kFutureDoneColour : (due ? kFutureDueColour : kFutureLaterColour);
    QFont struck = font();
    struck.setStrikeOut(true);
    for (int column = 1; column <= 8; ++column) {
        SetItemFgColour(row, column, colour);
        SetItemFont(row, column, item->Done != 0 ? &struck : nullptr);
    }
    RedrawRow(row);
    startRedraw();
}

TODOPARAM CFutureList::GetTodo(int row) const
{
    const TODOPARAM* item = itemOf(row);
    if (!item)
        throw row;
    return *item;
}

bool CFutureList::DeleteRow(int row)
{
    // The item and key are read before the base class removes the row, since the same number may
    // name the next row afterwards. The item is freed only if the row really went, so a refused
    // deletion keeps its data.
    const TODOPARAM* item = itemOf(row);
    const qintptr key = item ? GetItemData(row, 0) : 0;
    const bool deleted = CGridCtrl::DeleteRow(row);
    if (deleted) {
        if (item)
            m_items.erase(key);
        startRedraw();
    }
    return deleted;
}

bool CFutureList::CanToggleCheck(int row, int column) const
{
    return CGridCtrl::CanToggleCheck(row, column) && (column != 3 || IsEditable());
}

void CFutureList::OnFixedRowClick(int column)
{
    if (column != 0) {
        CGridCtrl::OnFixedRowClick(column);
        return;
    }
    // The flag starts false and is flipped before sorting, so the first click sorts ascending. The
    // header's double click sorts by the same flag without flipping it.
    m_executeAscending = !m_executeAscending;
    SortItems(0, m_executeAscending);
}

void CFutureList::ShowExtraColumns(int show)
{
    for (int column = 3; column <= 6; ++column) {
        // Width 0 hides a column; width 1 makes it visible again before it is sized to its
        // contents.
        SetColumnWidth(column, show ? 1 : 0);
        if (show)
            AutoSizeColumn(column);
    }
    startRedraw();
}

// Runs the given commands directly, without claiming the item as runFutureItem does. The row only
// supplies the date; a negative row, or one without an item, passes the null date.
void CFutureList::RunCommands(QString commands, int row)
{
    const TODOPARAM* item = row >= 0 ? itemOf(row) : nullptr;
    FutureCommandRunner(m_db, this).run(commands, item ? item->Date : ht::nullDate());
}

void CFutureList::ExecuteAllColumns(bool keepRows)
{
    // The rows ticked when the run starts, each once, wherever earlier runs moved them.
    std::vector<qintptr> ticked;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        const GridCell* cell = GetCell(row, 0);
        if (cell && cell->type == CGridCellCheck::Class() && cell->check && itemOf(row))
            ticked.push_back(GetItemData(row, 0));
    }
    // Keys are used because a run may delete its row: with rows 1, 2 and 3 ticked, deleting row 1
    // turns the old row 2 into row 1. Occurrences added during the loop have new keys and are not
    // run in this pass.
    for (const qintptr key : ticked) {
        if (const int row = rowOfKey(key); row >= 0)
            ExecuteColumn(row, keepRows);
    }
}

int CFutureList::rowOfKey(qintptr key) const
{
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        if (GetItemData(row, 0) == key && itemOf(row))
            return row;
    return -1;
}

void CFutureList::ExecuteColumn(int row, bool keepRow)
{
    TODOPARAM* item = itemOf(row);
    if (!item || !m_db)
        return;
    if (!item->sql.isEmpty()) {
        // Run on a copy: the commands may show windows that sort or reload the
        // list, so the item's row is found again by its key afterwards. A
        // reload shows the stored row already; nothing is left to do then.
        const qintptr key = GetItemData(row, 0);
        TODOPARAM work = *item;
        TODOPARAM next;
        runFutureItem(*m_db, this, work, FutureItemWindows::Allowed, &next);
        if (next.ID > 0)
            InsertFutureRow(next);
        row = rowOfKey(key);
        item = itemOf(row);
        if (!item)
            return;
        // Copying back these four fields, not the whole item, keeps whatever the user changed in
        // the row's other fields while the commands had windows open.
        item->sql = work.sql;
        item->DeleteSql = work.DeleteSql;
        item->Recurrence = work.Recurrence;
        item->Done = work.Done;
    }
    if (keepRow) {
        SetCellType(row, 0, nullptr);
        SetItemState(row, 0, GetItemState(row, 0) | GVIS_READONLY);
        if (GridCell* done = GetCell(row, 3))
            done->check = 1;
        UpdateRow(row);
        Refresh();
    } else {
        // This takes the row out of the list only; DeleteTodo is what deletes the stored item.
        DeleteRow(row);
    }
}

// False means nothing was written, and SaveDone then stores the done mark itself. True with
// next.ID still 0 means the series has ended, so there is no row to add.
bool CFutureList::RepeatItem(TODOPARAM& item, bool markDone)
{
    TODOPARAM next;
    if (!m_db || !writeNextOccurrence(*m_db, item, markDone, next))
        return false;
    if (next.ID > 0)
        InsertFutureRow(next);
    return true;
}

void CFutureList::DeleteTodo(int row)
{
    const TODOPARAM* item = itemOf(row);
    if (!item || !m_db)
        return;
    // The key, ID and type are copied out now because the commands run below may reload the list
    // and free the item.
    const qintptr key = GetItemData(row, 0);
    const auto id = item->ID;
    const bool workOrder = item->Type == QLatin1String(TODOPARAM::kWorkOrder);
    ht::TransactionScope scope(*m_db);
    // The stored commands, not the list's copy: another client may have run
    // the item (which clears them) since this list was loaded.
    QString commands;
    {
        // FOR UPDATE locks the row until the transaction ends, so the commands read here cannot
        // change before the delete below.
        CResultSet stored = scope.select(ht::sql("SELECT DeleteSql FROM FutureItems WHERE ID = ? FOR UPDATE", id));
        if (CRow found = stored ? stored.GetNextRow() : CRow())
            commands = found("DeleteSql").str();
    }
    if (!scope.run(ht::sql("DELETE FROM FutureItems WHERE ID = ?", id)))
        return;
    // Only the client whose delete took the row undoes what the item made.
    const bool deleted = m_db->GetAffectedRows() == 1;
    if (workOrder && !scope.run(ht::sql("DELETE FROM Bills WHERE TodoID = ?", id)))
        return;
    // The item's statements undo what it made: they stand or fall with its delete, so a
    // failing one keeps the item, to be deleted again. The module calls may ask, report
    // or open windows: they run once the row's lock is gone.
    FutureCommandRunner runner(m_db, this);
    if (deleted && !runner.run(commands, ht::nullDate(), FutureCommandRunner::Kinds::Statements))
        return;
    if (!scope.commit())
        return;
    if (deleted)
        runner.run(commands, ht::nullDate(), FutureCommandRunner::Kinds::AllButStatements);
    // The commands may have shown windows that moved the rows.
    if (const int moved = rowOfKey(key); moved >= 0)
        DeleteRow(moved);
}

void CFutureList::OnSubmenuDelete()
{
    const int row = GetFocusCell().row;
    if (!itemOf(row))
        return;
    if (ht::confirmRemoval(QStringLiteral("Are you sure you want to remove ") + GetItemText(row, 1) + QLatin1Char(' ')
                               + GetItemText(row, 2) + QStringLiteral("?\nThis action cannot be undone."),
                           this))
        DeleteTodo(row);
}

void CFutureList::OnEndEdit(int row, int column, const QString& text)
{
    TODOPARAM* item = itemOf(row);
    if (!item || !m_db || !IsEditable())
        return;
    // Each case below updates the item in memory and leaves its assignments in `set`; the single
    // update after the switch stores them.
    ht::SqlFragment set;
    switch (column) {
    case 1:
    case 4: {
        COleDateTime todo = GetTime(row, 1);
        COleDateTime end = GetTime(row, 4);
        // The date just edited wins and pulls the other along. With 10 May to 12 May, moving the
        // start to 15 May also moves the end to 15 May; moving the end to 8 May moves the start to
        // 8 May.
        if (column == 1 && todo > end)
            end = todo;
        if (column == 4 && todo > end)
            todo = end;
        item->Date = todo;
        item->DueDate = end;
        SetTime(row, 1, todo);
        SetTime(row, 4, end);
        set = ht::sql("Date = ?, DueDate = ?", ht::date(todo, ht::NullDate::AsEmpty),
                      ht::date(end, ht::NullDate::AsEmpty));
        break;
    }
    case 2:
        item->Description = text;
        set = ht::sql("Description = ?", text);
        break;
    case 5: {
        const int index = int(futurePriorities().indexOf(text));
        // A text that is not one of the names leaves both the item and its stored row unchanged.
        if (index < 0)
            return;
        item->Priority = index;
        set = ht::sql("Priority=?", index);
        break;
    }
    case 6:
        item->PercentComplete = CNumber::parseInt(text);
        // Shows the number that was parsed and is being saved, in place of the text as typed.
        SetItemText(row, 6, QString::number(item->PercentComplete));
        set = ht::sql("PercentComplete=?", item->PercentComplete);
        break;
    default: return;
    }
    // The first placeholder takes a whole fragment, not a value: a priority edit becomes "Set
    // Priority=? WHERE ID = ?" with the index and the item's ID bound.
    m_db->PerformQuery(ht::sql("Update FutureItems Set ? WHERE ID = ?", set, item->ID), this, 1);
    // Redrawn in full because a new date can also change the row's colour.
    UpdateRow(row);
}

void CFutureList::SaveDone(int row, bool done)
{
    TODOPARAM* item = itemOf(row);
    if (!item || !m_db)
        return;
    item->Done = done ? 1 : 0;
    // Done with a rule: the next occurrence and the cleared rule go in the one update.
    const bool repeated = done && !item->Recurrence.isEmpty() && RepeatItem(*item, true);
    item = itemOf(row);
    if (!item)
        return;
    // Reached when the mark is taken off, when the item has no rule, and when RepeatItem wrote
    // nothing, for example because the stored row no longer carried the rule.
    if (!repeated)
        m_db->PerformQuery(ht::sql("Update FutureItems Set Done = ? WHERE ID = ?", done ? 1 : 0, item->ID), this, 1);
    m_db->PerformQuery(ht::sql("INSERT INTO workorder_log (entry,username,todoid) VALUES (?, ?, ?)",
                               done ? QStringLiteral("Marked Done") : QStringLiteral("Marked Not Done"),
                               m_db->GetUser(), item->ID),
                       this, 1);
    UpdateRow(row);
}

// The module changes `item` through the pointer. When the export is not bound there is no result,
// which counts as 0, the same as a cancelled edit, and callers leave the list alone.
bool CFutureList::editItem(TODOPARAM& item)
{
    return ht::BoundExport(QString::fromLatin1(ht::futureitems::kModule), ht::futureitems::kEditFuture)
               .callIfBound(m_db, this, &item)
               .value_or(0)
        != 0;
}

void CFutureList::OnEdit()
{
    const int row = GetFocusCell().row;
    TODOPARAM* item = itemOf(row);
    if (!item) {
        OnAddNew(false);
        return;
    }
    // The editor works on a copy, so a cancelled edit leaves the row's item untouched.
    TODOPARAM edited = *item;
    if (!editItem(edited))
        return;
    if (TODOPARAM* again = itemOf(row)) {
        *again = edited;
        UpdateRow(row);
    }
}

void CFutureList::OnAddNew(bool workOrder)
{
    if (!m_allowAdd)
        return;
    TODOPARAM item;
    item.Type = workOrder ? QString::fromLatin1(TODOPARAM::kWorkOrder) : QStringLiteral("1");
    item.Date = m_filter.Date;
    item.DueDate = m_filter.Date;
    item.BuildingID = m_filter.BuildingID;
    item.AptID = m_filter.AptID;
    item.PersonID = m_filter.PersonID;
    item.persontype = m_filter.persontype;
    // Index 1 in futurePriorities, "Normal".
    item.Priority = 1;
    item.Done = 0;
    item.PercentComplete = 0;
    item.ID = 0;
    if (workOrder) {
        item.bill.Reported = m_filter.Date;
        item.bill.Completed = ht::nullDate();
    }
    // The row is built from whatever the editor left in the item; cancelling adds none.
    if (editItem(item))
        InsertFutureRow(item);
}

QMenu* CFutureList::ContextMenu()
{
    auto* menu = new QMenu(this);
    const auto add = [menu](const char* text, int command) {
        menu->addAction(QString::fromLatin1(text))->setData(command);
    };
    if (!m_allowAdd || !IsEditable())
        return menu;
    // Edit and Delete act on the focused row, so they are offered only when there is a data row
    // and a valid focus cell.
    if (GetRowCount() > GetFixedRowCount() && GetFocusCell().IsValid()) {
        add("&Edit", kEdit);
        add("&Delete", kDelete);
    }
    add("&Add New Task", kAddTask);
    if (m_workOrdersAvailable)
        add("&Add New Work Order", kAddWorkOrder);
    return menu;
}

void CFutureList::OnCommand(int command)
{
    switch (command) {
    case kEdit: OnEdit(); break;
    case kDelete: OnSubmenuDelete(); break;
    case kAddTask: OnAddNew(false); break;
    case kAddWorkOrder: OnAddNew(true); break;
    default: break;
    }
}

bool CFutureList::OnNotify(GridNotify& notify, qintptr* result)
{
    switch (notify.code) {
    case GVN_ENDLABELEDIT: OnEndEdit(notify.row, notify.column, notify.text); return false;
    case GVN_CELLCHANGED:
        if (notify.column == 3 && IsEditable()) {
            const TODOPARAM* item = itemOf(notify.row);
            const bool ticked = GetCheck(notify.row, 3);
            // Saves only a real change: a box that already matches the item's state causes no
            // update and no log entry.
            if (item && ticked != (item->Done != 0))
                SaveDone(notify.row, ticked);
        }
        return false;
    case NM_DBLCLK:
        if (notify.row == 0 && notify.column == 0 && IsEditable()) {
            // The header's box holds the header's state.
            const bool tick = !(m_executeBox && m_executeBox->isChecked());
            if (m_executeBox)
                m_executeBox->setChecked(tick);
            for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
                // Rows whose Execute cell is not a box have no command and are skipped. Ticking
                // runs nothing by itself; ExecuteAllColumns does that.
                if (GridCell* cell = GetCell(row, 0); cell && cell->type == CGridCellCheck::Class())
                    cell->check = tick;
            }
            SortItems(0, m_executeAscending);
            Refresh();
            return true;
        }
        // A list that is not editable still opens the editor on a double click when
        // m_editByDoubleClick is set.
        if (itemOf(notify.row) && (IsEditable() || m_editByDoubleClick)) {
            OnEdit();
            return true;
        }
        return false;
    case NM_RCLICK: {
        if (!m_allowAdd || !IsEditable())
            return false;
        // The menu owns the chosen action, so it has to live until the action's command number has
        // been read; the pointer then frees it. Dismissing the menu gives a null action and runs
        // nothing.
        std::unique_ptr<QMenu> menu(ContextMenu());
        if (const QAction* chosen = menu->exec(QCursor::pos()))
            OnCommand(chosen->data().toInt());
        *result = 1;
        return true;
    }
    default: return false;
    }
}

// Starting a running timer restarts it, so a burst of row updates, such as a load of 50 items,
// ends in one repaint 200 ms after the last of them.
void CFutureList::startRedraw() { m_redrawTimer.start(200, this); }

void CFutureList::timerEvent(QTimerEvent* event)
{
    // Other timers belong to the base grid and must be passed on to it.
    if (event->timerId() != m_redrawTimer.timerId()) {
        CGridCtrl::timerEvent(event);
        return;
    }
    // A QBasicTimer keeps firing until stopped; without this the list would repaint every 200 ms.
    m_redrawTimer.stop();
    viewport()->update();
}
