/*
 * Shows one list of open bank items, with a tick box in the date cell of each row. Loading fills
 * the rows from the database and then puts the saved ticks on them. Each row carries the ids of
 * its item in the data of its cells, and ticks, rereads and double clicks find the item through
 * these instead of the shown texts. The total of the ticked rows, by contrast, is summed from the
 * amount texts. A session and the columns have to be in place before items can be loaded.
 */
#include "modules/accounting/reconciliation/reconcile_grid.h"

#include "controls/gridkit/grid_cell_check.h"
#include "core/accounting/accounting_exports.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transactions_exports.h"
#include "core/modules/module_call.h"
#include "core/people/payroll_exports.h"
#include "core/text/number.h"
#include "modules/accounting/frame/accounting_tables.h"

#include <QHeaderView>

#include <array>
#include <cmath>

using accounting::ReconcileItemKind;
using accounting::ReconcileRow;

namespace {

// The pages of this module a double click opens, by record type. A page
// whose export is not switched on yet opens nothing.
const char* documentPageOf(int recordType)
{
    // Types 9 and 10 are not listed because openDocument sends them to other modules after this
    // returns null.
    switch (recordType) {
    case 1: return "Payments";
    case 3:
    case 5: return "InvoiceDlg";
    case 4: return "GenJournal";
    case 6: return "Deposits";
    default: return nullptr;
    }
}

}  // namespace

CReconcileGrid::CReconcileGrid(QWidget* parent) : CGridCtrl(parent) {}

void CReconcileGrid::PreSubclassWindow() { SetupColumns(); }

void CReconcileGrid::UnsubclassWindow()
{
    // An edit in progress ends before the grid lets go of its window.
    EndEditing();
    CGridCtrl::UnsubclassWindow();
}

void CReconcileGrid::SetupColumns()
{
    // Columns already there mean the setup has run; a second pass would add all five again.
    if (GetColumnCount() > 0)
        return;
    SetEditable(true);
    SetListMode(true);
    SetSingleRowSelection(true);
    SetRowResize(true);
    SetColumnResize(true);
    SetHeaderSort(true);
    for (const QString& heading : {tr("Date"), tr("Ref"), tr("Payee"), tr("Memo"), tr("Amount")})
        InsertColumn(heading, Qt::AlignCenter | Qt::AlignVCenter);
    // The heading takes row 0, which is why the loops over items start at GetFixedRowCount().
    SetFixedRowCount(1);
    SetCompareFunction(CGridCtrl::pfnCellNumericCompare);
    const std::array<int, 5> extra{80, 20, 100, 200, 20};
    // The numbers are added to the default width: with a default of 100 the columns become 180,
    // 120, 200, 300 and 120 wide.
    for (int column = 0; column < int(extra.size()); ++column)
        SetColumnWidth(column, horizontalHeader()->defaultSectionSize() + extra[size_t(column)]);
}

int CReconcileGrid::AddItemRow()
{
    const int row = InsertRow(QString());
    SetRowHeight(row, GetRowHeight(std::min(1, row)) + 3);
    SetCellType(row, DateColumn, CGridCellCheck::Class());
    // The grid as a whole is editable so that the date cell can be ticked; the other cells are
    // locked one by one. The flag is joined to the existing state with OR, so other state bits
    // survive.
    for (int column = RefColumn; column <= AmountColumn; ++column)
        SetItemState(row, column, GetItemState(row, column) | gridkit::GVIS_READONLY);
    return row;
}

// Spreads the item's identity over the data of the first four cells, in the order rowAt reads it
// back; the two must change together. The amount is shown without its sign, so -50 appears as 50,
// and the list it stands in tells the direction. The tick is not set here.
void CReconcileGrid::fillRow(int row, const ReconcileRow& item)
{
    SetItemData(row, DateColumn, item.itemId);
    SetItemData(row, RefColumn, item.recordType);
    SetItemData(row, PayeeColumn, item.recordId);
    SetItemData(row, MemoColumn, qintptr(item.kind));
    std::array<QString, 5> texts{item.date, item.itemNumber, item.payee, item.description,
                                 ht::moneyText(std::fabs(item.amount))};
    SetRowTexts(row, texts);
}

// Gives back the identity only. Date, texts and amount keep their defaults, so a caller that needs
// them has to read the item again, as RefreshRow does.
ReconcileRow CReconcileGrid::rowAt(int row) const
{
    ReconcileRow item;
    item.itemId = int(GetItemData(row, DateColumn));
    item.recordType = int(GetItemData(row, RefColumn));
    item.recordId = int(GetItemData(row, PayeeColumn));
    item.kind = ReconcileItemKind(GetItemData(row, MemoColumn));
    return item;
}

// A positive sign makes this the deposits list, which ticks() passes on with each tick. Without an
// account or a session the list ends up empty. Painting is off while the rows change, so it must
// be switched on again on every way out.
void CReconcileGrid::LoadItems(int accountId, int sign, const COleDateTime& statementDate, int companyId)
{
    setUpdatesEnabled(false);
    DeleteNonFixedRows();
    m_accountId = accountId;
    m_sign = sign;
    if (accountId > 0 && m_db) {
        const accounting::SavedTicks saved = accounting::ReconcileProgress(*m_db).ticks(companyId, accountId,
                                                                                        statementDate);
        for (const ReconcileRow& item :
             accounting::ReconcileItems(*m_db).load(accountId, sign, statementDate, companyId))
            fillRow(AddItemRow(), item);
        // Has to follow the loop, since ticks can only be put on rows that exist.
        setTicks(saved);
    }
    setUpdatesEnabled(true);
    Refresh();
}

