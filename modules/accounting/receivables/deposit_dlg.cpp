/*
 * Puts together a bank deposit from three sources: ticked tenant payments, sales receipts and free
 * deposit lines. RefreshPayments lists the payments the filters allow, and the user's ticks go
 * into two maps that outlast the list, so a payment counts even while a filter hides it.
 * UpdateDepositTotal adds up the three sources, and SaveEntry passes them to DepositSave in one
 * entry. m_itemId links these steps: above 0 it names the stored deposit being edited, otherwise
 * the page holds a new one.
 */
#include "modules/accounting/receivables/deposit_dlg.h"

#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "controls/ledger/tenant_history.h"
#include "controls/parsed_edit.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/property/building_group.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "modules/accounting/receivables/deposit_save.h"
#include "modules/accounting/receivables/page_link.h"
#include "modules/accounting/receivables/pay_sales_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

namespace {

constexpr int kOtherDepositGridLines = -6;
// Stands for no restriction in the payment filter. The group list's first item carries it as data,
// and RefreshPayments also puts it in place of any property or group that is not above 0.
constexpr int kAllOfFilter = -1;
// The tenant list's column that would show each payment's deposit.
constexpr int kTenantDepositColumn = 6;

// The chosen text itself goes into the filter's Type, so changing a word here changes what is
// searched for. "All" must stay first, because PrepareNextEntry resets the list to index 0.
const char* const kDepositPaymentTypes[] = {
    "All",         "Cheque",           "Cash",       "Visa",      "AMEX", "Mastercard", "Discover", "Interac", "Direct",
    "Money Order", "Certified Cheque", "Gov Cheque", "TenantPay", "None"};

}  // namespace

