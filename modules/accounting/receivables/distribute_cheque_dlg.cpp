/*
 * Lets one customer cheque be split over tenants' payments and journal lines, and shows what is
 * left of it. Tenant rows gather in the distribution grid and other parts in the journal grid;
 * each change to the total or to either grid leads to UpdateRemaining(). ValidateEntry() checks
 * the payer and bank account and then saves through ChequeSave, after which the stored cheque is
 * read back onto the page by LoadItem(). Two keys kept on each tenant row tell posted payments
 * from new ones, and the save relies on them.
 */
#include "modules/accounting/receivables/distribute_cheque_dlg.h"

#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/entry/gen_journal_grid.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "modules/accounting/receivables/distribute_cheque_save.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int kChequeKind = 7;
// Equal to the document kind but used apart from it: this one picks the lines that the journal
// grid loads for a stored cheque.
constexpr int kChequeLines = 7;
// Half a cent, the limit under which an amount counts as zero: 0.004 is nothing, 0.01 is an
// amount. It absorbs the rounding of sums kept as doubles.
constexpr double kCent = 0.005;
// The longest memo the cheque's row keeps.
constexpr int kMemoLength = 255;

double amountIn(const QString& text) { return CNumber::parseDouble(text); }

// The stored cheque, read so that a read that failed or found nothing is told apart from a cheque read.
class StoredCheque : public distribute_cheque {
public:
    // False when no row came back as well as when the row could not be taken over, so the caller
    // must not use the fields after a false.
    bool read()
    {
        CResultSet result = db->MakeResultSet(GetSelectString());
        CRow row = result.GetNextRow();
        return row && MakeFromRow(row);
    }
};

}  // namespace

