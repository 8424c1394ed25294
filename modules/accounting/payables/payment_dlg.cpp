#include "modules/accounting/payables/payment_dlg.h"

#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "controls/parsed_edit.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/lookups.h"
#include "core/accounting/owner.h"
#include "core/accounting/posting_dates.h"
#include "core/db/dbperm.h"
#include "core/people/vendor.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/payables/invoice_payment_grid.h"
#include "modules/accounting/payables/payee_change.h"
#include "modules/accounting/payables/payment_lines.h"
#include "modules/accounting/payables/payment_load.h"
#include "modules/accounting/payables/payment_payee.h"
#include "modules/accounting/posting/gl_popup_dlg.h"
#include "modules/accounting/posting/page_lists.h"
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

const QString kPaymentNone = QStringLiteral("[None]");

bool paymentDateHeld(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid && date.m_dt != 0.0; }

QString paymentMonthText(const QDate& day)
{
    return day.isValid() ? day.toString(QStringLiteral("MM/yyyy")) : QString();
}

void selectPaymentNone(CDBCBox<APT>* box)
{
    if (box->FindStringExact(kPaymentNone) != 0) {
        box->insertItem(0, kPaymentNone);
        box->SetItemData(0, -1);
    }
    box->setCurrentIndex(0);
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
        painter.translate(rect().center());
        painter.rotate(45.0);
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
    m_restrictions[QStringLiteral("companyid")] = QStringLiteral("-1");
    buildControls();
}