// Builds the page from top to bottom: memo row, tabs over the two stacked grids, filters, payment
// list, footer. The lists are filled later, in InitControls and ReloadLists.
CDepositDlg::CDepositDlg(DBPERM* db, QWidget* parent, int building, int unit)
    : CAccountingParentDlg(db, parent, building, unit)
{
    setObjectName(QStringLiteral("depositPage"));
    setWindowTitle(QStringLiteral("Deposits"));
    m_documentKind = kDocumentKind;
    m_noneText = QStringLiteral("[All Company Properties]");
    m_warnNoProperty = false;
    deposit.SetDB(db);
    deposit.PutID(-1);
    addCompanyCombo();
    m_propertyCombo->setSorted(true);
    // A deposit has no unit.
    m_unitCombo->hide();
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == m_unitCombo)
            label->hide();

    QGridLayout* page = body();
    auto* memoRow = new QHBoxLayout;
    memoRow->addWidget(new QLabel(QStringLiteral("Memo"), this));
    memoEdit = new QLineEdit(this);
    memoEdit->setObjectName(QStringLiteral("memoEdit"));
    memoRow->addWidget(memoEdit, 1);
    redateCheck = new QCheckBox(QStringLiteral("Update Transaction Date"), this);
    redateCheck->setObjectName(QStringLiteral("redateCheck"));
    memoRow->addWidget(redateCheck);
    printSlipLink = new accounting::PageLink(
        QStringLiteral("Print Deposit Slip"), [this] { OnPrintEntry(); }, this);
    printSlipLink->setObjectName(QStringLiteral("printSlipLink"));
    memoRow->addWidget(printSlipLink);
    page->addLayout(memoRow, 0, 0);

    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("depositTabs"));
    tabs->addTab(QStringLiteral("Apply to Sales Invoices"));
    tabs->addTab(QStringLiteral("Apply to Deposits"));
    page->addWidget(tabs, 1, 0);
    gridPlace = new QStackedWidget(this);
    receipt_grid = new CPaySales(db, GetCurrentCompany(db), gridPlace);
    receipt_grid->setObjectName(QStringLiteral("receipt_grid"));
    receipt_grid->Attach();
    other_grid = new CAccountingGrid(db, GetCurrentCompany(db), gridPlace);
    other_grid->setObjectName(QStringLiteral("other_grid"));
    other_grid->Attach();
    gridPlace->addWidget(receipt_grid);
    gridPlace->addWidget(other_grid);
    gridPlace->setMinimumHeight(7 * other_grid->GetDefaultRowHeight());
    page->addWidget(gridPlace, 2, 0);
    page->setRowStretch(2, 1);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    filters->addStretch();
    filters->addWidget(new QLabel(QStringLiteral("Property Group"), this));
    groupCombo = new CDBCBox<BUILDING_GROUP>(this);
    groupCombo->setObjectName(QStringLiteral("groupCombo"));
    groupCombo->setSorted(true);
    filters->addWidget(groupCombo);
    filters->addWidget(new QLabel(QStringLiteral("Type"), this));
    paymentTypeCombo = new QComboBox(this);
    paymentTypeCombo->setObjectName(QStringLiteral("paymentTypeCombo"));
    for (const char* type : kDepositPaymentTypes)
        paymentTypeCombo->addItem(QLatin1String(type));
    filters->addWidget(paymentTypeCombo);
    filters->addStretch();
    page->addLayout(filters, 3, 0);

    tenant_grid = new CTenantHistory(this);
    tenant_grid->setObjectName(QStringLiteral("tenant_grid"));
    tenant_grid->Attach();
    tenant_grid->setMinimumHeight(7 * tenant_grid->GetDefaultRowHeight());
    page->addWidget(tenant_grid, 4, 0);
    page->setRowStretch(4, 1);

    auto* footer = new QHBoxLayout;
    selectAllLink = new accounting::PageLink(
        QStringLiteral("Select All"), [this] { SelectAllPayments(); }, this);
    selectAllLink->setObjectName(QStringLiteral("selectAllLink"));
    footer->addWidget(selectAllLink);
    selectNoneLink = new accounting::PageLink(
        QStringLiteral("Select None"), [this] { SelectNoPayments(); }, this);
    selectNoneLink->setObjectName(QStringLiteral("selectNoneLink"));
    footer->addWidget(selectNoneLink);
    hideButton = new QPushButton(QStringLiteral("Hide Selected"), this);
    hideButton->setObjectName(QStringLiteral("hideButton"));
    // In a dialog, Enter can press an auto-default button; hiding payments should take a
    // deliberate click.
    hideButton->setAutoDefault(false);
    footer->addWidget(hideButton);
    footer->addStretch();
    footer->addWidget(new QLabel(QStringLiteral("Deposit into:"), this));
    bankCombo = new CDBCBox<CHARTOFACCOUNTS>(this);
    bankCombo->setObjectName(QStringLiteral("bankCombo"));
    footer->addWidget(bankCombo);
    footer->addWidget(new QLabel(QStringLiteral("Deposit Total: "), this));
    totalLabel = new QLabel(QStringLiteral("0.00"), this);
    totalLabel->setObjectName(QStringLiteral("totalLabel"));
    footer->addWidget(totalLabel);
    page->addLayout(footer, 5, 0);

    // selectTab sets the tab itself, which sends this signal again; the flag keeps that from
    // starting a second switch.
    connect(tabs, &QTabBar::currentChanged, this, [this](int tab) {
        if (!m_switchingTab)
            selectTab(tab);
    });
    connect(m_propertyCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            RefreshPayments();
    });
    connect(groupCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            RefreshPayments();
    });
    // Sent only for the user's choice, so PrepareNextEntry can reset the type without a reload and
    // refresh once at its end.
    connect(paymentTypeCombo, &QComboBox::activated, this, [this] { RefreshPayments(); });
    // Column 0 holds the tick; changes in other columns do not affect the deposit.
    connect(tenant_grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::GVN_CELLCHANGED && notify.column == 0)
            OnPaymentCheckChanged(notify.row);
    });
    // Both grids feed the total, so a finished edit or a changed cell in either one recalculates
    // it.
    for (CGridCtrl* grid : {static_cast<CGridCtrl*>(receipt_grid), static_cast<CGridCtrl*>(other_grid)})
        connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
            if (notify.code == gridkit::GVN_ENDLABELEDIT || notify.code == gridkit::GVN_CELLCHANGED)
                UpdateDepositTotal();
        });
    connect(other_grid, &CAccountingGrid::totalsChanged, this, [this] { UpdateDepositTotal(); });
    connect(hideButton, &QPushButton::clicked, this, [this] { HideSelectedPayments(); });
}

