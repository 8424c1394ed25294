/*
 * Shows one grid row per charge type and writes the ticked ones back to ChargeTenant. LoadCharges
 * fills m_charges from one query and adds a row for each record; the row's item data holds the
 * ChargeTenant id, the charge type's id and the index into m_charges, in column order. Ticks and
 * finished edits arrive through OnNotify and go to RowChanged, which locks or unlocks the cells
 * and recomputes the tax lines. SaveCharges takes amounts and notes from the cells, not from the
 * records, so unsaved edits count. The session must be set before a load or a save.
 */
#include "modules/Mirolda/tenant_file/tenant_charge_list.h"

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"

#include <QPointer>
#include <QResizeEvent>

namespace {

constexpr int kChargeNameColumn = 0;
constexpr int kChargeAmountColumn = 1;
constexpr int kChargeNoteColumn = 2;

void setChargeCellReadOnly(CGridCtrl& grid, int row, int column, bool readOnly)
{
    // The state is read first so that only the read-only bit changes and the cell's other flags
    // survive.
    const unsigned state = grid.GetItemState(row, column);
    grid.SetItemState(row, column, readOnly ? (state | gridkit::GVIS_READONLY) : (state & ~gridkit::GVIS_READONLY));
}

}  // namespace

CTenantChargeList::CTenantChargeList(QWidget* parent) : CGridCtrl(parent) {}

void CTenantChargeList::PreSubclassWindow()
{
    SetEditable(true);
    SetListMode(true);
    SetSingleRowSelection(true);
    SetRowResize(false);
    SetColumnResize(false);
    SetHandleTabKey(true);
    // Row 0 is the fixed header, so charges start at row 1 and the loops over rows do too.
    SetFixedRowCount(1);
    SetRowCount(1);
    for (int column = 0; column < 3; ++column)
        InsertColumn(QString(), Qt::AlignCenter);
}

// The pointer leads into m_charges, so it holds only until the next load clears or grows that
// vector.
const TENANT_CHARGE* CTenantChargeList::recordOf(int row) const
{
    if (row < 1 || row >= GetRowCount())
        return nullptr;
    const qintptr index = GetItemData(row, kChargeNoteColumn);
    // The sign is tested before the cast: a negative index turned into size_t would become a huge
    // number.
    return index >= 0 && size_t(index) < m_charges.size() ? &m_charges[size_t(index)] : nullptr;
}

void CTenantChargeList::LoadCharges(int tenantId)
{
    if (!IsWindow())
        return;
    m_tenantId = tenantId;
    m_charges.clear();
    SetRowCount(1);
    if (!session)
        return;
    // The LEFT JOIN keeps charge types the tenant does not have, with null ChargeTenant columns,
    // and IFNULL prefers the tenant's own setting to the type's. For a type with prov_tax=1 the
    // percent is the default tax of the building's province plus its grouped taxes, so 5 with a
    // grouped 8 gives 13. Otherwise a nonzero tenant percent wins over the type's.
    CResultSet result = session->MakeResultSet(
        ht::sql(
            "SELECT IFNULL(ChargeTenant.Name,ChargeList.Name) AS Name, Amount, ChargeTenant.ID, ChargeList.ID as "
            "ChargeID, ChargeTenant.Note, IF(chargelist.prov_tax=1,(SELECT percent+IFNULL((SELECT sum(percent) from "
            "tax_types tt2, tax_types_group ttg WHERE tt.id=ttg.tax_id and tt2.id=ttg.tax_sub_id),0) FROM tax_types "
            "tt WHERE b.province=tt.province and default_type=1),IF(chargetenant.tax_amount!=0,chargetenant.tax_"
            "amount,chargelist.tax_amount)) AS tax_amount, IFNULL(chargetenant.include_other,chargelist.include_"
            "other) as include_other,IFNULL(chargetenant.prov_tax,chargelist.prov_tax) as prov_tax,IFNULL("
            "chargetenant.exclude_from_prov,chargelist.exclude_from_prov) AS exclude_from_prov,chargelist.include_"
            "discount FROM (ChargeList,apts a,buildings b,tenantinfo t) LEFT JOIN ChargeTenant ON (ChargeList.ID = "
            "chargetenant.ChargeID) AND chargetenant.TenantID = ? LEFT JOIN chargelist_building cb ON "
            "cb.chargeid=chargelist.id and b.id=cb.buildingid WHERE (chargelist.active=1 OR chargetenant.id IS NOT "
            "NULL) and IF(chargelist.show_all_buildings=0,cb.buildingid is not null,1) AND t.id=? and "
            "b.id=a.buildingid AND t.aptid=a.id AND (chargelist.special_type IS NULL OR chargelist.special_type=1)",
            tenantId, tenantId),
        this);
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        TENANT_CHARGE charge;
        charge.name = row("Name").str();
        charge.amount = row("Amount").isNull() ? QStringLiteral("0.00") : ht::moneyText(row("Amount").doubleVal());
        charge.tenantChargeId = row(2).intVal();
        charge.chargeId = row("ChargeID").intVal();
        charge.note = row("Note").str();
        charge.tax = row("tax_amount").isNull() ? QStringLiteral("0.0000") : row("tax_amount").str();
        charge.tenantId = tenantId;
        charge.includeOther = row("include_other").intVal();
        charge.excludeFromProvincial = row("exclude_from_prov").intVal();
        charge.provincialTax = row("prov_tax").intVal();
        // The record is stored before its row is made because AddRow reads it back by index.
        m_charges.push_back(charge);
        AddRow(int(m_charges.size()) - 1);
    }
    SetRowHeight(0, 0);
    AutoSizeColumns();
    // The margins go on top of the measured widths, before the last column takes the space that is
    // left.
    SetColumnWidth(0, GetColumnWidth(0) + 10);
    SetColumnWidth(1, GetColumnWidth(1) + 20);
    ExpandLastColumn();
    Refresh();
}

