#include "controls/scheduled/future_list.h"

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_cell_numeric.h"
#include "controls/removal_prompt.h"
#include "controls/scheduled/future_command_runner.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_loader.h"
#include "core/property/recurrence_exports.h"
#include "core/records/property_sql.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "platform/prompt_service.h"

#include <QMenu>
#include <QTimerEvent>

#include <algorithm>

namespace {

using namespace gridkit;

const QColor kFutureDoneColour(128, 128, 128);
const QColor kFutureDueColour(128, 0, 0);
const QColor kFutureLaterColour(0, 0, 0);

const QStringList& futurePriorities()
{
    static const QStringList names{QStringLiteral("High"), QStringLiteral("Normal"), QStringLiteral("Low")};
    return names;
}

// The types of a filter's type list ("6,7,8" or "'0','5'"), each as a literal.
ht::SqlFragment futureTypeList(const QString& list)
{
    ht::SqlFragment result;
    for (QString type : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        type = type.trimmed();
        if (type.size() >= 2 && type.startsWith(QLatin1Char('\'')) && type.endsWith(QLatin1Char('\'')))
            type = type.mid(1, type.size() - 2);
        if (!result.isEmpty())
            result += ht::trustedSql(",");
        result += ht::sqlText(type);
    }
    return result;
}

COleDateTime futureDate(const CValue& value)
{
    COleDateTime date;
    if (value.isNull() || !date.ParseDateTime(value.str()))
        date.SetStatus(value.isNull() ? COleDateTime::null : COleDateTime::invalid);
    return date;
}

// Dates sort as dates, numbers as numbers, the rest as text.
int futureCompare(const GridCell& first, const GridCell& second, qintptr)
{
    if (first.type == CGridCellDateTime::Class() && second.type == CGridCellDateTime::Class())
        return first.time() < second.time() ? -1 : (second.time() < first.time() ? 1 : 0);
    bool firstNumber = false;
    bool secondNumber = false;
    const double a = first.text.toDouble(&firstNumber);
    const double b = second.text.toDouble(&secondNumber);
    if (firstNumber && secondNumber)
        return a < b ? -1 : (b < a ? 1 : 0);
    return first.text.compare(second.text, Qt::CaseInsensitive);
}

// The id of a recurring row that a kind-5 to 7 command string names; 0 when none.
int futureRecurringRow(const QString& commands)
{
    const std::vector<FutureCommand> parsed = splitFutureCommands(commands);
    if (parsed.empty())
        return 0;
    bool ok = false;
    const int id = parsed.front().payload.toInt(&ok);
    return ok && id > 0 ? id : 0;
}

}  // namespace

CFutureList::CFutureList(DBPERM* session, int extraHeight, QWidget* parent)
    : CGridCtrl(parent), m_db(session), m_extraHeight(extraHeight)
{
    init();
}

CFutureList::CFutureList(QWidget* parent) : CGridCtrl(parent) { init(); }

CFutureList::~CFutureList() = default;

void CFutureList::init()
{
    // Work orders are offered only where the accounting module is installed.
    HMODULE accounting = nullptr;
    LoadDll(accounting, QStringLiteral("Accounting"));
    m_workOrdersAvailable = accounting != nullptr;
    FreeDll(accounting);
    SetCompareFunction(futureCompare);
}

void CFutureList::SetProperties()
{
    if (GetColumnCount() > 0)
        return;
    SetEditable(true);
    SetListMode(true);
    SetSingleRowSelection(true);
    SetRowResize(true);
    SetColumnResize(true);
    SetHandleTabKey(true);
    SetHeaderSort(true);
    for (const char* heading :
         {"Execute", "Todo Date", "Description", "Done", "End Date", "Priority", "% Done", "Property", "Unit"})
        InsertColumn(QString::fromLatin1(heading), Qt::AlignCenter);
    SetFixedRowCount(1);
    SetColumnOptions(5, futurePriorities(), CBS_DROPDOWNLIST);
}

