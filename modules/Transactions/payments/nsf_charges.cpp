/*
 * Reverses tenants' payments as NSF and charges the fee for it, one database transaction per
 * tenant. A property choice fills the upper grid with tenants; selecting one loads its ledger
 * below, and ticks there become the row's chosen payments, its NSF amount and its charge. Applying
 * walks the checked rows, turns each into a posting, and hands it to applyNsfPosting, which writes
 * all reversals and the fee or nothing. The chosen payments are kept per grid row, so they survive
 * moving between tenants but not a reload of the grid. The dialog works on a session it is handed
 * by an update hint, and its grid and ledger stay empty until then.
 */
#include "modules/Transactions/payments/nsf_charges.h"

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/ledger/tenant_history.h"
#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/property/unit_order.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "modules/Transactions/posting/posting.h"
#include "platform/host_frame.h"
#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The codes of the reversal of a plain payment and of the fee.
constexpr int kNsfChequeCode = 7;
// Group members with codes 1 and 4 are also reversed under code 7; other members keep their own
// code, so this pair does not cover every code a run can post.
constexpr int kNsfFeeCode = 5;

// A new charge of the tenant's ledger, as the run posts its reversals and fees.
TRANSACTION nsfCharge(int tenant, int occupant, int code, double amount, const COleDateTime& date,
                      const QString& notes)
{
    // The ID is left unset here: the engine fills it in when a row is written, and PostNSFReversal
    // tests it afterwards.
    TRANSACTION t;
    t.TenantID = tenant;
    t.OccupantID = occupant;
    t.Code = code;
    t.system_id = code;
    t.Type = QStringLiteral("Charge");
    t.Notes = notes;
    t.date = date;
    t.Amount = amount;
    t.invoice_owner = 1;
    t.action = ht::transactions::ACTION_ADD;
    return t;
}

// Posts one reversal through the engine, inside the caller's transaction: the
// bank-side line on the account of the deposit that held the payment. The row
// written names the payment it reverses, so that none is reversed twice.
bool PostNSFReversal(ht::TransactionScope& scope, DBPERM& session, const TRANSACTION& payment, int code,
                     const COleDateTime& date)
{
    TRANSACTION t = nsfCharge(payment.TenantID, payment.OccupantID, code, payment.Amount, date,
                              QStringLiteral("NSF Cheque"));
    // Zero means no deposit account was found, either because the payment has no deposit or
    // because the deposit names none; the default account then takes its place.
    int bank = 0;
    CResultSet deposit = session.MakeResultSet(
        ht::sql("SELECT d.depositid from deposits d,tenanthistory t where d.id=t.depositid and t.id = ?", payment.ID));
    for (CRow row = deposit.GetNextRow(); row; row = deposit.GetNextRow())
        bank = row(0).intVal();
    if (bank == 0)
        bank = GetDefaultAccount(code, 0, payment.TenantID, 2, true, &session);
    // The two lines cancel out. Reversing a payment of 500.00 puts -500.00 on the bank account and
    // 500.00 on the default account of the other side. A change to one amount needs the opposite
    // change in the other, or the entry no longer balances.
    EXPENSEENTRY bankSide;
    bankSide.amount = -payment.Amount;
    bankSide.chartid = bank;
    bankSide.quantity = 1;
    bankSide.unitprice = 1;
    EXPENSEENTRY other = bankSide;
    other.amount = payment.Amount;
    other.chartid = GetDefaultAccount(code, 0, payment.TenantID, 2, false, &session);
    t.items = {bankSide, other};
    // Any result but 1 counts as failure. The caller then fails the scope, which also takes back
    // the reversals posted before this one.
    if (DispatchTransaction(&session, nullptr, &t, TRANSACTION()) != 1)
        return false;
    // A reversal dated ahead is only scheduled: no row stands yet to name the payment.
    return t.ID <= 0 || scope.run(ht::sql("UPDATE tenanthistory SET nsf_of = ? WHERE ID = ?", payment.ID, t.ID));
}

