/*
 * Runs the tenant file's main page: the occupants on one panel, the charges, lease and totals on
 * the other. MakeFromRow passes the session, ids and row on to the sub-tabs and the occupants
 * list. GetWriteData joins the columns of the base page and both tabs, and AfterSave writes the
 * rows that depend on the saved tenancy. Totals come back by signal: the charges tab recalculates,
 * emits totalsChanged, and showTotals fills the labels. Transactions entered during a move-in wait
 * in m_queued until AfterSave posts them under the saved tenant's id.
 */
#include "modules/Mirolda/tenant_file/info_page.h"

#include "controls/documents/tenancy_merge_fields.h"
#include "controls/form_hyperlink.h"
#include "controls/ledger/tenant_history.h"
#include "controls/people/tenant_people.h"
#include "controls/transaction_button.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "core/util/phone.h"
#include "modules/Mirolda/tenant_file/commercial_page.h"
#include "modules/Mirolda/tenant_file/lease_tab.h"
#include "modules/Mirolda/tenant_file/posted_receipt.h"
#include "modules/Mirolda/tenant_file/residential_page.h"
#include "platform/prompt_service.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

constexpr int kInfoOtherInformationPage = 2;
constexpr int kInfoParkingPage = 3;
constexpr int kInfoLmrReceived = 11;
constexpr int kInfoLmrApplied = 10;

// A link to another page of the sheet that asks the page first.
class InfoPageLink : public CFormHyperlink {
public:
    InfoPageLink(const QString& text, std::function<bool()> mayGo, QWidget* parent)
        : CFormHyperlink(parent), m_mayGo(std::move(mayGo))
    {
        setText(text);
    }

protected:
    void OnClicked() override
    {
        // The callback decides first; on false the base click handler is not run and the sheet
        // stays on this page.
        if (m_mayGo())
            CFormHyperlink::OnClicked();
    }

private:
    std::function<bool()> m_mayGo;
};

QLabel* infoLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The balance and the move-out date stand out in bold; the totals keep the page's font.
QLabel* infoValueLabel(const char* name, const QString& text, QWidget* parent)
{
    QLabel* label = infoLabel(name, text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The two panels the page paints behind its blocks.
QFrame* infoPanel(const char* name, const char* colour, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    // The selector carries the frame's object name because QLabel is itself a QFrame: a plain
    // QFrame rule would give the labels inside the panel the same background and rounded corners.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 6px; }")
                             .arg(QString::fromLatin1(name), QString::fromLatin1(colour)));
    return frame;
}

QString infoMoney(double value) { return QStringLiteral("$") + ht::moneyText(value); }

// The sheet makes its information page by the unit's type; its mode is set before the page is first shown.
CTenantPage* makeTenantInformationPage(bool commercial)
{
    if (commercial)
        return new CCommercialInfo1(1);
    return new CResidentialInfo1(1);
}

// The comma expression calls the registration and then yields true, so initialising this constant
// is what makes the page maker known before any tenant file is opened.
const bool kInfoPageMakerRegistered = (mirolda::setInformationPageMaker(&makeTenantInformationPage), true);

// A sub-tab writes its rows for the saved tenancy inside the save's
// transaction; a failed save gives it back the tenancy it had.
template <class Tab>
bool tabAfterSave(DBPERM& session, Tab* tab, int savedTenant)
{
    ht::TransactionScope scope(session);
    // The rollback handler may run after the tab has been destroyed, so it holds a QPointer and
    // does nothing once that is null. The old id is copied when the handler is registered, which
    // must therefore happen before the assignment below. For a tab at -5 saved as tenant 42, a
    // rollback puts -5 back.
    QPointer<Tab> kept(tab);
    scope.onRollback([kept, before = tab->tenant] {
        if (kept)
            kept->tenant = before;
    });
    tab->tenant = savedTenant;
    // A failed AfterSave skips the commit, so the scope ends uncommitted and the caller gets
    // false.
    return tab->AfterSave() && scope.commit();
}

}  // namespace