void CPayment::buildControls()
{
    auto* page = new QVBoxLayout(this);
    auto* header = new QGridLayout;
    const auto labelled = [&](int row, int column, const QString& text, QWidget* field, const char* name) {
        field->setObjectName(QLatin1String(name));
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        header->addWidget(label, row, column);
        header->addWidget(field, row, column + 1);
        return label;
    };
    companyCombo = new CDBCBox<COMPANY>(this);
    labelled(0, 0, QStringLiteral("Company"), companyCombo, "companyCombo");
    payeeKindCombo = new QComboBox(this);
    labelled(1, 0, QStringLiteral("Pay to"), payeeKindCombo, "payeeKindCombo");
    // The payee window shows the list of the chosen kind.
    payeeLists = new QStackedWidget(this);
    vendorCombo = new CDBCBox<VENDOR>(payeeLists);
    vendorCombo->setObjectName(QStringLiteral("vendorCombo"));
    tenantUnitCombo = new CDBCBox<APT>(payeeLists);
    tenantUnitCombo->setObjectName(QStringLiteral("tenantUnitCombo"));
    ownerCombo = new CDBCBox<OWNER>(payeeLists);
    ownerCombo->setObjectName(QStringLiteral("ownerCombo"));
    for (QWidget* list : {static_cast<QWidget*>(vendorCombo), static_cast<QWidget*>(tenantUnitCombo),
                          static_cast<QWidget*>(ownerCombo)})
        payeeLists->addWidget(list);
    payeeLists->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    labelled(1, 2, QStringLiteral("Payee"), payeeLists, "payeeLists");
    vendorCodeEdit = new QLineEdit(this);
    labelled(1, 4, QStringLiteral("Code"), vendorCodeEdit, "vendorCodeEdit");
    chequeCombo = new QComboBox(this);
    chequeCombo->setEditable(true);
    labelled(0, 4, QStringLiteral("Cheque #"), chequeCombo, "chequeCombo");
    advanceCheck = new QCheckBox(QStringLiteral("Advance to next chq"), this);
    advanceCheck->setObjectName(QStringLiteral("advanceCheck"));
    header->addWidget(advanceCheck, 0, 6);
    dateEdit = new ht::DateEdit(QDate::currentDate(), this);
    labelled(2, 4, QStringLiteral("Date"), dateEdit, "dateEdit");
    periodEdit = new CParsedEdit(this);
    periodLabel = labelled(3, 4, QStringLiteral("Post"), periodEdit, "periodEdit");
    nameEdit = new QLineEdit(this);
    labelled(2, 0, QStringLiteral("Name:"), nameEdit, "nameEdit");
    addressEdit = new QPlainTextEdit(this);
    addressEdit->setMaximumHeight(70);
    labelled(3, 0, QStringLiteral("Address"), addressEdit, "addressEdit");
    amountEdit = new QLineEdit(QStringLiteral("0.00"), this);
    amountEdit->setReadOnly(true);
    labelled(2, 2, QStringLiteral("$"), amountEdit, "amountEdit");
    header->addWidget(new QLabel(QStringLiteral("D  O  L  L  A  R  S"), this), 3, 2, 1, 2);
    balanceLabel = new QLabel(this);
    labelled(4, 0, QStringLiteral("Balance:"), balanceLabel, "balanceLabel");
    propertyCombo = new CDBCBox<BUILDING>(this);
    labelled(5, 0, QStringLiteral("Property"), propertyCombo, "propertyCombo");
    unitCombo = new CDBCBox<APT>(this);
    labelled(5, 2, QStringLiteral("Unit"), unitCombo, "unitCombo");
    accountCombo = new CDBCBox<CHARTOFACCOUNTS>(this);
    labelled(6, 0, QStringLiteral("Cash Account"), accountCombo, "accountCombo");
    accountNameLabel = new QLabel(this);
    accountNameLabel->setObjectName(QStringLiteral("accountNameLabel"));
    header->addWidget(accountNameLabel, 6, 2, 1, 2);
    bankBalanceButton = new QPushButton(QStringLiteral("$"), this);
    bankBalanceButton->setAutoDefault(false);
    bankBalanceLabel = new QLabel(QStringLiteral("Not Calculated"), this);
    labelled(6, 4, QStringLiteral("Balance"), bankBalanceLabel, "bankBalanceLabel");
    header->addWidget(bankBalanceButton, 6, 6);
    taxCombo = new QComboBox(this);
    labelled(4, 4, QStringLiteral("Calculate Taxes"), taxCombo, "taxCombo");
    memoEdit = new QLineEdit(this);
    labelled(7, 0, QStringLiteral("Memo"), memoEdit, "memoEdit");
    voidedCheck = new QCheckBox(QStringLiteral("Voided"), this);
    voidedCheck->setObjectName(QStringLiteral("voidedCheck"));
    header->addWidget(voidedCheck, 7, 2);
    voidDateEdit = new ht::DateEdit(QDate::currentDate(), this);
    voidDateEdit->setObjectName(QStringLiteral("voidDateEdit"));
    header->addWidget(voidDateEdit, 7, 3);
    recreateButton = new QPushButton(QStringLiteral("Recreate"), this);
    recreateButton->setObjectName(QStringLiteral("recreateButton"));
    recreateButton->setAutoDefault(false);
    header->addWidget(recreateButton, 7, 4);
    recurCheck = new QCheckBox(QStringLiteral("Recur"), this);
    recurCheck->setObjectName(QStringLiteral("recurCheck"));
    header->addWidget(recurCheck, 5, 4);
    copyLink = new QPushButton(QStringLiteral("Copy to new payment"), this);
    copyLink->setObjectName(QStringLiteral("copyLink"));
    copyLink->setFlat(true);
    copyLink->setAutoDefault(false);
    header->addWidget(copyLink, 5, 5, 1, 2);
    printedLabel = new QLabel(QStringLiteral("This cheque has not been printed."), this);
    printedLabel->setObjectName(QStringLiteral("printedLabel"));
    header->addWidget(printedLabel, 8, 0, 1, 4);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    page->addLayout(header);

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

    // The red stamp lies across the whole page, above the controls.
    voidedStamp = new VoidedStamp(QStringLiteral("Voided"), this);
    voidedStamp->setObjectName(QStringLiteral("voidedStamp"));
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
    for (CDBList* list : {static_cast<CDBList*>(vendorCombo), static_cast<CDBList*>(tenantUnitCombo),
                          static_cast<CDBList*>(ownerCombo)})
        connect(list, &CDBList::notification, this, [this](int code) {
            if (code == CDBList::CBN_SELCHANGE)
                OnPayeeChanged();
        });
    connect(propertyCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnPropertyChanged();
    });
    connect(unitCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnUnitChanged();
    });
    connect(payeeKindCombo, &QComboBox::activated, this, [this] { OnPayeeKindChanged(); });
    connect(vendorCodeEdit, &QLineEdit::textEdited, this, [this] { OnVendorCodeChanged(); });
    connect(nameEdit, &QLineEdit::textEdited, this, [this] { updateSaveButtons(); });
    connect(taxCombo, &QComboBox::activated, this, [this] { OnTaxChanged(); });
    connect(dateEdit, &QDateEdit::dateChanged, this, [this] { OnDateChanged(); });
    connect(periodEdit, &QLineEdit::textEdited, this, [this] {
        if (!m_settingPeriod)
            m_periodTyped = true;
    });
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
    connect(invoiceGrid, &CPayInvoice::propertyChosen, this, [this] { UpdateTotalAmount(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancelPage(); });
    connect(chequeCombo, &QComboBox::currentTextChanged, this, [this] { SetPayeeBankInfo(); });
}

