/*
 * Moves ticked ledger rows from one tenancy to another and brings both balances up to date. The
 * dialog has a source and a target side, each narrowing from property to unit to person, and the
 * ledger below shows the rows of the source tenancy. OnMoveSelected confirms, collects the ticked
 * ids and calls moveLedgerRows, which does all the writing in one transaction scope. Its
 * MoveResult says whether the move stands or why it was undone, and the dialog turns that into a
 * message and reloads the ledger.
 */
#include "modules/Transactions/posting/move_transactions_dlg.h"

#include "controls/ledger/tenant_history.h"
#include "controls/people/tenant_people.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "platform/prompt_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <set>
#include <vector>
#include <stdexcept>

namespace transactions {

// Updates the rows first and then counts how many really arrived, instead of checking beforehand.
// Any shortfall undoes the whole move, so a partial move is not kept.
MoveResult moveLedgerRows(DBPERM& session, const std::vector<int>& ids, int target, int source)
{
    // Repeated ids are dropped because the check below compares this size with a count of rows:
    // {7, 7, 9} has to be counted as 2, or a complete move would look short.
    const std::set<int> distinct(ids.begin(), ids.end());
    // Returning here also avoids sending a statement with an empty IN list.
    if (distinct.empty())
        return MoveResult::Moved;
    const ht::SqlFragment list = ht::idList(std::vector<int>(distinct.begin(), distinct.end()));
    ht::TransactionScope scope(session);
    // One statement changes the tenancy, the occupant and the accounting line's building and unit
    // together, so they cannot disagree. The LEFT JOIN lets a row without an accounting line move
    // as well. The other tables are inner joined, so a target without a unit or a primary occupant
    // matches nothing and no row changes.
    scope.run(ht::sql("UPDATE (tenanthistory t,tenantinfo ti,apts a,people p) LEFT JOIN expenseentry e ON "
                      "e.recordtype=10 and e.recordid=t.id SET t.tenantid=ti.id, "
                      "e.buildingid=a.buildingid,e.unitid=a.id,t.occupantid=p.id WHERE t.id IN (?) AND "
                      "t.tenantid=? AND ti.id=? and a.id=ti.aptid and p.tenantid=ti.id AND p.type='Primary'",
                      list, source, target));
    // Only rows still the source's move: one another user moved to a third
    // tenancy meanwhile is not taken from it. A target without a primary
    // occupant, or a row moved or deleted meanwhile, leaves rows behind: the
    // move stands only when every one of them now is the target's.
    CResultSet moved = scope.select(
        ht::sql("SELECT COUNT(*) FROM tenanthistory t INNER JOIN people p ON p.id = t.occupantid WHERE t.id "
                "IN (?) AND t.tenantid = ? AND p.tenantid = ? AND p.type = 'Primary'",
                list, target, target));
    const CRow count = moved.GetNextRow();
    // With three ids of which one was moved elsewhere by another user, the count is 2 and the move
    // is refused.
    const bool everyRow = count && count(0).intVal() == int(distinct.size());
    if (scope.ok() && !everyRow) {
        // Asks why rows were left behind, so the user can be told something useful. It has to run
        // before the scope is marked as failed.
        CResultSet primary = scope.select(
            ht::sql("SELECT COUNT(*) FROM tenantinfo ti INNER JOIN apts a ON a.id = ti.aptid INNER JOIN people p ON "
                    "p.tenantid = ti.id AND p.type = 'Primary' WHERE ti.id = ?",
                    target));
        const CRow primaries = primary.GetNextRow();
        // Remembered before fail(), which would otherwise hide whether this last query had worked.
        const bool ok = scope.ok() && primaries;
        scope.fail();
        if (!ok)
            return MoveResult::Failed;
        // A count of 0 means the target has no unit or no primary occupant. Otherwise the target
        // was fit to receive the rows, so the rows themselves must have changed.
        return primaries(0).intVal() > 0 ? MoveResult::RowsChanged : MoveResult::TargetHasNoPrimary;
    }
    // A tenancy left without rows owes nothing: its balance is 0, never NULL.
    scope.run(ht::sql("UPDATE tenantinfo set tenantinfo.balance = COALESCE((select "
                      "SUM(amount*IF(plusminus!=0,1,0)) from tenanthistory INNER JOIN codes ON codes.id=code "
                      "where tenantinfo.id = tenanthistory.tenantid), 0) WHERE tenantinfo.id IN (?,?)",
                      target, source));
    return scope.commit() ? MoveResult::Moved : MoveResult::Failed;
}

}  // namespace transactions

