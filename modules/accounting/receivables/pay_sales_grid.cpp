/*
 * Lists a company's sales with the amounts a deposit can receive, and turns the user's amounts and
 * ticks into receipts and ledger lines. SetData fills the rows, keeps ids in the cells' item data
 * and whole records in rowRecords, and has readSplits add the open amounts per property and unit.
 * Edits arrive through OnNotify, which keeps tick and amount in step. GetPaySales reads the grid
 * back and relies on what SetData stored; GetExpenseEntry and WriteData both build on its result.
 * A double-click opens a sale, and the next focus reloads the rows.
 */
#include "modules/accounting/receivables/pay_sales_grid.h"

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/record_columns.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/accounting/frame/grid_amounts.h"
#include "modules/accounting/receivables/receipt_queries.h"
#include "modules/accounting/receivables/receipt_spread.h"
#include "modules/accounting/receivables/sale_opener.h"

#include <cmath>

using gridkit::GridNotify;

namespace {

const QColor kReceiptReadOnlyGrey(0xC0, 0xC0, 0xC0);

// Where a receipt statement's columns are, found by name (letter case ignored) once for all its rows; -1 for one
// it lacks, which reads as NULL, as a lookup by name gives it.
struct ReceiptColumns {
    explicit ReceiptColumns(const CColumnList& columns)
        : id(columns(QLatin1StringView("ID"))), itemNumber(columns(QLatin1StringView("ItemNumber"))),
          date(columns(QLatin1StringView("date"))), name(columns(QLatin1StringView("name"))),
          sum(columns(QLatin1StringView("sum"))), sum2(columns(QLatin1StringView("sum2"))),
          sum3(columns(QLatin1StringView("sum3"))), sum4(columns(QLatin1StringView("sum4"))),
          description(columns(QLatin1StringView("description"))), paid(columns(QLatin1StringView("paid"))),
          arChart(columns(QLatin1StringView("ARChartID"))), unit(columns(QLatin1StringView("UnitID"))),
          building(columns(QLatin1StringView("BuildingID"))), salesType(columns(QLatin1StringView("sales_type"))),
          reconciled(columns(QLatin1StringView("reconciled"))),
          reconcileDate(columns(QLatin1StringView("reconcile_date")))
    {
    }

    int id, itemNumber, date, name, sum, sum2, sum3, sum4, description, paid, arChart, unit, building, salesType,
        reconciled, reconcileDate;
};

// A column the statement lacks gives an empty value here and zero in the two number readers below,
// so the sale query and the split query can share one set of columns.
CValue receiptValue(const CRow& row, int column) { return column < 0 ? CValue() : row(column); }

int receiptInt(const CRow& row, int column) { return column < 0 ? 0 : row.GetInt(column); }

double receiptNumber(const CRow& row, int column) { return column < 0 ? 0.0 : row.GetDouble(column); }

// What is open of a sale, or of one property and unit of it: its own lines,
// the tenant payments paid into it and what this deposit holds, less what
// every deposit holds.
double receiptOpenAmount(const CRow& row, const ReceiptColumns& at)
{
    // What this deposit holds is part of sum2 as well, so adding sum3 cancels it and only other
    // deposits reduce the amount. With lines of 700, tenant payments of 300, 200 in this deposit
    // and 450 in all deposits: 200 + 700 + 300 - 450 = 750, which is 1000 less the 250 held
    // elsewhere.
    return receiptNumber(row, at.sum3) + receiptNumber(row, at.sum) + receiptNumber(row, at.sum4)
        - receiptNumber(row, at.sum2);
}

}  // namespace

CPaySales::CPaySales(DBPERM* db, int company, QWidget* parent)
    : CGridCtrl(parent), m_db(db), companyId(company), m_opener(accounting::openSale)
{
}

CPaySales::CPaySales(QWidget* parent) : CGridCtrl(parent), m_opener(accounting::openSale) {}

void CPaySales::PreSubclassWindow()
{
    // The columns have to exist before the focus can be put on the Paid column.
    SetProperties();
    SetFocusCell(0, kPaid);
    KillTimer(gridkit::kEditTimerId);
    CGridCtrl::PreSubclassWindow();
}

void CPaySales::UnsubclassWindow()
{
    EndEditing();
    CGridCtrl::UnsubclassWindow();
}

// Set up like the invoice payment grid, kept apart: receipts keep the order
// they were read in (no heading sort) and have no discount column.
void CPaySales::SetProperties()
{
    // Existing columns mean the setup is done. Both PreSubclassWindow and SetData call this, and
    // without the check the headings would be inserted twice.
    if (GetColumnCount() > 0)
        return;
    SetFixedRowCount(1);
    SetListMode(true);
    for (const char* heading : {"Invoice", "Date", "Customer", "Amt Due", "Description", "Amount", "Paid"})
        InsertColumn(QLatin1String(heading), int(Qt::AlignCenter | Qt::AlignVCenter));
}

