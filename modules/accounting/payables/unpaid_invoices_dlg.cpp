/*
 * Lists the current company's unpaid invoices and pays the ticked ones in one batch. Nothing is
 * loaded until OnUpdate brings the session; from then on the grid itself is the working state,
 * with invoice and vendor ids kept as item data in its cells and the amounts read back from their
 * text. The list is filled either whole or for a single invoice. Opening an invoice or a payment
 * page remembers the invoice's id, and when the grid gets the focus back that one row is
 * refreshed, so ticks on the other rows survive.
 */
#include "modules/accounting/payables/unpaid_invoices_dlg.h"

#include "controls/date_edit.h"
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_url_cell.h"
#include "core/accounting/accounting_exports.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/frame/are_you_sure.h"
#include "modules/accounting/receivables/page_link.h"
#include "platform/default_button.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The message a "Pay" cell sends with its invoice.
constexpr int kPayMessage = 0x400 + 10;
// PaySelected takes this account type, like a bank account, without asking first.
constexpr int kCreditCardType = 5;

COleDateTime dayOf(const ht::DateEdit* edit) { return COleDateTime::fromDate(edit->date()); }

}  // namespace

// The factory passes only a parent, so a new view has no database session until OnUpdate delivers
// one.
const ViewClass CUnpaidInvoicesDlg::kViewClass{
    "CUnpaidInvoicesDlg", [](QWidget* parent) -> QWidget* { return new CUnpaidInvoicesDlg(parent); }};

// Builds the page without touching the database. The starting values are set before the signals
// are connected, so setting them triggers none of the handlers below.
CUnpaidInvoicesDlg::CUnpaidInvoicesDlg(QWidget* parent)
    : QWidget(parent), fromCheck(new QCheckBox(tr("From"), this)), fromEdit(new ht::DateEdit(this)),
      toCheck(new QCheckBox(tr("To"), this)), toEdit(new ht::DateEdit(this)), textEdit(new QLineEdit(this)),
      findButton(new QPushButton(tr("&Find Now"), this)), clearButton(new QPushButton(tr("C&lear"), this)),
      grid(new CGridCtrl(this)),
      selectAllLink(new accounting::PageLink(tr("Select All"), [this] { SetAllTicks(true); }, this)),
      selectNoneLink(new accounting::PageLink(tr("Select None"), [this] { SetAllTicks(false); }, this)),
      chequeDateEdit(new ht::DateEdit(QDate::currentDate(), this)),
      invoiceDatesCheck(new QCheckBox(tr("Use Discount/Due Date"), this)),
      eftCheck(new QCheckBox(tr("EFT Payment"), this)), accountBox(new CDBCBox<CHARTOFACCOUNTS>(this)),
      groupingBox(new QComboBox(this)), payButton(new QPushButton(tr("&Pay Selected"), this)),
      cancelButton(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QStringLiteral("CUnpaidInvoicesDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    // Enter is the view's OK: "&Pay Selected".
    ht::setDefaultButton(this, payButton);

    // The first list: what is due within 30 days, and everything overdue.
    const QDate today = QDate::currentDate();
    fromEdit->setDate(today);
    // Disabled by hand because its checkbox starts unticked and sends no signal for that; later
    // the toggled connection keeps the two in step.
    fromEdit->setEnabled(false);
    toCheck->setChecked(true);
    // On 1 March this gives 31 March. With "From" unticked there is no lower date, which is what
    // lets overdue invoices in.
    toEdit->setDate(today.addDays(30));
    // PaySelected reads the choice by position, with index 1 as one cheque per invoice, so these
    // entries cannot be reordered on their own.
    groupingBox->addItems({tr("Vendor"), tr("Invoice")});
    groupingBox->setCurrentIndex(0);

    auto* search = new QHBoxLayout;
    search->addWidget(fromCheck);
    search->addWidget(fromEdit);
    search->addWidget(toCheck);
    search->addWidget(toEdit);
    search->addWidget(new QLabel(tr("Text"), this));
    search->addWidget(textEdit, 1);
    search->addWidget(findButton);
    search->addWidget(clearButton);

    auto* links = new QHBoxLayout;
    links->addStretch();
    links->addWidget(selectAllLink);
    links->addWidget(selectNoneLink);

    auto* run = new QGridLayout;
    run->addWidget(new QLabel(tr("Cheque Date"), this), 0, 0);
    run->addWidget(chequeDateEdit, 0, 1);
    run->addWidget(invoiceDatesCheck, 0, 2);
    run->addWidget(eftCheck, 0, 3);
    run->addWidget(new QLabel(tr("Bank Account"), this), 1, 0);
    run->addWidget(accountBox, 1, 1, 1, 2);
    run->addWidget(new QLabel(tr("One cheque per:"), this), 1, 3);
    run->addWidget(groupingBox, 1, 4);
    run->setColumnStretch(5, 1);
    run->addWidget(payButton, 1, 6);
    run->addWidget(cancelButton, 1, 7);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grid, 1);
    layout->addLayout(links);
    layout->addLayout(run);

    grid->SetEditable(true);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    grid->SetColumnResize(true);
    grid->SetRowResize(false);
    grid->SetHeaderSort(true);
    grid->setShowGrid(false);
    // The headings must stand in the order of the column constants, since rows are filled and read
    // by those.
    for (const QString& heading : {tr("Date Due"), tr("Discount Date"), tr("Discount Amount"), tr("Reference"),
                                   tr("Amount"), tr("Vendor/Payee"), tr("Pay")})
        grid->InsertColumn(heading, Qt::AlignCenter | Qt::AlignVCenter);
    grid->SetFixedRowCount(1);
    grid->Attach();
    // Lets eventFilter see the grid's focus events, which is how the page learns that the user has
    // come back.
    grid->installEventFilter(this);

    connect(fromCheck, &QCheckBox::toggled, fromEdit, &QWidget::setEnabled);
    connect(toCheck, &QCheckBox::toggled, toEdit, &QWidget::setEnabled);
    connect(findButton, &QPushButton::clicked, this, [this] { LoadInvoices(-1); });
    // With the invoices' own dates in use the single cheque date does not apply, so its field is
    // locked.
    connect(invoiceDatesCheck, &QCheckBox::toggled, chequeDateEdit, [this](bool on) {
        chequeDateEdit->setEnabled(!on);
    });
    connect(payButton, &QPushButton::clicked, this, [this] { PaySelected(); });
    // A double-click on the heading or outside the rows is ignored; only a data row has an invoice
    // behind it.
    connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::NM_DBLCLK && notify.row >= grid->GetFixedRowCount()
            && notify.row < grid->GetRowCount())
            openInvoice(notify.row);
    });
    // The message carries the invoice id, not the row, since sorting may have moved the row.
    connect(grid, &CGridCtrl::cellMessage, this, [this](int message, qintptr invoice, qintptr, qintptr*) {
        if (message == kPayMessage)
            openPayment(int(invoice));
    });
}