QString CTenantInfo1::modeName(int mode)
{
    // Mode 1 has no case of its own and takes the default title.
    switch (mode) {
    case 0: return QStringLiteral("Move In Tenant");
    case 2: return QStringLiteral("Previous Tenant Information");
    case 3: return QStringLiteral("Edit Future Tenant");
    default: return QStringLiteral("Tenant Information");
    }
}

CTenantInfo1::CTenantInfo1(int mode, CRentTab* rentTab, CLeaseTab* leaseTab, QWidget* parent)
    : CTenantPage(mode, QString(), parent), m_rentTab(rentTab), m_leaseTab(leaseTab)
{
    m_sMessage = QStringLiteral("You must have exactly one primary tenant.");

    auto* layout = new QVBoxLayout(this);
    // The wizard's header: its title in bold over the subtitle the mode gives.
    addHeaderTitle(layout, QStringLiteral("Main Tenant Information"));
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("headerSubtitle"));
    m_header->setWordWrap(true);
    layout->addWidget(m_header);
    applyModeTexts();

    auto* links = new QHBoxLayout;
    links->addWidget(new QLabel(QStringLiteral("Main Information"), this));
    m_otherLink = new InfoPageLink(
        QStringLiteral("Other Information"), [this] { return mayLeave(); }, this);
    m_otherLink->setObjectName(QStringLiteral("otherInformationLink"));
    m_parkingLink = new InfoPageLink(
        QStringLiteral("Parking"), [this] { return mayLeave(); }, this);
    m_parkingLink->setObjectName(QStringLiteral("parkingLink"));
    parkingCaption = m_parkingLink;
    links->addWidget(m_otherLink);
    links->addWidget(m_parkingLink);
    links->addStretch();
    layout->addLayout(links);

    auto* boxes = new QHBoxLayout;
    auto* propertyCaption = new QLabel(QStringLiteral("&Jump to Property"), this);
    propertyCaption->setBuddy(propertyBox);
    auto* unitCaption = new QLabel(QStringLiteral("&Unit"), this);
    unitCaption->setBuddy(unitBox);
    boxes->addWidget(propertyCaption);
    boxes->addWidget(propertyBox, 1);
    boxes->addWidget(unitCaption);
    boxes->addWidget(unitBox, 1);
    layout->addLayout(boxes);

    // The occupants, on the first panel.
    QFrame* people = infoPanel("occupantsPanel", "rgb(255,255,210)", this);
    auto* peopleLayout = new QVBoxLayout(people);
    peopleLayout->addWidget(
        new QLabel(QStringLiteral("Double click a tenant to edit. Right click inside the box for more options."),
                   people));
    m_occupants = new CTenantPeople(people);
    m_occupants->setObjectName(QStringLiteral("occupants"));
    peopleLayout->addWidget(m_occupants, 1);
    m_extra = new QVBoxLayout;
    peopleLayout->addLayout(m_extra);
    layout->addWidget(people, 1);

    // The charges, lease and totals, on the second panel.
    QFrame* current = infoPanel("currentPanel", "rgb(210,231,255)", this);
    auto* currentLayout = new QHBoxLayout(current);
    m_subTabs = new QTabWidget(current);
    m_subTabs->setObjectName(QStringLiteral("subTabs"));
    // The tabs are created by the derived page before this widget exists. From here on the tab
    // widget is their parent and deletes them.
    m_rentTab->setParent(m_subTabs);
    m_leaseTab->setParent(m_subTabs);
    m_subTabs->addTab(m_rentTab, QStringLiteral("Charges"));
    m_subTabs->addTab(m_leaseTab, QStringLiteral("Lease Info"));
    currentLayout->addWidget(m_subTabs, 1);

    auto* info = new QGridLayout;
    auto* caption = new QLabel(QStringLiteral("Current Info"), current);
    info->addWidget(caption, 0, 0, 1, 2);
    m_balanceLabel = infoValueLabel("balance", m_balance, current);
    // The amounts are placeholders until the first totalsChanged signal reaches showTotals.
    m_totalMonthly = infoLabel("totalMonthly", QStringLiteral("$1500.00"), current);
    m_monthlyWithOther = infoLabel("monthlyWithOther", QStringLiteral("$1500.00"), current);
    info->addWidget(new QLabel(QStringLiteral("Balance"), current), 1, 0);
    info->addWidget(m_balanceLabel, 1, 1);
    info->addWidget(new QLabel(QStringLiteral("Total Monthly"), current), 2, 0);
    info->addWidget(m_totalMonthly, 2, 1);
    info->addWidget(new QLabel(QStringLiteral("Monthly w/Other"), current), 3, 0);
    info->addWidget(m_monthlyWithOther, 3, 1);
    m_moveOutLabel = infoValueLabel("moveOutLabel", QStringLiteral("Moving out on 01-Jan"), current);
    m_moveOutLabel->hide();
    info->addWidget(m_moveOutLabel, 4, 0, 1, 2);
    m_transactionButton = new CTransactionButton(nullptr, current);
    m_transactionButton->setObjectName(QStringLiteral("addTransaction"));
    m_transactionButton->setText(QStringLiteral("Add &Transaction"));
    info->addWidget(m_transactionButton, 5, 0, 1, 2);
    info->setRowStretch(6, 1);
    currentLayout->addLayout(info);
    layout->addWidget(current);

    connect(m_rentTab, &CRentTab::totalsChanged, this, &CTenantInfo1::showTotals);
    connect(m_transactionButton, &FooButton::clickPassedOn, this, &CTenantInfo1::addTransaction);
}

