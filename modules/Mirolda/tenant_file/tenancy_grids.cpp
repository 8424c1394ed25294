/*
 * Shows two lists for one tenant: a balance per security-deposit type, summed by the server, and
 * the tenancy periods, which can be edited. The periods live in m_periods and the grid is only a
 * view of it: OnNotify copies date edits into the list, DeletePeriod marks entries, and WriteData
 * later turns the marks into statements. Deleted periods stay in the list but not on screen, so a
 * row number is no index into it; rows are matched by the period id held in column 0.
 */
#include "modules/Mirolda/tenant_file/tenancy_grids.h"

#include "controls/gridkit/grid_cell_date_time.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/value.h"
#include "core/records/record_columns.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/util/month_arithmetic.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

using namespace gridkit;

namespace {

constexpr int kGridColumnFormat = 37;  // centred, vertically centred, single line

void setUpListColumns(CGridCtrl& grid, bool editable, const QStringList& headings)
{
    // Columns are appended, so a second call would repeat the headings; a grid that already has
    // columns is left alone.
    if (grid.GetColumnCount() > 0)
        return;
    grid.SetListMode(true);
    grid.SetEditable(editable);
    grid.SetFixedRowCount(1);
    for (const QString& heading : headings)
        grid.InsertColumn(heading, kGridColumnFormat);
}

}  // namespace

CSecurityDepositGrid::CSecurityDepositGrid(DBPERM* session, QWidget* parent) : CGridCtrl(parent), m_db(session)
{
    setObjectName(QStringLiteral("CSecurityDepositGrid"));
    CreateColumns();
}

void CSecurityDepositGrid::CreateColumns()
{
    setUpListColumns(*this, false, {QStringLiteral("Type"), QStringLiteral("Amount")});
}

void CSecurityDepositGrid::SetData(int tenantId)
{
    if (!m_db)
        return;
    // The sign comes from the transaction code, not from the stored amount: abs() is added when
    // the code credits the deposit's type and subtracted when it debits it. 500 credited and 200
    // debited give 300, whatever signs the ledger holds. The sum sits in a subquery so that a type
    // without matching rows is still listed, with a NULL amount.
    CResultSet result = m_db->MakeResultSet(
        ht::sql("SELECT security_deposit.name, (SELECT SUM(CASE WHEN codes.credit_type=deposit_into THEN "
                "abs(amount) WHEN codes.debit_type=deposit_into THEN -1*abs(amount) ELSE 0 END) FROM "
                "tenanthistory,codes WHERE tenanthistory.tenantid=? AND tenanthistory.code=codes.id AND "
                "codes.deposit=security_deposit.id) AS amount from security_deposit ",
                tenantId),
        this);
    // This return comes before anything is cleared, so m_deposits and the rows on screen keep
    // matching each other.
    if (result.IsEmptyResult())
        return;
    m_deposits.clear();
    while (CRow row = result.GetNextRow())
        m_deposits.push_back({row("name").str(), row("amount").str()});
    DeleteNonFixedRows();
    for (const MYDEPOSIT& deposit : m_deposits) {
        const int row = InsertRow(deposit.name);
        SetItemText(row, 0, deposit.name);
        SetItemText(row, 1, deposit.amount);
    }
    AutoSizeColumns();
    Refresh();
}

CUnitHistoryGrid::CUnitHistoryGrid(DBPERM* session, QWidget* parent) : CGridCtrl(parent), m_db(session)
{
    setObjectName(QStringLiteral("CUnitHistoryGrid"));
    CreateColumns();
}