void CPaySales::Reset()
{
    DeleteNonFixedRows();
    Refresh();
}

// Rebuilds the grid for a stored deposit, or for a new one when deposit is 0. The number is kept
// because readSplits and the reload in focusInEvent use it. Rows and records are cleared together,
// so no record of an earlier deposit is left for GetPaySales to find.
void CPaySales::SetData(int deposit)
{
    SetProperties();
    depositId = deposit;
    rowRecords.clear();
    DeleteNonFixedRows();
    if (!m_db) {
        Refresh();
        return;
    }
    // A cash-basis company keeps a sale's own lines apart until they are paid.
    CResultSet basis = m_db->MakeResultSet(
        deposit > 0 ? ht::sql("SELECT cash_accounting FROM companies, deposits WHERE deposits.companyid = companies.id "
                              "AND deposits.id = ?",
                              deposit)
                    : ht::sql("SELECT cash_accounting FROM companies WHERE id = ?", companyId));
    // A stored deposit takes the setting from its own company, a new one from companyId. When no
    // row comes back, the sales are read as not cash basis.
    const CRow basisRow = basis.GetNextRow();
    const bool cashBasis = basisRow && basisRow(0).intVal() != 0;

    CResultSet result = m_db->MakeResultSet(accounting::receiptQuery(companyId, deposit, cashBasis), this);
    std::vector<int> ids;
    const ReceiptColumns at(result.GetColumnList());
    // Dates and customers repeat down the sales: each distinct text is made once.
    CSharedTexts dates, customers;
    while (const CRow row = result.GetNextRow()) {
        const CValue date = at.date < 0 || row.IsNull(at.date) ? CValue() : CValue(dates(row, at.date));
        PAYSALES sale;
        sale.salesId = receiptInt(row, at.id);
        sale.itemNumber = receiptValue(row, at.itemNumber).str();
        sale.saleDate = ht::dateFromValue(date);
        sale.customerName = at.name < 0 ? QString() : customers(row, at.name);
        sale.saleTotal = receiptNumber(row, at.sum);
        sale.deposited = receiptNumber(row, at.sum2);
        sale.inThisDeposit = receiptNumber(row, at.sum3);
        sale.tenantPayments = receiptNumber(row, at.sum4);
        sale.description = receiptValue(row, at.description).str();
        sale.paid = receiptInt(row, at.paid) != 0;
        sale.arAccountId = receiptInt(row, at.arChart);
        sale.unitId = receiptInt(row, at.unit);
        sale.buildingId = receiptInt(row, at.building);
        sale.salesType = receiptInt(row, at.salesType);
        sale.reconciled = receiptInt(row, at.reconciled);
        sale.reconcileDate = ht::dateFromValue(receiptValue(row, at.reconcileDate));

        const int r = InsertRow(QString());
        // The item data carries what GetPaySales and the double-click need later: the sale under
        // Invoice, the receivable account under Date, the unit under Customer, the building under
        // Amt Due, the sale type under Description and the tenant payments under Amount. Moving a
        // value to another column means changing its readers too.
        SetItemText(r, kInvoice, sale.itemNumber);
        SetItemData(r, kInvoice, sale.salesId);
        SetItemText(r, kDate, date.str());
        SetItemData(r, kDate, sale.arAccountId);
        SetItemText(r, kCustomer, sale.customerName);
        SetItemData(r, kCustomer, sale.unitId);
        SetItemText(r, kAmountDue, ht::moneyText(receiptOpenAmount(row, at)));
        SetItemData(r, kAmountDue, sale.buildingId);
        SetItemText(r, kDescription, sale.description);
        SetItemData(r, kDescription, sale.salesType);
        // A sale ticked paid shows the tenant payments as part of its amount, and GetPaySales
        // takes them off again. With 300 from tenants and 700 in this deposit the row shows 1000,
        // and 1000 - 300 gives back 700. An unticked row shows the 700 alone.
        const double received = sale.paid ? sale.tenantPayments + sale.inThisDeposit : sale.inThisDeposit;
        SetItemText(r, kAmount, ht::moneyText(received));
        // Item data is a whole number, so the payments are kept in cents. Rounding matters: 0.29 *
        // 100.0 comes out just under 29 and would be cut to 28.
        SetItemData(r, kAmount, qintptr(std::llround(sale.tenantPayments * 100.0)));
        SetCellType(r, kAmount, CGridCellParsedEdit::Class());
        CGridCellParsedEdit::Init(this, r, kAmount, CParsedEdit::Amount);
        SetCellType(r, kPaid, CGridCellCheck::Class());
        if (GridCell* paid = GetCell(r, kPaid))
            paid->check = sale.paid ? 1 : 0;
        // Description, Amount and Paid stay open to the user; the other columns only show what was
        // read.
        for (int c = kInvoice; c <= kAmountDue; ++c) {
            SetItemState(r, c, GetItemState(r, c) | gridkit::GVIS_READONLY);
            SetItemBkColour(r, c, kReceiptReadOnlyGrey);
        }
        ids.push_back(sale.salesId);
        rowRecords[sale.salesId] = sale;
    }
    result.Reset();
    AutoSizeColumns();
    SetColumnWidth(kDescription, 100);
    Refresh();
    // The split query selects by these ids, so it is skipped when there are none.
    if (!ids.empty())
        readSplits(cashBasis, ht::idList(ids));
}