// Sets every row, so a tick that is not among the saved ones is cleared.
void CReconcileGrid::setTicks(const accounting::SavedTicks& saved)
{
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        GetCell(row, DateColumn)->check = saved.ticks(rowAt(row)) ? 1 : 0;
    Refresh();
}

// Looks the item up by its stored ids, for the account of the last load. A failed read leaves the
// row as it was. An item that is gone takes its row along, after which the same index means the
// next row or none.
void CReconcileGrid::RefreshRow(int row)
{
    if (!m_db || row < GetFixedRowCount() || row >= GetRowCount())
        return;
    ReconcileRow item = rowAt(row);
    switch (accounting::ReconcileItems(*m_db).reread(item, m_accountId)) {
    case accounting::ReconcileItems::Reread::Failed: return;
    case accounting::ReconcileItems::Reread::Gone:
        DeleteRow(row);
        Refresh();
        return;
    case accounting::ReconcileItems::Reread::Found:
        fillRow(row, item);
        RedrawRow(row);
        return;
    }
}

// Collects from the top in the order now shown, so sorting the list changes the order of the
// result but not its content.
std::vector<accounting::ReconcileTick> CReconcileGrid::ticks() const
{
    std::vector<accounting::ReconcileTick> ticked;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        if (!isTicked(row))
            continue;
        const ReconcileRow item = rowAt(row);
        ticked.push_back({item.itemId, item.recordType, item.recordId, item.kind, m_sign > 0});
    }
    return ticked;
}

double CReconcileGrid::tickedTotal(int* count) const
{
    double total = 0.0;
    int ticked = 0;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        if (isTicked(row)) {
            ++ticked;
            total += GetItemText(row, AmountColumn).toDouble();
        }
    if (count)
        *count = ticked;
    return total;
}

void CReconcileGrid::setAllTicks(bool ticked)
{
    const int rows = GetRowCount();
    for (int row = GetFixedRowCount(); row < rows; ++row)
        GetCell(row, DateColumn)->check = ticked ? 1 : 0;
    Refresh();
    // One notice stands for the whole change, naming the first item row, so the host can add up
    // once instead of once per row. An empty list has no such row and sends nothing.
    if (rows > GetFixedRowCount())
        SendNotify(gridkit::GridNotify{gridkit::GVN_CELLCHANGED, GetFixedRowCount(), DateColumn, QString(), 0});
}

// Both values are compared because items of different types can have the same id. Gives -1 when no
// row matches.
int CReconcileGrid::findRow(int itemId, int recordType) const
{
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        if (GetItemData(row, DateColumn) == itemId && GetItemData(row, RefColumn) == recordType)
            return row;
    return -1;
}

void CReconcileGrid::OnFixedRowClick(int column)
{
    // The reference and the amount sort as numbers, the rest as text.
    const bool numeric = column == RefColumn || column == AmountColumn;
    // Must be set before the base class handles the click, so that its sort uses the comparison
    // for this column.
    SetCompareFunction(numeric ? CGridCtrl::pfnCellNumericCompare : CGridCtrl::pfnCellTextCompare);
    CGridCtrl::OnFixedRowClick(column);
}

bool CReconcileGrid::OnNotify(gridkit::GridNotify& notify, qintptr*)
{
    // The row test keeps double clicks on the heading out.
    if (notify.code == gridkit::NM_DBLCLK && notify.row >= GetFixedRowCount() && notify.row < GetRowCount()
        && notify.column >= 0) {
        const int row = notify.row;
        openDocument(row);
        // Shows what has changed by the time openDocument returns, and drops the row if the item
        // no longer exists.
        RefreshRow(row);
    }
    // The host hears of everything as well.
    return false;
}

// Each path hands over recordId, the document's id, and not itemId, which names the ticked item. A
// type without a page or module, or an export that is not available, opens nothing and gives no
// message.
void CReconcileGrid::openDocument(int row)
{
    const ReconcileRow item = rowAt(row);
    if (const char* page = documentPageOf(item.recordType)) {
        const accounting::CommandRow* command = accounting::commandRow(QString::fromLatin1(page));
        if (command && command->built)
            ht::callAccountingEditor(ht::ModuleExport<AccountingEditorFn>{page}, m_db, this, 0, item.recordId);
        return;
    }
    if (item.recordType == 9) {
        // A payroll cheque: its pay entry, in the payroll module.
        const ht::BoundExport payroll(QString::fromLatin1(ht::payroll::kModule), ht::payroll::kPayroll);
        if (payroll)
            payroll(m_db, this, item.recordId, 0);
        return;
    }
    if (item.recordType == 10) {
        // A group's row opens the transaction the list read it by.
        const ht::BoundExport view(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kViewTransaction);
        if (!view)
            return;
        TRANSACTION transaction;
        transaction.ID = item.recordId;
        transaction.action = ht::transactions::ACTION_EDIT;
        view(m_db, this, &transaction);
    }
}