int CPayment::companyId() const
{
    const auto it = m_restrictions.find(QStringLiteral("companyid"));
    return it == m_restrictions.end() ? -1 : CNumber::parseInt(it->second);
}

void CPayment::tell(const QString& text)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
}

COleDateTime CPayment::pageDate() const { return COleDateTime(dateEdit->date().startOfDay()); }

bool CPayment::loadPage(PaymentSheet* sheet)
{
    m_sheet = sheet;
    return OnInitDialog();
}

bool CPayment::OnInitDialog()
{
    if (m_initialised)
        return !m_closed;
    m_initialised = true;
    int company = GetCurrentCompany(m_db);
    if (m_paymentId > 0) {
        CResultSet stored = m_db->MakeResultSet(
            ht::sql("SELECT companyid FROM ? WHERE id = ?",
                    m_recurring ? ht::trustedSql("payment_recur") : ht::trustedSql("payments"), m_paymentId));
        if (const CRow row = stored.GetNextRow())
            company = row(0).intVal();
    }
    if (company > 0)
        SetCompany(company);
    if (companyId() < 1) {
        tell(QString::fromLatin1(accounting::kChooseCompanyFirst));
        m_closed = true;
        endPage(PaymentSheet::Cancel);
        return false;
    }
    payeeKindCombo->clear();
    payeeKindCombo->addItems({QStringLiteral("Vendor"), QStringLiteral("Tenant"), QStringLiteral("Owner")});
    chequeCombo->clear();
    chequeCombo->addItems({QStringLiteral("Direct"), QStringLiteral("EFT")});
    chequeCombo->setCurrentIndex(-1);
    payeeLists->setCurrentWidget(vendorCombo);
    recurCheck->setEnabled(!m_recurring);
    if (CNumber::parseInt(m_db->options.value(QStringLiteral("posting_period"))) == 1) {
        periodEdit->SetType(CParsedEdit::MonthYear);
    } else {
        periodEdit->hide();
        periodLabel->hide();
    }
    m_settingPeriod = true;
    periodEdit->setText(paymentMonthText(QDate::currentDate()));
    m_settingPeriod = false;
    payeeKindCombo->setCurrentIndex(kVendor);
    vendorCombo->m_nAddNew = 2;
    accountCombo->m_nAddNew = 0;
    vendorCombo->SetDClick(true);
    accountCombo->SetDClick(true);
    vendorCombo->SetData(m_db, m_restrictions, false);
    accountCombo->SetData(m_db, m_restrictions, false);
    std::map<QString, QString> all;
    companyCombo->SetData(m_db, all, false);
    companyCombo->SetCurSelData(companyId(), 0);
    OnCompanyChanged();
    OnAccountChanged();
    vendorCombo->setFocus();
    if (m_paymentId > 0) {
        loadPayment(m_paymentId);
        m_lockedPayee = true;
    } else if (m_initialVendor > 0) {
        Reset();
        vendorCombo->SetCurSelData(m_initialVendor, 0);
        OnPayeeChanged();
        m_lockedPayee = true;
    } else {
        Reset();
    }
    if (m_lockedPayee) {
        saveNewButton->setEnabled(false);
        payeeLists->setEnabled(false);
    }
    fillTaxList();
    return true;
}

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
    if (m_initialised) {
        accountCombo->SetData(m_db, m_restrictions, false);
        vendorCombo->SetData(m_db, m_restrictions, false);
    }
}