CMoveTransactionsDlg::CMoveTransactionsDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), sourceProperty(new CDBCBox<BUILDING>(this)), sourceUnit(new CDBCBox<APT>(this)),
      targetProperty(new CDBCBox<BUILDING>(this)), targetUnit(new CDBCBox<APT>(this)),
      sourceTenants(new CTenantPeople(this)), targetTenants(new CTenantPeople(this)), ledger(new CTenantHistory(this)),
      moveButton(new QPushButton(tr("&Move Selected"), this)), m_pDB(session)
{
    setObjectName(QStringLiteral("CMoveTransactionsDlg"));
    setWindowTitle(tr("Move Transaction Between Tenants"));
    ledger->Attach();
    ledger->SetCheckable(true);
    moveButton->setEnabled(false);

    auto* layout = new QGridLayout(this);
    // Builds one side of the dialog in the given column, so that source and target are laid out
    // alike.
    const auto side = [&](int column, const QString& title, CDBCBox<BUILDING>* property, CDBCBox<APT>* unit,
                          CTenantPeople* tenants) {
        auto* boxes = new QGridLayout;
        boxes->addWidget(new QLabel(tr("Property"), this), 0, 0);
        boxes->addWidget(property, 0, 1);
        boxes->addWidget(new QLabel(tr("Unit"), this), 1, 0);
        boxes->addWidget(unit, 1, 1);
        boxes->setColumnStretch(1, 1);
        layout->addWidget(new QLabel(title, this), 0, column);
        layout->addLayout(boxes, 1, column);
        layout->addWidget(tenants, 2, column);
    };
    side(0, tr("From:"), sourceProperty, sourceUnit, sourceTenants);
    side(1, tr("To:"), targetProperty, targetUnit, targetTenants);
    layout->addWidget(new QLabel(tr("Select Transactions"), this), 3, 0, 1, 2);
    layout->addWidget(ledger, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(moveButton);
    layout->addLayout(buttons, 5, 0, 1, 2);
    layout->setRowStretch(2, 1);
    layout->setRowStretch(4, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    resize(900, 620);

    // The boxes send several notification codes through one signal; just a changed selection is
    // passed on to the handler.
    const auto onChoice = [this](CDBList* box, auto handler) {
        connect(box, &CDBList::notification, this, [handler](int code) {
            if (code == CDBList::CBN_SELCHANGE)
                handler();
        });
    };
    onChoice(sourceProperty, [this] { OnPropertyChanged(true); });
    onChoice(targetProperty, [this] { OnPropertyChanged(false); });
    onChoice(sourceUnit, [this] { OnUnitChanged(true); });
    onChoice(targetUnit, [this] { OnUnitChanged(false); });
    connect(sourceTenants, &QTreeWidget::itemSelectionChanged, this, &CMoveTransactionsDlg::OnSourceTenantChanged);
    connect(targetTenants, &QTreeWidget::itemSelectionChanged, this, &CMoveTransactionsDlg::OnTargetTenantChanged);
    connect(moveButton, &QPushButton::clicked, this, &CMoveTransactionsDlg::OnMoveSelected);
}

bool CMoveTransactionsDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    sourceTenants->Init(m_pDB, 0);
    targetTenants->Init(m_pDB, 0);
    // Every property; nothing chosen until the user chooses.
    for (CDBCBox<BUILDING>* box : {sourceProperty, targetProperty}) {
        box->SetData(m_pDB, false);
        box->setCurrentIndex(-1);
    }
    ledger->Init(m_pDB);
    return true;
}

// Gives the tenancy id of the selected line, or 0 when there is none, so callers can test for a
// value above 0. The item data is an index into persons(), and a negative one marks a line without
// a person behind it.
int CMoveTransactionsDlg::selectedTenant(const CTenantPeople& list)
{
    const int index = list.GetItemData(list.GetSelectedItem());
    if (index < 0)
        return 0;
    const PEOPLEINFO person = list.persons()[size_t(index)];
    // A record without a positive ID is not treated as a person, even if it carries a tenancy.
    return person.ID > 0 ? person.TenantID : 0;
}

void CMoveTransactionsDlg::emptyList(CTenantPeople* list)
{
    // Emptied, no line is chosen anew: the ledger keeps its rows until one is.
    const QSignalBlocker quiet(list);
    list->clear();
}

void CMoveTransactionsDlg::updateMoveButton()
{
    // Both sides must name a tenancy. This has to be called after every change to either list,
    // including the silent ones made by emptyList.
    moveButton->setEnabled(selectedTenant(*sourceTenants) > 0 && selectedTenant(*targetTenants) > 0);
}

void CMoveTransactionsDlg::OnPropertyChanged(bool source)
{
    CTenantPeople* tenants = source ? sourceTenants : targetTenants;
    CDBCBox<BUILDING>* property = source ? sourceProperty : targetProperty;
    CDBCBox<APT>* unit = source ? sourceUnit : targetUnit;
    // The people go before the units are reloaded, so nobody from the former property stays
    // selected as source or target.
    emptyList(tenants);
    // Every unit, whoever lives there now: past tenancies are offered too.
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(property->GetData())},
                                            {QStringLiteral("inunit"), QStringLiteral("2")}};
    unit->SetData(m_pDB, restrictions, false);
    updateMoveButton();
}

