/*
 * Shows what the current company owes for its payroll and saves it as an invoice. CheckCompany()
 * has to succeed before the dialog is shown, because it loads the accounts that the caption, the
 * sums and the save all use. Changes to the dates or the property restart a timer, whose timeout
 * runs Recalculate(); that fills the totals, the amount fields and, if wanted, the invoice number.
 * Both save buttons go through save(), which refuses to write while the totals are unread.
 */
#include "modules/Payroll/remittance/revenue_canada_dlg.h"

#include "controls/date_edit.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/util/money_cents.h"
#include "modules/Payroll/remittance/remittance_invoice.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Item data of the "all properties" entry. Wherever the property id is used for a query or an
// invoice, a negative value is raised to 0, which means no single property.
constexpr int kAllProperties = -1;

QLineEdit* amountEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

}  // namespace

// Builds the widgets, layouts and connections without filling the lists, which OnInitDialog()
// does. The company is read once here, so the dialog keeps working on that company for as long as
// it lives.
CRevenueCanadaDlg::CRevenueCanadaDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), companyLabel(new QLabel(this)), propertyBox(new CDBCBox<BUILDING>(this)),
      vendorBox(new CDBCBox<VENDOR>(this)), fromCheck(new QCheckBox(tr("Calculate From"), this)),
      fromEdit(new ht::DateEdit(QDate::currentDate(), this)), untilEdit(new ht::DateEdit(QDate::currentDate(), this)),
      cppCollectedEdit(amountEdit(this)), eiCollectedEdit(amountEdit(this)), totalCppEdit(amountEdit(this)),
      totalEiEdit(amountEdit(this)), federalEdit(amountEdit(this)), provincialEdit(amountEdit(this)),
      totalOwedEdit(amountEdit(this)), numberEdit(new QLineEdit(this)),
      assignCheck(new QCheckBox(tr("Automatically assign"), this)),
      invoiceDateEdit(new ht::DateEdit(QDate::currentDate(), this)),
      saveNewButton(new QPushButton(tr("Save and New"), this)),
      saveCloseButton(new QPushButton(tr("Save and Close"), this)), m_db(session),
      m_companyId(GetCurrentCompany(session))
{
    setObjectName(QStringLiteral("CRevenueCanadaDlg"));
    setWindowTitle(tr("Canada Revenue Agency Remittance"));
    // Has to be set before OnInitDialog() passes the restrictions to the vendor list, which is
    // thereby limited to this company.
    m_restrictions[QStringLiteral("companyid")] = QString::number(m_companyId);
    // Matches the unchecked From box; the toggled handler keeps the two in step afterwards.
    fromEdit->setEnabled(false);
    // Single shot, so one pause in the user's changes leads to one calculation and not to a
    // repeating one.
    recalculateTimer.setSingleShot(true);
    recalculateTimer.setInterval(kRecalculateDelayMs);

    auto* choice = new QGridLayout;
    choice->addWidget(companyLabel, 0, 0, 1, 2);
    choice->addWidget(new QLabel(tr("Property"), this), 1, 0);
    choice->addWidget(propertyBox, 1, 1);
    choice->addWidget(new QLabel(tr("Revenue Canada Vendor"), this), 2, 0);
    choice->addWidget(vendorBox, 2, 1);
    choice->addWidget(fromCheck, 3, 0);
    choice->addWidget(fromEdit, 3, 1);
    choice->addWidget(new QLabel(tr("Calculate Until"), this), 4, 0);
    choice->addWidget(untilEdit, 4, 1);
    choice->setColumnStretch(1, 1);

    auto* amounts = new QGridLayout;
    // Each logical column takes two grid columns, label and field: column 0 uses cells 0 and 1,
    // column 1 uses cells 2 and 3.
    const auto addAmount = [this, amounts](int row, int column, const QString& label, QLineEdit* edit) {
        amounts->addWidget(new QLabel(label, this), row, column * 2);
        amounts->addWidget(edit, row, column * 2 + 1);
    };
    addAmount(0, 0, tr("CPP Collected"), cppCollectedEdit);
    addAmount(0, 1, tr("Total CPP"), totalCppEdit);
    addAmount(1, 0, tr("EI Collected"), eiCollectedEdit);
    addAmount(1, 1, tr("Total EI"), totalEiEdit);
    addAmount(2, 0, tr("Federal Taxes Collected"), federalEdit);
    addAmount(3, 0, tr("Provincial Taxes Collected"), provincialEdit);
    addAmount(3, 1, tr("Total Owed"), totalOwedEdit);

    auto* invoice = new QGridLayout;
    invoice->addWidget(new QLabel(tr("Invoice Number"), this), 0, 0);
    invoice->addWidget(numberEdit, 0, 1);
    invoice->addWidget(assignCheck, 0, 2);
    invoice->addWidget(new QLabel(tr("Invoice Date"), this), 1, 0);
    invoice->addWidget(invoiceDateEdit, 1, 1);
    auto* advice = new QLabel(tr("It is recommended for the invoice date to be the last date of the calculated period."),
                              this);
    advice->setWordWrap(true);
    invoice->addWidget(advice, 2, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveNewButton);
    buttons->addWidget(saveCloseButton);
    auto* close = new QPushButton(tr("Close"), this);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addLayout(amounts);
    layout->addLayout(invoice);
    layout->addLayout(buttons);

    // Switching the box changes which postings count even if the date stays the same, so it
    // schedules a calculation as well.
    connect(fromCheck, &QCheckBox::toggled, this, [this](bool on) {
        fromEdit->setEnabled(on);
        scheduleRecalculation();
    });
    connect(fromEdit, &QDateEdit::dateChanged, this, [this] { scheduleRecalculation(); });
    connect(untilEdit, &QDateEdit::dateChanged, this, [this] { scheduleRecalculation(); });
    connect(propertyBox, &QComboBox::currentIndexChanged, this, [this] { scheduleRecalculation(); });
    connect(&recalculateTimer, &QTimer::timeout, this, [this] { Recalculate(); });
    // Connected to clicked, which Qt emits for user action only; code that checks the box with
    // setChecked() has to call AssignInvoiceNumber() itself.
    connect(assignCheck, &QCheckBox::clicked, this, [this] { AssignInvoiceNumber(); });
    connect(saveNewButton, &QPushButton::clicked, this, [this] { OnSaveAndNew(); });
    connect(saveCloseButton, &QPushButton::clicked, this, [this] { OnSaveAndClose(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Stops at the first missing requirement and tells the user. Messages are parented to the dialog's
// parent, since the dialog itself is not on screen yet. The accounts are stored only when the
// checks pass, so a refusal leaves m_accounts as it was.
bool CRevenueCanadaDlg::CheckCompany()
{
    const auto refuse = [this](const QString& text) {
        ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, parentWidget());
        return false;
    };
    // Tested before the load, which dereferences the session.
    if (!m_db || m_companyId == -1)
        return refuse(tr("You must select an accounting company first."));
    // A company without a row has no accounts: the first one missing is named.
    const payroll::RemittanceAccounts accounts =
        payroll::RemittanceAccounts::load(*m_db, m_companyId).value_or(payroll::RemittanceAccounts{});
    if (accounts.eiExpense == 0)
        return refuse(tr("You must set the default EI Expense account."));
    if (accounts.cppExpense == 0)
        return refuse(tr("You must set the default CPP Expense account."));
    m_accounts = accounts;
    return true;
}

bool CRevenueCanadaDlg::OnInitDialog()
{
    // Filling the list and selecting an entry would otherwise emit index changes and start the
    // timer, although the first calculation is made directly below.
    propertyBox->blockSignals(true);
    propertyBox->SetData(m_db, true);
    // Inserted after SetData() has filled the list, so that it stands first, at the index that the
    // next two lines use.
    propertyBox->insertItem(0, tr("[All Company Properties]"));
    propertyBox->SetItemData(0, kAllProperties);
    propertyBox->setCurrentIndex(0);
    propertyBox->blockSignals(false);
    vendorBox->SetData(m_db, m_restrictions, true);
    companyLabel->setText(tr("Company Name: ") + m_accounts.companyName);
    // Called directly so that the dialog opens with its amounts filled, without the half-second
    // wait.
    Recalculate();
    return ht::Dialog::OnInitDialog();
}

// Starting a running QTimer restarts its countdown: changes at 0, 200 and 400 ms lead to one
// calculation at about 900 ms.
void CRevenueCanadaDlg::scheduleRecalculation() { recalculateTimer.start(); }

void CRevenueCanadaDlg::Recalculate()
{
    // A direct call makes a pending timeout pointless; left running, it would repeat the same
    // query.
    recalculateTimer.stop();
    ++m_calculations;
    payroll::RemittancePeriod period;
    period.companyId = m_companyId;
    period.propertyId = std::max(0, propertyBox->GetData());
    // A null From date is what makes remittanceTotals() return balances up to Until instead of the
    // postings of a period.
    period.from = fromCheck->isChecked() ? fromEdit->date() : QDate();
    period.until = untilEdit->date();
    // Without a session the totals count as unread, just as after a failed query, but the message
    // at the end is left out.
    const std::optional<payroll::RemittanceTotals> totals =
        m_db ? payroll::remittanceTotals(*m_db, m_accounts, period) : std::nullopt;
    // Zeros stand in for totals that could not be read, so m_totalsRead is the only way to tell
    // them from a real zero.
    m_totals = totals.value_or(payroll::RemittanceTotals{});
    m_totalsRead = totals.has_value();
    // Sums that could not be read show empty, never as amounts of 0.00.
    const auto shown = [this](qint64 cents) { return m_totalsRead ? centsText(cents) : QString(); };
    cppCollectedEdit->setText(shown(m_totals.cppCents));
    eiCollectedEdit->setText(shown(m_totals.eiCents));
    totalCppEdit->setText(shown(m_totals.totalCppCents()));
    totalEiEdit->setText(shown(m_totals.totalEiCents()));
    federalEdit->setText(shown(m_totals.federalCents));
    provincialEdit->setText(shown(m_totals.provincialCents));
    totalOwedEdit->setText(shown(m_totals.owedCents()));
    // The assigned number is built from the Until date and the property, so it has to follow the
    // same changes as the sums.
    AssignInvoiceNumber();
    if (!m_totalsRead && m_db)
        ht::PromptService::show(unreadTotalsMessage(), ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
}

void CRevenueCanadaDlg::AssignInvoiceNumber()
{
    // The field is locked while the number is assigned. Unchecking unlocks it and leaves the last
    // number there as a starting point for the user.
    numberEdit->setEnabled(!assignCheck->isChecked());
    if (!assignCheck->isChecked())
        return;
    // The property's name is used only for a real property; for all properties the number is just
    // year and month, such as "2403" for March 2024.
    numberEdit->setText(payroll::remittanceInvoiceNumber(
        untilEdit->date(), propertyBox->GetData() > 0 ? propertyBox->currentText() : QString()));
}

// Shared by both save buttons; each problem is told here, so callers only need to know whether the
// invoice was written.
bool CRevenueCanadaDlg::save()
{
    const auto tell = [this](const QString& text) {
        ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
    };
    // Also protects the dereference of m_db further down: without a session the totals are never
    // marked as read, so the method ends here.
    if (!m_totalsRead) {
        tell(unreadTotalsMessage());
        return false;
    }
    if (!vendorBox->GetCurData()) {
        tell(tr("You must select a vendor."));
        return false;
    }
    payroll::RemittanceInvoiceData invoiceData;
    invoiceData.companyId = m_companyId;
    invoiceData.vendorId = vendorBox->GetData();
    invoiceData.propertyId = std::max(0, propertyBox->GetData());
    // Trimming turns a number made of blanks into an empty one, which is stored as no number.
    invoiceData.number = numberEdit->text().trimmed();
    invoiceData.date = invoiceDateEdit->date();
    payroll::RemittanceInvoice invoice(*m_db);
    switch (invoice.save(m_accounts, m_totals, invoiceData)) {
    case payroll::RemittanceInvoice::Outcome::Saved: return true;
    case payroll::RemittanceInvoice::Outcome::Duplicate:
        tell(payroll::RemittanceInvoice::duplicateMessage());
        // The number is what the user has to change, so the cursor goes there; the other entries
        // are kept for the next try.
        numberEdit->setFocus();
        return false;
    case payroll::RemittanceInvoice::Outcome::VendorGone:
        tell(payroll::RemittanceInvoice::vendorGoneMessage());
        return false;
    case payroll::RemittanceInvoice::Outcome::Failed: tell(payroll::RemittanceInvoice::failedMessage()); return false;
    }
    return false;
}

QString CRevenueCanadaDlg::unreadTotalsMessage()
{
    return tr("The amounts owed could not be read from the database; nothing can be saved until they are.");
}

bool CRevenueCanadaDlg::OnSaveAndNew()
{
    if (!save())
        return false;
    ht::PromptService::show(payroll::RemittanceInvoice::savedMessage(), ht::PromptButtons::Ok,
                            ht::PromptIcon::Information, this);
    return true;
}

// Routed through the save, so pressing Enter cannot close the dialog without writing the invoice.
void CRevenueCanadaDlg::OnOK() { OnSaveAndClose(); }

bool CRevenueCanadaDlg::OnSaveAndClose()
{
    if (!save())
        return false;
    // Reached only after a successful save; after a failure the dialog stays open with the user's
    // entries intact.
    EndDialog(IDOK);
    return true;
}