// Does nothing when there is no host frame.
void CUnpaidInvoicesDlg::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

// Handles two hints. The session hint sets up the account box and loads the list; the company hint
// refills only the account box and needs a session from an earlier call.
void CUnpaidInvoicesDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == SessionHint && session) {
        m_db = session;
        const int company = GetCurrentCompany(m_db);
        // -1 means no company is chosen. The list and the accounts both depend on one, so the view
        // tells the user and closes.
        if (company == -1) {
            ht::PromptService::show(QString::fromLatin1(accounting::kChooseCompanyFirst), ht::PromptButtons::Ok,
                                    ht::PromptIcon::None, this);
            ht::closeViewWindow(this);
            return;
        }
        std::map<QString, QString> restrictions{{QStringLiteral("companyid"), CNumber::toString(company, 0)}};
        accountBox->SetData(m_db, restrictions, false);
        CResultSet companyRow =
            m_db->MakeResultSet(ht::sql("SELECT bankid, cash_accounting FROM companies WHERE id = ?", company));
        const CRow row = companyRow.GetNextRow();
        // Preselects the company's bank account, which works only once SetData above has filled
        // the box.
        accountBox->SetCurSelData(row("bankid").intVal(), 0);
        // Must be read before LoadInvoices, which passes it to the query.
        m_cash = row("cash_accounting").intVal() != 0;
        LoadInvoices(-1);
        askForListPane();
    } else if (hint == CompanyHint && entry && m_db) {
        // Here the company is the one named by the menu entry, not the one GetCurrentCompany
        // gives.
        std::map<QString, QString> restrictions{
            {QStringLiteral("companyid"), CNumber::toString(entry->parent_icon_id, 0)}};
        accountBox->SetData(m_db, restrictions, true);
        if (entry->icon_id != 0)
            askForListPane();
    }
}

// The view has no entries of its own for the list pane, so it adds none and ignores selections
// there.
int CUnpaidInvoicesDlg::FillList(QTreeWidget*) { return 0; }

void CUnpaidInvoicesDlg::OnListPane(int, int) {}

// An unticked date is passed on as invalid, so the day still showing in its disabled field does
// not narrow the list.
accounting::UnpaidFilter CUnpaidInvoicesDlg::filter() const
{
    accounting::UnpaidFilter read;
    if (fromCheck->isChecked())
        read.from = dayOf(fromEdit);
    else
        read.from.SetStatus(COleDateTime::invalid);
    if (toCheck->isChecked())
        read.to = dayOf(toEdit);
    else
        read.to.SetStatus(COleDateTime::invalid);
    read.text = textEdit->text();
    return read;
}