void CMoveTransactionsDlg::OnUnitChanged(bool source)
{
    CTenantPeople* tenants = source ? sourceTenants : targetTenants;
    CDBCBox<APT>* unit = source ? sourceUnit : targetUnit;
    emptyList(tenants);
    // emptyList blocks the selection signal, so the button would stay enabled for a person no
    // longer listed if it were not updated here.
    updateMoveButton();
    // Without a chosen unit record the list of people simply stays empty.
    if (unit->currentIndex() >= 0 && unit->GetCurData())
        tenants->SetData(unit->GetData(), m_pDB, 0);
}

void CMoveTransactionsDlg::OnSourceTenantChanged()
{
    updateMoveButton();
    // Loads the ledger for the selected person's tenancy, and passes 0 when no person is selected.
    // The rows that can be ticked thus follow the source side.
    ledger->SetData(selectedTenant(*sourceTenants), m_pDB, 0, 0, 0);
}

void CMoveTransactionsDlg::OnTargetTenantChanged() { updateMoveButton(); }

void CMoveTransactionsDlg::OnMoveSelected()
{
    const int target = selectedTenant(*targetTenants);
    const int source = selectedTenant(*sourceTenants);
    // The tenancies are tested again here although the button is disabled without them, since the
    // move below relies on two valid ids.
    if (!m_pDB || target <= 0 || source <= 0)
        return;
    ht::PromptRequest question;
    question.caption = tr("Are you sure?");
    question.text = tr("Are you sure you would like to move the selected transactions? This action cannot be undone!");
    question.buttons = ht::PromptButtons::YesNo;
    question.defaultAnswer = ht::IDNO;
    question.parent = this;
    if (ht::PromptService::show(question) != ht::IDYES)
        return;
    std::vector<int> ids;
    // Counting starts after the fixed rows, which are headings and hold no transaction.
    for (int row = ledger->GetFixedRowCount(); row < ledger->GetRowCount(); ++row)
        if (ledger->GetCheck(row))
            ids.push_back(ledger->GetTransaction(row).ID);
    // Nothing was ticked, so the user is spared a message about a move that did not happen.
    if (ids.empty())
        return;
    // The source goes along with the ids so that a row which has left that tenancy since the
    // ledger was loaded is noticed and not moved.
    switch (transactions::moveLedgerRows(*m_pDB, ids, target, source)) {
    case transactions::MoveResult::Moved:
        ht::PromptService::show(tr("Transactions moved succesfully."), ht::PromptButtons::Ok, ht::PromptIcon::None,
                                this);
        break;
    case transactions::MoveResult::TargetHasNoPrimary:
        ht::PromptService::show(tr("The transactions were not moved: the tenant they would go to has no primary "
                                   "occupant on its unit. Nothing was changed."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        break;
    case transactions::MoveResult::RowsChanged:
        ht::PromptService::show(tr("A ticked transaction was changed or removed by another user meanwhile; nothing "
                                   "was moved."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        break;
    case transactions::MoveResult::Failed:
        ht::PromptService::show(tr("The transactions could not be moved. Nothing was changed."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        break;
    }
    // The ledger is read again after every outcome: moved rows disappear from it, and after a
    // refusal it shows what other users have changed.
    OnSourceTenantChanged();
}
