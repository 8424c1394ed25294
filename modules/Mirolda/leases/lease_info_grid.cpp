/*
 * Keeps a tenant's lease periods in three stages: loadPeriods reads them into m_periods, SetInfo
 * turns them into rows, and CollectRows turns the rows back into m_periods for SaveRows to write.
 * Edits change only the cells and m_charges until CollectRows runs, so rows that were not
 * collected are not saved. Row numbers tie the parts together: m_charges is keyed by row and has
 * to move along when a row is removed. The change mark in the Start cell decides whether a period
 * is updated or inserted.
 */
#include "modules/Mirolda/leases/lease_info_grid.h"

#include "controls/gridkit/grid_selection.h"

#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/gridkit/grid_url_cell.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/leases/lease_details_dlg.h"

#include <cmath>
#include <cstdlib>

namespace {

// A stored date; invalid when it is null or does not parse.
COleDateTime leaseGridStoredDate(const CValue& value)
{
    COleDateTime date;
    // The status is tested as well as the parse result, so whatever is not a valid date leaves
    // here as invalid.
    if (value.isNull() || !date.ParseDateTime(value.str()) || date.GetStatus() != COleDateTime::valid)
        date.SetStatus(COleDateTime::invalid);
    return date;
}

bool leaseGridValid(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid; }

// Both valid and less than half a second apart.
bool leaseGridSameDay(const COleDateTime& first, const COleDateTime& second)
{
    // As a double the date counts days, so half a second is 0.5 / 86400. Comparing with a
    // tolerance avoids relying on exact equality of fractions.
    return leaseGridValid(first) && leaseGridValid(second) && std::fabs(double(first) - double(second)) < 0.5 / 86400.0;
}

// A negative count goes back: OnEndEditCell passes -1 for the day before.
COleDateTime leaseGridDaysLater(const COleDateTime& date, int days) { return date + COleDateTimeSpan(days, 0, 0, 0); }

}  // namespace

CLeaseInfoGrid::CLeaseInfoGrid(QWidget* parent) : CAddBottomGrid(parent) { m_placeholderColumn = kArea; }

void CLeaseInfoGrid::SetTenant(int tenant, bool reset)
{
    // The same tenant keeps the periods in memory, with edits that are not saved yet. Without
    // `reset` even a new tenant id keeps them, and SaveRows then writes them under that id.
    if (reset && tenant != m_tenant)
        m_loaded = false;
    m_tenant = tenant;
}

void CLeaseInfoGrid::InsertColumns()
{
    // Both arrays are indexed by the Column enum, so a new column needs its entry at the same
    // position in each.
    const CGridCellBase* types[] = {CGridCellDateTime::Class(),   CGridCellDateTime::Class(),
                                    CGridCellParsedEdit::Class(), CGridCellParsedEdit::Class(),
                                    CGridCellParsedEdit::Class(), CGridURLCell::Class(),
                                    CGridURLCell::Class()};
    const char* headings[] = {"Start", "End", "Area", "Rate", "Total", "Details", "Remove"};
    for (int c = kStart; c <= kRemove; ++c) {
        AddBottomColumn column;
        column.heading = QString::fromLatin1(headings[c]);
        column.type = types[c];
        column.greyPlaceholder = c <= kTotal;
        m_columns.push_back(column);
    }
}