// Whether a stored row already reverses ledger row `payment`. Read with the
// payment's row held, so that a client reversing it meanwhile has committed.
bool alreadyReversed(ht::TransactionScope& scope, int payment)
{
    // The row is read for its lock, not its content, and the lock must come before the search
    // below. In the other order, two clients could both find no reversal and both post one.
    CResultSet held = scope.select(ht::sql("SELECT ID FROM tenanthistory WHERE ID = ? FOR UPDATE", payment));
    (void)held.GetNextRow();
    CResultSet reversal = scope.select(ht::sql("SELECT ID FROM tenanthistory WHERE nsf_of = ? FOR UPDATE", payment));
    return bool(reversal.GetNextRow());
}

}  // namespace

namespace transactions {

NsfOutcome applyNsfPosting(DBPERM& session, const NsfPosting& posting)
{
    // Declared outside the lambda because the reason for a failure has to outlive the transaction
    // that was rolled back.
    bool reversedBefore = false;
    // Run whole again when its commit lost to another client's (the tenant's balance).
    const bool applied = ht::retryingConflicts(session, [&](ht::TransactionScope& scope) {
        // The lambda may run several times, and a retry must not report the finding of an earlier
        // attempt.
        reversedBefore = false;
        // Each ledger row to reverse with its code: a grouped payment member by member.
        std::vector<std::pair<TRANSACTION, int>> reversals;
        // The whole list is gathered before the first posting, so the members of a group are read
        // as they stood before this run wrote anything.
        for (const TRANSACTION& payment : posting.payments) {
            if (!scope.ok())
                break;
            if (payment.group_id <= 0) {
                // A plain payment goes in with the amount the ledger handed over, with no change
                // of sign.
                reversals.emplace_back(payment, kNsfChequeCode);
                continue;
            }
            // The sign is turned so that the reversal undoes the member. A member of code 1 stored
            // as -300 comes out as 300 under code 7. Any other member keeps its code and is
            // multiplied by plusminus and -1: 20 with plusminus 1 becomes -20, and with plusminus
            // -1 it stays 20.
            CResultSet members = scope.select(
                ht::sql("SELECT IF(th.code IN(1,4),th.amount*-1,th.amount*plusminus*-1) as amount, th.id, "
                        "IF(th.code IN(1,4),7,th.code) as code FROM tenanthistory_group tg,tenanthistory th,codes "
                        "c where tenanthistory_id=th.id and tg.id=? and c.id=th.code",
                        payment.group_id));
            for (CRow row = members.GetNextRow(); row; row = members.GetNextRow()) {
                // The copy keeps the tenant and occupant of the ticked payment; the ID and amount
                // must be the member's own, since the lock, the deposit lookup and nsf_of all work
                // on the single ledger row.
                TRANSACTION member = payment;
                member.ID = row(1).intVal();
                member.Amount = row(0).doubleVal();
                reversals.emplace_back(member, row(2).intVal());
            }
        }
        // One refused or failed row ends the run for this tenant: scope.fail() makes the next pass
        // break and the fee below is skipped.
        for (const auto& [payment, code] : reversals) {
            if (!scope.ok())
                break;
            if (alreadyReversed(scope, payment.ID)) {
                reversedBefore = true;
                scope.fail();
            } else if (!PostNSFReversal(scope, session, payment, code, posting.date))
                scope.fail();
        }
        if (scope.ok()) {
            // The fee goes last and in the same transaction, so a fee that cannot be posted undoes
            // the reversals too. It is one charge for the whole posting, however many payments are
            // reversed.
            TRANSACTION fee = nsfCharge(posting.tenant, posting.occupant, kNsfFeeCode, posting.fee, posting.date,
                                        QStringLiteral("NSF Charge"));
            if (DispatchTransaction(&session, nullptr, &fee, TRANSACTION()) != 1)
                scope.fail();
        }
        return scope.ok();
    });
    // The flag is looked at only when nothing was applied, which lets the caller tell stale
    // choices from a plain failure.
    return applied ? NsfOutcome::Applied : reversedBefore ? NsfOutcome::AlreadyReversed : NsfOutcome::Failed;
}

}  // namespace transactions

