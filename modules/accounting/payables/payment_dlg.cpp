/*
 * Builds the payment page and keeps its controls, totals and payment state in step. OnInitDialog
 * runs its set-up once: it settles the company, fills the lists and applies the company's
 * defaults, then either loads a stored payment over them or resets the page for a new one. From
 * then on the payee panel's signals fill the memo, tax and invoices, and changes in the two grids
 * flow into the total. Saving, printing, deleting and closing are handed to a PaymentCommands
 * object made for the call, which works on this page's state. m_paymentId, 0 for a new payment,
 * decides in many places whether defaults may replace what is there.
 */
#include "modules/accounting/payables/payment_dlg.h"

#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "controls/parsed_edit.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/posting_dates.h"
#include "core/db/dbperm.h"
#include "core/people/vendor.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/payables/invoice_payment_grid.h"
#include "modules/accounting/payables/payee_change.h"
#include "modules/accounting/payables/payment_commands.h"
#include "modules/accounting/payables/payment_lines.h"
#include "modules/accounting/payables/payment_load.h"
#include "modules/accounting/posting/coloured_panel.h"
#include "modules/accounting/posting/gl_popup_dlg.h"
#include "modules/accounting/posting/page_lists.h"
#include "modules/accounting/posting/page_settings.h"
#include "platform/default_button.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

using PaymentSheet = ht::recurrence::RecurrenceSheet;

const QColor kChequeColour(255, 255, 230);
const QColor kPayeeColour(230, 255, 255);
const QColor kAccountColour(255, 230, 255);

// A valid status is not enough: 0.0 is itself a valid day, 30 December 1899 in OLE dates, and
// counts here as no date.
bool paymentDateHeld(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid && date.m_dt != 0.0; }

// 15 March 2024 gives "03/2024"; an invalid day gives an empty text.
QString paymentMonthText(const QDate& day)
{
    return day.isValid() ? day.toString(QStringLiteral("MM/yyyy")) : QString();
}

// The "Voided" stamp: red text running 45 degrees downward across the page.
class VoidedStamp : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(QColor(255, 0, 0));
        // The origin moves to the middle first, so that the rotation turns the text about the
        // centre of the page and not about its corner.
        painter.translate(rect().center());
        painter.rotate(45.0);
        // Centred on the new origin and twice as wide as the page, to give the slanted text room:
        // on an 800 by 600 page it runs from -800 to 800 across and from -300 to 300 down.
        const QRect box(-width(), -height() / 2, 2 * width(), height());
        painter.drawText(box, Qt::AlignCenter, text());
    }
};

}  // namespace

CPayment::CPayment(DBPERM* db, QWidget* parent, int building, int unit)
    : QWidget(parent), m_db(db), m_initialProperty(building), m_initialUnit(unit)
{
    setObjectName(QStringLiteral("paymentPage"));
    setWindowTitle(QStringLiteral("Payments"));
    // -1 means no company yet; companyId() reads it back from here until SetCompany puts a real
    // one in.
    m_restrictions[QStringLiteral("companyid")] = QStringLiteral("-1");
    buildControls();
}