void CLeaseInfoGrid::loadPeriods()
{
    m_periods.clear();
    m_storedDates.clear();
    m_charges.clear();
    // m_loaded stays false here, so the next SetInfo tries again and SaveRows writes nothing.
    if (!session)
        return;
    CResultSet periods = session->MakeResultSet(
        ht::sql("SELECT * from lease_information where tenantid=? ORDER BY start ASC", m_tenant));
    while (CRow row = periods.GetNextRow()) {
        LEASEPERIOD period;
        period.ID = row("ID").intVal();
        period.tenantId = row("tenantid").intVal();
        period.start = leaseGridStoredDate(row("start"));
        period.end = leaseGridStoredDate(row("end"));
        period.amount = row("amount").doubleVal();
        period.rate = row("rate").doubleVal();
        period.area = row("area").doubleVal();
        // One bad date is enough to keep both texts; dateOf in SaveRows picks the one it needs.
        if (!leaseGridValid(period.start) || !leaseGridValid(period.end))
            m_storedDates[period.ID] = {row("start").str(), row("end").str()};
        m_periods.push_back(period);
    }
    CResultSet others = session->MakeResultSet(
        ht::sql("SELECT *, (SELECT name from chargelist where chargelist.id=lease_information_other.id) as name from "
                "lease_information_other where tenantid=? ORDER BY start ASC",
                m_tenant));
    // These rows carry the id of the charge type, not of the period, so the start date is the
    // link. Periods that share a start each get the charge, and a start that is not a valid date
    // matches none.
    while (CRow row = others.GetNextRow()) {
        const COleDateTime start = leaseGridStoredDate(row("start"));
        for (LEASEPERIOD& period : m_periods)
            if (leaseGridSameDay(period.start, start))
                period.others.push_back(LEASECHARGE{row("name").str(), row("id").intVal(), row("amount").doubleVal()});
    }
    m_loaded = true;
    // The types offered are active, have prov_tax 0 and either apply to all buildings or are
    // linked to the building of the tenant's unit. The comma-separated tables stand in parentheses
    // because JOIN binds tighter than the comma in MySQL, and the ON clause needs both chargelist
    // and b.
    CResultSet types = session->MakeResultSet(
        ht::sql("SELECT ChargeList.Name, ChargeList.ID, chargelist.include_other,chargelist.prov_tax FROM "
                "(ChargeList,apts a,buildings b,tenantinfo t) LEFT JOIN chargelist_building cb ON "
                "cb.chargeid=chargelist.id and b.id=cb.buildingid WHERE chargelist.active=1 and "
                "IF(chargelist.show_all_buildings=0,cb.buildingid is not null,1) and chargelist.prov_tax=0 AND t.id=? "
                "and b.id=a.buildingid AND t.aptid=a.id ",
                m_tenant));
    // Key 0 is the heading's row number, so the list of types cannot collide with a period's
    // charges.
    std::vector<LEASECHARGE>& available = m_charges[0];
    while (CRow row = types.GetNextRow())
        available.push_back(LEASECHARGE{row("name").str(), row("id").intVal(), 0.0});
}

void CLeaseInfoGrid::SetInfo()
{
    if (!m_loaded)
        loadPeriods();
    if (IsWindow()) {
        DeleteNonFixedRows();
        // The available types are set aside while the charges of the old rows are cleared;
        // AddNewRow copies them from key 0 into each row.
        const std::vector<LEASECHARGE> available = m_charges[0];
        m_charges.clear();
        m_charges[0] = available;
        for (const LEASEPERIOD& period : m_periods) {
            const int row = AddNewRow(QString());
            SetTime(row, kStart, period.start);
            SetTime(row, kEnd, period.end);
            SetItemText(row, kArea, ht::moneyText(period.area));
            // Periods hold the monthly rate: 2.00 a month is shown as 24.00 when the basis is per
            // annum.
            SetItemText(row, kRate, ht::moneyText(m_rateType == 1 ? period.rate * 12 : period.rate));
            SetItemText(row, kTotal, ht::moneyText(period.amount));
            SetItemData(row, kStart, period.ID);
            // A period with charges of its own shows just those. One without keeps the full list
            // at amount 0 that AddNewRow gave it.
            if (!period.others.empty())
                m_charges[row] = period.others;
        }
    }
    CAddBottomGrid::SetInfo();
}

int CLeaseInfoGrid::AddNewRow(const QString& text)
{
    const int row = CAddBottomGrid::AddNewRow(text);
    m_charges[row] = m_charges[0];
    SetColumnWidth(kArea, 70);
    SetColumnWidth(kRate, 50);
    SetColumnWidth(kTotal, 80);
    SetItemText(row, kArea, CNumber::toString(defaultArea, 2));
    Refresh();
    return row;
}

