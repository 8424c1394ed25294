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
double receiptNumber(const CRow& row, const char* column)
{
    return CNumber::parseDouble(row(QLatin1String(column)).str());
}

// What is open of a sale, or of one property and unit of it: its own lines,
// the tenant payments paid into it and what this deposit holds, less what
// every deposit holds.
double receiptOpenAmount(const CRow& row)
{
    return receiptNumber(row, "sum3") + receiptNumber(row, "sum") + receiptNumber(row, "sum4")
        - receiptNumber(row, "sum2");
}

}  // namespace

CPaySales::CPaySales(DBPERM* db, int company, QWidget* parent)
    : CGridCtrl(parent), m_db(db), m_companyId(company), m_opener(accounting::openSale)
{
}

CPaySales::CPaySales(QWidget* parent) : CGridCtrl(parent), m_opener(accounting::openSale) {}

void CPaySales::PreSubclassWindow()
{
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

void CPaySales::SetData(int depositId)
{
    SetProperties();
    m_depositId = depositId;
    m_records.clear();
    DeleteNonFixedRows();
    if (!m_db) {
        Refresh();
        return;
    }
    // A cash-basis company keeps a sale's own lines apart until they are paid.
    CResultSet basis = m_db->MakeResultSet(
        depositId > 0
            ? ht::sql("SELECT cash_accounting FROM companies, deposits WHERE deposits.companyid = companies.id "
                      "AND deposits.id = ?",
                      depositId)
            : ht::sql("SELECT cash_accounting FROM companies WHERE id = ?", m_companyId));
    const CRow basisRow = basis.GetNextRow();
    const bool cashBasis = basisRow && basisRow(0).intVal() != 0;

    CResultSet result = m_db->MakeResultSet(accounting::receiptQuery(m_companyId, depositId, cashBasis), this);
    std::vector<int> ids;
    while (const CRow row = result.GetNextRow()) {
        PAYSALES sale;
        sale.salesId = row("ID").intVal();
        sale.itemNumber = row("ItemNumber").str();
        sale.saleDate = ht::dateFromValue(row("date"));
        sale.customerName = row("name").str();
        sale.saleTotal = receiptNumber(row, "sum");
        sale.deposited = receiptNumber(row, "sum2");
        sale.inThisDeposit = receiptNumber(row, "sum3");
        sale.tenantPayments = receiptNumber(row, "sum4");
        sale.description = row("description").str();
        sale.paid = CNumber::parseBool(row("paid").str());
        sale.arAccountId = row("ARChartID").intVal();
        sale.unitId = row("UnitID").intVal();
        sale.buildingId = row("BuildingID").intVal();
        sale.salesType = row("sales_type").intVal();
        sale.reconciled = row("reconciled").intVal();
        sale.reconcileDate = ht::dateFromValue(row("reconcile_date"));

        const int r = InsertRow(QString());
        SetItemText(r, kInvoice, sale.itemNumber);
        SetItemData(r, kInvoice, sale.salesId);
        SetItemText(r, kDate, row("date").str());
        SetItemData(r, kDate, sale.arAccountId);
        SetItemText(r, kCustomer, sale.customerName);
        SetItemData(r, kCustomer, sale.unitId);
        SetItemText(r, kAmountDue, CNumber::toString(receiptOpenAmount(row), 2));
        SetItemData(r, kAmountDue, sale.buildingId);
        SetItemText(r, kDescription, sale.description);
        SetItemData(r, kDescription, sale.salesType);
        const double received = sale.paid ? sale.tenantPayments + sale.inThisDeposit : sale.inThisDeposit;
        SetItemText(r, kAmount, CNumber::toString(received, 2));
        SetItemData(r, kAmount, qintptr(std::llround(sale.tenantPayments * 100.0)));
        SetCellType(r, kAmount, CGridCellParsedEdit::Class());
        CGridCellParsedEdit::Init(this, r, kAmount, CParsedEdit::Amount);
        SetCellType(r, kPaid, CGridCellCheck::Class());
        if (GridCell* paid = GetCell(r, kPaid))
            paid->check = sale.paid ? 1 : 0;
        for (int c = kInvoice; c <= kAmountDue; ++c) {
            SetItemState(r, c, GetItemState(r, c) | gridkit::GVIS_READONLY);
            SetItemBkColour(r, c, kReceiptReadOnlyGrey);
        }
        ids.push_back(sale.salesId);
        m_records[sale.salesId] = sale;
    }
    result.Reset();
    AutoSizeColumns();
    SetColumnWidth(kDescription, 100);
    Refresh();
    if (!ids.empty())
        readSplits(cashBasis, ht::idList(ids));
}

void CPaySales::readSplits(bool cashBasis, const ht::SqlFragment& ids)
{
    // The same amounts per sale, property and unit.
    CResultSet result = m_db->MakeResultSet(accounting::receiptSplitQuery(m_companyId, m_depositId, cashBasis, ids),
                                            this);
    while (const CRow row = result.GetNextRow()) {
        const double open = receiptOpenAmount(row);
        if (std::fabs(open) <= 0.005)
            continue;
        EXPENSEENTRY line;
        line.amount = open;
        line.buildingid = row("buildingid").intVal();
        line.unitid = row("unitid").intVal();
        m_records[row("ID").intVal()].lines.push_back(line);
    }
}

bool CPaySales::OnNotify(GridNotify& notify, qintptr*)
{
    // A tick the grid sets itself follows an edit the page hears of anyway.
    if (m_filling)
        return true;
    if (notify.row < GetFixedRowCount())
        return false;
    switch (notify.code) {
    case gridkit::GVN_ENDLABELEDIT: OnGridEndEdit(notify.row, notify.column); break;
    case gridkit::GVN_CELLCHANGED:
        if (notify.column != kPaid)
            return false;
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
        const double due = CNumber::parseDouble(GetItemText(row, kAmountDue));
        const double received = CNumber::parseDouble(GetItemText(row, kAmount));
        m_filling = true;
        SetCheck(row, kPaid, due - received < 0.005);
        m_filling = false;
    }
    emit propertyChosen(propertyConsensus());
}

void CPaySales::OnPaidChanged(int row)
{
    const double amount = GetCheck(row, kPaid) ? CNumber::parseDouble(GetItemText(row, kAmountDue)) : 0.0;
    SetItemText(row, kAmount, CNumber::doubleToString(amount));
    RedrawCell(row, kAmount);
}

int CPaySales::propertyConsensus() const { return accounting::propertyConsensus(*this, kAmount, kAmountDue); }

double CPaySales::total() const { return accounting::columnTotal(*this, kAmount); }

std::vector<PAYSALES> CPaySales::GetPaySales()
{
    EndEditing();
    std::vector<PAYSALES> receipts;
    for (int row = 1; row < GetRowCount(); ++row) {
        const int saleId = int(GetItemData(row, kInvoice));
        const double due = CNumber::parseDouble(GetItemText(row, kAmountDue));
        const double received = CNumber::parseDouble(GetItemText(row, kAmount));
        const auto held = m_records.find(saleId);
        const bool heldHere = held != m_records.end() && std::fabs(held->second.inThisDeposit) >= 0.005;
        const bool receives = std::fabs(due) >= 0.005 && std::fabs(received) >= 0.005;
        // A sale the deposit held and the user took out goes back to open.
        if (!receives && !heldHere)
            continue;
        PAYSALES receipt;
        receipt.salesId = saleId;
        receipt.paid = receives && GetCheck(row, kPaid);
        receipt.amountDue = due;
        receipt.companyId = m_companyId;
        receipt.arAccountId = int(GetItemData(row, kDate));
        receipt.unitId = int(GetItemData(row, kCustomer));
        receipt.buildingId = int(GetItemData(row, kAmountDue));
        receipt.description = GetItemText(row, kDescription);
        if (receives) {
            // The tenant payments follow the cheque into the deposit only when its row is ticked
            // paid; an amount typed on a row left open is all the receivable takes.
            receipt.amount = receipt.paid ? received - double(GetItemData(row, kAmount)) / 100.0 : received;
            const std::vector<EXPENSEENTRY> open = held != m_records.end() ? held->second.lines
                                                                           : std::vector<EXPENSEENTRY>();
            receipt.lines = accounting::spreadReceipt(receipt.amount, open, receipt.buildingId, receipt.unitId);
        }
        receipts.push_back(receipt);
    }
    return receipts;
}

std::vector<EXPENSEENTRY> CPaySales::GetExpenseEntry()
{
    std::vector<EXPENSEENTRY> entries;
    for (const PAYSALES& receipt : GetPaySales()) {
        const auto held = m_records.find(receipt.salesId);
        for (const EXPENSEENTRY& part : receipt.lines) {
            EXPENSEENTRY line;
            line.amount = part.amount;
            line.buildingid = part.buildingid;
            line.unitid = part.unitid;
            line.chartid = receipt.arAccountId;
            line.companyid = m_companyId;
            line.description = receipt.description;
            line.recordid2 = receipt.salesId;
            if (held != m_records.end()) {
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

bool CPaySales::WriteData()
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
    if (column >= kInvoice && column <= kAmountDue) {
        emit openingSale(false);
        const int saleId = int(GetItemData(row, kInvoice));
        if (m_opener)
            m_opener(m_db, this, saleId, GetItemData(row, kDescription) != 0);
        m_reopenPending = saleId;
    }
    emit openingSale(true);
}

void CPaySales::focusInEvent(QFocusEvent* event)
{
    CGridCtrl::focusInEvent(event);
    // The sale opened from here may have changed meanwhile.
    if (m_reopenPending != 0) {
        m_reopenPending = 0;
        SetData(m_depositId);
    }
}