void CPayment::buildControls()
{
    auto* page = new QVBoxLayout(this);
    // Three coloured panels: the cheque across the page, in it the payee, and the paying account.
    chequePanel = new ColouredPanel(kChequeColour, this);
    chequePanel->setObjectName(QStringLiteral("chequePanel"));
    chequePanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* header = new QGridLayout(chequePanel);
    payeeBox = new ColouredPanel(kPayeeColour, chequePanel);
    payeeBox->setObjectName(QStringLiteral("payeeBox"));
    accountPanel = new ColouredPanel(kAccountColour, this);
    accountPanel->setObjectName(QStringLiteral("accountPanel"));
    auto* account = new QGridLayout(accountPanel);
    auto* details = new QGridLayout;
    // Takes two grid columns: the label goes into the given one and the field into the next, so
    // "Date" at column 4 has its edit at column 5. The field must already have its parent, because
    // the label is created under the same one.
    const auto labelled = [](QGridLayout* grid, int row, int column, const QString& text, QWidget* field,
                             const char* name) {
        field->setObjectName(QLatin1String(name));
        auto* label = new QLabel(text, field->parentWidget());
        label->setBuddy(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
        return label;
    };
    companyCombo = new CDBCBox<COMPANY>(chequePanel);
    labelled(header, 0, 0, QStringLiteral("Company"), companyCombo, "companyCombo");
    payeePanel = new accounting::PaymentPayeePanel(m_db, payeeBox);
    // Asked at the time of the call, so the panel sees m_paymentId change when a payment is loaded
    // or the page is reset. The destructor replaces this function.
    payeePanel->savedPayment = [this] { return m_paymentId > 0; };
    auto* payeeLayout = new QVBoxLayout(payeeBox);
    payeeLayout->addWidget(payeePanel);
    header->addWidget(payeeBox, 1, 0, 5, 4);
    // The panel creates these controls; the page keeps plain pointers to them so that its own
    // methods can read and set them.
    payeeKindCombo = payeePanel->payeeKindCombo;
    payeeLists = payeePanel->payeeLists;
    vendorCombo = payeePanel->vendorCombo;
    tenantUnitCombo = payeePanel->tenantUnitCombo;
    ownerCombo = payeePanel->ownerCombo;
    vendorCodeEdit = payeePanel->vendorCodeEdit;
    nameEdit = payeePanel->nameEdit;
    addressEdit = payeePanel->addressEdit;
    balanceLabel = payeePanel->balanceLabel;
    propertyCombo = payeePanel->propertyCombo;
    unitCombo = payeePanel->unitCombo;
    chequeCombo = new QComboBox(chequePanel);
    chequeCombo->setEditable(true);
    labelled(header, 0, 4, QStringLiteral("Cheque #"), chequeCombo, "chequeCombo");
    advanceCheck = new QCheckBox(QStringLiteral("Advance to next chq"), chequePanel);
    advanceCheck->setObjectName(QStringLiteral("advanceCheck"));
    header->addWidget(advanceCheck, 0, 6);
    amountEdit = new QLineEdit(QStringLiteral("0.00"), chequePanel);
    amountEdit->setReadOnly(true);
    labelled(header, 1, 4, QStringLiteral("$"), amountEdit, "amountEdit");
    header->addWidget(new QLabel(QStringLiteral("D  O  L  L  A  R  S"), chequePanel), 1, 6);
    dateEdit = new ht::DateEdit(QDate::currentDate(), chequePanel);
    labelled(header, 2, 4, QStringLiteral("Date"), dateEdit, "dateEdit");
    periodEdit = new CParsedEdit(chequePanel);
    periodLabel = labelled(header, 3, 4, QStringLiteral("Post"), periodEdit, "periodEdit");
    taxCombo = new QComboBox(chequePanel);
    labelled(header, 4, 4, QStringLiteral("Calculate Taxes"), taxCombo, "taxCombo");
    recurCheck = new QCheckBox(QStringLiteral("Recur"), chequePanel);
    recurCheck->setObjectName(QStringLiteral("recurCheck"));
    header->addWidget(recurCheck, 5, 5);
    copyLink = new QPushButton(QStringLiteral("Copy to new payment"), chequePanel);
    copyLink->setObjectName(QStringLiteral("copyLink"));
    copyLink->setFlat(true);
    // An auto-default button in a dialog takes the Enter key while it has the focus. Switching
    // that off here and on the other side buttons keeps Enter for "Save and New".
    copyLink->setAutoDefault(false);
    header->addWidget(copyLink, 5, 6);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    header->setColumnStretch(5, 1);
    page->addWidget(chequePanel);

    accountCombo = new CDBCBox<CHARTOFACCOUNTS>(accountPanel);
    labelled(account, 0, 0, QStringLiteral("Cash Account"), accountCombo, "accountCombo");
    accountNameLabel = new QLabel(accountPanel);
    accountNameLabel->setObjectName(QStringLiteral("accountNameLabel"));
    account->addWidget(accountNameLabel, 0, 2);
    bankBalanceLabel = new QLabel(QStringLiteral("Not Calculated"), accountPanel);
    labelled(account, 0, 3, QStringLiteral("Balance"), bankBalanceLabel, "bankBalanceLabel");
    bankBalanceButton = new QPushButton(QStringLiteral("$"), accountPanel);
    bankBalanceButton->setObjectName(QStringLiteral("bankBalanceButton"));
    bankBalanceButton->setAutoDefault(false);
    account->addWidget(bankBalanceButton, 0, 5);
    bankBalanceButton->setMaximumWidth(40);
    account->setColumnStretch(2, 1);
    account->setColumnStretch(4, 1);
    page->addWidget(accountPanel);

    memoEdit = new QLineEdit(this);
    labelled(details, 0, 0, QStringLiteral("Memo"), memoEdit, "memoEdit");
    voidedCheck = new QCheckBox(QStringLiteral("Voided"), this);
    voidedCheck->setObjectName(QStringLiteral("voidedCheck"));
    details->addWidget(voidedCheck, 0, 2);
    voidDateEdit = new ht::DateEdit(QDate::currentDate(), this);
    voidDateEdit->setObjectName(QStringLiteral("voidDateEdit"));
    details->addWidget(voidDateEdit, 0, 3);
    recreateButton = new QPushButton(QStringLiteral("Recreate"), this);
    recreateButton->setObjectName(QStringLiteral("recreateButton"));
    recreateButton->setAutoDefault(false);
    details->addWidget(recreateButton, 0, 4);
    printedLabel = new QLabel(QStringLiteral("This cheque has not been printed."), this);
    printedLabel->setObjectName(QStringLiteral("printedLabel"));
    details->addWidget(printedLabel, 1, 0, 1, 4);
    details->setColumnStretch(1, 1);
    details->setColumnStretch(5, 1);
    page->addLayout(details);

    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("paymentTabs"));
    tabs->addTab(QStringLiteral("Apply to Invoices"));
    tabs->addTab(QStringLiteral("Apply to Expenses"));
    page->addWidget(tabs);
    // The two grids share one place, in the order of the tabs.
    grids = new QStackedWidget(this);
    invoiceGrid = new CPayInvoice(m_db, 0, grids);
    invoiceGrid->setObjectName(QStringLiteral("invoiceGrid"));
    invoiceGrid->Attach();
    grids->addWidget(invoiceGrid);
    expenseGrid = new CAccountingGrid(m_db, 0, grids);
    expenseGrid->setObjectName(QStringLiteral("expenseGrid"));
    expenseGrid->m_nTaxMode = 1;
    expenseGrid->Attach();
    expenseGrid->setMinimumHeight(8 * expenseGrid->GetDefaultRowHeight());
    grids->addWidget(expenseGrid);
    page->addWidget(grids, 1);

    auto* buttons = new QHBoxLayout;
    saveNewButton = new QPushButton(QStringLiteral("Save and New"), this);
    saveNewButton->setObjectName(QStringLiteral("saveNewButton"));
    saveCloseButton = new QPushButton(QStringLiteral("Save and Close"), this);
    saveCloseButton->setObjectName(QStringLiteral("saveCloseButton"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    saveCloseButton->setAutoDefault(false);
    buttons->addWidget(saveNewButton);
    buttons->addWidget(saveCloseButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    page->addLayout(buttons);
    // Enter means "Save and New", wherever the sheet around the page is.
    ht::setDefaultButton(this, saveNewButton);

    // The red stamp lies across the whole page, above the controls.
    voidedStamp = new VoidedStamp(QStringLiteral("Voided"), this);
    voidedStamp->setObjectName(QStringLiteral("voidedStamp"));
    // The stamp covers the whole page, so without this it would swallow the clicks meant for the
    // controls beneath it.
    voidedStamp->setAttribute(Qt::WA_TransparentForMouseEvents);
    voidedStamp->setAlignment(Qt::AlignCenter);
    QFont stamp(QStringLiteral("Arial"));
    stamp.setPointSize(50);
    voidedStamp->setFont(stamp);
    voidedStamp->hide();

    connect(companyCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnCompanyChanged();
    });
    connect(accountCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnAccountChanged();
    });
    connect(payeePanel, &accounting::PaymentPayeePanel::payeeTaken, this,
            [this](const QString& memo, const VENDOR* vendor) { takePayee(memo, vendor); });
    // Unlike takePayee, this touches the invoices alone: the memo, tax and tab of a stored payment
    // must not be replaced by the vendor's defaults.
    connect(payeePanel, &accounting::PaymentPayeePanel::storedPayeeShown, this, [this](const VENDOR* vendor) {
        if (vendor)
            invoiceGrid->SetData(vendor->GetID(), m_paymentId, -1);
        else
            invoiceGrid->Reset();
    });
    connect(payeePanel, &accounting::PaymentPayeePanel::payeeCleared, this, [this] { clearPayee(); });
    connect(payeePanel, &accounting::PaymentPayeePanel::payeeEdited, this, [this] { updateSaveButtons(); });
    // A typed name alone decides: a cheque is never saved without one.
    connect(payeePanel, &accounting::PaymentPayeePanel::nameEdited, this,
            [this] { setSaveButtons(payeePanel->hasName()); });
    connect(payeePanel, &accounting::PaymentPayeePanel::unitChosen, this,
            [this](int property, int unit, const QString& propertyText, const QString& unitText) {
                // A property the paid invoices chose is the payment's, not the new expense lines' default.
                if (!m_propertyFromInvoices)
                    expenseGrid->SetDefaultBuildingUnit(property, unit, propertyText, unitText);
            });
    // activated comes from the user's pick and not from setCurrentIndex, so code that changes the
    // tax itself has to call OnTaxChanged, as takePayee does.
    connect(taxCombo, &QComboBox::activated, this, [this] { OnTaxChanged(); });
    // dateChanged also fires when code sets the date, so a setDate anywhere on the page can
    // rewrite the posting period through OnDateChanged.
    connect(dateEdit, &QDateEdit::dateChanged, this, [this] { OnDateChanged(); });
    connect(periodEdit, &QLineEdit::textEdited, this, [this] {
        if (!m_settingPeriod)
            m_periodTyped = true;
    });
    // clicked is not raised by setChecked. Whoever sets one of these three boxes in code must call
    // its handler too, as Reset and LoadPayment do.
    connect(advanceCheck, &QCheckBox::clicked, this, [this] { OnAdvanceCheque(); });
    connect(voidedCheck, &QCheckBox::clicked, this, [this] { OnVoided(); });
    connect(recurCheck, &QCheckBox::clicked, this, [this] { OnRecur(); });
    connect(tabs, &QTabBar::currentChanged, this, [this](int tab) { selectTab(tab); });
    connect(expenseGrid, &CAccountingGrid::totalsChanged, this, [this] { UpdateTotalAmount(); });
    for (CGridCtrl* grid : {static_cast<CGridCtrl*>(expenseGrid), static_cast<CGridCtrl*>(invoiceGrid)})
        connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
            if (notify.code == gridkit::GVN_ENDLABELEDIT)
                UpdateTotalAmount();
        });
    connect(invoiceGrid, &CPayInvoice::propertyChosen, this, [this](int property) { OnInvoiceProperty(property); });
    connect(invoiceGrid, &CPayInvoice::openingInvoice, this, [this](bool done) { promptOnCancel = done; });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancelPage(); });
    connect(bankBalanceButton, &QPushButton::clicked, this, [this] { OnBankBalance(); });
    // A PaymentCommands holds just references to the page and its session, so a fresh one for each
    // click costs nothing and loses no state.
    connect(saveNewButton, &QPushButton::clicked, this, [this] { accounting::PaymentCommands(*this).saveAndNew(); });
    connect(saveCloseButton, &QPushButton::clicked, this,
            [this] { accounting::PaymentCommands(*this).saveAndClose(); });
    connect(copyLink, &QPushButton::clicked, this, [this] { accounting::PaymentCommands(*this).OnCopyToNewPayment(); });
    connect(recreateButton, &QPushButton::clicked, this, [this] { accounting::PaymentCommands(*this).recreate(); });
    // The user's choice or typing only: a loaded payment's number is no choice of "Direct".
    connect(chequeCombo, &QComboBox::activated, this, [this] { SetPayeeBankInfo(); });
    connect(chequeCombo->lineEdit(), &QLineEdit::textEdited, this, [this] { SetPayeeBankInfo(); });
}