// Adds to each sale's record the open amounts that GetPaySales later hands to spreadReceipt. It
// appends without clearing, so it belongs after SetData has emptied and refilled rowRecords. Parts
// of half a cent or less are left out, which keeps rounding remains from becoming lines.
void CPaySales::readSplits(bool cashBasis, const ht::SqlFragment& ids)
{
    // The same amounts per sale, property and unit.
    CResultSet result = m_db->MakeResultSet(accounting::receiptSplitQuery(companyId, depositId, cashBasis, ids), this);
    const ReceiptColumns at(result.GetColumnList());
    while (const CRow row = result.GetNextRow()) {
        const double open = receiptOpenAmount(row, at);
        if (std::fabs(open) <= 0.005)
            continue;
        EXPENSEENTRY line;
        line.amount = open;
        line.buildingid = receiptInt(row, at.building);
        line.unitid = receiptInt(row, at.unit);
        rowRecords[receiptInt(row, at.id)].lines.push_back(line);
    }
}

bool CPaySales::OnNotify(GridNotify& notify, qintptr*)
{
    // A tick the grid sets itself follows an edit the page hears of anyway.
    if (m_filling)
        return true;
    // A heading takes no edit or tick; a double-click on it opens as any row does
    // (its sale is 0: a new sales invoice).
    if (notify.row < GetFixedRowCount() && notify.code != gridkit::NM_DBLCLK)
        return false;
    switch (notify.code) {
    case gridkit::GVN_ENDLABELEDIT: OnGridEndEdit(notify.row, notify.column); break;
    case gridkit::GVN_CELLCHANGED:
        if (notify.column != kPaid)
            return false;
        // The amount is written first, because the property consensus is taken from the amount
        // column.
        OnPaidChanged(notify.row);
        // The page reads it as an edit of the amount.
        notify.column = kAmount;
        emit propertyChosen(propertyConsensus());
        break;
    case gridkit::NM_DBLCLK: OnGridDblClick(notify.row, notify.column); break;
    default: break;
    }
    // The page hears of every one of them after the grid.
    return false;
}

void CPaySales::OnGridEndEdit(int row, int column)
{
    if (column == kAmount) {
        // The row counts as paid once less than half a cent is missing: 99.996 against 100.00 sets
        // the tick, 99.99 clears it, and more than the due amount sets it too.
        const double due = CNumber::parseDouble(GetItemText(row, kAmountDue));
        const double received = CNumber::parseDouble(GetItemText(row, kAmount));
        // Keeps the tick's own notification from reaching OnPaidChanged. Otherwise typing 40 on a
        // ticked row with 100 due would clear the tick, and that would replace the 40 with 0.
        m_filling = true;
        SetCheck(row, kPaid, due - received < 0.005);
        m_filling = false;
    }
    emit propertyChosen(propertyConsensus());
}

// A tick takes the whole amount due and clearing it sets the amount to 0, so a part amount typed
// before is replaced either way.
void CPaySales::OnPaidChanged(int row)
{
    const double amount = GetCheck(row, kPaid) ? CNumber::parseDouble(GetItemText(row, kAmountDue)) : 0.0;
    SetItemText(row, kAmount, CNumber::doubleToString(amount));
    RedrawCell(row, kAmount);
}

// Amt Due is passed along because its item data holds each row's building.
int CPaySales::propertyConsensus() const { return accounting::propertyConsensus(*this, kAmount, kAmountDue); }

double CPaySales::total() const { return accounting::columnTotal(*this, kAmount); }