void CPayment::OnCompanyChanged()
{
    const int chosen = companyCombo->GetData();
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
    m_company.LoadAccounts();
    std::map<QString, QString> restrictions;
    if (CNumber::parseInt(m_db->options.value(QStringLiteral("hide_buildings"))) > 0)
        restrictions = m_restrictions;
    propertyCombo->SetData(m_db, restrictions, true);
    accountCombo->SetCurSelData(m_company.accounts[QStringLiteral("bank_ap")], 0);
    OnAccountChanged();
    propertyCombo->SetCurSelData(m_company.buildingid, 0);
    const ht::CompanyDates dates = ht::companyDates(*m_db, companyId());
    if (m_company.current_period > 0 && paymentDateHeld(dates.periodStart))
        dateEdit->setDate(dates.periodStart.toQDateTime().date());
    propertyCombo->insertItem(0, kPaymentNone);
    propertyCombo->SetItemData(0, -1);
    if (propertyCombo->GetData() > 0) {
        OnPropertyChanged();
        return;
    }
    propertyCombo->SetCurSelData(m_initialProperty, 0);
    if (propertyCombo->GetData() > 0) {
        std::map<QString, QString> units{{QStringLiteral("buildingid"), QString::number(propertyCombo->GetData())},
                                         {QStringLiteral("inunit"), QStringLiteral("2")}};
        unitCombo->SetData(m_db, units, false);
        unitCombo->setEnabled(true);
        selectPaymentNone(unitCombo);
        unitCombo->SetCurSelData(m_initialUnit, 0);
        OnUnitChanged();
    } else {
        propertyCombo->setCurrentIndex(0);
        unitCombo->clear();
        unitCombo->setEnabled(false);
        OnUnitChanged();
    }
}

void CPayment::OnPropertyChanged()
{
    const int property = propertyCombo->GetData();
    if (property < 1) {
        unitCombo->clear();
        unitCombo->setEnabled(false);
    } else {
        std::map<QString, QString> units{{QStringLiteral("buildingid"), QString::number(property)},
                                         {QStringLiteral("inunit"), QStringLiteral("3")}};
        unitCombo->SetData(m_db, units, true);
        unitCombo->setEnabled(true);
        selectPaymentNone(unitCombo);
    }
    if (payeeKindCombo->currentIndex() == kTenant)
        OnPayeeKindChanged();
    OnUnitChanged();
}

void CPayment::OnUnitChanged()
{
    const int property = propertyCombo->GetData();
    const int unit = property > 0 ? unitCombo->GetData() : -1;
    expenseGrid->SetDefaultBuildingUnit(property, unit, propertyCombo->currentText(),
                                        unit > 0 ? unitCombo->currentText() : QString());
    if (payeeKindCombo->currentIndex() == kOwner)
        OnPayeeKindChanged();
}

void CPayment::OnAccountChanged()
{
    const auto* account = dynamic_cast<const CHARTOFACCOUNTS*>(accountCombo->GetCurData());
    accountNameLabel->setText(account && account->GetID() > 0 ? account->name : QString());
}

void CPayment::OnTaxChanged()
{
    expenseGrid->SetTaxDefault(taxCombo->currentIndex() < 0 ? 0 : taxCombo->currentData().toInt());
    UpdateTotalAmount();
}