// Fills what does not depend on a chosen entry: bank accounts, building groups and the payment
// list's columns.
void CDepositDlg::InitControls()
{
    tabs->setCurrentIndex(kOtherTab);
    fillBankAccounts();
    bankCombo->SetDClick(true);
    std::map<QString, QString> none;
    groupCombo->SetData(m_db, none, false);
    // Added after the groups are loaded, so that it stands at index 0, which is then selected as
    // the starting filter.
    groupCombo->insertItem(0, QStringLiteral("[All Building Groups]"));
    groupCombo->SetItemData(0, kAllOfFilter);
    groupCombo->setCurrentIndex(0);
    tenant_grid->Init(m_db);
    tenant_grid->SetCheckable(true);
    tenant_grid->SetColumnWidth(0, 87);
    tenant_grid->SetColumnWidth(8, 98);
    tenant_grid->SetColumnWidth(9, 109);
}

void CDepositDlg::fillBankAccounts() { bankCombo->SetData(m_db, m_options, true); }

int CDepositDlg::GetItemCompany() { return storedItemCompany(ht::trustedSql("deposits")); }

// Passes the company to both grids and reloads the receipts, for the stored deposit if one is
// open. The bank list is refilled only once the page is initialised; before that, InitControls
// does it.
void CDepositDlg::SetCompany(int id)
{
    CAccountingParentDlg::SetCompany(id);
    receipt_grid->SetCompany(id);
    other_grid->SetCompany(id);
    receipt_grid->Reset();
    receipt_grid->SetData(m_itemId > 0 ? m_itemId : -1);
    if (initialised())
        fillBankAccounts();
}

void CDepositDlg::OnCompanyChange()
{
    // What the page holds belongs to the company it leaves.
    changeCompanyToNewEntry();
}

// Reads the company's settings again, preselects its bank account and gives new deposit lines its
// default property.
void CDepositDlg::ReloadLists()
{
    m_company.SetDB(m_db);
    m_company.LoadAccounts();
    bankCombo->SetCurSelData(m_company.accounts[QStringLiteral("bankid")], 0);
    BUILDING property;
    property.SetDB(m_db);
    property.PutID(m_company.buildingid);
    // Without a default property nothing is looked up, and new lines start with -1 and an empty
    // name.
    if (m_company.buildingid > 0)
        CDBItem::GetItem(&property);
    other_grid->SetDefaultBuildingUnit(m_company.buildingid > 0 ? m_company.buildingid : -1, -1,
                                       m_company.buildingid > 0 ? property.GetName() : QString(), QString());
    // The property the lists then choose (the company's when listed, else the
    // one the page was opened on) is the one new lines take.
    LoadCompanyLists();
}

void CDepositDlg::OnUnitChange()
{
    const int property = m_propertyCombo->GetData();
    other_grid->SetDefaultBuildingUnit(property, 0, m_propertyCombo->currentText(), QString());
}

// Shows the grid of the given tab, or the deposit lines when the receipts tab is asked for but has
// no rows. Returns false in that case, although a grid is shown either way.
bool CDepositDlg::selectTab(int tab)
{
    // Nothing to apply to while no sale is owing.
    const bool refused = tab == kReceiptsTab && receipt_grid->dataRows() < 1;
    const int shown = refused ? kOtherTab : tab;
    m_switchingTab = true;
    tabs->setCurrentIndex(shown);
    m_switchingTab = false;
    // An open editor is closed in both grids before the stack switches, so that none stays active
    // in the hidden one.
    receipt_grid->EndEditing();
    other_grid->EndEditing();
    gridPlace->setCurrentWidget(shown == kReceiptsTab ? static_cast<QWidget*>(receipt_grid) : other_grid);
    return !refused;
}