QString CFutureList::LoadQuery(const TODOPARAM& f) const
{
    const ht::SqlFragment from = ht::sqlDate(f.Date, ht::NullDate::AsEmpty);
    const ht::SqlFragment to = ht::sqlDate(f.DueDate, ht::NullDate::AsEmpty);
    ht::SqlFragment q = ht::trustedSql(
        "SELECT FutureItems.`sql`, Description, FutureItems.ID, Done,FutureItems.`Date`, DueDate, Priority, "
        "PercentComplete, FutureItems.`User`, FutureItems.BuildingID, AptID, PersonID, Type, Recurrence, DeleteSql, "
        "Buildings.Name as BuildingName, Apts.Name AS UnitName,Reported, Completed, RefNumber, JobID, Bills.ID AS "
        "BillID, bonuses_tenant.tenantid, bills.access_notes,futureitems.persontype  FROM FutureItems LEFT JOIN Bills "
        "ON Bills.TodoID = FutureItems.ID LEFT JOIN Apts ON Apts.ID = FutureItems.AptID AND apts.indatabase>0 LEFT "
        "JOIN Buildings ON Buildings.ID = FutureItems.BuildingID AND buildings.indatabase > 0 LEFT JOIN "
        "bonuses_tenant ON bonuses_tenant.futureitem_id=futureitems.id ");
    if (!f.bill.invoices.empty())
        q += ht::trustedSql(" INNER JOIN workorder_invoice ON FutureItems.ID = workorder_invoice.workorder_id AND "
                            "invoice_id=")
            + ht::sqlNumber(f.bill.invoices.front());
    q += ht::trustedSql(" WHERE (((TO_DAYS(FutureItems.`Date`) >= TO_DAYS(") + from
        + ht::trustedSql(" - interval 1 year) OR TO_DAYS(DueDate - interval 1 year) >= TO_DAYS(") + from
        + ht::trustedSql(")) AND (TO_DAYS(DueDate) <= TO_DAYS(") + to
        + ht::trustedSql(") OR TO_DAYS(FutureItems.`Date`) <= TO_DAYS(") + to
        + ht::trustedSql("))) OR (TO_DAYS(FutureItems.`Date`) <= TO_DAYS(") + from
        + ht::trustedSql(") and (Done != 1 OR Done is Null)))");
    if (m_db && m_db->listPerms[ht::kPropertiesList].all == 0) {
        q += ht::trustedSql(" AND (apts.ID IN (") + ht::permittedIds(m_db->listPerms[ht::kUnitsList])
            + ht::trustedSql(") OR buildings.id IN (") + ht::permittedIds(m_db->listPerms[ht::kPropertiesList])
            + ht::trustedSql(")) AND (User = SUBSTRING_INDEX(SYSTEM_USER(),'@',1) OR User IS NULL OR User = '')");
    }
    if (f.BuildingID != 0 && f.BuildingID != -1)
        q += ht::trustedSql(" AND FutureItems.BuildingID = ") + ht::sqlNumber(f.BuildingID);
    if (!f.Description.isEmpty()) {
        ht::SqlFragment terms;
        for (const QString& term : f.Description.split(QStringLiteral("||"))) {
            const ht::SqlFragment literal = ht::sqlLiteral(term);
            if (!terms.isEmpty())
                terms += ht::trustedSql(" OR ");
            terms += ht::trustedSql(" Locate(") + literal + ht::trustedSql(", Description) != 0 OR futureitems.id=")
                + literal;
        }
        q += ht::trustedSql(" AND (") + terms + ht::trustedSql(")");
    }
    const ht::SqlFragment types = futureTypeList(f.Type);
    if (!types.isEmpty())
        q += ht::trustedSql(" AND Type IN (") + types + ht::trustedSql(")");
    if (ht::hasRight(m_db, ht::Right::WorkOrdersOnly))
        q += ht::trustedSql(" AND Type IN(4) ");
    if (f.PersonID != -1)
        q += ht::trustedSql(" AND PersonID = ") + ht::sqlNumber(f.PersonID) + ht::trustedSql(" AND persontype=")
            + ht::sqlNumber(f.persontype);
    if (f.AptID != -1)
        q += ht::trustedSql(" AND AptID = ") + ht::sqlNumber(f.AptID);
    if (f.ID != -1)
        q += ht::trustedSql(" AND FutureItems.ID = ") + ht::sqlNumber(f.ID);
    if (f.Done > 0)
        q += ht::trustedSql(" AND (Done != 1 OR Done is Null)");
    if (f.sql == QLatin1String("1"))
        q += ht::trustedSql(" AND (FutureItems.sql IS NOT NULL AND FutureItems.sql != '')");
    if (f.tenantid > 0)
        q += ht::trustedSql(" AND bonuses_tenant.tenantid=") + ht::sqlNumber(f.tenantid);
    if (f.User == QLatin1String("_tenant_user_"))
        q += ht::trustedSql(" AND user IN (SELECT username from tenantinfo where username is not null)");
    q += ht::trustedSql(" GROUP BY futureitems.id  ORDER BY ");
    if (!types.isEmpty())
        q += ht::trustedSql("IF(FIELD(type,") + types + ht::trustedSql("),FIELD(type,") + types
            + ht::trustedSql("),1000), ");
    q += ht::trustedSql("IF(type=4,bills.refnumber,futureitems.id)+0,`Date`, BuildingName,UnitName");
    return q;
}