// Finds a row by the invoice id stored in its due-date cell, because header sorting makes row
// numbers unreliable. Gives -1 when the invoice is not listed.
int CUnpaidInvoicesDlg::rowOf(int invoice) const
{
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        if (grid->GetItemData(row, kDueDate) == invoice)
            return row;
    return -1;
}

// Serves new rows and refreshed ones alike, so it sets every cell state anew. A refreshed row
// therefore loses both its ticks.
void CUnpaidInvoicesDlg::fillRow(int row, const accounting::UnpaidInvoice& invoice)
{
    grid->SetItemText(row, kDueDate, invoice.dueDate);
    grid->SetCellType(row, kDueDate, CGridCellCheck::Class());
    grid->GetCell(row, kDueDate)->check = 0;
    // rowOf, openInvoice and tickedInvoices all identify the invoice by this value.
    grid->SetItemData(row, kDueDate, invoice.id);
    grid->SetItemText(row, kDiscountDate, invoice.discountDate);
    // The vendor's id rides on the discount-date cell; openPayment takes it from there.
    grid->SetItemData(row, kDiscountDate, invoice.vendorId);
    grid->SetItemText(row, kDiscountAmount, ht::moneyText(invoice.discountAmount));
    // Ticking the discount takes it; an invoice without one has nothing to tick or type there.
    const bool takesDiscount = invoice.discountAmount > 0.005;
    // Both cases are written out because a refreshed row may have had a discount before and have
    // none now: its checkbox must then go.
    grid->SetCellType(row, kDiscountAmount, takesDiscount ? CGridCellCheck::Class() : nullptr);
    grid->GetCell(row, kDiscountAmount)->check = 0;
    const auto discountState = grid->GetItemState(row, kDiscountAmount);
    // Only the read-only bit is changed; the cell's other state bits are carried over.
    grid->SetItemState(row, kDiscountAmount,
                       takesDiscount ? discountState & ~gridkit::GVIS_READONLY
                                     : discountState | gridkit::GVIS_READONLY);
    grid->SetItemText(row, kReference, invoice.itemNumber);
    grid->SetItemText(row, kAmount, ht::moneyText(invoice.outstanding));
    grid->SetItemText(row, kVendor, invoice.name);
    grid->SetItemText(row, kPay, tr("Pay"));
    grid->SetCellType(row, kPay, CGridURLCell::Class());
    CGridURLCell::SetMessage(grid, row, kPay, kPayMessage);
    grid->SetItemData(row, kPay, invoice.id);
    // The due-date column is left out, as its checkbox is what the user ticks to pay.
    for (const int column : {kDiscountDate, kReference, kAmount, kVendor, kPay})
        grid->SetItemState(row, column, grid->GetItemState(row, column) | gridkit::GVIS_READONLY);
}

// With -1 the whole list is rebuilt; with an invoice id only that invoice is queried and its row
// updated in place. Does nothing before a session has arrived.
void CUnpaidInvoicesDlg::LoadInvoices(int invoice)
{
    if (!m_db)
        return;
    const std::vector<accounting::UnpaidInvoice> invoices =
        accounting::UnpaidInvoices(*m_db).load(GetCurrentCompany(m_db), m_cash, filter(), invoice);
    // An invoice no longer outstanding (or filtered out): the whole list again.
    if (invoice > 0 && invoices.empty()) {
        // Goes one level deep at most, because -1 fails the test above.
        LoadInvoices(-1);
        return;
    }
    // Painting is held back while rows change, and has to be switched on again below before the
    // columns are measured.
    grid->setUpdatesEnabled(false);
    if (invoice <= 0)
        grid->DeleteNonFixedRows();
    for (const accounting::UnpaidInvoice& unpaid : invoices) {
        // One entered since the last load is appended.
        int row = invoice > 0 ? rowOf(unpaid.id) : -1;
        if (row < 0)
            row = grid->InsertRow(QString());
        fillRow(row, unpaid);
    }
    grid->setUpdatesEnabled(true);
    grid->AutoSizeColumns();
    // Space left over goes to the vendor column: with a viewport of 900 and columns adding up to
    // 760, it grows by 140. When the columns already fill the width, they stay as sized.
    int used = 0;
    for (int column = 0; column < grid->GetColumnCount(); ++column)
        used += grid->GetColumnWidth(column);
    const int rest = grid->viewport()->width() - used;
    if (rest > 0)
        grid->SetColumnWidth(kVendor, grid->GetColumnWidth(kVendor) + rest);
    grid->Refresh();
}

