/*
 * Lists a vendor's invoices for one payment, keeps each row's amount, discount and Paid tick in
 * agreement while the user edits, and turns the rows into payment records and ledger lines.
 * SetData fills the rows and hides ids in their item data; GetPayInvoices reads them back, and
 * both GetExpenseEntry and WriteData build on its records. SetData also learns the company's
 * accounting basis, so it has to run before the ledger lines are asked for. While m_loading is
 * set, notifications from the grid's own changes are swallowed.
 */
#include "modules/accounting/payables/invoice_payment_grid.h"

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "core/accounting/entry_tables.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_export.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/accounting/frame/grid_amounts.h"
#include "modules/accounting/payables/invoice_record.h"

#include <cmath>

using gridkit::GridNotify;

// The vendor invoice's page, an export of this module.
HT_MODULE_EXPORT void InvoiceDlg(DBPERM* db, QWidget* parent, int building, int record);

namespace {

const QColor kInvoiceReadOnlyGrey(0xC0, 0xC0, 0xC0);

double number(const QString& text) { return CNumber::parseDouble(text); }

void openInvoice(DBPERM* session, QWidget* parent, int invoiceId) { InvoiceDlg(session, parent, -5, invoiceId); }

// The vendor's open invoices of the company and every invoice the payment
// pays: an invoice's own lines (its payables line left out; under cash
// accounting the lines waiting in extraexpenseentry, paid or not), its
// discounts and credits, what payments that stand paid on it (their
// discount lines left out) and what this payment puts on it (sum3; sum4
// without its discount lines, which sum2 leaves out too).
ht::SqlFragment invoiceQuery(int vendor, int payment, int company, int invoice, bool cash)
{
    // With an id of 0 or less the fragment is empty and the condition disappears, which lists the
    // vendor's invoices in full.
    const ht::SqlFragment oneInvoice = invoice > 0 ? ht::sql("AND Invoices.ID = ?", invoice) : ht::SqlFragment();
    // Two placeholders take pieces of SQL and not values: the one after FROM is the lines table,
    // the last one the optional invoice condition. Grouping folds several lines of this payment on
    // one invoice into a single row. HAVING keeps an unpaid invoice whose balance is off zero by
    // more than half a cent, and also any invoice this payment has lines on, so that an edited
    // payment still shows what it settled. An invoice without lines has a NULL sum and passes only
    // the second test.
    return ht::sql(
        "SELECT (SELECT SUM(IF(e1.recordid2 != -1, e1.amount, 0)) FROM ? e1 WHERE Invoices.ID = "
        "e1.RecordID AND e1.RecordType = ?) AS sum, IFNULL((SELECT SUM(e3.amount) FROM ExpenseEntry e3 WHERE "
        "e3.RecordType = 5 AND e3.RecordID = Invoices.ID AND e3.RecordID2 = 0), 0) AS sum1, (SELECT SUM(e.amount) "
        "FROM expenseentry e, payments p WHERE e.recordid2 = Invoices.ID AND e.recordtype = 1 AND p.id = e.recordid "
        "AND p.voided = 0 AND e.description NOT LIKE 'Discount for%') AS sum2, SUM(e2.amount) AS sum3, "
        "SUM(IF(e2.description LIKE 'Discount fo%', 0, e2.amount)) AS sum4, "
        "ItemNumber, Invoices.due_date, Invoices.`date`, Invoices.ID, IF(e2.description LIKE 'Discount fo%', "
        "REPLACE(e2.description, 'Discount for', ''), e2.description) AS description, APChartID, "
        "Invoices.BuildingID, Invoices.UnitID, paid, discount_amount, (SELECT SUM(e5.amount) FROM expenseentry e5 "
        "WHERE e5.recordid2 = Invoices.ID AND e5.recordid = ? AND e5.recordtype = 1 AND e5.description LIKE "
        "'Discount fo%') AS discount_applied, (SELECT IFNULL(voided, 0) FROM payments WHERE id = ?) AS voided FROM "
        "Invoices LEFT JOIN ExpenseEntry AS e2 ON (e2.RecordID = ? AND e2.RecordID2 = Invoices.ID AND e2.RecordType "
        "= 1) WHERE Invoices.VendorID = ? AND Invoices.companyid = ? ? GROUP BY Invoices.ID HAVING (ABS(sum - "
        "IFNULL(sum2, 0) - sum1) > 0.005 AND paid = 0) OR sum3 IS NOT NULL ORDER BY Invoices.ID",
        ht::entryLinesTable(cash), cash ? accounting::kPendingInvoiceLines : accounting::kVendorInvoiceLines, payment,
        payment, payment, vendor, company, oneInvoice);
}

}  // namespace