void CPayment::OnDateChanged()
{
    if (m_periodTyped)
        return;
    m_settingPeriod = true;
    periodEdit->setText(paymentMonthText(dateEdit->date()));
    m_settingPeriod = false;
}

void CPayment::OnAdvanceCheque() { chequeCombo->setEnabled(!advanceCheck->isChecked()); }

void CPayment::OnVoided()
{
    const bool voided = voidedCheck->isChecked();
    voidedStamp->setVisible(voided);
    if (voided)
        voidedStamp->raise();
    voidDateEdit->setVisible(voided);
    recreateButton->setVisible(voided);
}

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
    OnAdvanceCheque();
}

bool CPayment::OnQueryRecur() const { return recurCheck->isChecked(); }

void CPayment::OnSetActive() { saveNewButton->setDefault(true); }

void CPayment::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the page open; Enter is "Save and New", which the save's own work takes up.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CPayment::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    voidedStamp->setGeometry(rect());
}

void CPayment::selectTab(int tab)
{
    expenseGrid->EndEditing();
    invoiceGrid->EndEditing();
    if (tabs->currentIndex() != tab)
        tabs->setCurrentIndex(tab);
    grids->setCurrentWidget(tab == kInvoicesTab ? static_cast<QWidget*>(invoiceGrid) : expenseGrid);
    UpdateTotalAmount();
}

void CPayment::UpdateTotalAmount()
{
    double expenses = 0.0;
    expenseGrid->OnGetAmount(&expenses);
    const double total = expenses + invoiceGrid->total();
    amountEdit->setText(QString::number(total, 'f', 2));
}

int CPayment::chosenPayee() const
{
    switch (payeeKindCombo->currentIndex()) {
    case kTenant: {
        const auto* tenant = dynamic_cast<const APT*>(tenantUnitCombo->GetCurData());
        return tenant ? tenant->tenantId : 0;
    }
    case kOwner: return ownerCombo->GetData() > 0 ? ownerCombo->GetData() : 0;
    default: return vendorCombo->GetData() > 0 ? vendorCombo->GetData() : 0;
    }
}

void CPayment::OnPayeeKindChanged()
{
    const int kind = payeeKindCombo->currentIndex();
    if (kind == kTenant) {
        std::map<QString, QString> tenants{{QStringLiteral("buildingid"), QString::number(propertyCombo->GetData())},
                                           {QStringLiteral("inunit"), QStringLiteral("3")}};
        tenantUnitCombo->SetData(m_db, tenants, true);
        tenantUnitCombo->setCurrentIndex(-1);
        payeeLists->setCurrentWidget(tenantUnitCombo);
    } else if (kind == kOwner) {
        std::map<QString, QString> owners{{QStringLiteral("isactive"), QStringLiteral("1")},
                                          {QStringLiteral("buildingid"), QString::number(propertyCombo->GetData())},
                                          {QStringLiteral("unitid"), QString::number(unitCombo->GetData())}};
        ownerCombo->SetData(m_db, owners, true);
        ownerCombo->setCurrentIndex(-1);
        payeeLists->setCurrentWidget(ownerCombo);
    } else {
        payeeLists->setCurrentWidget(vendorCombo);
    }
    updateSaveButtons();
}

void CPayment::OnPayeeChanged()
{
    if (m_inPayeeChange)
        return;
    m_inPayeeChange = true;
    switch (accounting::decidePayeeChange(m_payeeId, chosenPayee(), m_paymentId > 0, this)) {
    case accounting::PayeeChange::Keep: break;
    case accounting::PayeeChange::Restore:
        if (payeeKindCombo->currentIndex() == kVendor)
            vendorCombo->SetCurSelData(m_payeeId, 0);
        else if (payeeKindCombo->currentIndex() == kOwner)
            ownerCombo->SetCurSelData(m_payeeId, 0);
        break;
    case accounting::PayeeChange::Clear: clearPayee(); break;
    case accounting::PayeeChange::Take: takePayee(); break;
    }
    updateSaveButtons();
    m_inPayeeChange = false;
}