void CFutureList::SetData(TODOPARAM& filter)
{
    m_filter = filter;
    if (!IsWindow() || !m_db)
        return;
    SetProperties();
    DeleteNonFixedRows();
    m_items.clear();
    CResultSet result = m_db->MakeResultSet(LoadQuery(filter), this);
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        TODOPARAM item;
        item.sql = row("sql").str();
        item.Description = row("Description").str();
        item.ID = row("ID").longVal();
        item.Done = row("Done").intVal();
        item.Date = futureDate(row("Date"));
        item.DueDate = row("DueDate").isNull() ? COleDateTime::GetCurrentTime() : futureDate(row("DueDate"));
        item.Priority = row("Priority").isNull() ? 1 : row("Priority").intVal();
        item.PercentComplete = row("PercentComplete").intVal();
        item.User = row("User").str();
        item.BuildingID = row("BuildingID").longVal();
        item.AptID = row("AptID").longVal();
        item.PersonID = row("PersonID").longVal();
        item.persontype = row("persontype").intVal();
        item.Type = row("Type").str();
        item.Recurrence = row("Recurrence").str();
        item.DeleteSql = row("DeleteSql").str();
        item.BuildingName = row("BuildingName").str();
        item.UnitName = row("UnitName").str();
        item.tenantid = row("tenantid").longVal();
        if (item.Type == QLatin1String(TODOPARAM::kWorkOrder)) {
            item.bill.ID = row("BillID").longVal();
            item.bill.TodoID = item.ID;
            item.bill.Reported = futureDate(row("Reported"));
            item.bill.Completed = futureDate(row("Completed"));
            item.bill.RefNumber = row("RefNumber").str();
            item.bill.JobID = row("JobID").longVal();
            item.bill.access_notes = row("access_notes").str();
        }
        InsertFutureRow(item);
    }
    AutoSizeColumns();
    SetColumnWidth(1, GetColumnWidth(1) + 20);
    if (GetColumnWidth(5) > 0)
        SetColumnWidth(5, GetColumnWidth(5) + 20);
    if (GetColumnWidth(3) > 0)
        SetColumnWidth(2, 140);
    startRedraw();
}

int CFutureList::InsertFutureRow(TODOPARAM item)
{
    SetProperties();
    const int row = InsertRow(QString());
    SetRowHeight(row, GetDefaultRowHeight() + m_extraHeight);
    const qintptr key = m_nextKey++;
    m_items[key] = std::make_unique<TODOPARAM>(std::move(item));
    SetItemData(row, 0, key);
    UpdateRow(row);
    return row;
}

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
    SetItemText(row, 0, workOrder ? item->bill.RefNumber : QString::number(item->ID));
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
    SetItemText(row, 5,
                item->Priority >= 0 && item->Priority < futurePriorities().size()
                    ? futurePriorities().at(item->Priority)
                    : QString());
    SetCellType(row, 6, CGridCellNumeric::Class());
    SetItemText(row, 6, QString::number(item->PercentComplete));
    SetItemText(row, 7, item->BuildingName);
    SetItemText(row, 8, item->UnitName);
    for (const int column : {7, 8})
        SetItemState(row, column, GetItemState(row, column) | GVIS_READONLY);
    // Equal within half a second counts as not later than now.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const bool due = item->Date.GetStatus() == COleDateTime::valid && double(item->Date) <= double(now) + 0.5 / 86400.0;
    const QColor colour = item->Done != 0 ? kFutureDoneColour : (due ? kFutureDueColour : kFutureLaterColour);
    for (int column = 1; column <= 8; ++column)
        SetItemFgColour(row, column, colour);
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
    m_executeAscending = !m_executeAscending;
    SortItems(0, m_executeAscending);
}