void CLeaseInfoGrid::SetDefaults(int row)
{
    SetRowHeight(row, GetDefaultRowHeight() + 5);
    SetItemData(row, kStart, 0);
    COleDateTime start;
    // The first period starts on the first of the current month, and a later one on the day after
    // the row above ends.
    if (row == 1) {
        const COleDateTime now = COleDateTime::GetCurrentTime();
        start = COleDateTime(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
    } else {
        start = leaseGridDaysLater(GetTime(row - 1, kEnd), 1);
    }
    SetTime(row, kStart, start);
    // The period runs for as many days as the month of its start has, counting both ends. A start
    // on March 1 gives 31 - 1 = 30 days more, so March 31; a start on March 15 ends on April 14.
    // Without a valid start no End is worked out.
    if (leaseGridValid(start))
        SetTime(row, kEnd, leaseGridDaysLater(start, DaysInMonth(start.GetMonth() - 1, start.GetYear(), 12) - 1));
    for (int column : {kArea, kRate, kTotal})
        CGridCellParsedEdit::Init(this, row, column, CParsedEdit::Amount);
    // The row above stops being the placeholder now and gets its link texts. For row 1 the row
    // above is the heading, which the test leaves out.
    if (row - 1 >= GetFixedRowCount()) {
        SetItemText(row - 1, kDetails, QStringLiteral("Details"));
        SetItemText(row - 1, kRemove, QStringLiteral("Remove"));
    }
    CGridURLCell::SetMessage(this, row, kDetails, kDetailsMessage);
    CGridURLCell::SetMessage(this, row, kRemove, kRemoveMessage);
    // The links find their row by a key of its own: rows move when one is removed.
    const qintptr key = m_nextLinkKey++;
    SetItemData(row, kDetails, key);
    SetItemData(row, kRemove, key);
}

bool CLeaseInfoGrid::AddNewCondition(int row, int column, const QString& text)
{
    // Only a figure in the last row can make a new period, and it must be more than half a cent
    // away from zero: 0.004 does not count, -5 does. Dates alone do not.
    return row == GetRowCount() - 1 && (column == kArea || column == kRate || column == kTotal)
        && std::fabs(CNumber::parseDouble(text)) > 0.005;
}

double CLeaseInfoGrid::cellNumber(int row, int column) const { return CNumber::parseDouble(GetItemText(row, column)); }

void CLeaseInfoGrid::setCellNumber(int row, int column, double value)
{
    // The cell text is the only place the figure is kept, so later calculations start from the
    // value as moneyText wrote it.
    SetItemText(row, column, ht::moneyText(value));
    RedrawCell(row, column);
}

void CLeaseInfoGrid::OnEndEditCell(int row, int column, const QString& text)
{
    const QString before = GetItemText(row, column);
    if (column == kArea || column == kRate) {
        const double area = column == kArea ? CNumber::parseDouble(text) : cellNumber(row, kArea);
        const double rate = column == kRate ? CNumber::parseDouble(text) : cellNumber(row, kRate);
        // The total is always monthly. An area of 1000 at 12.00 per annum gives 1000 * 12 / 12 =
        // 1000.00, and at 12.00 per month 12000.00.
        setCellNumber(row, kTotal, area * (m_rateType == 1 ? rate / 12 : rate));
    } else if (column == kTotal) {
        // Without an area there is no rate to work out: it stays at 0.00.
        const double area = cellNumber(row, kArea);
        const double total = CNumber::parseDouble(text);
        // The reverse of the above: a total of 500 on an area of 1000 gives 0.50 per month or 6.00
        // per annum.
        const double rate = area == 0.0 ? 0.0 : (m_rateType == 1 ? total / area * 12 : total / area);
        setCellNumber(row, kRate, rate);
    }
    CAddBottomGrid::OnEndEditCell(row, column, text);

    // Still the "Add new..." row, though the figure worked out from the edit would make it a period.
    const int worked = column == kTotal ? kRate : kTotal;
    // For example, a rate of 0.004 on an area of 1000 is too small to count itself, but the total
    // of 4.00 worked out from it passes the test.
    const bool stillNew = (column == kArea || column == kRate || column == kTotal)
        && AddNewCondition(row, worked, GetItemText(row, worked));
    const bool changed = GetItemText(row, column) != before;
    if (stillNew) {
        SetItemData(row, kStart, 0);
    } else if (changed) {
        const qintptr mark = GetItemData(row, kStart);
        // Taking the absolute value first makes repeated edits harmless: 17 becomes -17 and stays
        // there, and 0 stays 0. SaveRows can still find the stored dates by the ID without its
        // sign.
        SetItemData(row, kStart, -std::abs(mark));
    }
    // Neighbouring periods are kept adjoining: a Start of March 15 ends the row above on March 14,
    // and a new End moves the Start below to the next day. The neighbour's mark is not touched,
    // because SaveRows updates every value of an unchanged period anyway.
    if (column == kStart && row > 1) {
        SetTime(row - 1, kEnd, leaseGridDaysLater(GetTime(row, kStart), -1));
        RedrawCell(row - 1, kEnd);
    } else if (column == kEnd && row < GetRowCount() - 1) {
        SetTime(row + 1, kStart, leaseGridDaysLater(GetTime(row, kEnd), 1));
        RedrawCell(row + 1, kStart);
    }
    if (stillNew || changed)
        emit periodEdited();
}

void CLeaseInfoGrid::SetRateType(int basis)
{
    // The rates are converted before m_rateType changes, since the old basis decides the
    // direction. Calling this with the current basis changes nothing. The heading and the
    // placeholder are left out, and totals stay because they do not depend on the basis.
    for (int row = 1; row <= GetRowCount() - 2; ++row) {
        if (basis == 1 && m_rateType == 0)
            setCellNumber(row, kRate, cellNumber(row, kRate) * 12);
        else if (basis == 0 && m_rateType == 1)
            setCellNumber(row, kRate, cellNumber(row, kRate) / 12);
    }
    m_rateType = basis;
}

int CLeaseInfoGrid::rowOfLink(qintptr key) const
{
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        if (GetItemData(row, kRemove) == key)
            return row;
    return -1;
}

qintptr CLeaseInfoGrid::OnCellMessage(int message, qintptr wParam, qintptr)
{
    if (message != kDetailsMessage && message != kRemoveMessage)
        return 0;
    // The message carries the link's key, not a row number. A key that is not found gives -1,
    // which the range test below turns away.
    const int row = rowOfLink(wParam);
    // The placeholder shows no links.
    if (row < GetFixedRowCount() || row >= GetRowCount() - 1)
        return 1;
    if (message == kDetailsMessage)
        OnDetails(row);
    else
        removeLinked(row);
    return 1;
}

void CLeaseInfoGrid::removeLinked(int row)
{
    // The next row takes over the start before the deletion shifts the row numbers. With January,
    // February and March, removing February makes the March row start on February 1. When the
    // first row goes, the next keeps its own start.
    if (row > 1)
        SetTime(row + 1, kStart, GetTime(row, kStart));
    RemoveRow(row);
    Refresh();
}

void CLeaseInfoGrid::RemoveRow(int row)
{
    if (row < GetFixedRowCount() || row >= GetRowCount())
        return;
    DeleteRow(row);
    Refresh();
    // The rows below move up with their charges and are written again.
    for (int moved = row; moved < GetRowCount(); ++moved) {
        m_charges[moved] = m_charges[moved + 1];
        if (moved <= GetRowCount() - 2)
            SetItemData(moved, kStart, -std::abs(GetItemData(moved, kStart)));
    }
    if (m_charges.size() > 1)
        m_charges.erase(std::prev(m_charges.end()));
}

void CLeaseInfoGrid::RemoveSelectedRow()
{
    const int row = gridkit::topSelectedRow(*this);
    if (row >= 0)
        RemoveRow(row);
}

std::vector<LEASECHARGE> CLeaseInfoGrid::chargesOf(int row) const
{
    // A plain lookup adds no entry for an unknown row; RemoveRow counts on the highest key being
    // the leftover one.
    const auto found = m_charges.find(row);
    return found == m_charges.end() ? std::vector<LEASECHARGE>() : found->second;
}

void CLeaseInfoGrid::OnDetails(int row)
{
    CLeaseDetailsDlg details(this);
    details.charges = chargesOf(row);
    // The dialog works on a copy, which replaces the row's charges only on OK. The row's mark need
    // not change, as SaveRows writes the charges of every period again.
    if (details.DoModal() == CLeaseDetailsDlg::IDOK)
        m_charges[row] = details.charges;
    Refresh();
}

void CLeaseInfoGrid::CollectRows()
{
    m_periods.clear();
    // Row 0 is the heading and the last row the placeholder, so neither becomes a period.
    for (int row = 1; row <= GetRowCount() - 2; ++row) {
        LEASEPERIOD period;
        period.ID = int(GetItemData(row, kStart));
        period.start = GetTime(row, kStart);
        period.end = GetTime(row, kEnd);
        period.area = cellNumber(row, kArea);
        period.amount = cellNumber(row, kTotal);
        // Goes back to the monthly rate, whatever basis is shown.
        period.rate = m_rateType == 1 ? cellNumber(row, kRate) / 12 : cellNumber(row, kRate);
        period.others = chargesOf(row);
        m_periods.push_back(period);
    }
}

bool CLeaseInfoGrid::SaveRows()
{
    // The test matters for the deletes below: with periods that were never loaded the list would
    // be empty, and all the tenant's stored periods would go.
    if (!m_loaded || !session)
        return true;
    ht::TransactionScope scope(*session);
    // 0 keeps the list from being empty; no period has it.
    std::vector<int> kept{0};
    // Marks 5, -6 and 0 keep only 5. Row 6 is deleted with the removed periods, and its changed
    // version is inserted below like the new one.
    for (const LEASEPERIOD& period : m_periods)
        if (period.ID > 0)
            kept.push_back(period.ID);
    scope.run(ht::sql("DELETE FROM lease_information WHERE id NOT IN(?) and tenantid=?", ht::idList(kept), m_tenant));
    // All other charges are deleted and inserted again, so they need no change marks.
    scope.run(ht::sql("DELETE FROM lease_information_other WHERE tenantid=?", m_tenant));

    // A date that does not parse goes back as it was stored.
    auto dateOf = [this](const LEASEPERIOD& period, bool start) {
        const COleDateTime& date = start ? period.start : period.end;
        if (leaseGridValid(date))
            return ht::sqlDate(date);
        const auto stored = m_storedDates.find(std::abs(period.ID));
        if (stored == m_storedDates.end())
            return ht::sqlDate(date);
        return ht::sqlText(start ? stored->second.first : stored->second.second);
    };
    for (const LEASEPERIOD& period : m_periods) {
        if (!scope.ok())
            break;
        const bool update = period.ID > 0;
        const ht::SqlFragment values = ht::sql("tenantid=?, start=?, end=?,amount=?,area=?, rate=?", m_tenant,
                                               dateOf(period, true), dateOf(period, false), ht::money(period.amount),
                                               ht::money(period.area), ht::money(period.rate));
        if (!scope.run(update ? ht::sql("UPDATE lease_information SET ? WHERE ID = ?", values, period.ID)
                              : ht::sql("INSERT INTO lease_information SET ?", values)))
            break;
        if (period.others.empty())
            continue;
        // One row of the insert per other charge of the period.
        std::vector<ht::SqlFragment> others;
        // The charges get the same dates as their period, since loadPeriods finds the period again
        // by its start.
        for (const LEASECHARGE& other : period.others)
            others.push_back(ht::sql("(?, ?,?,?,?)", other.id, ht::money(other.amount), m_tenant, dateOf(period, true),
                                     dateOf(period, false)));
        scope.run(ht::sql("INSERT INTO lease_information_other (id,amount,tenantid,start,end) VALUES ?",
                          ht::joined(others, ", ")));
    }
    return scope.commit();
}