void CPayment::clearPayee()
{
    m_payeeId = 0;
    nameEdit->clear();
    addressEdit->clear();
    memoEdit->clear();
    balanceLabel->clear();
    vendorCodeEdit->clear();
    invoiceGrid->Reset();
    UpdateTotalAmount();
}

void CPayment::takePayee()
{
    m_payeeId = chosenPayee();
    if (payeeKindCombo->currentIndex() != kVendor)
        return;
    const auto* vendor = dynamic_cast<const VENDOR*>(vendorCombo->GetCurData());
    if (!vendor)
        return;
    nameEdit->setText(vendor->cheque_name);
    accounting::ChequeAddress parts;
    parts.street = vendor->Address;
    parts.street2 = vendor->Address2;
    parts.city = vendor->City;
    parts.province = vendor->Province > 0 ? GetProvince2(m_db, -vendor->Province) : QString();
    parts.postal = vendor->Postal;
    addressEdit->setPlainText(accounting::chequeAddressText(parts));
    balanceLabel->setText(accounting::vendorBalanceText(*m_db, vendor->GetID()));
    vendorCodeEdit->setText(vendor->VendorID);
    expenseGrid->SetDefaultAccount(vendor->AccountID);
    invoiceGrid->SetData(vendor->GetID(), m_paymentId, -1);
    // A vendor with open invoices is paid on them; else on expense lines.
    if (!m_recurring && !recurCheck->isChecked())
        selectTab(invoiceGrid->dataRows() > 0 ? kInvoicesTab : kExpensesTab);
    UpdateTotalAmount();
}

void CPayment::SetPayeeBankInfo()
{
    const bool direct = chequeCombo->currentText() == QLatin1String("Direct");
    const int payeeKind = payeeKindCombo->currentIndex();
    if (m_payeeBank.update(this, direct, accounting::payeeBankPersonType(payeeKind), chosenPayee())
        == accounting::PayeeBankInfo::Outcome::Declined) {
        const QSignalBlocker quiet(chequeCombo);
        chequeCombo->setCurrentIndex(-1);
        chequeCombo->clearEditText();
    }
}

void CPayment::OnVendorCodeChanged()
{
    const QString code = vendorCodeEdit->text();
    if (code.isEmpty() || payeeKindCombo->currentIndex() != kVendor)
        return;
    for (int row = 0; row < vendorCombo->count(); ++row) {
        const qintptr position = vendorCombo->GetItemData(row);
        if (position < 0)
            continue;
        const VENDOR vendor = vendorCombo->GetItemDBData(int(position));
        if (vendor.GetID() < 1 || vendor.VendorID.compare(code, Qt::CaseInsensitive) != 0)
            continue;
        if (vendorCombo->GetData() != vendor.GetID()) {
            vendorCombo->SetCurSelData(vendor.GetID(), 0);
            OnPayeeChanged();
            vendorCodeEdit->setText(code);
        }
        return;
    }
}

void CPayment::updateSaveButtons()
{
    const bool payee = chosenPayee() > 0 || !nameEdit->text().trimmed().isEmpty();
    saveNewButton->setEnabled(payee && !m_lockedPayee);
    saveCloseButton->setEnabled(payee);
}

void CPayment::Reset()
{
    if (CNumber::parseInt(m_db->options.value(QStringLiteral("reset_building"))) == 1) {
        propertyCombo->setCurrentIndex(-1);
        unitCombo->setCurrentIndex(-1);
    }
    m_reconciled = 0;
    m_reconcileDate = COleDateTime();
    payeeKindCombo->setCurrentIndex(kVendor);
    payeeLists->setCurrentWidget(vendorCombo);
    recurCheck->setChecked(false);
    OnRecur();
    vendorCombo->SetData(m_db, m_restrictions, true);
    vendorCombo->setCurrentIndex(-1);
    m_payeeId = 0;
    clearPayee();
    OnAccountChanged();
    amountEdit->setText(QStringLiteral("0.00"));
    invoiceGrid->Reset();
    expenseGrid->Reset();
    selectTab(kExpensesTab);
    voidedCheck->setChecked(false);
    OnVoided();
    m_printed = 0;
    printedLabel->setText(QStringLiteral("This cheque has not been printed."));
    recurCheck->setEnabled(!m_recurring);
    copyLink->setEnabled(false);
    m_paymentId = 0;
    m_periodTyped = false;
    m_settingPeriod = true;
    periodEdit->setText(paymentMonthText(dateEdit->date()));
    m_settingPeriod = false;
    updateSaveButtons();
    vendorCombo->setFocus();
}