// Prefers the receipts whenever there are any. The receipt grid must be loaded first, since its
// row count decides.
void CDepositDlg::ShowActiveGrid() { selectTab(receipt_grid->dataRows() > 0 ? kReceiptsTab : kOtherTab); }

// Reloads the payment list for the current company, property, group and type, then puts the user's
// ticks back. Does nothing before the page is initialised, when the filters are not filled yet.
void CDepositDlg::RefreshPayments()
{
    if (!initialised())
        return;
    TRANSACTION filter;
    filter.action = 2;
    filter.number4 = companyId();
    // A stored deposit's ID goes into the filter; a new deposit passes 0.
    filter.DepositID = m_itemId > 0 ? m_itemId : 0;
    filter.number1 = m_propertyCombo->GetData() > 0 ? m_propertyCombo->GetData() : kAllOfFilter;
    filter.number3 = groupCombo->GetData() > 0 ? groupCombo->GetData() : kAllOfFilter;
    filter.Type = paymentTypeCombo->currentText();
    // While set, OnPaymentCheckChanged ignores ticks changed by the loading itself; they are no
    // choice of the user and must not enter the maps. The total is then worked out once, at the
    // end.
    refreshing = true;
    tenant_grid->SetData(m_db, filter);
    tenant_grid->HideColumn(kTenantDepositColumn);
    // The user's ticks outlive a change of filter.
    for (int row = 1; row < tenant_grid->GetRowCount(); ++row) {
        // Both maps are needed: a row that loads ticked must lose its tick again if the user
        // removed it earlier. A payment in neither map keeps the state it was loaded with.
        const auto id = static_cast<unsigned long>(tenant_grid->GetItemData(row, 0));
        if (checked_payments.count(id))
            tenant_grid->SetCheck(row, true);
        else if (unchecked_payments.count(id))
            tenant_grid->SetCheck(row, false);
    }
    refreshing = false;
    UpdateDepositTotal();
}

// Records a payment's latest state. It is erased from one map before it enters the other, so it is
// never in both. The whole record is kept, not just the ID, because its amount still counts when
// the list no longer shows it.
void CDepositDlg::movePayment(const TRANSACTION& payment, bool checked)
{
    const auto id = static_cast<unsigned long>(payment.ID);
    (checked ? unchecked_payments : checked_payments).erase(id);
    (checked ? checked_payments : unchecked_payments)[id] = payment;
}

void CDepositDlg::OnPaymentCheckChanged(int row)
{
    // Row 0 is the heading and has no payment.
    if (refreshing || row < 1 || row >= tenant_grid->GetRowCount())
        return;
    movePayment(tenant_grid->GetTransaction(row), tenant_grid->GetCheck(row));
    UpdateDepositTotal();
}

// Listed payments of 100 and 50, both ticked, and one of 30 ticked under another filter give a
// tenant total of 180; deposit lines of 20 and no receipts make the label show 200.00.
void CDepositDlg::UpdateDepositTotal()
{
    // The ticked payments listed now, and those ticked while another filter listed them.
    tenant_total = 0.0;
    // Starts as a copy of all ticked payments and loses each one the list shows. What remains is
    // added after the loop, so no payment counts twice.
    std::map<unsigned long, TRANSACTION> unlisted = checked_payments;
    const std::vector<TRANSACTION>& rows = tenant_grid->Rows();
    for (int row = 1; row < tenant_grid->GetRowCount(); ++row) {
        // By the row's own index into the loaded rows, without copying each one.
        const auto index = size_t(tenant_grid->GetItemData(row, 3));
        // A row whose index points outside the loaded records has no amount to add.
        if (index >= rows.size())
            continue;
        // Removed whether ticked or not, because for a listed payment the tick in the row decides.
        if (!unlisted.empty())
            unlisted.erase(static_cast<unsigned long>(rows[index].ID));
        if (tenant_grid->GetCheck(row))
            tenant_total += rows[index].Amount;
    }
    for (const auto& [id, payment] : unlisted)
        tenant_total += payment.Amount;
    other_total = 0.0;
    other_grid->OnGetAmount(&other_total);
    receipt_total = receipt_grid->total();
    totalLabel->setText(ht::moneyText(tenant_total + other_total + receipt_total));
}