void CUnitHistoryGrid::CreateColumns()
{
    setUpListColumns(*this, true, {QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Property/Unit")});
}

void CUnitHistoryGrid::SetData(int tenantId)
{
    if (!m_db)
        return;
    // The joins are inner ones: a period is read only when both its building and its unit exist,
    // so any other period is neither shown nor written here.
    CResultSet result = m_db->MakeResultSet(
        ht::sql("SELECT t.id,t.unitid,t.buildingid,t.startdate,t.enddate,b.name as building,a.name as unit "
                "FROM tenant_unit t,buildings b,apts a where b.id=t.buildingid and a.id=t.unitid and t.tenantid=?",
                tenantId),
        this);
    if (result.IsEmptyResult())
        return;
    // Edits and deletions not yet written are lost at this point, so WriteData has to run before a
    // reload if they are to be kept.
    m_periods.clear();
    while (CRow row = result.GetNextRow()) {
        Period period;
        period.start = ht::validDateFromValue(row("startdate"));
        period.end = ht::validDateFromValue(row("enddate"));
        period.id = row("id").intVal();
        period.buildingId = row("buildingid").intVal();
        period.unitId = row("unitid").intVal();
        const QString unit = row("unit").str();
        // Unit "4B" in building "Elm" shows as "4B-Elm"; a unit with an empty name shows as "Elm",
        // without the dash.
        period.place = (unit.isEmpty() ? QString() : unit + QLatin1Char('-')) + row("building").str();
        m_periods.push_back(period);
    }
    Refill();
}

void CUnitHistoryGrid::Refill()
{
    // Rebuilding the rows loses no edits, because OnNotify has already copied them into m_periods.
    DeleteNonFixedRows();
    const QString format = GetShortDateFormat(QLatin1Char('/'));
    for (const Period& period : m_periods) {
        if (period.deleted)
            continue;
        const int row = InsertRow(QString());
        const COleDateTime dates[] = {period.start, period.end};
        for (int column = 0; column < 2; ++column) {
            const COleDateTime& date = dates[column];
            SetItemText(row, column, date.GetStatus() == COleDateTime::valid ? date.Format(format) : QString());
            SetCellType(row, column, CGridCellDateTime::Class());
            // The flag is set on the cell fetched after SetCellType, once it is a date cell. It
            // lets the picker stand at no date, which an open-ended tenancy needs for its end.
            GetCell(row, column)->setFlags(CGridCellDateTime::DTS_SHOWNONE);
            SetTime(row, column, date);
        }
        SetItemText(row, 2, period.place);
        // The flag is added to the present state, so other state bits of the cell survive. The
        // place is only looked up for display, and WriteData never stores it.
        SetItemState(row, 2, GetItemState(row, 2) | GVIS_READONLY);
        SetItemData(row, 0, period.id);
    }
    AutoSizeColumns();
    // The fixed widths come after AutoSizeColumns, which would otherwise override them; only the
    // place column keeps its fitted width.
    SetColumnWidth(0, 120);
    SetColumnWidth(1, 120);
    Refresh();
}

CUnitHistoryGrid::Period* CUnitHistoryGrid::periodOfRow(int row)
{
    // The heading row and rows outside the grid give null, which callers take as nothing to do. A
    // returned pointer points into m_periods, so it must not be kept across SetData, which refills
    // that vector.
    if (row < GetFixedRowCount() || row >= GetRowCount())
        return nullptr;
    const int id = int(GetItemData(row, 0));
    for (Period& period : m_periods)
        if (period.id == id && !period.deleted)
            return &period;
    return nullptr;
}

bool CUnitHistoryGrid::OnNotify(GridNotify& notify, qintptr* result)
{
    // Only these three notifications go further, and of the columns only the two dates; the place
    // column never marks a period as changed.
    if (notify.code != LVN_ENDLABELEDIT && notify.code != GVN_CELLCHANGED && notify.code != GVN_ENDLABELEDIT)
        return false;
    if (notify.column != 0 && notify.column != 1)
        return false;
    Period* period = periodOfRow(notify.row);
    if (!period)
        return false;
    (notify.column == 0 ? period->start : period->end) = GetTime(notify.row, notify.column);
    // Set on each accepted notification without comparing the dates, so WriteData also updates a
    // period whose date was set to the same value.
    period->changed = true;
    *result = 0;
    return false;
}

QMenu* CUnitHistoryGrid::ContextMenu()
{
    const CCellID focus = GetFocusCell();
    // Row 0 is the heading, so a menu appears only with the focus on a data row.
    if (focus.row <= 0 || focus.row >= GetRowCount() || focus.col < 0)
        return nullptr;
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&Delete"))->setData(kDeleteCommand);
    return menu;
}

void CUnitHistoryGrid::OnCommand(int command)
{
    if (command == kDeleteCommand)
        DeletePeriod(GetFocusCell().row);
}

void CUnitHistoryGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is destroyed when this function returns instead of staying a child of the grid. The
    // chosen action belongs to it, so the command is read while the menu still exists; dismissing
    // the menu gives a null action.
    std::unique_ptr<QMenu> menu(ContextMenu());
    if (!menu)
        return;
    if (const QAction* chosen = menu->exec(event->globalPos()))
        OnCommand(chosen->data().toInt());
}

void CUnitHistoryGrid::DeletePeriod(int row)
{
    Period* period = periodOfRow(row);
    if (!period)
        return;
    // The entry is marked rather than erased because WriteData needs its id for the DELETE. The
    // changed mark is needed too, since WriteData skips periods without it.
    period->deleted = true;
    period->changed = true;
    Refill();
}

bool CUnitHistoryGrid::WriteData()
{
    if (!m_db)
        return true;
    // PerformQuery stands to the left of && in both branches, so the remaining periods are still
    // attempted after a failure, while one failure keeps the result false.
    bool written = true;
    for (const Period& period : m_periods) {
        if (!period.changed)
            continue;
        // Deletion is tested first, so a period whose dates were edited before it was deleted gets
        // only the DELETE.
        if (period.deleted)
            written = m_db->PerformQuery(ht::sql("DELETE FROM tenant_unit WHERE id=?", period.id), nullptr, 1)
                && written;
        else
            written = m_db->PerformQuery(ht::sql("UPDATE tenant_unit set startdate=?,enddate=? WHERE id=?",
                                                 ht::sqlDateOrNull(period.start), ht::sqlDateOrNull(period.end),
                                                 period.id),
                                         nullptr, 1)
                && written;
    }
    return written;
}