void CPayment::loadPayment(int id)
{
    accounting::StoredPayment stored;
    if (!accounting::loadStoredPayment(*m_db, id, m_recurring, stored))
        return;
    const int kind = stored.paymentType == 2 ? kTenant : stored.paymentType == 3 ? kOwner : kVendor;
    propertyCombo->SetCurSelData(stored.buildingId > 0 ? stored.buildingId : -1, 0);
    OnPropertyChanged();
    unitCombo->SetCurSelData(stored.unitId, 0);
    payeeKindCombo->setCurrentIndex(kind);
    OnPayeeKindChanged();
    m_inPayeeChange = true;
    if (kind == kVendor)
        vendorCombo->SetCurSelData(stored.payeeId, 0);
    else if (kind == kOwner)
        ownerCombo->SetCurSelData(stored.payeeId, 0);
    else
        for (int row = 0; row < tenantUnitCombo->count(); ++row) {
            const qintptr position = tenantUnitCombo->GetItemData(row);
            if (position >= 0 && tenantUnitCombo->GetItemDBData(int(position)).tenantId == stored.payeeId) {
                tenantUnitCombo->setCurrentIndex(row);
                break;
            }
        }
    m_inPayeeChange = false;
    takePayee();
    m_payeeId = stored.payeeId;
    nameEdit->setText(stored.name);
    addressEdit->setPlainText(stored.address);
    memoEdit->setText(stored.memo);
    chequeCombo->setCurrentText(stored.itemNumber);
    if (paymentDateHeld(stored.date))
        dateEdit->setDate(stored.date.toQDateTime().date());
    if (paymentDateHeld(stored.period)) {
        m_settingPeriod = true;
        periodEdit->setText(paymentMonthText(stored.period.toQDateTime().date()));
        m_settingPeriod = false;
        m_periodTyped = !periodEdit->isHidden();
    }
    accountCombo->SetCurSelData(stored.chartId, 0);
    OnAccountChanged();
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
    if (m_recurring)
        OnRecur();
    else
        recurCheck->setEnabled(false);
    copyLink->setEnabled(true);
    if (m_recurring || invoiceGrid->dataRows() < 1)
        selectTab(kExpensesTab);
    else
        selectTab(kInvoicesTab);
    tabs->setEnabled(!m_recurring);
    m_paymentId = id;
    updateSaveButtons();
    UpdateTotalAmount();
}

std::vector<EXPENSEENTRY> CPayment::GetLedgerLines()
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
    return accounting::MakePaymentLines(source);
}

void CPayment::ShowGLEntries()
{
    std::vector<EXPENSEENTRY> lines = GetLedgerLines();
    if (lines.empty()) {
        tell(QStringLiteral("No items to be posted to the GL."));
        return;
    }
    CGLPopupDlg popup(m_db, companyId(), this);
    popup.m_lines = std::move(lines);
    popup.DoModal();
}

bool CPayment::OnCommand(int id)
{
    if (id != kShowGL)
        return false;
    ShowGLEntries();
    return true;
}

bool CPayment::isCommandEnabled(int id) const { return id == kShowGL; }

bool CPayment::mayClose()
{
    // The save question comes with the save; until then an unsaved payee keeps nothing open.
    return true;
}

void CPayment::OnCancelPage() { endPage(PaymentSheet::Cancel); }

void CPayment::endPage(PaymentSheet::Button button)
{
    if (m_sheet)
        m_sheet->pressButton(button);
    else
        ht::closeViewWindow(this);
}