// Called from the constructor and again from OnInitDialog, because the mode can be set in between
// and both the window title and the header text depend on it.
void CTenantInfo1::applyModeTexts()
{
    setWindowTitle(modeName(m_nMode) + QStringLiteral(" - Main Tenant Information"));
    m_header->setText(m_nMode == 2
                          ? QStringLiteral("To view an occupant's information, double click on that occupant.\n")
                          : QStringLiteral("To add a new occupant, right click the occupants list and go to \"Add New "
                                           "Person\". To remove an existing occupant, right click that occupant and "
                                           "go to delete. You can edit an occupant by double clicking the tenant with "
                                           "the left mouse button.\n"));
}

// Persons no longer present stay in the list but do not count. With charges of 200 for a present
// person and 150 for an absent one, the sum is 200.
double CTenantInfo1::occupantChargeSum() const
{
    double sum = 0.0;
    for (const PEOPLEINFO& person : m_occupants->persons())
        if (person.present)
            sum += person.Charge;
    return sum;
}

ht::SqlFragment CTenantInfo1::GetWriteData()
{
    // Each part's columns come with their leading comma.
    return ht::joined({CTenantPage::GetWriteData(), m_rentTab->GetWriteData(), m_leaseTab->GetWriteData()}, "");
}

// An empty result means the page is valid; a message ends with a line break. An empty list has its
// own message, otherwise exactly one present person must be of type "Primary". Two present
// primaries count 2 and fail, and a primary who is not present counts 0 and fails as well.
QString CTenantInfo1::Validate()
{
    const std::vector<PEOPLEINFO> persons = m_occupants->persons();
    QString result;
    if (persons.empty()) {
        result = QStringLiteral("You must enter one primary tenant.");
    } else {
        int primaries = 0;
        for (const PEOPLEINFO& person : persons)
            if (person.present && person.Type == QLatin1String("Primary"))
                ++primaries;
        if (primaries != 1)
            result = m_sMessage;
    }
    if (!result.isEmpty())
        result += QLatin1Char('\n');
    return result;
}