CPayInvoice::CPayInvoice(DBPERM* db, int company, QWidget* parent)
    : CGridCtrl(parent), m_db(db), m_company(company), m_opener(openInvoice)
{
}

// Without a session SetData reads nothing and WriteData returns false.
CPayInvoice::CPayInvoice(QWidget* parent) : CGridCtrl(parent), m_opener(openInvoice) {}

void CPayInvoice::PreSubclassWindow()
{
    // The columns must exist before a cell of the amount column can take the focus.
    SetProperties();
    SetFocusCell(1, kAmount);
    KillTimer(gridkit::kEditTimerId);
    CGridCtrl::PreSubclassWindow();
}

void CPayInvoice::UnsubclassWindow()
{
    EndEditing();
    CGridCtrl::UnsubclassWindow();
}

void CPayInvoice::SetProperties()
{
    // SetData calls this on each load; without the check the headings would be inserted again
    // every time.
    if (GetColumnCount() > 0)
        return;
    SetListMode(true);
    SetFixedRowCount(1);
    SetHeaderSort(true);
    // The headings must stay in the order of the Column enum, because cells are addressed by those
    // numbers.
    for (const char* heading : {"Invoice", "Date", "Due", "Amt Due", "Disc Dte/Amt", "Description", "Amount", "Paid"})
        InsertColumn(QLatin1String(heading), int(Qt::AlignCenter | Qt::AlignVCenter));
    AutoSizeColumn(kInvoice);
    SetCompareFunction(CGridCtrl::pfnCellNumericCompare);
}

void CPayInvoice::Reset()
{
    DeleteNonFixedRows();
    Refresh();
}

// Returns 0 and not the new row's index, so the caller takes the last row. The discount cell is
// left alone here, as its type depends on the invoice and is set in SetData.
int CPayInvoice::InsertNewRow()
{
    const int row = InsertRow(QString());
    for (int c = kInvoice; c <= kAmountDue; ++c) {
        SetItemState(row, c, GetItemState(row, c) | gridkit::GVIS_READONLY);
        SetItemBkColour(row, c, kInvoiceReadOnlyGrey);
    }
    SetCellType(row, kAmount, CGridCellParsedEdit::Class());
    CGridCellParsedEdit::Init(this, row, kAmount, CParsedEdit::Amount);
    SetItemText(row, kAmount, QStringLiteral("0.00"));
    SetCellType(row, kPaid, CGridCellCheck::Class());
    return 0;
}

// Row 0 is the heading, so the search starts at 1 and a found row is always above 0.
int CPayInvoice::rowOf(const ht::HeldKey& invoice) const
{
    for (int row = 1; row < GetRowCount(); ++row)
        if (invoiceOf(row).names(invoice))
            return row;
    return -1;
}