// Builds the whole page in code: controls first, then the connections, then the grid's columns.
// The lists stay unfilled here; ReloadLists() fills those that depend on the company, and the unit
// list waits for a property.
CDistributeCheque::CDistributeCheque(DBPERM* db, QWidget* parent, int building, int unit)
    : CAccountingParentDlg(db, parent, building, unit)
{
    setObjectName(QStringLiteral("distributeChequePage"));
    setWindowTitle(QStringLiteral("Distribute Payment"));
    m_documentKind = kChequeKind;
    entryNumberLabel->setText(QStringLiteral("Cheque #"));
    m_advanceCheck->hide();
    m_advanceCheck->setChecked(false);
    addCompanyCombo();

    QGridLayout* page = body();
    auto* payer = new QGridLayout;
    payerKindCombo = new QComboBox(this);
    payerKindCombo->setObjectName(QStringLiteral("payerKindCombo"));
    payer->addWidget(payerKindCombo, 0, 0, 1, 2);
    // The payer kind names the list beside it; neither has a label of its own.
    customerCombo = new CDBCBox<CUSTOMER>(this);
    customerCombo->setObjectName(QStringLiteral("customerCombo"));
    customerCombo->m_nAddNew = 2;
    payer->addWidget(customerCombo, 0, 2, 1, 2);
    bankCombo = new CDBCBox<CHARTOFACCOUNTS>(this);
    addLabelled(payer, 1, 0, QStringLiteral("Bank Account"), bankCombo, "bankCombo");
    memoEdit = new QLineEdit(this);
    memoEdit->setMaxLength(kMemoLength);
    addLabelled(payer, 1, 2, QStringLiteral("Memo:"), memoEdit, "memoEdit");
    totalEdit = new CParsedEdit(this);
    addLabelled(payer, 2, 0, QStringLiteral("Total Amount"), totalEdit, "totalEdit");
    payer->setColumnStretch(1, 1);
    payer->setColumnStretch(3, 1);
    page->addLayout(payer, 0, 0);

    auto* tenantRow = new QGridLayout;
    addPropertyCombo = new CDBCBox<BUILDING>(this);
    addLabelled(tenantRow, 0, 0, QStringLiteral("Property"), addPropertyCombo, "addPropertyCombo");
    addTenantCombo = new CDBCBox<APT>(this);
    addLabelled(tenantRow, 0, 2, QStringLiteral("Unit"), addTenantCombo, "addTenantCombo");
    balanceEdit = new QLineEdit(this);
    balanceEdit->setReadOnly(true);
    addLabelled(tenantRow, 0, 4, QStringLiteral("Balance"), balanceEdit, "balanceEdit");
    addAmountEdit = new CParsedEdit(this);
    addLabelled(tenantRow, 0, 6, QStringLiteral("Amount"), addAmountEdit, "addAmountEdit");
    addButton = new QPushButton(QStringLiteral("Add"), this);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setAutoDefault(false);
    tenantRow->addWidget(addButton, 0, 8);
    tenantRow->setColumnStretch(1, 2);
    tenantRow->setColumnStretch(3, 2);
    tenantRow->setColumnStretch(5, 1);
    tenantRow->setColumnStretch(7, 1);
    page->addLayout(tenantRow, 1, 0);

    distributionGrid = new CGridCtrl(this);
    distributionGrid->setObjectName(QStringLiteral("distributionGrid"));
    distributionGrid->Attach();
    distributionGrid->setMinimumHeight(5 * distributionGrid->GetDefaultRowHeight());
    page->addWidget(distributionGrid, 2, 0);
    glGrid = new CGenJournalGrid(db, GetCurrentCompany(db), this);
    glGrid->setObjectName(QStringLiteral("glGrid"));
    // The lines are the cheque's other parts, not a balanced entry: no line is proposed to balance them.
    glGrid->m_bAutoBalance = false;
    glGrid->Attach();
    glGrid->setMinimumHeight(6 * glGrid->GetDefaultRowHeight());
    page->addWidget(glGrid, 3, 0);
    page->setRowStretch(2, 1);
    page->setRowStretch(3, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch();
    remainingEdit = new QLineEdit(QStringLiteral("0.00"), this);
    remainingEdit->setReadOnly(true);
    remainingEdit->setMaximumWidth(120);
    footer->addWidget(new QLabel(QStringLiteral("Total Remaining"), this));
    remainingEdit->setObjectName(QStringLiteral("remainingEdit"));
    footer->addWidget(remainingEdit);
    page->addLayout(footer, 4, 0);

    connect(addPropertyCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnAddPropertyChange();
    });
    connect(addTenantCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnAddUnitChange();
    });
    connect(addButton, &QPushButton::clicked, this, [this] { AddDistributionRow(); });
    connect(totalEdit, &QLineEdit::textChanged, this, [this] { UpdateRemaining(); });
    // A double click on any cell of a row removes it, not just one in the Remove column. Clicks on
    // the heading row arrive here too and are turned away by RemoveDistributionRow().
    connect(distributionGrid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::NM_DBLCLK)
            RemoveDistributionRow(notify.row);
    });
    connect(glGrid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::GVN_ENDLABELEDIT)
            UpdateRemaining();
    });
    connect(glGrid, &CGenJournalGrid::totalsChanged, this, [this] { UpdateRemaining(); });

    // Set up as the page's controls are: amounts in both edits, the five columns under one heading row.
    payerKindCombo->addItem(QStringLiteral("Customer"));
    totalEdit->SetType(CParsedEdit::Amount);
    addAmountEdit->SetType(CParsedEdit::Amount);
    distributionGrid->SetEditable(false);
    distributionGrid->SetListMode(true);
    distributionGrid->SetSingleRowSelection(true);
    // The single row made here becomes the fixed heading row. The headings must stand in the order
    // of the column constants, since appendRow() and the readers of the grid address cells by
    // those.
    distributionGrid->SetRowCount(1);
    distributionGrid->SetColumnCount(0);
    for (const char* heading : {"Property", "Unit", "Tenant", "Amount", "Remove"})
        distributionGrid->InsertColumn(QLatin1String(heading));
    distributionGrid->SetFixedRowCount(1);
}

// Only the first successful call picks the payer kind; a later call goes to the base alone and
// leaves the user's choice as it is.
bool CDistributeCheque::OnInitDialog()
{
    if (initialised())
        return CAccountingParentDlg::OnInitDialog();
    if (!CAccountingParentDlg::OnInitDialog())
        return false;
    payerKindCombo->setCurrentIndex(0);
    return true;
}

int CDistributeCheque::GetItemCompany() { return storedItemCompany(ht::trustedSql("sales")); }

// The journal grid keeps a company of its own, so it has to be told of each change along with the
// page.
void CDistributeCheque::SetCompany(int id)
{
    CAccountingParentDlg::SetCompany(id);
    glGrid->SetCompany(id);
}

void CDistributeCheque::OnCompanyChange()
{
    // A stored cheque keeps its company: saved under another, it would move
    // there with its ledger lines.
    if (m_itemId > 0)
        changeCompanyToNewEntry();
    else
        CAccountingParentDlg::OnCompanyChange();
}