void CFutureList::ShowExtraColumns(int show)
{
    for (int column = 3; column <= 6; ++column) {
        SetColumnWidth(column, show ? 1 : 0);
        if (show)
            AutoSizeColumn(column);
    }
    startRedraw();
}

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
    for (const qintptr key : ticked) {
        for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
            if (GetItemData(row, 0) == key && itemOf(row)) {
                ExecuteColumn(row, keepRows);
                break;
            }
        }
    }
}

void CFutureList::ExecuteColumn(int row, bool keepRow)
{
    TODOPARAM* item = itemOf(row);
    if (!item || !m_db)
        return;
    if (!item->sql.isEmpty()) {
        // Claim the item: only the client whose update takes its command runs it.
        const QString claim = ht::trustedSql("UPDATE FutureItems SET FutureItems.`SQL`=NULL, Done=1, deletesql=NULL "
                                             "WHERE ID = ")
            + ht::sqlNumber(item->ID)
            + ht::trustedSql(" AND FutureItems.`SQL` IS NOT NULL AND FutureItems.`SQL` != ''");
        const bool claimed = m_db->PerformQuery(claim, this, 1) != 0 && m_db->GetAffectedRows() == 1;
        if (claimed) {
            RunCommands(item->sql, row);
            if (!item->Recurrence.isEmpty())
                RepeatItem(*item, true);
        }
        item = itemOf(row);
        if (item) {
            item->sql.clear();
            item->DeleteSql.clear();
            item->Done = 1;
        }
    }
    if (keepRow) {
        SetCellType(row, 0, nullptr);
        SetItemState(row, 0, GetItemState(row, 0) | GVIS_READONLY);
        if (GridCell* done = GetCell(row, 3))
            done->check = 1;
        UpdateRow(row);
        Refresh();
    } else {
        DeleteRow(row);
    }
}