CPayment::~CPayment()
{
    // Closing the window takes the focus out of its boxes, whose handlers reach back into this page: a page
    // being destroyed hears none of them.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // The panel is a descendant widget, deleted by the base class after this page's own members
    // are gone. Its old callback would then read m_paymentId from a destroyed object.
    if (payeePanel)
        payeePanel->savedPayment = [] { return false; };
}

// The company is kept as the restriction that the account and vendor lists are filled with, so the
// page and those lists cannot disagree about it. A missing entry reads as -1.
int CPayment::companyId() const
{
    const auto it = m_restrictions.find(QStringLiteral("companyid"));
    return it == m_restrictions.end() ? -1 : CNumber::parseInt(it->second);
}

void CPayment::tell(const QString& text)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
}

// Midnight at the start of the chosen day, so no time of day gets into comparisons or stored
// dates.
COleDateTime CPayment::pageDate() const { return COleDateTime(dateEdit->date().startOfDay()); }

// False means that no company could be settled and the page has already ended itself.
bool CPayment::loadPage(PaymentSheet* sheet)
{
    m_sheet = sheet;
    return OnInitDialog();
}

bool CPayment::OnInitDialog()
{
    // A repeated call builds nothing again; it just reports whether the first one left the page
    // open.
    if (m_initialised)
        return !m_closed;
    // Set before SetCompany is called below, because SetCompany fills the account and vendor lists
    // only when this is true.
    m_initialised = true;
    // A stored payment opens on its own company only: one deleted meanwhile
    // has none, and the page closes as it does without a company.
    int company = -1;
    if (m_paymentId > 0) {
        // A recurring payment's id belongs to payment_recur, and the same number in payments would
        // be a different payment.
        CResultSet stored = m_db->MakeResultSet(
            ht::sql("SELECT companyid FROM ? WHERE id = ?",
                    m_recurring ? ht::trustedSql("payment_recur") : ht::trustedSql("payments"), m_paymentId));
        if (const CRow row = stored.GetNextRow())
            company = row(0).intVal();
    } else {
        company = GetCurrentCompany(m_db);
    }
    if (company > 0)
        SetCompany(company);
    if (companyId() < 1) {
        tell(QString::fromLatin1(accounting::kChooseCompanyFirst));
        m_closed = true;
        endPage(PaymentSheet::Cancel);
        return false;
    }
    chequeCombo->clear();
    // "Direct" must stay the first entry: takePayee selects it by index 0, and SetPayeeBankInfo
    // compares its exact text. The index of -1 afterwards leaves the box empty for a new payment.
    chequeCombo->addItems({QStringLiteral("Direct"), QStringLiteral("EFT")});
    chequeCombo->setCurrentIndex(-1);
    recurCheck->setEnabled(!m_recurring);
    // When the setting is off the edit is hidden but still filled. Later code asks isHidden() to
    // learn whether the user has a period to see and mend.
    if (accounting::settingOn(m_db, "posting_period")) {
        periodEdit->SetType(CParsedEdit::MonthYear);
    } else {
        periodEdit->hide();
        periodLabel->hide();
    }
    m_settingPeriod = true;
    periodEdit->setText(paymentMonthText(QDate::currentDate()));
    m_settingPeriod = false;
    payeePanel->start(m_restrictions);
    accountCombo->m_nAddNew = 0;
    accountCombo->SetDClick(true);
    accountCombo->SetData(m_db, m_restrictions, false);
    std::map<QString, QString> all;
    companyCombo->SetData(m_db, all, false);
    companyCombo->SetCurSelData(companyId(), 0);
    // Applies the company's bank account, date and property. It has to come before the branches
    // below, since LoadPayment writes the stored values over these defaults.
    OnCompanyChanged();
    OnAccountChanged();
    vendorCombo->setFocus();
    if (m_paymentId > 0) {
        LoadPayment(m_paymentId);
        m_lockedPayee = true;
    } else if (m_initialVendor > 0) {
        // Reset clears the payee, so the vendor the page was opened for is chosen after it. Such a
        // page, like one opened on a stored payment, then has its payee locked.
        Reset();
        vendorCombo->SetCurSelData(m_initialVendor, 0);
        OnPayeeChanged();
        m_lockedPayee = true;
    } else {
        Reset();
    }
    if (m_lockedPayee) {
        // LoadPayment and Reset set the buttons while m_lockedPayee was still false, so "Save and
        // New" is switched off here; setSaveButtons keeps it off from now on.
        saveNewButton->setEnabled(false);
        payeeLists->setEnabled(false);
    }
    fillTaxList();
    return true;
}