std::vector<PAYSALES> CPaySales::GetPaySales()
{
    // Finishes an open cell edit first, so that the amount being typed is in the cell text read
    // below.
    EndEditing();
    std::vector<PAYSALES> receipts;
    for (int row = 1; row < GetRowCount(); ++row) {
        const int saleId = int(GetItemData(row, kInvoice));
        const double due = CNumber::parseDouble(GetItemText(row, kAmountDue));
        const double received = CNumber::parseDouble(GetItemText(row, kAmount));
        const auto held = rowRecords.find(saleId);
        // Compares with what the deposit held when it was loaded, not with the text on the row. If
        // 200 was held and the user empties the amount, the sale still gives a receipt, unpaid and
        // without lines, and WriteData can clear its paid mark.
        const bool heldHere = held != rowRecords.end() && std::fabs(held->second.inThisDeposit) >= 0.005;
        const bool receives = std::fabs(due) >= 0.005 && std::fabs(received) >= 0.005;
        // A sale the deposit held and the user took out goes back to open.
        if (!receives && !heldHere)
            continue;
        PAYSALES receipt;
        receipt.salesId = saleId;
        receipt.paid = receives && GetCheck(row, kPaid);
        receipt.amountDue = due;
        receipt.companyId = companyId;
        receipt.arAccountId = int(GetItemData(row, kDate));
        receipt.unitId = int(GetItemData(row, kCustomer));
        receipt.buildingId = int(GetItemData(row, kAmountDue));
        receipt.description = GetItemText(row, kDescription);
        if (receives) {
            // The tenant payments follow the cheque into the deposit only when its row is ticked
            // paid; an amount typed on a row left open is all the receivable takes.
            receipt.amount = receipt.paid ? received - double(GetItemData(row, kAmount)) / 100.0 : received;
            // The open parts tell spreadReceipt which properties and units the receipt can go to.
            // The row's own building and unit are passed with them.
            const std::vector<EXPENSEENTRY> open = held != rowRecords.end() ? held->second.lines
                                                                            : std::vector<EXPENSEENTRY>();
            receipt.lines = accounting::spreadReceipt(receipt.amount, open, receipt.buildingId, receipt.unitId);
        }
        receipts.push_back(receipt);
    }
    return receipts;
}

// Makes one line on the receivable account for each part of each receipt, tied to the sale through
// recordid2. A sale taken out of the deposit has no parts and so gives no line. The record id,
// record type, date and period are not set here.
std::vector<EXPENSEENTRY> CPaySales::GetExpenseEntry()
{
    std::vector<EXPENSEENTRY> entries;
    for (const PAYSALES& receipt : GetPaySales()) {
        const auto held = rowRecords.find(receipt.salesId);
        for (const EXPENSEENTRY& part : receipt.lines) {
            EXPENSEENTRY line;
            line.amount = part.amount;
            line.buildingid = part.buildingid;
            line.unitid = part.unitid;
            line.chartid = receipt.arAccountId;
            line.companyid = companyId;
            line.description = receipt.description;
            line.recordid2 = receipt.salesId;
            // The lines are built anew each time, so the reconciliation mark and date read with
            // the sale have to be copied over or they would be missing from the result.
            if (held != rowRecords.end()) {
                line.reconciled = held->second.reconciled;
                line.reconcile_date = held->second.reconcileDate;
            }
            line.quantity = 1.0;
            entries.push_back(line);
        }
    }
    return entries;
}

bool CPaySales::IsEmpty()
{
    for (int row = 1; row < GetRowCount(); ++row)
        if (CNumber::parseDouble(GetItemText(row, kAmount)) != 0.0)
            return false;
    return true;
}

// Only clears the paid mark of sales whose receipt is not ticked; ticked ones are not written
// here, and the arguments are not used. Having nothing to clear counts as success, while a grid
// without a session returns false.
bool CPaySales::WriteData(int, const COleDateTime&, const COleDateTime&)
{
    if (!m_db)
        return false;
    std::vector<int> ids;
    for (const PAYSALES& receipt : GetPaySales())
        if (!receipt.paid)
            ids.push_back(receipt.salesId);
    if (ids.empty())
        return true;
    ht::TransactionScope scope(*m_db);
    scope.run(ht::sql("UPDATE sales SET paid = 0 WHERE id IN (?)", ht::idList(ids)));
    return scope.commit();
}

void CPaySales::OnGridDblClick(int row, int column)
{
    // Only the read-only columns open a sale, since a double-click in the others belongs to
    // editing. The opener is also told whether the sale type is other than 0.
    if (column >= kInvoice && column <= kAmountDue) {
        emit openingSale(false);
        const int saleId = int(GetItemData(row, kInvoice));
        if (m_opener)
            m_opener(m_db, this, saleId, GetItemData(row, kDescription) != 0);
        reopenPending = saleId;
    }
    emit openingSale(true);
}

void CPaySales::focusInEvent(QFocusEvent* event)
{
    CGridCtrl::focusInEvent(event);
    // The sale opened from here may have changed meanwhile.
    if (reopenPending != 0) {
        // Cleared before the reload, so that a focus event during SetData does not start another
        // one.
        reopenPending = 0;
        SetData(depositId);
    }
}