bool CFutureList::RepeatItem(TODOPARAM& item, bool markDone)
{
    TODOPARAM next(item);
    next.Done = 0;
    COleDateTime day;
    // An unreadable rule stays on the item rather than ending its series.
    const ht::recurrence::Next outcome = ht::recurrence::nextOccurrence(next.Recurrence, day, next.Date, item.Description);
    if (outcome != ht::recurrence::Next::Given && outcome != ht::recurrence::Next::Ended)
        return false;
    const QString held = item.Recurrence;
    ht::TransactionScope scope(*m_db);
    int newId = 0;
    if (!next.Recurrence.isEmpty()) {
        next.Date = day;
        next.DueDate = day;
        if (next.Type == QLatin1String("0") || next.Type == QLatin1String("5") || next.Type == QLatin1String("9")) {
            if (next.sql.startsWith(QLatin1Char('3'))) {
                TRANSACTION transaction = GetTransaction(next.sql.mid(1));
                transaction.date = day;
                next.sql = MakeTransaction(transaction);
            }
        }
        if (!scope.run(ht::trustedSql("INSERT INTO FutureItems SET Type = ") + ht::sqlText(next.Type)
                       + ht::trustedSql(", FutureItems.sql=") + ht::sqlText(next.sql)
                       + ht::trustedSql(", Description = ") + ht::sqlText(next.Description)
                       + ht::trustedSql(", `Date` = ") + ht::sqlDate(day, ht::NullDate::AsEmpty)
                       + ht::trustedSql(", Done=0, Priority = ") + ht::sqlNumber(next.Priority)
                       + ht::trustedSql(", PercentComplete = ") + ht::sqlNumber(next.PercentComplete)
                       + ht::trustedSql(", DueDate=") + ht::sqlDate(day, ht::NullDate::AsEmpty)
                       + ht::trustedSql(", BuildingID = ") + ht::sqlNumber(next.BuildingID)
                       + ht::trustedSql(", AptID = ") + ht::sqlNumber(next.AptID) + ht::trustedSql(", PersonID = ")
                       + ht::sqlNumber(next.PersonID) + ht::trustedSql(", User=NULL, persontype=")
                       + ht::sqlNumber(next.persontype) + ht::trustedSql(", recurrence = ")
                       + ht::sqlText(next.Recurrence)))
            return false;
        newId = m_db->LastInsertID();
        next.ID = newId;
        const ht::SqlFragment id = ht::sqlNumber(newId);
        if (next.Type == QLatin1String(TODOPARAM::kWorkOrder)) {
            if (!scope.run(ht::trustedSql("INSERT INTO Bills SET TodoID=") + id + ht::trustedSql(", Reported=")
                           + ht::sqlDate(next.bill.Reported, ht::NullDate::AsEmpty) + ht::trustedSql(", Completed=")
                           + ht::sqlDate(next.bill.Completed)))
                return false;
            next.bill.ID = m_db->LastInsertID();
            next.bill.TodoID = newId;
        } else if (next.Type == QLatin1String(TODOPARAM::kBonus) && next.tenantid >= 1) {
            if (!scope.run(ht::trustedSql("REPLACE INTO bonuses_tenant (tenantid, futureitem_id)VALUES (")
                           + ht::sqlNumber(next.tenantid) + ht::trustedSql(", ") + id + ht::trustedSql(")")))
                return false;
        }
        const int recurring = futureRecurringRow(item.sql);
        const ht::SqlFragment r = ht::sqlNumber(recurring);
        const ht::SqlFragment moveDate = ht::trustedSql(" p,futureitems f set p.`date`=f.`date` WHERE p.id=") + r
            + ht::trustedSql(" and f.id=") + id;
        bool linked = true;
        if (recurring > 0 && next.Type == QLatin1String("6"))
            linked = scope.run(ht::trustedSql("REPLACE INTO futureitems_payment (payment_id, future_id) VALUES (") + r
                               + ht::trustedSql(", ") + id + ht::trustedSql(")"))
                && scope.run(ht::trustedSql("UPDATE payment_recur") + moveDate);
        else if (recurring > 0 && next.Type == QLatin1String("7"))
            linked = scope.run(ht::trustedSql("REPLACE INTO futureitems_generalledger (journal_id, future_id) VALUES (")
                               + r + ht::trustedSql(", ") + id + ht::trustedSql(")"))
                && scope.run(ht::trustedSql("UPDATE generalledger_recur") + moveDate);
        else if (recurring > 0 && next.Type == QLatin1String("8"))
            linked = scope.run(ht::trustedSql("REPLACE INTO futureitems_sales (sales_id, future_id) VALUES (") + r
                               + ht::trustedSql(", ") + id + ht::trustedSql(")"))
                && scope.run(ht::trustedSql("UPDATE sales_recur") + moveDate);
        if (!linked)
            return false;
    }
    // The rule moves on only from a row that still carries it: a second
    // client, or a tick after an untick, writes no second occurrence.
    if (!scope.run(ht::trustedSql("UPDATE FutureItems SET Recurrence=''")
                   + (markDone ? ht::trustedSql(", Done=1") : ht::SqlFragment()) + ht::trustedSql(" WHERE ID = ")
                   + ht::sqlNumber(item.ID) + ht::trustedSql(" AND Recurrence = ") + ht::sqlText(held)))
        return false;
    if (m_db->GetAffectedRows() != 1) {
        scope.fail();
        return false;
    }
    if (!scope.commit())
        return false;
    item.Recurrence.clear();
    if (newId > 0)
        InsertFutureRow(next);
    return true;
}