// The choice is carried over by tax id and not by position, because another company's list may be
// ordered differently. An id that the new list lacks falls back to the first entry.
void CPayment::fillTaxList()
{
    const int kept = taxCombo->currentIndex() < 0 ? 0 : taxCombo->currentData().toInt();
    accounting::fillTaxTypes(taxCombo, *m_db, companyId());
    const int at = taxCombo->findData(kept);
    taxCombo->setCurrentIndex(at < 0 ? 0 : at);
}

void CPayment::SetCompany(int id)
{
    m_restrictions[QStringLiteral("companyid")] = QString::number(id);
    companyCombo->SetCurSelData(id, 0);
    expenseGrid->SetCompany(id);
    invoiceGrid->SetCompany(id);
    // Before OnInitDialog has begun, the company is just recorded and passed to the grids; the
    // account and vendor lists are filled later.
    if (m_initialised) {
        accountCombo->SetData(m_db, m_restrictions, false);
        payeePanel->loadVendors(m_restrictions, false);
    }
}

void CPayment::OnCompanyChanged()
{
    const int chosen = companyCombo->GetData();
    // With nothing chosen, or the same company again, the lists are not refilled, but the
    // company's record and defaults are still read afresh below.
    if (chosen > 0 && chosen != companyId())
        SetCompany(chosen);
    m_company.SetDB(m_db);
    m_company.PutID(companyId());
    CDBItem::GetItem(&m_company);
    ApplyCompany();
    fillTaxList();
}