void CPayInvoice::SetData(int vendor, int payment, int invoice)
{
    SetProperties();
    // Stays set until the load ends, so that ticking boxes here does not run the edit rules and
    // overwrite the amounts just read. Each way out has to clear it.
    m_loading = true;
    m_vendor = vendor;
    m_payment = payment;
    if (invoice <= 0)
        DeleteNonFixedRows();
    if (!m_db) {
        m_loading = false;
        Refresh();
        return;
    }
    // A cash-basis company's invoices keep their lines waiting for the
    // payments that settle them: the rows and the lines they pay are read
    // from there.
    CResultSet basis = m_db->MakeResultSet(ht::sql("SELECT cash_accounting FROM companies WHERE id = ?", m_company));
    const CRow basisRow = basis.GetNextRow();
    // Kept as a member because GetExpenseEntry needs the same basis later; a company that is not
    // found counts as accrual.
    m_cash = basisRow && basisRow(0).intVal() != 0;
    basis.Reset();
    // The rows may have changed since the same statement ran (on the
    // invoice's page, by another client): the server answers, never the
    // session's last result.
    m_db->ForgetLastQuery();
    CResultSet result = m_db->MakeResultSet(invoiceQuery(vendor, payment, m_company, invoice, m_cash), this);
    bool found = false;
    while (const CRow invoiceRow = result.GetNextRow()) {
        found = true;
        const int id = invoiceRow("ID").intVal();
        // A full load has emptied the grid and appends every row. A single invoice is looked up
        // first, so its row is updated where it stands.
        int row = invoice > 0 ? rowOf({id, 0}) : -1;
        if (row < 0) {
            InsertNewRow();
            row = GetRowCount() - 1;
        }
        // sum2 already leaves out a voided payment, so adding its share back would make the amount
        // due too high.
        const bool voided = invoiceRow("voided").intVal() != 0;
        // A discount this payment took is part of what it settles, not of what is due.
        const double thisPayment = voided ? 0.0 : invoiceRow("sum4").doubleVal();
        // This payment's share is added back because sum2 has counted it. For an invoice of 100.00
        // with 40.00 from another payment and 60.00 from this one, and no sum1, it is 100.00 -
        // 100.00 + 60.00 = 60.00, the part open to this payment.
        const double due = invoiceRow("sum").doubleVal() - invoiceRow("sum2").doubleVal()
            + invoiceRow("sum1").doubleVal() + thisPayment;
        SetItemText(row, kInvoice, invoiceRow("ItemNumber").str());
        SetItemData(row, kInvoice, id);
        SetItemText(row, kDate, invoiceRow("date").str());
        // Account, unit and property travel in the data of cells that show something else.
        // GetPayInvoices reads them from the same columns, so both places have to change together.
        SetItemData(row, kDate, invoiceRow("APChartID").intVal());
        SetItemText(row, kDue, invoiceRow("due_date").str());
        SetItemData(row, kDue, invoiceRow("UnitID").intVal());
        SetItemText(row, kAmountDue, ht::moneyText(due));
        SetItemData(row, kAmountDue, invoiceRow("BuildingID").intVal());
        SetItemText(row, kDescription, invoiceRow("description").str());
        // sum3 is NULL when this payment has no line on the invoice. Otherwise it is net of the
        // discount: lines of 100.00 and -2.00 show 98.00 here beside an amount due of 100.00.
        SetItemText(row, kAmount, invoiceRow("sum3").isNull() ? QStringLiteral("0.00") : invoiceRow("sum3").str());
        SetCheck(row, kPaid, invoiceRow("paid").intVal() == 1);
        // Both branches set type, state and colour in full, since a row read again may have gained
        // or lost its discount.
        if (invoiceRow("discount_amount").doubleVal() > 0.005) {
            SetCellType(row, kDiscount, CGridCellCheck::Class());
            SetItemState(row, kDiscount, GetItemState(row, kDiscount) & ~gridkit::GVIS_READONLY);
            SetItemBkColour(row, kDiscount, QColor());
            SetItemText(row, kDiscount, invoiceRow("discount_amount").str());
            // The absolute value is compared because discount lines are stored as negative
            // amounts; the tick shows whether this payment took the discount.
            SetCheck(row, kDiscount, std::fabs(invoiceRow("discount_applied").doubleVal()) > 0.005);
        } else {
            SetCellType(row, kDiscount, nullptr);
            SetItemText(row, kDiscount, QStringLiteral("None"));
            SetItemState(row, kDiscount, GetItemState(row, kDiscount) | gridkit::GVIS_READONLY);
            SetItemBkColour(row, kDiscount, kInvoiceReadOnlyGrey);
        }
    }
    result.Reset();
    // An invoice read again that is no longer open, nor paid by this payment, leaves the list.
    if (invoice > 0 && !found) {
        const int row = rowOf({invoice, 0});
        if (row > 0)
            DeleteRow(row);
    }
    AutoSizeColumns();
    // Comes after the automatic sizing, which would otherwise replace the fixed width.
    SetColumnWidth(kDescription, 100);
    Refresh();
    m_loading = false;
}