CNSFAptGrid::CNSFAptGrid(QWidget* parent) : CGridCtrl(parent) { setObjectName(QStringLiteral("CNSFAptGrid")); }

void CNSFAptGrid::PreSubclassWindow()
{
    // Row 0 is the heading row and has its own empty entry in m_payments, so that the list index
    // and the grid row agree. The rows are filled by column constants, so a heading moved here
    // without its constant would stand over the wrong data.
    SetListMode(true);
    SetFixedRowCount(1);
    SetCompareFunction(CGridCtrl::pfnCellNumericCompare);
    for (const QString& heading : {tr("Apartment"), tr("Last Name"), tr("Old Balance"), tr("NSF Charge"),
                                   tr("NSF Amount"), tr("Trans. Date"), tr("New Balance")})
        InsertColumn(heading);
    SetRowCount(1);
    m_payments.assign(1, {});
}

double CNSFAptGrid::number(int row, int column) const { return GetItemText(row, column).toDouble(); }

// Fills the grid with the primary person of each tenancy in the property. Without a session the
// rows stay as they are; otherwise ticks, typed amounts and chosen payments are dropped.
void CNSFAptGrid::LoadTenants(int property, DBPERM* session)
{
    if (!session)
        return;
    // A user without the right to the whole property list gets the query narrowed to the permitted
    // units.
    ht::SqlConditions permitted;
    if (session->listPerms[ht::kPropertiesList].all == 0)
        permitted.add(ht::permittedUnitsCondition(*session));
    // The two question marks side by side are separate places: the first takes the property, the
    // second the permission conditions as SQL. The last one takes the unit order. The arguments
    // must keep this order.
    CResultSet result = session->MakeResultSet(
        ht::sql("SELECT TenantInfo.ID, Apts.Name, Balance, People.LastName, Buildings.NSFCharge, People.ID as "
                "PersonID FROM TenantInfo INNER JOIN People ON TenantInfo.ID = People.TenantID INNER JOIN "
                "Apts ON (Apts.ID = TenantInfo.AptID AND movedin=1 and moveout is null ) OR "
                "apts.tenantid=tenantinfo.id INNER JOIN Buildings ON Apts.BuildingID = Buildings.ID WHERE "
                "People.Type = 'Primary' AND Buildings.ID = ??"
                " ORDER BY ?",
                property, permitted.andEach(), ht::unitOrder(session)));
    SetRowCount(1);
    m_payments.assign(1, {});
    // The fee comes from the building and is the same on each row, so the last row read can set
    // it; a property with no listed tenants leaves it at 0.
    m_fee = 0.0;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    for (CRow tenant = result.GetNextRow(); tenant; tenant = result.GetNextRow()) {
        const int row = InsertRow(tenant(1).str());
        SetCellType(row, kUnit, CGridCellCheck::Class());
        // Two IDs ride along as item data: the unit cell carries the tenant's, the old balance
        // cell the person's. ApplyCharges reads the second back as the occupant of the posting, so
        // both must be set on every row.
        SetItemData(row, kUnit, tenant(0).intVal());
        SetItemData(row, kOldBalance, tenant(5).intVal());
        m_fee = tenant(4).doubleVal();
        SetItemText(row, kLastName, tenant(3).str());
        SetItemText(row, kOldBalance, ht::moneyText(tenant(2).doubleVal()));
        SetItemText(row, kCharge, ht::moneyText(m_fee));
        // This exact text is what ApplyCharges compares with to decide that no amount was entered;
        // another way of writing zero would count as an amount.
        SetItemText(row, kAmount, QStringLiteral("0.00"));
        for (int column : {kLastName, kOldBalance, kNewBalance})
            SetItemState(row, column, GetItemState(row, column) | gridkit::GVIS_READONLY);
        for (int column : {kCharge, kAmount}) {
            SetCellType(row, column, CGridCellParsedEdit::Class());
            CGridCellParsedEdit::Init(this, row, column, CParsedEdit::Amount);
        }
        SetCellType(row, kDate, CGridCellDateTime::Class());
        SetTime(row, kDate, now);
        // A new row already counts one fee: a balance of 850.00 and a fee of 25.00 show 875.00.
        SetItemText(row, kNewBalance, ht::moneyText(tenant(2).doubleVal() + m_fee));
        SetRowHeight(row, GetDefaultRowHeight() + 2);
        Payments(row).clear();
    }
    AutoSizeColumns();
    SetColumnWidth(kDate, 80);
    Refresh();
}