// Refills the lists for the current company. The default bank account is read from the company's
// accounts before the lists are filled, and selected last, because SetCurSelData() needs the bank
// list to hold its entries.
void CDistributeCheque::ReloadLists()
{
    m_company.SetDB(m_db);
    m_company.LoadAccounts();
    m_defaultBank = m_company.accounts[QStringLiteral("bankid")];
    LoadCompanyLists();
    // The property list is narrowed by the page's options only when hide_buildings is above zero;
    // otherwise it is filled with an empty filter.
    std::map<QString, QString> properties;
    if (CNumber::parseInt(m_db->options.value(QStringLiteral("hide_buildings"))) > 0)
        properties = m_options;
    addPropertyCombo->SetData(m_db, properties, true);
    customerCombo->SetData(m_db, m_options, true);
    bankCombo->SetData(m_db, m_options, true);
    bankCombo->SetCurSelData(m_defaultBank, 0);
}

// Hands the heading's property and unit to the journal grid as defaults for its lines. A unit
// means nothing without its property, so with no property chosen the unit is passed as -1,
// whatever the unit list still holds.
void CDistributeCheque::OnUnitChange()
{
    const int property = m_propertyCombo->GetData();
    const int unit = property > 0 ? m_unitCombo->GetData() : -1;
    glGrid->SetDefaultBuildingUnit(property, unit, m_propertyCombo->currentText(), m_unitCombo->currentText());
}

void CDistributeCheque::OnAddPropertyChange()
{
    const int property = addPropertyCombo->GetData();
    if (property <= 0) {
        // The former property's tenants stay in the disabled list. AddDistributionRow() asks for a
        // property as well as a tenant, so none of them can be added from here.
        addTenantCombo->setEnabled(false);
        return;
    }
    addTenantCombo->setEnabled(true);
    // One entry per tenant of the property, with the tenant's name and balance.
    std::map<QString, QString> tenants{{QStringLiteral("buildingid"), QString::number(property)},
                                       {QStringLiteral("inunit"), QStringLiteral("4")}};
    addTenantCombo->SetData(m_db, tenants, true);
    // The list opens on an extra last entry with data -1, so that no tenant is chosen until the
    // user picks one.
    addTenantCombo->addItem(m_noneText);
    addTenantCombo->SetItemData(addTenantCombo->count() - 1, -1);
    addTenantCombo->setCurrentIndex(addTenantCombo->count() - 1);
}

void CDistributeCheque::OnAddUnitChange()
{
    if (addTenantCombo->currentIndex() < 0)
        return;
    // An entry that is not a tenancy gives a null pointer here, and the balance is then cleared
    // instead of keeping the previous tenant's.
    const auto* tenancy = dynamic_cast<const APT*>(addTenantCombo->GetCurData());
    balanceEdit->setText(tenancy ? tenancy->balance : QString());
}

// Counts tenant rows only: the heading row is part of GetRowCount() and is taken off, so a grid of
// three rows holds two payments.
int CDistributeCheque::distributionRows() const
{
    return distributionGrid->GetRowCount() - distributionGrid->GetFixedRowCount();
}

// Each row carries two keys beside its texts. A stored payment has its tenanthistory_id as row key
// and tenant 0; a new one has row key 0 and its tenant's ID. saveEntry() posts only rows of the
// second sort, so a caller that mixed them up would post a payment twice or not at all.
void CDistributeCheque::appendRow(const QString& property, const QString& unit, const QString& tenant,
                                  const QString& amount, int rowKey, int tenantId)
{
    const int row = distributionGrid->InsertRow(property);
    distributionGrid->SetItemText(row, kUnit, unit);
    distributionGrid->SetItemText(row, kTenant, tenant);
    distributionGrid->SetItemText(row, kAmount, amount);
    distributionGrid->SetItemText(row, kRemove, QString());
    distributionGrid->SetItemData(row, kProperty, rowKey);
    distributionGrid->SetItemData(row, kTenant, tenantId);
}

// Adds the chosen tenant and amount as a new row, or does nothing, without a message, when the
// tenant, the property or the amount is missing. Only the size of the amount is tested: 0.00 is
// refused, while -5.00 would pass. The same tenant may be added more than once, each time as a row
// of its own.
void CDistributeCheque::AddDistributionRow()
{
    auto* tenancy = dynamic_cast<APT*>(addTenantCombo->GetCurData());
    const QString amount = addAmountEdit->text();
    if (!tenancy || tenancy->tenantId <= 0 || addPropertyCombo->GetData() <= 0 || std::fabs(amountIn(amount)) <= kCent)
        return;
    appendRow(addPropertyCombo->currentText(), tenancy->GetName(), tenancy->tenantName, amount, 0, tenancy->tenantId);
    distributionGrid->AutoSizeColumns();
    UpdateRemaining();
}