void CPayment::ApplyCompany()
{
    // The accounts must be loaded before "bank_ap" is looked up in them for the cash account.
    m_company.LoadAccounts();
    // The property list gets the company restriction when the hide_buildings option is above 0;
    // otherwise it gets an empty map, which restricts nothing.
    std::map<QString, QString> restrictions;
    if (CNumber::parseInt(m_db->options.value(QStringLiteral("hide_buildings"))) > 0)
        restrictions = m_restrictions;
    accountCombo->SetCurSelData(m_company.accounts[QStringLiteral("bank_ap")], 0);
    OnAccountChanged();
    OnBankBalance();
    const ht::CompanyDates dates = ht::companyDates(*m_db, companyId());
    // Moves the page into the company's current period when it has one. If the day changes, the
    // posting month follows through OnDateChanged, unless the user typed one.
    if (m_company.current_period > 0 && paymentDateHeld(dates.periodStart))
        dateEdit->setDate(dates.periodStart.toQDateTime().date());
    payeePanel->selectCompanyProperty(restrictions, m_company.buildingid, m_initialProperty, m_initialUnit);
}

void CPayment::OnAccountChanged()
{
    const auto* account = dynamic_cast<const CHARTOFACCOUNTS*>(accountCombo->GetCurData());
    if (account && account->GetID() > 0)
        accountNameLabel->setText(account->name);
}

// The balance is worked out on request: by its button, when a company's defaults are applied and
// at a reset. Changing the account or the date by hand does not recalculate it.
void CPayment::OnBankBalance()
{
    auto* account = dynamic_cast<CHARTOFACCOUNTS*>(accountCombo->GetCurData());
    if (!account || account->GetID() < 1)
        return;
    // Every line of the account in the page's company up to the payment's date, reconciled or not.
    const double balance = account->CurrentBalance(m_db, 0, companyId(), pageDate());
    bankBalanceLabel->setText(ht::moneyText(balance));
}

// No selection counts as tax 0. The total is taken again because the grid's new default can change
// the tax on its lines.
void CPayment::OnTaxChanged()
{
    expenseGrid->SetTaxDefault(taxCombo->currentIndex() < 0 ? 0 : taxCombo->currentData().toInt());
    UpdateTotalAmount();
}

void CPayment::OnDateChanged()
{
    // A period the user typed, or one loaded with a payment, wins over the date. Otherwise a
    // change to 10 May 2024 puts "05/2024" in the edit.
    if (m_periodTyped)
        return;
    m_settingPeriod = true;
    periodEdit->setText(paymentMonthText(dateEdit->date()));
    m_settingPeriod = false;
}

// While the box is ticked the number comes from the account at the save, so the user cannot type
// one.
void CPayment::OnAdvanceCheque() { chequeCombo->setEnabled(!advanceCheck->isChecked()); }