// Ticks the rows listed now; payments hidden by the filter stay as they are, and locked ones are
// skipped.
void CDepositDlg::SelectAllPayments()
{
    for (int row = 1; row < tenant_grid->GetRowCount(); ++row) {
        const TRANSACTION payment = tenant_grid->GetTransaction(row);
        if (payment.locked_edit)
            continue;
        tenant_grid->SetCheck(row, true);
        // Recorded here, whether or not SetCheck sends a notification. A second recording does no
        // harm, as the maps are keyed by payment ID.
        movePayment(payment, true);
    }
    UpdateDepositTotal();
}

// The counterpart for the listed rows. Payments ticked under another filter stay in the deposit,
// and so do locked ones that are ticked.
void CDepositDlg::SelectNoPayments()
{
    for (int row = 1; row < tenant_grid->GetRowCount(); ++row) {
        const TRANSACTION payment = tenant_grid->GetTransaction(row);
        if (payment.locked_edit)
            continue;
        tenant_grid->SetCheck(row, false);
        // Enters the unticked map even if the payment had no tick before.
        movePayment(payment, false);
    }
    UpdateDepositTotal();
}

void CDepositDlg::HideSelectedPayments()
{
    if (m_itemId > 0) {
        tell(QStringLiteral("You cannot clear transactions while an existing deposit is open. Push 'New' on the "
                            "toolbar to close this deposit."));
        return;
    }
    // No is the default answer, and any reply other than Yes leaves the payments as they are.
    if (ask(QStringLiteral("The selected transactions will no longer show on the deposit screen as undeposited. Are "
                           "you sure you want to do this?"),
            QStringLiteral("Are you sure?"), ht::PromptButtons::YesNo, ht::PromptIcon::Question, ht::IDNO)
        != ht::IDYES)
        return;
    std::vector<TRANSACTION> hidden;
    for (int row = 1; row < tenant_grid->GetRowCount(); ++row)
        if (tenant_grid->GetCheck(row))
            hidden.push_back(tenant_grid->GetTransaction(row));
    TRANSACTION hider;
    hider.db = m_db;
    hider.HideTransactions(hidden);
    // Clears the ticks and reloads the list once the payments have been passed on for hiding.
    PrepareNextEntry();
}

// Loads a stored deposit into the page. The record is read into a local first, so when the ID is
// below 1 or no matching record is found, the current deposit and its ticks stay untouched here.
bool CDepositDlg::LoadItem(int id)
{
    CAccountingParentDlg::LoadItem(id);
    DEPOSIT loaded;
    loaded.SetDB(m_db);
    loaded.PutID(id > 0 ? id : -1);
    if (id < 1 || !CDBItem::GetItem(&loaded) || loaded.ID != id)
        return false;
    deposit = loaded;
    m_itemId = id;
    // Cleared before RefreshPayments, which would otherwise apply the previous entry's ticks to
    // this deposit. The ID is already set by then, as the filter needs it.
    checked_payments.clear();
    unchecked_payments.clear();
    bankCombo->SetCurSelData(loaded.depositid, 0);
    RefreshPayments();
    memoEdit->setText(loaded.memo);
    // A stored deposit keeps its number; with the box ticked, SaveEntry would drop the name and
    // ask for the next one.
    m_advanceCheck->setChecked(false);
    UpdateEntryNumberEdit();
    m_entryNumberEdit->setText(loaded.GetName());
    m_postingDate = loaded.period;
    setEntryDate(loaded.date);
    m_periodEdit->setText(loaded.period.Format(QStringLiteral("%m/%Y")));
    m_periodUserSet = !m_periodEdit->isHidden();
    receipt_grid->SetData(id);
    other_grid->SetData(id, kOtherDepositGridLines, 0, 0);
    ShowActiveGrid();
    // Comes last, because RefreshPayments has put a total worked out from the rows into the label.
    showStoredTotal();
    return true;
}