void CFutureList::DeleteTodo(int row)
{
    const TODOPARAM* item = itemOf(row);
    if (!item || !m_db)
        return;
    const qintptr key = GetItemData(row, 0);
    const ht::SqlFragment id = ht::sqlNumber(item->ID);
    const bool workOrder = item->Type == QLatin1String(TODOPARAM::kWorkOrder);
    ht::TransactionScope scope(*m_db);
    // The stored commands, not the list's copy: another client may have run
    // the item (which clears them) since this list was loaded.
    QString commands;
    {
        CResultSet stored = scope.select(ht::trustedSql("SELECT DeleteSql FROM FutureItems WHERE ID = ") + id
                                         + ht::trustedSql(" FOR UPDATE"));
        if (CRow found = stored ? stored.GetNextRow() : CRow())
            commands = found("DeleteSql").str();
    }
    if (!scope.run(ht::trustedSql("DELETE FROM FutureItems WHERE ID = ") + id))
        return;
    // Only the client whose delete took the row undoes what the item made.
    const bool deleted = m_db->GetAffectedRows() == 1;
    if (workOrder && !scope.run(ht::trustedSql("DELETE FROM Bills WHERE TodoID = ") + id))
        return;
    if (deleted)
        RunCommands(commands, -1);
    if (!scope.commit())
        return;
    // The commands may have shown windows that moved the rows.
    for (int r = GetFixedRowCount(); r < GetRowCount(); ++r)
        if (GetItemData(r, 0) == key) {
            DeleteRow(r);
            break;
        }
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
    ht::SqlFragment set;
    switch (column) {
    case 1:
    case 4: {
        COleDateTime todo = GetTime(row, 1);
        COleDateTime end = GetTime(row, 4);
        if (column == 1 && todo > end)
            end = todo;
        if (column == 4 && todo > end)
            todo = end;
        item->Date = todo;
        item->DueDate = end;
        SetTime(row, 1, todo);
        SetTime(row, 4, end);
        set = ht::trustedSql("Date = ") + ht::sqlDate(todo, ht::NullDate::AsEmpty) + ht::trustedSql(", DueDate = ")
            + ht::sqlDate(end, ht::NullDate::AsEmpty);
        break;
    }
    case 2:
        item->Description = text;
        set = ht::trustedSql("Description = ") + ht::sqlText(text);
        break;
    case 5: {
        const int index = int(futurePriorities().indexOf(text));
        if (index < 0)
            return;
        item->Priority = index;
        set = ht::trustedSql("Priority=") + ht::sqlNumber(index);
        break;
    }
    case 6:
        // A number 0 to 100, whatever the cell was given.
        item->PercentComplete = std::clamp(CNumber::parseInt(text), 0, 100);
        SetItemText(row, 6, QString::number(item->PercentComplete));
        set = ht::trustedSql("PercentComplete=") + ht::sqlNumber(item->PercentComplete);
        break;
    default: return;
    }
    m_db->PerformQuery(ht::trustedSql("Update FutureItems Set ") + set + ht::trustedSql(" WHERE ID = ")
                           + ht::sqlNumber(item->ID),
                       this, 1);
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
    if (!repeated)
        m_db->PerformQuery(ht::trustedSql("Update FutureItems Set Done = ") + ht::sqlNumber(done ? 1 : 0)
                               + ht::trustedSql(" WHERE ID = ") + ht::sqlNumber(item->ID),
                           this, 1);
    m_db->PerformQuery(ht::trustedSql("INSERT INTO workorder_log (entry,username,todoid) VALUES (")
                           + ht::sqlText(done ? QStringLiteral("Marked Done") : QStringLiteral("Marked Not Done"))
                           + ht::trustedSql(", ") + ht::sqlText(m_db->GetUser()) + ht::trustedSql(", ")
                           + ht::sqlNumber(item->ID) + ht::trustedSql(")"),
                       this, 1);
    UpdateRow(row);
}

bool CFutureList::editItem(TODOPARAM& item)
{
    HMODULE module = nullptr;
    LoadDll(module, QString::fromLatin1(ht::futureitems::kModule));
    int saved = 0;
    if (const auto edit = ht::resolveExport(module, ht::futureitems::kEditFuture, true))
        saved = edit(m_db, this, &item);
    FreeDll(module);
    return saved != 0;
}

void CFutureList::OnEdit()
{
    const int row = GetFocusCell().row;
    TODOPARAM* item = itemOf(row);
    if (!item) {
        OnAddNew(false);
        return;
    }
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
    item.Priority = 1;
    item.Done = 0;
    item.PercentComplete = 0;
    item.ID = 0;
    if (workOrder) {
        item.bill.Reported = m_filter.Date;
        item.bill.Completed = ht::nullDate();
    }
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
            if (item && ticked != (item->Done != 0))
                SaveDone(notify.row, ticked);
        }
        return false;
    case NM_DBLCLK:
        if (notify.row == 0 && notify.column == 0 && IsEditable()) {
            m_executeHeaderChecked = !m_executeHeaderChecked;
            for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
                if (GridCell* cell = GetCell(row, 0); cell && cell->type == CGridCellCheck::Class())
                    cell->check = m_executeHeaderChecked;
            }
            SortItems(0, m_executeAscending);
            Refresh();
            return true;
        }
        if (itemOf(notify.row) && (IsEditable() || m_editByDoubleClick)) {
            OnEdit();
            return true;
        }
        return false;
    case NM_RCLICK: {
        if (!m_allowAdd || !IsEditable())
            return false;
        std::unique_ptr<QMenu> menu(ContextMenu());
        if (const QAction* chosen = menu->exec(QCursor::pos()))
            OnCommand(chosen->data().toInt());
        *result = 1;
        return true;
    }
    default: return false;
    }
}

void CFutureList::startRedraw() { m_redrawTimer.start(200, this); }

void CFutureList::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_redrawTimer.timerId()) {
        CGridCtrl::timerEvent(event);
        return;
    }
    m_redrawTimer.stop();
    viewport()->update();
}