void CPayment::OnVoided()
{
    const bool voided = voidedCheck->isChecked();
    voidedStamp->setVisible(voided);
    // Raised each time it is shown, so that no control lies over the stamp.
    if (voided)
        voidedStamp->raise();
    voidDateEdit->setVisible(voided);
    recreateButton->setVisible(voided);
}

// A recurring payment works with expense lines alone and has no posting period or cheque number to
// advance. Ticking therefore moves to the expenses tab and locks the tabs, the period and the
// advance box; unticking opens them again.
void CPayment::OnRecur()
{
    const bool on = recurCheck->isChecked();
    if (m_sheet)
        m_sheet->recurChanged(pageDate(), on);
    if (on) {
        selectTab(kExpensesTab);
        advanceCheck->setChecked(false);
    }
    tabs->setEnabled(!on);
    periodEdit->setEnabled(!on);
    advanceCheck->setEnabled(!on);
    // setChecked above does not run this handler, and without it the cheque number would stay
    // locked after the advance box was unticked here.
    OnAdvanceCheque();
}

bool CPayment::OnQueryRecur() const { return recurCheck->isChecked(); }

// Makes Enter mean "Save and New" again when the page becomes the active one, as another page may
// have set its own default button.
void CPayment::OnSetActive() { ht::setDefaultButton(this, saveNewButton); }

void CPayment::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the page open: it never reaches the sheet, whose window would close on it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CPayment::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The stamp belongs to no layout, so its size has to follow the page by hand.
    voidedStamp->setGeometry(rect());
}

void CPayment::selectTab(int tab)
{
    // An open cell edit is ended first, so that what was being typed reaches its grid before the
    // total is taken and the grid may be hidden.
    expenseGrid->EndEditing();
    invoiceGrid->EndEditing();
    // Changing the index raises currentChanged, which calls this method once more with the same
    // tab. The comparison stops it there.
    if (tabs->currentIndex() != tab)
        tabs->setCurrentIndex(tab);
    grids->setCurrentWidget(tab == kInvoicesTab ? static_cast<QWidget*>(invoiceGrid) : expenseGrid);
    UpdateTotalAmount();
}

// Adds both grids, whichever tab is in front: 150.00 of expenses and 350.00 of invoices make
// 500.00. The amount edit is read-only, so this sum is what the cheque shows.
void CPayment::UpdateTotalAmount()
{
    double expenses = 0.0;
    expenseGrid->OnGetAmount(&expenses);
    const double total = expenses + invoiceGrid->total();
    amountEdit->setText(ht::moneyText(total));
}

void CPayment::OnInvoiceProperty(int property)
{
    // While this is set, the unitChosen handler leaves the expense grid's default property alone.
    // It must be up before OnPropertyChanged and down right after it, or the user's own later
    // choice would be ignored too.
    m_propertyFromInvoices = true;
    propertyCombo->SetCurSelData(property > 0 ? property : -1, 0);
    OnPropertyChanged();
    m_propertyFromInvoices = false;
    UpdateTotalAmount();
}

// The expense lines stay: they were entered for the payment and do not depend on a vendor as the
// invoices do.
void CPayment::clearPayee()
{
    memoEdit->clear();
    invoiceGrid->Reset();
    UpdateTotalAmount();
}

// Applies what follows from a newly chosen payee. A null vendor means a tenant or an owner, who
// gets the memo and the expenses tab but no tax, account or invoice defaults.
void CPayment::takePayee(const QString& memo, const VENDOR* payee)
{
    memoEdit->setText(memo);
    if (!payee) {
        // Invoices are a vendor's: a tenant or an owner is paid on expense lines.
        invoiceGrid->Reset();
        selectTab(kExpensesTab);
        return;
    }
    const VENDOR& vendor = *payee;
    // A new payment takes the vendor's tax and its way of being paid; a saved one keeps its own tax, which its
    // lines take again for the new vendor.
    if (m_paymentId < 1) {
        // findData gives -1 for a tax the list does not hold, and the page's current choice then
        // stays.
        const int tax = taxCombo->findData(vendor.tax_id);
        if (tax >= 0)
            taxCombo->setCurrentIndex(tax);
    }
    OnTaxChanged();
    if (m_paymentId < 1 && vendor.direct_payment)
        chequeCombo->setCurrentIndex(0);
    expenseGrid->SetDefaultAccount(vendor.AccountID);
    // The invoices wait on their tab: the tab stays the one the user chose.
    invoiceGrid->SetData(vendor.GetID(), m_paymentId, -1);
    UpdateTotalAmount();
}

// Asks for a full payee, while typing in the name edit goes by the name alone.
void CPayment::updateSaveButtons() { setSaveButtons(payeePanel->hasPayee()); }