// Changes only the ticks that select invoices for payment; the discount ticks stay as the user
// left them.
void CUnpaidInvoicesDlg::SetAllTicks(bool ticked)
{
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        grid->GetCell(row, kDueDate)->check = ticked ? 1 : 0;
    grid->Refresh();
}

void CUnpaidInvoicesDlg::openInvoice(int row)
{
    const int invoice = int(grid->GetItemData(row, kDueDate));
    // Noted before the editor is called, so the id is already there whenever the focus returns.
    m_lastOpened = invoice;
    ht::callAccountingEditor(ht::accounting::kInvoiceDlg, m_db, this, -5, invoice);
}

// Opens the payments page for the invoice's vendor, while the invoice is what gets remembered for
// the refresh. An invoice that has left the list since is ignored.
void CUnpaidInvoicesDlg::openPayment(int invoice)
{
    const int row = rowOf(invoice);
    if (row < 0)
        return;
    m_lastOpened = invoice;
    ht::callAccountingEditor(ht::accounting::kPayments, m_db, this, -6, int(grid->GetItemData(row, kDiscountDate)));
}

// Refreshes the row of the last opened invoice once. If that invoice has been paid meanwhile,
// LoadInvoices falls back to the whole list and the ticks are lost with the old rows.
void CUnpaidInvoicesDlg::OnSetFocus()
{
    if (m_lastOpened >= 0)
        LoadInvoices(m_lastOpened);
    // Back to "none", so that further focus changes do not query again.
    m_lastOpened = -1;
}

bool CUnpaidInvoicesDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The list has the focus back without the user's click or key when the
    // window is active again: back from the page opened from it.
    if (event->type() == QEvent::FocusIn && watched == grid) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A click or the Tab key arrives with other reasons and causes no reload.
        if (reason == Qt::OtherFocusReason || reason == Qt::ActiveWindowFocusReason)
            OnSetFocus();
    }
    // The event is passed on in either case, so the grid still handles its own focus.
    return QWidget::eventFilter(watched, event);
}

// Collects the batch from what the grid shows, in its current row order. Amounts are parsed from
// the cell text, so a discount the user has typed over is the one that counts.
std::vector<accounting::BatchInvoice> CUnpaidInvoicesDlg::tickedInvoices() const
{
    std::vector<accounting::BatchInvoice> ticked;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
        if (!grid->GetCheck(row, kDueDate))
            continue;
        accounting::BatchInvoice invoice;
        invoice.invoiceId = int(grid->GetItemData(row, kDueDate));
        invoice.itemNumber = grid->GetItemText(row, kReference);
        invoice.outstanding = CNumber::parseDouble(grid->GetItemText(row, kAmount));
        const double discount = CNumber::parseDouble(grid->GetItemText(row, kDiscountAmount));
        // Needs both an amount and a tick: 15.00 unticked leaves the discount at its default, and
        // a ticked 0.00 does the same.
        if (discount > 0.005 && grid->GetCheck(row, kDiscountAmount))
            invoice.discount = discount;
        ticked.push_back(invoice);
    }
    return ticked;
}

// Gathers the form's choices and the ticked invoices into one run and hands it to payBatch.
// Without a session or a chosen account it does nothing.
void CUnpaidInvoicesDlg::PaySelected()
{
    auto* account = static_cast<CHARTOFACCOUNTS*>(accountBox->GetCurData());
    if (!m_db || !account)
        return;
    // Paying from an account that is neither bank nor credit card is allowed, but only after the
    // user confirms; the question is not reached for the two usual types.
    if (account->AccountType != CHARTOFACCOUNTS::kBankType && account->AccountType != kCreditCardType
        && !accounting::areYouSure(this, accounting::paymentAccountQuestion(*account), ht::PromptIcon::Warning))
        return;
    accounting::BatchRun run;
    run.companyId = GetCurrentCompany(m_db);
    run.bankAccountId = account->ID;
    run.onePerInvoice = groupingBox->currentIndex() == 1;
    run.eft = eftCheck->isChecked();
    run.invoiceDates = invoiceDatesCheck->isChecked();
    run.chequeDate = dayOf(chequeDateEdit);
    // Read last, after the question has been answered, so the run holds the ticks as they stand
    // when payment starts.
    run.invoices = tickedInvoices();
    switch (accounting::payBatch(*m_db, this, run)) {
    // The view closes after a payment, and likewise when the run comes back with nothing done.
    case accounting::BatchPayment::Outcome::Nothing:
    case accounting::BatchPayment::Outcome::Paid: ht::closeViewWindow(this); break;
    // What the list showed is no longer so: it shows what is.
    case accounting::BatchPayment::Outcome::NoneOpen: LoadInvoices(-1); break;
    // The ticks stay for another try.
    case accounting::BatchPayment::Outcome::Refused:
    case accounting::BatchPayment::Outcome::Failed: break;
    }
}