bool CTenantInfo1::mayLeave()
{
    const QString problem = Validate();
    if (problem.isEmpty())
        return true;
    ht::PromptService::show(problem, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
    return false;
}

bool CTenantInfo1::OnWizardFinish() { return mayLeave() && CTenantPage::OnWizardFinish(); }

bool CTenantInfo1::MakeFromRow(CRow row)
{
    // Postings queued for the unit the page showed before do not follow it to
    // another tenancy (the sheet asked first); a move-in loaded again keeps them.
    if (m_nMode != 0 || std::abs(m_nUnit) != m_queuedFor)
        m_queued.clear();
    // The tab's session and ids are set before its MakeFromRow, since the load uses them to read
    // the tenant's charge list. Set afterwards, the list would belong to the tenancy shown before.
    m_rentTab->session = m_pDB;
    m_rentTab->sheet = sheet;
    m_rentTab->unit = m_nUnit;
    m_rentTab->building = m_nBuilding;
    m_rentTab->mode = m_nMode;
    m_rentTab->tenant = m_nTenant;
    m_rentTab->MakeFromRow(row);
    m_leaseTab->session = m_pDB;
    m_leaseTab->MakeFromRow(row);
    m_leaseTab->tenant = m_nTenant;
    m_leaseTab->unit = m_nUnit;

    if (!row.IsEmpty()) {
        setBalanceText(QStringLiteral("$") + row("Balance").str());
        m_occupants->SetData(m_nTenant, m_pDB, GetPeopleFlags());
    } else {
        setBalanceText(QStringLiteral("$0.00"));
        // Without a tenant row there are no stored occupants to show, so -1 is passed in place of
        // a tenant id.
        m_occupants->SetData(-1, m_pDB, GetPeopleFlags());
    }
    // The column is consulted for previous and future tenants (modes 2 and 3); in the other modes
    // the tenant counts as being in the same unit. A 0 in mode 2, for example, clears the flag and
    // brings up the notice.
    m_sameUnit = (m_nMode == 2 || m_nMode == 3) ? row("sameUnit").intVal() != 0 : true;
    if (!m_sameUnit)
        ht::PromptService::show(QStringLiteral("Please note that this tenant has been moved to a different unit; as "
                                               "such, no data changed will be saved."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
    return true;
}

// Writes what hangs on the tenant row, so m_nTenant must already be the saved tenancy. The
// occupants go first, then the charges tab, the lease tab and the queued postings, which carry the
// primary occupant's id. The first step that fails ends the method with false, and the later ones
// are not tried.
bool CTenantInfo1::AfterSave()
{
    m_occupants->SetTenantID(m_nTenant);
    if (!m_occupants->WriteData())
        return false;
    if (!tabAfterSave(*m_pDB, m_rentTab, m_nTenant))
        return false;
    PEOPLEINFO primary;
    m_occupants->GetPrimary(primary);
    m_leaseTab->unit = m_nUnit;
    if (!tabAfterSave(*m_pDB, m_leaseTab, m_nTenant))
        return false;
    return postQueued(primary.ID);
}

// Posts the transactions entered before the tenancy was saved, in the order they were entered. An
// empty queue is a success and does not need the transactions module. The queue itself is left
// alone here and is shortened after the commit, so a failed save can be tried again with the same
// entries.
bool CTenantInfo1::postQueued(int primaryPerson)
{
    if (m_queued.empty())
        return true;
    const ht::BoundExport execute(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kExecuteTransaction,
                                  ht::MissingExport::Quiet);
    if (!execute) {
        // The loader tells the user once the save is over, never inside its transaction.
        QMetaObject::invokeMethod(
            this,
            [] {
                ht::BoundExport(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kExecuteTransaction);
            },
            Qt::QueuedConnection);
        return false;
    }
    // The commit handler removes this many entries from the front, not the whole queue. With two
    // posted and a third added before the commit, the third stays queued.
    const size_t posted = m_queued.size();
    std::vector<ht::shell::ReceiptInfo> receipts;
    for (const TRANSACTION& queued : m_queued) {
        // The tenant, occupant and action are changed on a copy, because the queued entry must
        // survive unchanged if the save rolls back.
        TRANSACTION copy = queued;
        copy.TenantID = m_nTenant;
        copy.OccupantID = primaryPerson;
        // Takes off the mark that addTransaction set to hold the posting back; ACTION_ADD and
        // other bits stay, so the copy is now really posted.
        copy.action &= ~ht::transactions::ACTION_NONE;
        copy.items.clear();
        copy.flag1 = 1;
        // Read inside the loop and before the posting, as the receipt is given the balance that
        // stood before this transaction. One read ahead of the loop would not reflect the earlier
        // postings of the same queue.
        CResultSet before = m_pDB->MakeResultSet(ht::sql("SELECT Balance FROM tenantinfo WHERE ID = ?", m_nTenant));
        const CRow balance = before.GetNextRow();
        // A refused posting fails the save: the file would be kept without it.
        if (!balance || execute(m_pDB, this, &copy) != 1)
            return false;
        if (std::optional<ht::shell::ReceiptInfo> receipt = mirolda::postedReceipt(*m_pDB, copy.ID,
                                                                                   balance(0).doubleVal()))
            receipts.push_back(*receipt);
    }
    QPointer<CTenantInfo1> page(this);
    // A payment's receipt follows its committed posting, once the save is over.
    ht::TransactionScope::whenCommitted(*m_pDB, [page, posted, receipts] {
        if (page)
            page->m_queued.erase(page->m_queued.begin(), page->m_queued.begin() + qsizetype(posted));
        for (const ht::shell::ReceiptInfo& receipt : receipts)
            mirolda::printPostedReceipt(receipt);
    });
    return true;
}

bool CTenantInfo1::OnInitDialog()
{
    CTenantPage::OnInitDialog();
    applyModeTexts();
    m_rentTab->session = m_pDB;
    m_rentTab->sheet = sheet;
    m_rentTab->OnInitDialog();
    m_leaseTab->session = m_pDB;
    m_transactionButton->SetDB(m_pDB);
    m_occupants->Init(m_pDB, GetPeopleFlags());
    m_occupants->MakeList();
    m_occupants->holdWriteAfterEdit = true;
    m_occupants->holdWriteAfterRemoval = true;
    m_occupants->AddExisting(m_pendingPerson);
    // In mode 2, previous tenants, the parking link is given no target page.
    if (m_nMode != 2)
        m_parkingLink->SetURL(kInfoParkingPage);
    m_otherLink->SetURL(kInfoOtherInformationPage);
    enableForMode();
    return true;
}

void CTenantInfo1::OnSetActive()
{
    enableForMode();
    // The boxes may still stand on another property, or the unit list may be out of date. The
    // property is selected first and the base handler refills the units, since the unit selection
    // further down needs the right list.
    if (m_pDB && (propertyBox->GetData() != m_nBuilding || unitListOutdated())) {
        propertyBox->SetCurSelData(m_nBuilding, 0);
        CTenantPage::OnBuildingChanged();  // the unit box lists that property's units, as the mode lists them
    }
    // A different unit in the box means the page now shows another tenancy, so its future changes
    // are loaded. The check has to come before the box is moved, which makes both values equal.
    if (unitBox->GetData() != m_nUnit) {
        m_rentTab->LoadFutureChanges();
        unitBox->SetCurSelData(m_nUnit, 0);
    }
    m_rentTab->enableParking();
    m_rentTab->RecalcCharges();
    m_leaseTab->EnableLeaseDates();
    // Row 0 is the header, so a count of 1 means there are no charges and the list is hidden. One
    // charge makes the count 2 and shows it.
    m_rentTab->chargeList()->setHidden(m_rentTab->chargeList()->GetRowCount() == 1);
    // A missing date hides the label in mode 1 and a valid date shows it in every mode. In the
    // remaining cases the label keeps its present state.
    if (m_moveOut.GetStatus() == COleDateTime::null && m_nMode == 1) {
        m_moveOutLabel->hide();
    } else if (m_moveOut.GetStatus() == COleDateTime::valid) {
        m_moveOutLabel->setText(QStringLiteral("Moving out on ")
                                + m_moveOut.Format(GetShortDateFormat(QLatin1Char('/'))));
        m_moveOutLabel->show();
    }
    CTenantPage::OnSetActive();
}

ChargeTotals CTenantInfo1::collectTotals() const { return m_rentTab->Collect(); }

// The second total takes the adjustment off and adds the charge list. With rent 1000, parking 50,
// other 25, an adjustment of 75 and listed charges of 30, the labels get 1075 and 1075 - 75 + 30 =
// 1030.
void CTenantInfo1::showTotals(const ChargeTotals& totals)
{
    const double monthly = totals.rent + totals.parking + totals.other;
    m_totalMonthly->setText(infoMoney(monthly));
    m_monthlyWithOther->setText(infoMoney(monthly - totals.adjustment + totals.chargeSum()));
}

void CTenantInfo1::recomputeTotals() { m_rentTab->RecalcCharges(); }

ParkingChargeSync CTenantInfo1::parkingCharge() const
{
    const ChargeTotals totals = collectTotals();
    ParkingChargeSync sync;
    sync.followsSpots = m_rentTab->followsSpots();
    sync.parking = CNumber::parseDouble(m_rentTab->parkingText());
    const double base = totals.rent + totals.parking;
    sync.discountRatio = 1.0 - (base - totals.discount) / base;
    return sync;
}

// Takes over the tick and the parking amount; the ratio in the sync is not used. The recalculation
// comes last so that it reads the new values.
void CTenantInfo1::setParkingCharge(const ParkingChargeSync& sync)
{
    m_rentTab->setFollowsSpots(sync.followsSpots);
    m_rentTab->setParkingText(ht::moneyText(sync.parking));
    m_rentTab->RecalcCharges();
}

void CTenantInfo1::followLedger(CTenantHistory* ledger)
{
    connect(ledger, &CTenantHistory::balanceChanged, this, &CTenantInfo1::showBalance);
}

void CTenantInfo1::showBalance(double balance) { setBalanceText(infoMoney(balance)); }

// Keeps the text and the label in step. The stored text includes the dollar sign, which
// AddMergeFields cuts off again.
void CTenantInfo1::setBalanceText(const QString& text)
{
    m_balance = text;
    m_balanceLabel->setText(text);
}

// Opens the transaction editor on a prepared entry and reads the outcome back from the same
// object. During a move-in the entry is queued, a scheduled one sends the sheet back to its mode
// page, and otherwise the new balance is shown at once.
void CTenantInfo1::addTransaction()
{
    const ht::BoundExport view(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kViewTransaction);
    if (!view)
        return;
    PEOPLEINFO primary;
    m_occupants->GetPrimary(primary);
    TRANSACTION transaction;
    transaction.TenantID = m_nTenant;
    // The editor finds the property and the unit of a tenancy not yet saved by these.
    transaction.context_building_id() = m_nBuilding;
    transaction.context_record_id() = std::abs(m_nUnit);
    transaction.Code = m_transactionButton->GetCode();
    transaction.system_id = transaction.Code;
    transaction.OccupantID = primary.ID;
    // In mode 0 there is no saved tenancy to post to, so ACTION_NONE is added and the confirmed
    // entry goes into the queue.
    transaction.action = m_nMode == 0 ? (ht::transactions::ACTION_ADD | ht::transactions::ACTION_NONE)
                                      : ht::transactions::ACTION_ADD;
    transaction.flag1 = 1;
    const int confirmed = view(m_pDB, this, &transaction);
    if (confirmed == 0)
        return;
    // The action is tested after the editor returns and not taken from the mode, as the editor
    // works on this object and can change it, for example into a future transaction.
    if (transaction.action & ht::transactions::ACTION_NONE) {
        m_queued.push_back(transaction);
        // Remembers the unit the postings were entered for, without its sign. MakeFromRow and
        // mayDropQueuedPostings compare against it to tell a reload of the same unit from a change
        // to another.
        m_queuedFor = std::abs(m_nUnit);
    } else if (transaction.action & ht::transactions::ACTION_FUTURE) {
        if (sheet)
            sheet->toModePage();
        // A scheduled transaction has not changed the balance yet, so the label is left alone.
        return;
    }
    setBalanceText(infoMoney(transaction.balance));
    // These two codes also bear on the stored lmrcredit, which is read again and passed to the
    // sheet. A tenancy without a positive id has no row to read.
    if ((transaction.Code == kInfoLmrApplied || transaction.Code == kInfoLmrReceived) && m_nTenant > 0 && m_pDB
        && sheet) {
        CResultSet credit = m_pDB->MakeResultSet(ht::sql("SELECT lmrcredit FROM tenantinfo WHERE id = ?", m_nTenant),
                                                 this);
        for (CRow row = credit.GetNextRow(); row; row = credit.GetNextRow())
            sheet->newLmrAmount(row(0).str());
    }
}

void CTenantInfo1::resetRentTab() { m_rentTab->resetForNewTenant(); }

void CTenantInfo1::reloadFutureChanges()
{
    // Loaded before the recalculation, so that the totals are worked out from the new list of
    // changes.
    m_rentTab->LoadFutureChanges();
    m_rentTab->RecalcCharges();
}

// Returns whether another tenancy may be loaded. It agrees at once when nothing is queued or when
// the same unit is loaded again: with postings queued for unit 7, a 7 passes and an 8 brings up
// the question. It does not clear the queue itself; MakeFromRow does that during the load.
bool CTenantInfo1::mayDropQueuedPostings(int movingInto)
{
    if (m_queued.empty() || (movingInto > 0 && movingInto == m_queuedFor))
        return true;
    QStringList postings;
    for (const TRANSACTION& queued : m_queued) {
        // The name stays empty without a session, an unknown code or a blank name, and the line
        // then reads "Transaction" with the amount.
        QString name;
        if (m_pDB) {
            CResultSet code = m_pDB->MakeResultSet(ht::sql("SELECT Name FROM codes WHERE ID = ?", queued.Code), this);
            if (const CRow row = code.GetNextRow())
                name = row(0).str();
        }
        postings << (name.isEmpty() ? tr("Transaction") : name) + QStringLiteral(": ") + infoMoney(queued.Amount);
    }
    ht::PromptRequest question;
    question.text = tr("The transactions entered for the move-in into unit %1 are posted only when the tenant is "
                       "saved:\n\n%2\n\nIf another unit is loaded now, they will not be posted. Would you like to "
                       "load it anyway?")
                        .arg(m_sUnitName, postings.join(QLatin1Char('\n')));
    question.caption = tr("Transactions not posted");
    question.buttons = ht::PromptButtons::YesNo;
    question.icon = ht::PromptIcon::Warning;
    // No is the default answer, so confirming by habit keeps the postings.
    question.defaultAnswer = ht::IDNO;
    question.parent = this;
    return ht::PromptService::show(question) == ht::IDYES;
}

QString CTenantInfo1::primaryOccupantEmail() const
{
    PEOPLEINFO primary;
    // An empty string stands for both no primary occupant and one without an email address.
    return m_occupants->GetPrimary(primary) ? primary.Email : QString();
}

// Adds the page's values to the letter fields and their menus, taking the charges from the edits
// and the occupants from the list, so that unsaved changes appear too. The lease tab then
// continues with the same context.
void CTenantInfo1::AddMergeFields(CRow row, MergeMenuContext* context)
{
    if (!context || !context->values)
        return;
    ht::FieldMap& values = *context->values;
    QMenu* unitMenu = context->popups[QStringLiteral("unit")];
    QMenu* tenantMenu = context->popups[QStringLiteral("tenant")];
    // Each item takes the next id from the shared context, so ids do not repeat between the menus
    // here and the items the lease tab adds afterwards.
    auto add = [&](QMenu* popup, const QString& key, const QString& text, const QString& value) {
        AddMenuItem(values, popup, context->nextId++, key, text, value);
    };

    const ChargeTotals totals = collectTotals();
    const double current = totals.rent + totals.parking + totals.other;
    add(unitMenu, QStringLiteral("Maximum Rent"), QStringLiteral("&Maximum Rent"), ht::moneyText(totals.rent));
    // Read by position, so the query behind this row must keep the unit's name at index 11.
    add(unitMenu, QStringLiteral("Unit Name"), QStringLiteral("&Name"), row(11).str());
    add(unitMenu, QStringLiteral("Rent Charge"), QStringLiteral("&Rent Charge"), ht::moneyText(totals.rent));
    add(unitMenu, QStringLiteral("Parking Charge"), QStringLiteral("&Parking Charge"), ht::moneyText(totals.parking));
    add(unitMenu, QStringLiteral("Other Charge"), QStringLiteral("&Other Charge"), ht::moneyText(totals.other));
    add(unitMenu, QStringLiteral("Current Total Amount"), QStringLiteral("&Current Total Amount"),
        ht::moneyText(current));
    add(unitMenu, QStringLiteral("Current Discounted Amount"), QStringLiteral("C&urrent Discounted Amount"),
        // The share as the tenancy stores it, read as every other letter reads the stored one.
        ht::discountedAmountText(m_rentTab->discountShare(), current));
    add(unitMenu, QStringLiteral("Balance"), QStringLiteral("&Balance"),
        m_balance.startsWith(QLatin1Char('$')) ? m_balance.mid(1) : m_balance);
    if (unitMenu)
        unitMenu->addSeparator();

    PEOPLEINFO primary;
    m_occupants->GetPrimary(primary);
    add(tenantMenu, QStringLiteral("Last Name"), QStringLiteral("&Last Name"), primary.LastName);
    add(tenantMenu, QStringLiteral("First Name"), QStringLiteral("&First Name"), primary.FirstName);
    // With a tenant menu the submenu has a parent that deletes it. Without one it has no parent
    // and is deleted by hand once its items have been added.
    auto* phones = new QMenu(QStringLiteral("&Phone Number"), tenantMenu);
    add(phones, QStringLiteral("Home Number"), QStringLiteral("&Home Number"), toProperPhone(primary.PhoneNumber));
    add(phones, QStringLiteral("Home Number 2"), QStringLiteral("&Home Number 2"), toProperPhone(primary.HomePhone2));
    add(phones, QStringLiteral("Work Number"), QStringLiteral("&Work Number"), toProperPhone(primary.WorkPhone));
    add(phones, QStringLiteral("Mobile Number"), QStringLiteral("&Mobile Number"), toProperPhone(primary.MobilePhone));
    add(phones, QStringLiteral("Fax Number"), QStringLiteral("&Fax Number"), toProperPhone(primary.FaxPhone));
    if (tenantMenu)
        tenantMenu->addMenu(phones);
    else
        delete phones;
    add(tenantMenu, QStringLiteral("SIN"), QStringLiteral("&SIN"), primary.SIN);
    add(tenantMenu, QStringLiteral("License"), QStringLiteral("&Driver License"), primary.DriverLicense);
    add(tenantMenu, QStringLiteral("Username"), QStringLiteral("&Username"), row("username").str());
    add(tenantMenu, QStringLiteral("Tenant Password"), QStringLiteral("&Password"), row("default_password").str());

    QStringList leaseholders;
    QStringList others;
    // An onLease value of 1 puts a present person among the leaseholders, and any other value puts
    // them among the others. Both lists are used twice, joined by line breaks and by commas.
    for (const PEOPLEINFO& person : m_occupants->persons())
        if (person.present)
            (person.onLease == 1 ? leaseholders : others) << person.FirstName + QLatin1Char(' ') + person.LastName;
    add(unitMenu, QStringLiteral("Leaseholders"), QStringLiteral("&Leaseholders"),
        leaseholders.join(QLatin1Char('\n')));
    add(unitMenu, QStringLiteral("Nonlease occupants"), QStringLiteral("Non-lease &Occupants"),
        others.join(QLatin1Char('\n')));
    add(unitMenu, QStringLiteral("Leaseholders comma"), QStringLiteral("Leaseholders on one line"),
        leaseholders.join(QStringLiteral(", ")));
    add(unitMenu, QStringLiteral("Nonlease occupants comma"), QStringLiteral("Non-lease Occupants on one line"),
        others.join(QStringLiteral(", ")));
    m_leaseTab->AddMenuItems(row, context);
}