// Works from the cell texts, so callers must set the balance, amount and charge first. With
// 850.00, 500.00 and 25.00 it shows 1375.00. The heading row and rows outside the grid are
// ignored.
void CNSFAptGrid::UpdateNewBalance(int row)
{
    if (row < GetFixedRowCount() || row >= GetRowCount())
        return;
    SetItemText(row, kNewBalance, ht::moneyText(number(row, kOldBalance) + number(row, kAmount) + number(row, kCharge)));
    RedrawCell(row, kNewBalance);
}

void CNSFAptGrid::OnEndEditCell(int row, int column, const QString& text)
{
    // The base class handles the edit first, because the sum below is read back from the cells.
    CGridCtrl::OnEndEditCell(row, column, text);
    if (column == kCharge || column == kAmount)
        UpdateNewBalance(row);
}

// Puts a row back to rest after its posting or after its choices proved stale. The charge becomes
// 0.00, not the building's fee, so the new balance equals the stored one. If the tenant is not
// found, the old balance stays. The session must not be null.
void CNSFAptGrid::resetRow(int row, DBPERM* session)
{
    // The balance as the ledger holds it now.
    CResultSet stored = session->MakeResultSet(ht::sql("SELECT Balance FROM tenantinfo WHERE ID = ?", Tenant(row)));
    if (const CRow balance = stored.GetNextRow())
        SetItemText(row, kOldBalance, ht::moneyText(balance(0).doubleVal()));
    SetItemText(row, kCharge, QStringLiteral("0.00"));
    SetItemText(row, kAmount, QStringLiteral("0.00"));
    Payments(row).clear();
    UpdateNewBalance(row);
    // Clearing the tick keeps a second Apply from charging the same tenant again.
    SetCheck(row, kUnit, false);
    RedrawRow(row);
}