void CDistributeCheque::RemoveDistributionRow(int row)
{
    // Heading and out-of-range rows are ignored: with one heading and two payments, only rows 1
    // and 2 can go.
    if (row < distributionGrid->GetFixedRowCount() || row >= distributionGrid->GetRowCount())
        return;
    distributionGrid->DeleteRow(row);
    distributionGrid->Refresh();
    UpdateRemaining();
}

// Remaining is the total plus the journal sum less the tenant rows. Journal credits count as
// negative: a total of 500.00, lines of -100.00 and tenants of 300.00 leave 100.00. It recomputes
// from the controls each time, so it may be called after any change and in any order.
void CDistributeCheque::UpdateRemaining()
{
    double remaining = amountIn(totalEdit->text()) + glGrid->GetTotalSum();
    for (int row = distributionGrid->GetFixedRowCount(); row < distributionGrid->GetRowCount(); ++row)
        remaining -= amountIn(distributionGrid->GetItemText(row, kAmount));
    remainingEdit->setText(ht::moneyText(remaining));
}

// All three parts must be untouched. The journal grid is judged by its row count, up to three
// counting as empty; a chosen customer, bank account or memo does not make the entry count as
// filled.
bool CDistributeCheque::IsEmpty()
{
    return glGrid->GetRowCount() <= 3 && distributionRows() == 0 && std::fabs(amountIn(totalEdit->text())) < kCent;
}

bool CDistributeCheque::CheckLines() { return journalAccountsValid(*glGrid); }

// Checks and saves in one: once the base and both choices pass, the result is that of saveEntry().
// The focus goes to the date first, and a refusal then moves it to the list that needs an answer.
bool CDistributeCheque::ValidateEntry()
{
    if (!CAccountingParentDlg::ValidateEntry())
        return false;
    m_dateCtrl->setFocus();
    // The cheque is stored under its payer and posted to its bank account: neither may be missing.
    if (customerCombo->GetData() < 1) {
        tell(QStringLiteral("Please choose the customer who paid this cheque."));
        customerCombo->setFocus();
        return false;
    }
    if (bankCombo->GetData() < 1) {
        tell(QStringLiteral("Please choose the bank account that received this cheque."));
        bankCombo->setFocus();
        return false;
    }
    return saveEntry();
}

// Alike the deposit's save only in shape: each gathers its own entry for its own
// saver, whose refusals differ (a duplicate number there, no Transactions module here).
bool CDistributeCheque::saveEntry()
{
    accounting::DistributedCheque cheque;
    // ID 0 stands for a new cheque. Property and unit follow the same rule, 0 for none, and a unit
    // counts only together with a property.
    cheque.id = m_itemId > 0 ? m_itemId : 0;
    cheque.companyId = companyId();
    const int property = m_propertyCombo->GetData();
    cheque.buildingId = property > 0 ? property : 0;
    cheque.unitId = property > 0 && m_unitCombo->GetData() > 0 ? m_unitCombo->GetData() : 0;
    cheque.customerId = customerCombo->GetData();
    cheque.customerName = customerCombo->GetCurData() ? customerCombo->GetCurData()->GetName() : QString();
    cheque.bankAccount = bankCombo->GetData();
    cheque.number = m_entryNumberEdit->text();
    cheque.memo = memoEdit->text();
    cheque.date = entryDate();
    cheque.postingDate = m_postingDate;
    // Rows read from the stored cheque carry their ledger row and are posted already.
    for (int row = distributionGrid->GetFixedRowCount(); row < distributionGrid->GetRowCount(); ++row) {
        const int tenant = int(distributionGrid->GetItemData(row, kTenant));
        if (distributionGrid->GetItemData(row, kProperty) <= 0 && tenant > 0)
            cheque.payments.push_back({tenant, amountIn(distributionGrid->GetItemText(row, kAmount))});
    }
    cheque.lines = glGrid->GetExpenseEntry();
    // The remainder is taken from the text on show, not computed again, so UpdateRemaining() must
    // have run after the last change to the total or to either grid.
    cheque.remainder = amountIn(remainingEdit->text());

    accounting::ChequeSave save(*m_db);
    switch (save.save(cheque)) {
    case accounting::ChequeSave::Result::Saved: break;
    case accounting::ChequeSave::Result::Missing:
        // What could not be loaded has been told; the page keeps everything.
        return false;
    case accounting::ChequeSave::Result::Failed:
        tell(QStringLiteral("The cheque could not be saved, and nothing of it was written. It is still on the "
                            "page: please try again."));
        return false;
    }
    // While this is set, LoadItem() neither clears the page nor tells of unreadable payments. Both
    // are done below, so the user gets one message, and one that says the cheque was saved.
    m_readingBack = true;
    const bool shown = openEntry(save.savedId());
    m_readingBack = false;
    if (!shown) {
        // Its rows are posted now: left on the page, a second save would post them again.
        PrepareNextEntry();
        tell(QStringLiteral("The cheque was saved, but it could not be read back to be shown. Open it to see it "
                            "as stored."));
        return false;
    }
    m_dateCtrl->setFocus();
    return true;
}