// Brings the payee's bank details in line with the way of paying, the kind of payee and the payee
// chosen. The outcome goes back to the caller, so that it can tell when the user declined.
accounting::PayeeBankInfo::Outcome CPayment::SetPayeeBankInfo()
{
    // "Direct" typed, or entry 0 picked from the list, which puts its text in
    // the box. Typing over a pick drops it even though the box keeps the
    // entry's index, so the text alone tells: a number typed over it is a number.
    const bool direct = chequeCombo->currentText() == QLatin1String("Direct");
    const int payeeKind = payeeKindCombo->currentIndex();
    const accounting::PayeeBankInfo::Outcome outcome =
        m_payeeBank.update(this, direct, accounting::payeeBankPersonType(payeeKind), chosenPayee());
    if (outcome == accounting::PayeeBankInfo::Outcome::Declined) {
        // After a refusal the payment may not stay "Direct", so the box is emptied; the blocker
        // keeps that from being heard as a new choice.
        const QSignalBlocker quiet(chequeCombo);
        chequeCombo->setCurrentIndex(-1);
        chequeCombo->clearEditText();
    }
    return outcome;
}

// "Save and New" also needs an unlocked payee, because a page opened for one payment or vendor is
// not meant to move on to another.
void CPayment::setSaveButtons(bool payee)
{
    saveNewButton->setEnabled(payee && !m_lockedPayee);
    saveCloseButton->setEnabled(payee);
}

// A new payment, or a copy of one, is neither reconciled, voided nor printed,
// and looks its payee's bank details up again: they may have changed since.
void CPayment::clearPaymentMarks()
{
    // The lines built by MakePaymentLines carry these two, so a copy that kept them would be
    // written as already reconciled.
    m_reconciled = 0;
    m_reconcileDate = ht::nullDate();
    voidedCheck->setChecked(false);
    OnVoided();
    m_printed = 0;
    printedLabel->setText(QStringLiteral("This cheque has not been printed."));
    m_payeeBank.forget();
}

// Turns the page into an empty new payment, keeping the company, account and date. It is used at
// the start and whenever the page has to begin again.
void CPayment::Reset()
{
    OnBankBalance();
    recurCheck->setChecked(false);
    // Unticking in code runs no handler, so this call unlocks the tabs, period and advance box
    // that a recurring payment had locked.
    OnRecur();
    payeePanel->reset();
    OnAccountChanged();
    amountEdit->setText(QStringLiteral("0.00"));
    invoiceGrid->Reset();
    expenseGrid->Reset();
    selectTab(kExpensesTab);
    clearPaymentMarks();
    recurCheck->setEnabled(true);
    copyLink->setEnabled(false);
    m_paymentId = 0;
    // Cleared so that the period follows the date again; the month is then taken from the date
    // left on the page.
    m_periodTyped = false;
    m_period = ht::nullDate();
    m_settingPeriod = true;
    periodEdit->setText(paymentMonthText(dateEdit->date()));
    m_settingPeriod = false;
    updateSaveButtons();
    vendorCombo->setFocus();
    // Taken last, when all fields have their starting values. Anything set after it would look
    // like the user's change and bring up the question at closing.
    m_savedState = accounting::PaymentCommands(*this).state();
}

// Shows a stored payment. If it cannot be read the method returns before touching the page, so
// what was there stays.
void CPayment::LoadPayment(int id)
{
    accounting::StoredPayment stored;
    if (!accounting::loadStoredPayment(*m_db, id, m_recurring, stored))
        return;
    // The payee's invoices and the payee question are the saved payment's.
    m_paymentId = id;
    payeePanel->showStored(stored);
    memoEdit->setText(stored.memo);
    // The stored number is the payment's own: the account's next number never replaces it at a save.
    advanceCheck->setChecked(false);
    OnAdvanceCheque();
    chequeCombo->setCurrentText(stored.itemNumber);
    // The date comes before the period: setting it can run OnDateChanged, which writes the date's
    // month. A payment dated 31 March but posted to 04/2024 would show 03/2024 if the two were
    // swapped.
    if (paymentDateHeld(stored.date))
        dateEdit->setDate(stored.date.toQDateTime().date());
    // A stored period that is no date shows as none, which a save refuses,
    // rather than the month the edit held before.
    m_period = stored.period;
    m_settingPeriod = true;
    periodEdit->setText(paymentDateHeld(stored.period) ? paymentMonthText(stored.period.toQDateTime().date())
                                                       : QString());
    m_settingPeriod = false;
    // Treats the stored period as typed, so that a later change of date leaves it alone.
    // isHidden() tells whether the edit was hidden on purpose, and it answers rightly even before
    // the page is on the screen, where isVisible() would be false.
    m_periodTyped = !periodEdit->isHidden();
    accountCombo->SetCurSelData(stored.chartId, 0);
    OnAccountChanged();
    // A stored tax that the list no longer holds shows as the first entry.
    const int tax = taxCombo->findData(stored.taxId);
    taxCombo->setCurrentIndex(tax < 0 ? 0 : tax);
    voidedCheck->setChecked(stored.voided);
    if (paymentDateHeld(stored.voidDate))
        voidDateEdit->setDate(stored.voidDate.toQDateTime().date());
    OnVoided();
    m_printed = stored.printed;
    printedLabel->setText(m_printed ? QStringLiteral("This cheque has been printed.")
                                    : QStringLiteral("This cheque has not been printed."));
    m_reconciled = stored.reconciled;
    m_reconcileDate = stored.reconcileDate;
    expenseGrid->SetData(id, accounting::kPaymentRecordType, m_recurring ? 1 : 0, 0);
    recurCheck->setChecked(m_recurring);
    // A recurring payment takes over the locks of OnRecur, while a saved ordinary one cannot be
    // turned into a recurring one.
    if (m_recurring)
        OnRecur();
    else
        recurCheck->setEnabled(false);
    copyLink->setEnabled(true);
    // Depends on the invoice grid being filled already, which happens when showStored reports the
    // payee. A payment with invoice rows opens on them, and one without opens on its expenses.
    if (m_recurring || invoiceGrid->dataRows() < 1)
        selectTab(kExpensesTab);
    else
        selectTab(kInvoicesTab);
    tabs->setEnabled(!m_recurring);
    updateSaveButtons();
    UpdateTotalAmount();
    // Taken after the last field is filled, so that a payment just loaded counts as unchanged.
    m_savedState = accounting::PaymentCommands(*this).state();
}