int CTenantChargeList::AddRow(int index)
{
    const TENANT_CHARGE& charge = m_charges[size_t(index)];
    const int row = InsertRow(charge.name);
    SetCellType(row, kChargeNameColumn, CGridCellCheck::Class());
    SetCellType(row, kChargeAmountColumn, CGridCellParsedEdit::Class());
    SetItemData(row, kChargeNameColumn, charge.tenantChargeId);
    SetItemData(row, kChargeAmountColumn, charge.chargeId);
    // The index has to be in place before RowChanged, whose tax pass finds each row's record
    // through it.
    SetItemData(row, kChargeNoteColumn, index);
    SetItemText(row, kChargeNoteColumn, charge.note);
    RowChanged(row);
    CGridCellParsedEdit::Init(this, row, kChargeAmountColumn, CParsedEdit::Amount);
    // RowChanged may have written a computed amount or 0.00 into a tax line; the loaded amount
    // replaces it until the next recompute.
    SetItemText(row, kChargeAmountColumn, charge.amount);
    if (charge.tenantChargeId > 0)
        SetCheck(row, kChargeNameColumn, true);
    return row;
}

void CTenantChargeList::RowChanged(int row)
{
    const bool ticked = GetCheck(row, kChargeNameColumn);
    setChargeCellReadOnly(*this, row, kChargeAmountColumn, !ticked);
    setChargeCellReadOnly(*this, row, kChargeNoteColumn, !ticked);
    // The whole grid is recomputed because this row's amount may count in several tax lines.
    recomputeTaxLines();
}

// Until the first call the base is 100, so a ticked tax line of 13 percent comes to 13 before
// other charges are counted.
void CTenantChargeList::SetBaseTotal(double total)
{
    m_baseTotal = total;
    recomputeTaxLines();
}

// Each ticked tax line takes its percent of the base total and, with includeOther set, of the
// other ticked rows. With 13 percent, a base of 1050 and another charge of 40, that is 136.50 +
// 5.20 = 141.70; if the 40 is excluded from a provincial line, the amount stays 136.50.
void CTenantChargeList::recomputeTaxLines()
{
    for (int row = 1; row < GetRowCount(); ++row) {
        const TENANT_CHARGE* charge = recordOf(row);
        if (!charge)
            continue;
        const double percent = CNumber::parseDouble(charge->tax);
        // A row without a positive percent is an ordinary charge, and its typed amount is left
        // alone.
        if (percent <= 0.0)
            continue;
        if (!GetCheck(row, kChargeNameColumn)) {
            SetItemText(row, kChargeAmountColumn, QStringLiteral("0.00"));
            RedrawCell(row, kChargeAmountColumn);
            continue;
        }
        double amount = percent * m_baseTotal / 100.0;
        if (charge->includeOther) {
            for (int other = 1; other < GetRowCount(); ++other) {
                const TENANT_CHARGE* counted = recordOf(other);
                if (other == row || !counted || !GetCheck(other, kChargeNameColumn))
                    continue;
                // A provincial tax line leaves out the charges excluded from it; other tax lines count them.
                if (counted->excludeFromProvincial && charge->provincialTax)
                    continue;
                amount += percent * CNumber::parseDouble(GetItemText(other, kChargeAmountColumn)) / 100.0;
            }
        }
        SetItemText(row, kChargeAmountColumn, ht::moneyText(amount));
        RedrawCell(row, kChargeAmountColumn);
    }
}

