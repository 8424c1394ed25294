#pragma once
// The payment page's invoice grid ("Apply to Invoices"): the chosen vendor's
// open invoices in the page's company and those the payment being edited
// already pays, one row each, where the user types what the payment pays,
// ticks an invoice paid in full and takes its early-payment discount. It
// gives the page the rows that take part (PAYINVOICE), their ledger lines and
// the total of its amount column.
//
// A row holds its invoice's id as its key (item data of column 0); rows are
// found by that key, never by their position, so a sort or a refresh never
// mixes two invoices up. A double click opens the invoice on its page; when
// the grid next takes the focus it reads that invoice again from the server,
// and appends it when it is not listed.
//
//   CPayInvoice grid(session, companyId);
//   grid.Attach();
//   grid.SetData(vendorId, paymentId, -1);  // payment 0: a new one
//   connect(&grid, &CPayInvoice::propertyChosen, page, &Page::onGridProperty);
//   lines.invoiceLines = grid.GetExpenseEntry();

#include "controls/gridkit/grid_ctrl.h"
#include "controls/held_key.h"
#include "core/accounting/expense_entry.h"
#include "modules/accounting/ledger/invoice_payment.h"
#include "platform/ole_date_time.h"

#include <functional>
#include <vector>

class DBPERM;

class CPayInvoice : public CGridCtrl {
    Q_OBJECT

public:
    // Columns; each keeps a number besides its text (in brackets).
    enum Column {
        kInvoice = 0,    // item number (the invoice's ID: the row's key)
        kDate = 1,       // (payables account)
        kDue = 2,        // due date (unit, 0 for none)
        kAmountDue = 3,  // (property, 0 for none)
        kDiscount = 4,   // "None", or a check cell with the discount offered
        kDescription = 5,
        kAmount = 6,  // what this payment pays
        kPaid = 7,
    };

    // Opens the invoice on its page (the module's InvoiceDlg export by default).
    using InvoiceOpener = std::function<void(DBPERM* session, QWidget* parent, int invoiceId)>;

    CPayInvoice(DBPERM* db, int company, QWidget* parent = nullptr);
    explicit CPayInvoice(QWidget* parent = nullptr);

    // Lists the vendor's invoices for `payment` (0 or less: a new payment):
    // `invoice` -1 all of them; above 0 only that invoice's row is read again
    // (appended when not listed, removed when no longer open).
    void SetData(int vendor, int payment, int invoice = -1);
    // Deletes the rows.
    void Reset();
    void SetCompany(int company) { m_company = company; }
    int company() const { return m_company; }
    int vendor() const { return m_vendor; }
    int payment() const { return m_payment; }

    // The lines that pay the listed invoices (recordid2 the invoice), this
    // payment's own earlier lines not counted as paid: the lines the save
    // writes for them, on the company's basis (accrual: the payables
    // account; cash: the invoice's expense accounts).
    virtual std::vector<EXPENSEENTRY> GetExpenseEntry();
    // One record per row that has the Paid mark, an amount or a discount, in row order.
    virtual std::vector<PAYINVOICE> GetPayInvoices() const;
    // Posts the rows' invoice payments for the saved payment `payment` and
    // clears the paid mark of the invoices not ticked; joins the caller's
    // transaction, false when a statement failed. A period equal to now means
    // none: the first day of the date's month.
    bool WriteData(int payment, COleDateTime date, COleDateTime period);

    // The sum of the amount column into `amount`; 0.
    qintptr OnGetAmount(double* amount) const;
    double total() const;
    // The one property of the rows with an amount; -1 when they differ or none names one.
    int propertyConsensus() const;
    int dataRows() const { return GetRowCount() - 1; }
    // The row showing the invoice; -1 when none does.
    int rowOf(const ht::HeldKey& invoice) const;
    ht::HeldKey invoiceOf(int row) const { return {int(GetItemData(row, kInvoice)), 0}; }
    // The invoice read again on the next focus; null when none.
    ht::HeldKey refreshPending() const { return m_refreshInvoice; }
    void setInvoiceOpener(InvoiceOpener opener) { m_opener = std::move(opener); }

    void UnsubclassWindow() override;

signals:
    // After every edit of a row (amount, Paid, discount): the property common
    // to the rows with an amount, or -1.
    void propertyChosen(int property);
    // Around an invoice opened by double click: false before, true after.
    void openingInvoice(bool done);

protected:
    void PreSubclassWindow() override;
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;
    void OnFixedRowClick(int column) override;
    void focusInEvent(QFocusEvent* event) override;
    // Appends an empty row, the last, with its cell types; 0.
    int InsertNewRow();

private:
    void SetProperties();
    void OnGridEndEdit(int row, int column);
    void OnGridDblClick(int row, int column);
    // What is ticked of the row's discount (0 when not ticked or none offered).
    double tickedDiscount(int row) const;

    DBPERM* m_db = nullptr;  // not owned
    int m_company = 0;
    int m_vendor = -1;
    int m_payment = -1;
    bool m_cash = false;  // the company keeps cash-basis books: its invoices' lines wait until paid
    ht::HeldKey m_refreshInvoice;
    bool m_loading = false;  // edits the grid makes itself are not the user's
    InvoiceOpener m_opener;
};