// Posts each checked row on its own, so one tenant's failure does not stop or undo the others. The
// returned lines are messages for the user; an empty list means there is nothing to report,
// including when no row was checked.
QStringList CNSFAptGrid::ApplyCharges(DBPERM* session, const NSFApplySettings& settings)
{
    QStringList told;
    if (!session)
        return told;
    // The action is the index in the dialog's box: 0 prints, 1 opens a preview, 2 makes no notice.
    const bool notices = settings.action != 2;
    const QString mode = settings.action == 0 ? QStringLiteral("print") : QStringLiteral("open");
    // Without the forms module the charges go on alone; the binding tells it is missing.
    const ht::BoundExport<LegalFormFn> legalForm(QStringLiteral("Pelmira"), ht::pelmira::kLegalForm);
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        if (!GetCheck(row, kUnit))
            continue;
        transactions::NsfPosting posting;
        posting.tenant = Tenant(row);
        posting.occupant = int(GetItemData(row, kOldBalance));
        posting.fee = number(row, kCharge);
        posting.date = GetTime(row, kDate);
        // The amount cell works as a switch: at 0.00 the chosen payments are left out and the fee
        // is posted alone. Any other figure lets them through, each reversed for its own amount
        // and not for the figure in the cell.
        const bool typedAmount = GetItemText(row, kAmount) != QLatin1String("0.00");
        if (typedAmount)
            posting.payments = Payments(row);
        if (typedAmount && posting.payments.empty())
            told << tr("Unit %1: no payments were chosen in the ledger, so its NSF Amount of %2 reversed nothing.")
                        .arg(GetItemText(row, kUnit), GetItemText(row, kAmount));
        const transactions::NsfOutcome outcome = transactions::applyNsfPosting(*session, posting);
        // On a plain failure the row is not reset, so its tick, amounts and choices remain for
        // another try.
        if (outcome == transactions::NsfOutcome::Applied) {
            // The notice is made once the charges stand: never for ones rolled back.
            if (notices && legalForm)
                legalForm(-1, posting.tenant, session, window(), settings.flags, mode, settings.copies, 1);
            resetRow(row, session);
        } else if (outcome == transactions::NsfOutcome::AlreadyReversed) {
            told << tr("Unit %1: a chosen payment has already been reversed as NSF. Nothing was changed for this "
                       "tenant.")
                        .arg(GetItemText(row, kUnit));
            // Its choices went stale: the ledger no longer offers that payment.
            resetRow(row, session);
        } else
            told << tr("The NSF charges of unit %1 could not be applied. Nothing was changed for this tenant.")
                        .arg(GetItemText(row, kUnit));
    }
    return told;
}

// The view is created without a session or property; OnUpdate supplies both later.
const ViewClass CNSFDlg::kViewClass{"CNSFDlg",
                                    [](QWidget* parent) -> QWidget* { return new CNSFDlg(nullptr, 0, parent); }};