bool CTenantChargeList::OnNotify(gridkit::GridNotify& notify, qintptr* result)
{
    // Changes in the amount and note columns are not handled here; those cells reach RowChanged
    // when their edit ends.
    if (notify.code == gridkit::GVN_CELLCHANGED && notify.column == kChargeNameColumn && notify.row >= 1) {
        RowChanged(notify.row);
    } else if (notify.code == gridkit::GVN_ENDLABELEDIT && notify.row >= 1) {
        // The kit has stored the edited text: the tax lines and the page's totals follow it at once, so a
        // command that ends the edit saves what the grid shows.
        RowChanged(notify.row);
        // The signal follows the recompute, so a listener that reads the grid finds the new tax
        // amounts.
        emit chargeEdited();
    }
    return CGridCtrl::OnNotify(notify, result);
}

bool CTenantChargeList::SaveCharges(int tenantId)
{
    if (!session)
        return false;
    ht::TransactionScope scope(*session);
    // The commit callbacks can run after this method has returned, when an outer transaction
    // commits. The QPointer is null if the grid has been destroyed by then, and holds() covers a
    // list that was reloaded.
    QPointer<CTenantChargeList> list(this);
    for (int row = 1; row < GetRowCount() && scope.ok(); ++row) {
        const TENANT_CHARGE* charge = recordOf(row);
        if (!charge)
            continue;
        const int index = int(GetItemData(row, kChargeNoteColumn));
        const int stored = int(GetItemData(row, kChargeNameColumn));
        if (!GetCheck(row, kChargeNameColumn)) {
            // An unticked row that was never stored needs no statement. After a delete the id goes
            // back to 0 only on commit, so ticking the row later inserts a new charge.
            if (stored != 0 && scope.run(ht::sql("DELETE FROM ChargeTenant WHERE ID = ?", stored)))
                scope.onCommit([list, row, index] {
                    if (list && list->holds(row, index)) {
                        list->SetItemData(row, kChargeNameColumn, 0);
                        list->m_charges[size_t(index)].tenantChargeId = 0;
                    }
                });
            continue;
        }
        const int chargeId = charge->chargeId;
        // The row's own columns, written alike on a new charge and a stored one.
        const ht::SqlFragment columns =
            ht::sql("Amount = ?, TenantID = ?, ChargeID = ?, Note=?, tax_amount=?,include_other=?",
                    ht::money(CNumber::parseDouble(GetItemText(row, kChargeAmountColumn))), tenantId, chargeId,
                    GetItemText(row, kChargeNoteColumn), ht::decimals(CNumber::parseDouble(charge->tax), 4),
                    charge->includeOther);
        // A nonzero id means the tenant already has this charge: its row is updated in place and
        // keeps its id.
        if (stored != 0) {
            scope.run(ht::sql("UPDATE ChargeTenant SET ? WHERE ID = ?", columns, stored));
            continue;
        }
        // A new charge takes its increase, accounts and name from the charge list.
        const ht::SqlFragment statement = ht::sql(
            "REPLACE INTO ChargeTenant SET increasetype=IF((SELECT increase FROM chargelist WHERE chargelist.id=?)=1,2,"
            "0),?, credit_id = IFNULL((SELECT credit_id from chargelist where id = ?),0), debit_id = IFNULL((SELECT "
            "debit_id from chargelist where id = ?),0), name = (SELECT name from chargelist where id = ?)",
            chargeId, columns, chargeId, chargeId, chargeId);
        if (!scope.run(statement))
            break;
        // The id is read right after its own insert, before the next row's insert replaces it, and
        // the callback keeps a copy.
        const int inserted = int(session->LastInsertID());
        scope.onCommit([list, row, index, inserted] {
            if (list && list->holds(row, index)) {
                list->SetItemData(row, kChargeNameColumn, inserted);
                list->m_charges[size_t(index)].tenantChargeId = inserted;
            }
        });
    }
    return scope.commit();
}

// Looks the row's record up again and compares addresses. The bounds test comes first because a
// reload may have left fewer records: index 4 with three records is false.
bool CTenantChargeList::holds(int row, int index) const
{
    return index >= 0 && size_t(index) < m_charges.size() && recordOf(row) == &m_charges[size_t(index)];
}

void CTenantChargeList::resizeEvent(QResizeEvent* event)
{
    CGridCtrl::resizeEvent(event);
    // The grid can be resized before PreSubclassWindow has inserted the columns, when there is
    // none to expand.
    if (GetColumnCount() > 0)
        ExpandLastColumn();
}