// Gives the whole discount offered, never a part of it. The cell type is checked first because a
// row without an offer holds the plain text "None".
double CPayInvoice::tickedDiscount(int row) const
{
    if (GetCell(row, kDiscount) == nullptr || GetCell(row, kDiscount)->type != CGridCellCheck::Class()
        || !GetCheck(row, kDiscount))
        return 0.0;
    const double discount = number(GetItemText(row, kDiscount));
    return discount > 0.005 ? discount : 0.0;
}

std::vector<PAYINVOICE> CPayInvoice::GetPayInvoices() const
{
    std::vector<PAYINVOICE> records;
    for (int row = 1; row < GetRowCount(); ++row) {
        PAYINVOICE record;
        record.invoiceId = int(GetItemData(row, kInvoice));
        record.amount = number(GetItemText(row, kAmount));
        record.paid = GetCheck(row, kPaid);
        record.apAccountId = int(GetItemData(row, kDate));
        record.description = GetItemText(row, kDescription);
        record.discount = tickedDiscount(row);
        record.buildingId = int(GetItemData(row, kAmountDue));
        record.unitId = int(GetItemData(row, kDue));
        record.companyId = m_company;
        record.amountDue = number(GetItemText(row, kAmountDue));
        // A Paid tick alone keeps a row even at 0.00, and a negative amount counts as well; only
        // rows with none of the three are left out.
        if (!record.paid && record.amount == 0.0 && record.discount == 0.0)
            continue;
        records.push_back(record);
    }
    return records;
}

std::vector<EXPENSEENTRY> CPayInvoice::GetExpenseEntry()
{
    std::vector<EXPENSEENTRY> lines;
    for (PAYINVOICE& record : GetPayInvoices()) {
        for (EXPENSEENTRY& line : accounting::MakeInvoicePaymentLines(m_db, record, m_cash, m_payment)) {
            // This is the link by which invoiceQuery finds a payment's lines for an invoice. The
            // id is cleared so that a line does not carry that of an existing row.
            line.recordid2 = record.invoiceId;
            line.id = 0;
            lines.push_back(line);
        }
    }
    return lines;
}

bool CPayInvoice::WriteData(int payment, COleDateTime date, COleDateTime period)
{
    if (!m_db)
        return false;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // Dates count in days, so the difference times 86400 is in seconds, and less than half a
    // second counts as now. With a date of 17 March such a period becomes 1 March; other periods
    // pass unchanged.
    if (period.GetStatus() == COleDateTime::valid && now.GetStatus() == COleDateTime::valid
        && std::fabs(double(period) - double(now)) * 86400.0 < 0.5)
        period = COleDateTime(date.GetYear(), date.GetMonth(), 1, 0, 0, 0);
    // Closes an open cell editor first, so that an amount still being typed is among the records
    // read next.
    EndEditing();
    std::vector<PAYINVOICE> records = GetPayInvoices();
    std::vector<int> unpaid;
    for (const PAYINVOICE& record : records)
        if (!record.paid)
            unpaid.push_back(record.invoiceId);
    // The posted lines and the cleared paid marks share this scope, and each early return leaves
    // it without a commit.
    ht::TransactionScope scope(*m_db);
    if (!accounting::WriteInvoicePayment(m_db, payment, date, period, records))
        return false;
    // The check for an empty list matters because IN () without values is not valid in MySQL.
    if (!unpaid.empty() && !scope.run(ht::sql("UPDATE invoices SET paid = 0 WHERE id IN (?)", ht::idList(unpaid))))
        return false;
    return scope.commit();
}