CNSFDlg::CNSFDlg(DBPERM* session, int property, QWidget* parent)
    : QWidget(parent), m_pDB(session), m_nCurrentProperty(property), propertyBox(new CDBCBox<BUILDING>(this)),
      grid(new CNSFAptGrid(this)), ledger(new CTenantHistory(this)), actionBox(new QComboBox(this)),
      logBox(new QCheckBox(tr("&Log form and information that Habitrack generates"), this)),
      copiesEdit(new CParsedEdit(this)), logTargetBox(new QComboBox(this)),
      applyButton(new QPushButton(tr("&Apply Charges"), this)), closeButton(new QPushButton(tr("&Close"), this))
{
    setObjectName(QStringLiteral("CNSFDlg"));
    setWindowTitle(tr("NSF Charges"));
    grid->Attach();
    ledger->Attach();
    // The order of the entries is part of the logic: OnApply passes the index on as the action,
    // and the index of the log target below goes into the flags.
    actionBox->addItems({tr("Print"), tr("Preview"), tr("None")});
    logTargetBox->addItems({tr("Tenant File"), tr("Pending Forms")});
    copiesEdit->SetType(CParsedEdit::TenChars | CParsedEdit::KeepText);
    copiesEdit->setText(QStringLiteral("1"));
    copiesEdit->setMaximumWidth(50);
    auto* help = new QLabel(
        tr("First, select a property. Then, select the checkbox next to the units on which you would like to "
           "perform NSF charges. Then, either select the transactions from the bottom which were NSF cheques, or "
           "manually type in the number to charge to the account under 'NSF Amount'. Keep this at zero if the "
           "transaction was not inputed.  The 'Date' column is the date on which the NSF transactions occur. If you "
           "do not want to print late payment notices, select the action from the drop box beside 'Notice Action'."),
        this);
    help->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(help);
    auto* controls = new QGridLayout;
    controls->addWidget(logBox, 0, 0);
    controls->setColumnStretch(0, 1);
    controls->addWidget(new QLabel(tr("Property"), this), 0, 1);
    controls->addWidget(propertyBox, 0, 2);
    controls->addWidget(new QLabel(tr("Notice Action:"), this), 1, 1);
    controls->addWidget(actionBox, 1, 2);
    controls->addWidget(new QLabel(tr("Number of Copies:"), this), 2, 1);
    controls->addWidget(copiesEdit, 2, 2);
    controls->addWidget(new QLabel(tr("Put log entry in:"), this), 3, 1);
    controls->addWidget(logTargetBox, 3, 2);
    controls->setColumnStretch(3, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(applyButton);
    buttons->addWidget(closeButton);
    buttons->addStretch();
    controls->addLayout(buttons, 0, 4, 4, 1);
    layout->addLayout(controls);
    layout->addWidget(grid, 1);
    layout->addWidget(ledger, 1);

    // Only a changed selection reloads the tenants; other notifications of the box would otherwise
    // throw away the user's ticks.
    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnPropertyChanged();
    });
    connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::GVN_SELCHANGED)
            OnTenantSelected(notify.row);
    });
    // Column 0 holds the ledger's check marks. The same notification can come from ticks set in
    // code, which is why OnTenantSelected raises m_busy.
    connect(ledger, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::GVN_CELLCHANGED && notify.column == 0)
            OnLedgerTick(notify.row);
    });
    // Qt emits activated for the user's choice but not for setCurrentIndex, so the reset in
    // OnUpdate does not run OnLogTarget.
    connect(logTargetBox, &QComboBox::activated, this, [this] { OnLogTarget(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { ht::closeViewWindow(this); });
}

void CNSFDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    // The property is just noted here; it is selected in the box when the session arrives.
    if (hint == OpenedHint && entry) {
        m_nCurrentProperty = entry->context_building_id;
    } else if (hint == SessionHint) {
        // A null session is stored as well, so the handlers that test m_pDB stop using the old
        // one.
        m_pDB = session;
        if (!m_pDB)
            return;
        // The box must have its entries before a property can be selected in it further down.
        propertyBox->SetData(m_pDB, false);
        ledger->Init(m_pDB);
        ledger->SetColumnWidth(0, ledger->GetColumnWidth(0) + 20);
        ledger->HideColumn(6);
        ledger->SetCheckable(true);
        logTargetBox->setCurrentIndex(0);
        // Starts on "None", so notices are made only after a deliberate choice.
        actionBox->setCurrentIndex(2);
        propertyBox->SetCurSelData(m_nCurrentProperty, 0);
        OnPropertyChanged();
        if (ht::HostFrame* frame = ht::hostFrame())
            frame->fillListPane(this, 0);
    } else if (hint == PropertyHint && entry && entry->context_building_id != m_nCurrentProperty) {
        // A hint that repeats the noted property does not get here, so the ticks and amounts
        // already entered are kept.
        m_nCurrentProperty = entry->context_building_id;
        propertyBox->SetCurSelData(m_nCurrentProperty, 0);
        OnPropertyChanged();
    }
}

void CNSFDlg::OnPropertyChanged()
{
    if (!m_pDB)
        return;
    // With nothing selected, property 0 is loaded. Forgetting the shown tenant goes with it:
    // otherwise selecting that same tenant again would leave the emptied ledger blank.
    grid->LoadTenants(propertyBox->currentIndex() >= 0 ? propertyBox->GetData() : 0, m_pDB);
    m_shownTenant = 0;
    ledger->SetData(0, m_pDB, 0, 0, 0);
}

void CNSFDlg::OnTenantSelected(int row)
{
    // Moving between cells of the same row changes the selection too; the last test avoids
    // reloading the ledger each time.
    if (!m_pDB || row < grid->GetFixedRowCount() || row >= grid->GetRowCount() || grid->Tenant(row) == m_shownTenant)
        return;
    m_shownTenant = grid->Tenant(row);
    ledger->SetData(m_shownTenant, m_pDB, 1, 0, 0);
    // A payment's running balance says nothing here; loading shows the column again.
    ledger->HideColumn(6);
    // The ticks set below restore choices already stored. Without the flag, OnLedgerTick would add
    // each payment to the list a second time, while this loop is still reading it.
    m_busy = true;
    const std::vector<TRANSACTION>& chosen = grid->Payments(row);
    for (int line = ledger->GetFixedRowCount(); line < ledger->GetRowCount(); ++line) {
        const TRANSACTION shown = ledger->GetTransaction(line);
        if (shown.Amount > 0
            && std::any_of(chosen.begin(), chosen.end(), [&](const TRANSACTION& t) { return t.ID == shown.ID; }))
            ledger->SetCheck(line, true);
    }
    m_busy = false;
}