// Shows a stored cheque. The cheque and its payments are both read before this method fills the
// first control, so a failed read never leaves half of one cheque mixed with another.
bool CDistributeCheque::LoadItem(int id)
{
    CAccountingParentDlg::LoadItem(id);
    StoredCheque stored;
    stored.SetDB(m_db);
    stored.PutID(id);
    // An ID below 1 is refused before any query is made, and the row read must carry the ID asked
    // for.
    if (id < 1 || !stored.read() || stored.ID != id)
        return false;
    std::vector<tenanthistory_sales> payments;
    if (!stored.GetTenanthistory(payments)) {
        // Shown without its tenants' payments, the cheque would lose them at its next save.
        // The save clears the page and tells of its own read back.
        if (!m_readingBack) {
            PrepareNextEntry();
            tell(QStringLiteral("The cheque's tenant payments could not be read, so the cheque is not shown. "
                                "Open it again to see it as stored."));
        }
        return false;
    }
    m_itemId = id;
    // The property has to be selected before FillUnitList(), and the list filled before the unit
    // can be selected in it.
    m_propertyCombo->SetCurSelData(stored.unit.building.ID, 0);
    FillUnitList();
    m_unitCombo->SetCurSelData(stored.unit.ID, 0);
    m_entryNumberEdit->setText(stored.itemnumber);
    m_postingDate = stored.period;
    m_periodEdit->setText(stored.period.Format(QStringLiteral("%m/%Y")));
    setEntryDate(stored.date);
    memoEdit->setText(stored.memo);
    customerCombo->SetCurSelData(stored.customerid, 0);
    bankCombo->SetCurSelData(stored.archartid, 0);

    distributionGrid->DeleteNonFixedRows();
    double paid = 0.0;
    for (tenanthistory_sales& payment : payments) {
        // The row key marks the payment as posted already, and tenant 0 keeps it out of the next
        // save's new payments.
        appendRow(payment.unit.building.GetName(), payment.unit.GetName(), payment.unit.tenantName,
                  ht::moneyText(payment.amount), payment.tenanthistory_id, 0);
        paid += payment.amount;
    }
    distributionGrid->AutoSizeColumns();
    distributionGrid->Refresh();
    // The lines as entered: the bank counterparts and the remainder stay off the grid.
    int ownLines = 0;
    glGrid->SetData(id, kChequeLines, &ownLines);
    // The total is worked back from its parts, the reverse of UpdateRemaining(): payments of
    // 300.00 and lines of -100.00 give 400.00. Both grids must be filled by now.
    totalEdit->setText(ht::moneyText(paid - glGrid->GetTotalSum()));
    // With the period field on show, the stored period counts as the user's own choice.
    m_periodUserSet = !m_periodEdit->isHidden();
    UpdateRemaining();
    return true;
}

// Also used when a cheque cannot be shown, to take its rows off the page. The remaining amount is
// worked out last, once the total and both grids are empty.
void CDistributeCheque::PrepareNextEntry()
{
    CAccountingParentDlg::PrepareNextEntry();
    glGrid->Reset();
    totalEdit->clear();
    addAmountEdit->clear();
    distributionGrid->DeleteNonFixedRows();
    distributionGrid->Refresh();
    UpdateRemaining();
}

// The saver does the removal and reports its outcome; deletedOrGone() turns that into the page's
// answer, with the text given here for a failure.
bool CDistributeCheque::DeleteItem()
{
    accounting::ChequeSave save(*m_db);
    return deletedOrGone(save.remove(m_itemId),
                         QStringLiteral("The cheque could not be deleted; it is still stored as it was."));
}

// The report finds the cheque by its stored ID, so nothing is printed unless savedForPrint()
// agrees first.
void CDistributeCheque::OnPrintEntry()
{
    if (!savedForPrint())
        return;
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    print.callIfBound(m_db, this, QStringLiteral("Report Name=Cheque Distribution;ID=%1").arg(m_itemId));
}