qintptr CPayInvoice::OnGetAmount(double* amount) const
{
    if (amount)
        *amount = total();
    return 0;
}

double CPayInvoice::total() const { return accounting::columnTotal(*this, kAmount); }

int CPayInvoice::propertyConsensus() const { return accounting::propertyConsensus(*this, kAmount, kAmountDue); }

bool CPayInvoice::OnNotify(GridNotify& notify, qintptr*)
{
    // Ticks the grid sets itself follow an edit the page hears of anyway.
    if (m_loading)
        return true;
    if (notify.row < GetFixedRowCount())
        return false;
    switch (notify.code) {
    case gridkit::GVN_ENDLABELEDIT: OnGridEndEdit(notify.row, notify.column); break;
    // Only the two tick columns are handled here; a typed amount arrives as the end of a label
    // edit instead.
    case gridkit::GVN_CELLCHANGED:
        if (notify.column != kPaid && notify.column != kDiscount)
            return false;
        OnGridEndEdit(notify.row, notify.column);
        break;
    case gridkit::NM_DBLCLK: OnGridDblClick(notify.row, notify.column); break;
    default: break;
    }
    return false;
}

// Works in both directions: a typed amount decides the Paid tick, and a changed tick decides the
// amount. Other columns change neither, but the signal at the end is still sent.
void CPayInvoice::OnGridEndEdit(int row, int column)
{
    const double due = number(GetItemText(row, kAmountDue));
    if (column == kAmount) {
        // The ticked discount settles its share: what is paid and taken off together meet the amount due.
        const double paid = number(GetItemText(row, kAmount)) + tickedDiscount(row);
        m_loading = true;
        // With 100.00 due and a ticked discount of 2.00, typing 98.00 leaves nothing and sets the
        // tick, while 97.99 leaves a cent and clears it. Paying more than is due also sets it. The
        // flag around the call keeps the tick's own notification from coming back here and
        // replacing the typed amount.
        SetCheck(row, kPaid, due - paid < 0.005);
        m_loading = false;
    } else if (column == kPaid || column == kDiscount) {
        // For the same invoice, ticking Paid fills in 98.00, and ticking or clearing the discount
        // afterwards moves the amount between 98.00 and 100.00. Without the Paid tick the amount
        // becomes 0.00.
        const double amount = GetCheck(row, kPaid) ? due - tickedDiscount(row) : 0.0;
        SetItemText(row, kAmount, CNumber::doubleToString(amount));
        RedrawCell(row, kAmount);
    }
    emit propertyChosen(propertyConsensus());
}

void CPayInvoice::OnGridDblClick(int row, int column)
{
    if (row >= 1 && column >= kInvoice && column <= kDiscount) {
        emit openingInvoice(false);
        const int invoiceId = int(GetItemData(row, kInvoice));
        // Noted before the page opens, so that the refresh is pending however soon the focus
        // returns.
        m_refreshInvoice = {invoiceId, 0};
        if (m_opener)
            m_opener(m_db, this, invoiceId);
    }
    // Sent for a double click on the other columns too, so a listener can receive true without a
    // preceding false.
    emit openingInvoice(true);
}

void CPayInvoice::OnFixedRowClick(int column)
{
    const bool byText = column == kDate || column == kDue || column == kDiscount || column == kDescription;
    // The comparison has to be chosen before the base class handles the click and sorts by it.
    // Dates are compared as text, which follows the calendar when the year comes first.
    SetCompareFunction(byText ? CGridCtrl::pfnCellTextCompare : CGridCtrl::pfnCellNumericCompare);
    CGridCtrl::OnFixedRowClick(column);
}

void CPayInvoice::focusInEvent(QFocusEvent* event)
{
    CGridCtrl::focusInEvent(event);
    // The invoice opened from here may have changed meanwhile.
    if (m_refreshInvoice.isNull())
        return;
    const ht::HeldKey invoice = m_refreshInvoice;
    // Cleared before the reload, so that a further focus event during it does not start another
    // one.
    m_refreshInvoice = {};
    SetData(m_vendor, m_payment, invoice.id);
}