// Works backwards from the stored amount: 500 stored, with 120 in deposit lines and 80 in
// receipts, leaves 300 for the tenant payments.
void CDepositDlg::showStoredTotal()
{
    // The deposit shows what it stored; its payments are the rest of it.
    other_total = 0.0;
    other_grid->OnGetAmount(&other_total);
    receipt_total = receipt_grid->total();
    tenant_total = deposit.amount - other_total - receipt_total;
    totalLabel->setText(ht::moneyText(deposit.amount));
}

bool CDepositDlg::OnInitDialog()
{
    // Read before the base class runs, so that only the first opening resets the property and a
    // later call keeps the user's choice.
    const bool first = !initialised();
    const bool opened = CAccountingParentDlg::OnInitDialog();
    // The page lists the payments of every property of the company, a
    // loaded deposit's among them, whatever property the company defaults to.
    if (first && opened && m_propertyCombo->currentIndex() != 0) {
        m_propertyCombo->setCurrentIndex(0);
        RefreshPayments();
        // The reload has just replaced the stored amount in the label with a computed one.
        if (m_itemId > 0)
            showStoredTotal();
    }
    return opened;
}

// Clears the page for a new deposit. The ID is reset even before initialisation, while the
// controls are touched only afterwards.
void CDepositDlg::PrepareNextEntry()
{
    CAccountingParentDlg::PrepareNextEntry();
    // A cleared page holds a deposit not yet stored: Delete asks before it
    // throws away what the user has ticked, as for a stored one.
    m_itemId = -1;
    if (!initialised())
        return;
    deposit = DEPOSIT();
    deposit.SetDB(m_db);
    deposit.PutID(-1);
    // A new deposit takes the next number unless the user types one.
    m_advanceCheck->setChecked(true);
    UpdateEntryNumberEdit();
    receipt_grid->Reset();
    // Loaded before ShowActiveGrid, which picks the tab by the number of receipt rows.
    receipt_grid->SetData(-1);
    other_grid->Reset();
    other_grid->SetFocusCell(-1, -1);
    other_grid->KillTimer(gridkit::kEditTimerId);
    ShowActiveGrid();
    memoEdit->clear();
    // The ticks go and the filters are reset before the reload, so the new deposit starts from a
    // list without earlier choices.
    checked_payments.clear();
    unchecked_payments.clear();
    m_propertyCombo->setCurrentIndex(0);
    paymentTypeCombo->setCurrentIndex(0);
    RefreshPayments();
}

// A removed tick counts as content too, because it is a change that clearing the page would lose.
bool CDepositDlg::IsEmpty()
{
    for (int row = 1; row < tenant_grid->GetRowCount(); ++row)
        if (tenant_grid->GetCheck(row))
            return false;
    return other_grid->GetRowCount() <= 3 && checked_payments.empty() && unchecked_payments.empty()
        && receipt_grid->IsEmpty();
}

bool CDepositDlg::CheckLines() { return other_grid->CheckData(); }

// Builds the ledger lines from the two grids and the chosen bank account. The ticked payments are
// not passed here; SaveEntry hands them over separately as maps.
std::vector<EXPENSEENTRY> CDepositDlg::GetGLLines()
{
    return accounting::depositLines(receipt_grid->GetExpenseEntry(), other_grid->GetExpenseEntry(),
                                    bankCombo->GetData());
}

void CDepositDlg::OpenExistingItem()
{
    CAccountingParentDlg::OpenExistingItem();
    // Choices made before must not carry over into the deposit just opened.
    checked_payments.clear();
    unchecked_payments.clear();
}