void CNSFDlg::OnLedgerTick(int line)
{
    // The tick belongs to the focused grid row, but only if the ledger shows that row's tenant;
    // otherwise a payment could land in another tenant's list.
    const int row = grid->GetFocusCell().row;
    if (m_busy || line < ledger->GetFixedRowCount() || row < grid->GetFixedRowCount()
        || grid->Tenant(row) != m_shownTenant)
        return;
    const TRANSACTION payment = ledger->GetTransaction(line);
    std::vector<TRANSACTION>& chosen = grid->Payments(row);
    // Removal goes by ID because the ledger returns a fresh copy of the transaction each time.
    if (ledger->GetCheck(line))
        chosen.push_back(payment);
    else if (const auto found =
                 std::find_if(chosen.begin(), chosen.end(), [&](const TRANSACTION& t) { return t.ID == payment.ID; });
             found != chosen.end())
        chosen.erase(found);
    // Both cells are worked out anew on every tick, replacing what was typed there. With a fee of
    // 25.00, ticking payments of 500.00 and 300.00 gives an amount of 800.00 and a charge of
    // 50.00; clearing all ticks brings both to 0.00.
    double sum = 0.0;
    for (const TRANSACTION& t : chosen)
        sum += t.Amount;
    int ticked = 0;
    for (int l = ledger->GetFixedRowCount(); l < ledger->GetRowCount(); ++l)
        ticked += ledger->GetCheck(l) ? 1 : 0;
    grid->SetItemText(row, CNSFAptGrid::kAmount, ht::moneyText(sum));
    grid->SetItemText(row, CNSFAptGrid::kCharge, ht::moneyText(grid->Fee() * ticked));
    // Comes after both cells are set, since it adds up their texts.
    grid->UpdateNewBalance(row);
    grid->RedrawCell(row, CNSFAptGrid::kCharge);
    grid->RedrawCell(row, CNSFAptGrid::kAmount);
}

void CNSFDlg::OnLogTarget()
{
    // Choosing "Pending Forms" turns logging on; going back to "Tenant File" leaves the check box
    // as it is.
    if (logTargetBox->currentIndex() == 1)
        logBox->setChecked(true);
}

void CNSFDlg::OnApply()
{
    const int action = actionBox->currentIndex();
    const QString question = action == 0
        ? tr("Would you like to apply the charges, and print the late payment notices?")
        : action == 1 ? tr("Would you like to apply the charges, and preview the late payment notices?")
                      : tr("Would you like to apply the charges?");
    if (ht::PromptService::show(question, ht::PromptButtons::YesNo, ht::PromptIcon::Question, this) != ht::IDYES)
        return;
    NSFApplySettings settings;
    settings.action = action;
    // Bit 0 says whether to log, bit 1 where: logging to the tenant file gives 1, logging to the
    // pending forms gives 3.
    settings.flags = (logBox->isChecked() ? 1 : 0) + 2 * logTargetBox->currentIndex();
    // Text that is not a whole number gives 0 copies.
    settings.copies = copiesEdit->text().toInt();
    const QStringList told = grid->ApplyCharges(m_pDB, settings);
    // The ledger shows what was posted, with the ticks of a row that kept its choices.
    m_shownTenant = 0;
    // Works only because the shown tenant was cleared just before; otherwise the same tenant would
    // count as already loaded.
    OnTenantSelected(grid->GetFocusCell().row);
    if (!told.isEmpty())
        ht::PromptService::show(told.join(QLatin1Char('\n')), ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
}