// Gathers both grids and the page's marks into the lines a payment posts, without writing
// anything. With no cash account chosen the source gets 0, and the void date is passed on just for
// a voided payment.
std::vector<EXPENSEENTRY> CPayment::MakePaymentLines()
{
    accounting::PaymentLineSource source;
    // The grid gives each line the page's company, or in an office-wide set-up the company chosen on the line.
    source.expenseLines = expenseGrid->GetExpenseEntry();
    source.invoiceLines = invoiceGrid->GetExpenseEntry();
    source.cashAccount = accountCombo->GetData() > 0 ? accountCombo->GetData() : 0;
    source.voided = voidedCheck->isChecked();
    source.recurring = recurCheck->isChecked();
    if (source.voided)
        source.voidDate = COleDateTime(voidDateEdit->date().startOfDay());
    source.reconciled = m_reconciled;
    source.reconcileDate = m_reconcileDate;
    return accounting::paymentLinesFrom(source);
}

// Previews the postings from what the page holds now, so unsaved changes show in it too.
void CPayment::ShowGLEntries()
{
    std::vector<EXPENSEENTRY> lines = MakePaymentLines();
    if (lines.empty()) {
        tell(QStringLiteral("No items to be posted to the GL"));
        return;
    }
    CGLPopupDlg popup(m_db, companyId(), this);
    popup.m_lines = std::move(lines);
    popup.DoModal();
}

// The GL preview is handled here and the rest goes to PaymentCommands, whose false tells the
// caller that the command was not taken.
bool CPayment::OnCommand(int id)
{
    if (id != kShowGL)
        return accounting::PaymentCommands(*this).run(id);
    ShowGLEntries();
    return true;
}

// Goes by two ranges of ids and not by what the page can carry out at the moment: 57603 (save) is
// enabled and 59414 is not. An enabled id may still be turned down by OnCommand.
bool CPayment::isCommandEnabled(int id) const
{
    return (id >= accounting::PaymentCommands::kNewPayment && id <= 59413)
        || (id >= accounting::PaymentCommands::kDeletePayment && id <= kShowGL);
}

bool CPayment::mayClose() { return accounting::PaymentCommands(*this).mayClose(); }

bool CPayment::SavePayment(bool interactive) { return accounting::PaymentCommands(*this).save(interactive); }

// Has the date and period checked before a save and says whether it may go on. The check may put
// questions to the user, with this page as their parent.
bool CPayment::CheckPostingPeriod()
{
    ht::PaymentPosting posting;
    posting.date = pageDate();
    posting.periodText = periodEdit->text();
    posting.recurs = recurCheck->isChecked();
    posting.periodTyped = m_periodTyped;
    const ht::PaymentPostingCheck check = ht::checkPaymentPosting(m_db, ht::companyDates(*m_db, companyId()), posting,
                                                                  this);
    // m_period changes only when a period was read from the text; otherwise it keeps the loaded
    // one, or none for a new payment.
    if (check.periodRead)
        m_period = check.period;
    // A refused date or period takes the focus, so the user can mend it: the
    // period when it is shown, else the date.
    if (check.focus != ht::PaymentPostingCheck::None) {
        if (!periodEdit->isHidden())
            periodEdit->setFocus();
        else
            dateEdit->setFocus();
    }
    return check.goOn;
}

void CPayment::OnCancelPage() { accounting::PaymentCommands(*this).cancelPage(); }

// Adds nothing to the tree and returns 0; the call serves as the moment to register the page's
// print entries.
int CPayment::FillList(QTreeWidget*)
{
    accounting::PaymentCommands(*this).RegisterPrintCommands();
    return 0;
}

// Inside a sheet the page ends by pressing one of the sheet's buttons, so the sheet decides what
// follows. A page standing alone closes its own window, and the button then makes no difference.
void CPayment::endPage(PaymentSheet::Button button)
{
    if (m_sheet)
        m_sheet->pressButton(button);
    else
        ht::closeViewWindow(this);
}