void CDepositDlg::OnSaveAndNew()
{
    // Read before the base call, which may change both the box and the number.
    const bool numbered = m_advanceCheck->isChecked() && !m_entryNumberEdit->text().isEmpty();
    CAccountingParentDlg::OnSaveAndNew();
    // The next deposit gets its number when it is posted.
    if (numbered)
        m_entryNumberEdit->clear();
}

// Collects the page into one entry and stores it. The page's own deposit and ID change only after
// the save succeeds, so after a refusal the user can correct the entry and try again.
bool CDepositDlg::SaveEntry()
{
    if (!CAccountingParentDlg::SaveEntry())
        return false;
    // Without an account there is nothing to deposit into, and the ledger lines need it as well.
    if (bankCombo->GetData() < 1) {
        tell(QStringLiteral("Please choose the bank account the deposit goes into."));
        bankCombo->setFocus();
        return false;
    }
    accounting::DepositEntry entry;
    DEPOSIT& header = entry.header;
    // Starts from the loaded record, so fields the page does not set keep their values.
    header = deposit;
    header.SetDB(m_db);
    header.PutID(m_itemId > 0 ? m_itemId : -1);
    entry.nextNumber = m_advanceCheck->isChecked();
    // An empty name goes with nextNumber, which leaves the number to the save; a typed one is used
    // without surrounding spaces.
    header.GetName() = entry.nextNumber ? QString() : m_entryNumberEdit->text().trimmed();
    header.companyid = companyId();
    header.memo = memoEdit->text();
    header.period = m_postingDate;
    header.date = entryDate();
    header.depositid = bankCombo->GetData();
    entry.receipts = receipt_grid->GetPaySales();
    // Both maps go along, so the save also learns which payments the user took out of the deposit.
    entry.checkedPayments = checked_payments;
    entry.uncheckedPayments = unchecked_payments;
    entry.update_payment_dates = redateCheck->isChecked();
    entry.lines = GetGLLines();

    accounting::DepositSave save(*m_db);
    switch (save.save(entry)) {
    case accounting::DepositSave::Result::Saved: break;
    case accounting::DepositSave::Result::Duplicate:
        tell(QStringLiteral("A deposit from the chosen account already exists with the specified number. Please try "
                            "again."));
        m_entryNumberEdit->setFocus();
        return false;
    case accounting::DepositSave::Result::Failed:
        tell(QStringLiteral("The deposit could not be saved, and nothing of it was written. It is still on the page: "
                            "please try again."));
        return false;
    }
    // The header now carries the ID and number it was stored with. Keeping the ID makes another
    // save update this deposit rather than add a new one.
    deposit = entry.header;
    m_itemId = deposit.ID;
    UpdateEntryNumberEdit();
    m_entryNumberEdit->setText(deposit.GetName());
    return true;
}

bool CDepositDlg::DeleteItem()
{
    // A deposit never stored has nothing to delete, which counts as success.
    if (m_itemId < 1)
        return true;
    accounting::DepositSave save(*m_db);
    return deletedOrGone(save.remove(m_itemId),
                         QStringLiteral("The deposit could not be deleted; it is still stored as it was."));
}

// Prints the stored deposit, not the page's contents, so it goes on only once savedForPrint
// agrees.
void CDepositDlg::OnPrintEntry()
{
    if (!savedForPrint())
        return;
    // The page stays on the deposit as now stored, so a later save starts from what it holds.
    openEntry(m_itemId);
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    // arg() replaces both %1 markers, so deposit 42 gives HT_DepositID=42 and Item ID=42.
    print.callIfBound(m_db, this,
                      QStringLiteral("Report Name=Account Bank Slip;HT_DepositID=%1;Item ID=%1").arg(m_itemId));
}

void CDepositDlg::OnCancel()
{
    // Escape offers to save the deposit and clears the page; the page stays open.
    OnNewEntry();
}
