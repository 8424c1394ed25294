/*
 * Shows the tenant of one unit with charges, occupants, note and ledger, and posts new
 * transactions to that tenant. A property choice refills the unit list; a unit choice loads the
 * rest and sets m_tenantId, which note saving, posting and printing work from. Code that changes a
 * box calls its handler directly afterwards, property before unit. A changed note is saved when
 * the property or unit changes and when the window closes. The class also fills the host frame's
 * list pane and takes the unit picked there.
 */
#include "modules/Transactions/views/transaction_window.h"

#include "controls/gridkit/grid_defs.h"
#include "controls/ledger/tenant_history.h"
#include "controls/people/tenant_people.h"
#include "controls/transaction_button.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/records/db_item_list.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "modules/Transactions/views/view_transaction.h"
#include "platform/host_frame.h"
#include "platform/view_interface.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>


namespace {

// The note of a tenant is row 27 of the notes table, keyed by the tenant.
constexpr int kTenantNotesTable = 27;

// One filter serves both the unit box and the list pane, so the two offer the same units.
std::map<QString, QString> occupiedUnitsOf(int propertyId)
{
    return {{QStringLiteral("buildingid"), QString::number(propertyId)}, {QStringLiteral("inunit"), QStringLiteral("1")}};
}

}  // namespace

const ViewClass CTransactionMain::kViewClass{"CTransactionMain",
                                             [](QWidget* parent) -> QWidget* { return new CTransactionMain(nullptr, 0, 0, parent); }};

// The session and IDs are only stored here; nothing is selected until OnUpdate receives
// SessionHint. The transaction button and the note start disabled because no tenant is loaded.
CTransactionMain::CTransactionMain(DBPERM* session, int propertyId, int unitId, QWidget* parent)
    : QWidget(parent), propertyBox(new CDBCBox<BUILDING>(this)), unitBox(new CDBCBox<APT>(this)),
      newButton(new CTransactionButton(nullptr, this)),
      advanceCheck(new QCheckBox(tr("Advance to next unit after transaction"), this)),
      occupants(new CTenantPeople(this)), noteEdit(new QPlainTextEdit(this)), ledger(new CTenantHistory(this)),
      historyLink(new CWndHyperlink(this)), closeButton(new QPushButton(tr("Close"), this)), m_db(session),
      m_propertyId(propertyId), m_unitId(unitId)
{
    setObjectName(QStringLiteral("CTransactionMain"));
    newButton->setText(tr("New &Transaction"));
    newButton->setEnabled(false);
    historyLink->setText(tr("Print Tenant Account History"));
    ledger->Attach();
    noteEdit->setEnabled(false);
    noteEdit->setMaximumHeight(70);
    occupants->setMaximumHeight(110);

    QFont bold = font();
    bold.setPointSize(8);
    bold.setBold(true);
    const auto label = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFont(bold);
        return l;
    };
    const auto field = [this] {
        auto* f = new QLabel(this);
        f->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return f;
    };
    balanceField = field();
    balanceField->setFont(bold);
    extraField = field();
    parkingField = field();
    rentField = field();
    increaseField = field();
    startField = field();
    creditField = field();
    totalField = field();
    spotsField = field();

    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(tr("Property:"), this), 0, 0);
    choice->addWidget(propertyBox, 0, 1);
    choice->addWidget(new QLabel(tr("Unit:"), this), 1, 0);
    choice->addWidget(unitBox, 1, 1);
    choice->addWidget(newButton, 2, 1, Qt::AlignLeft);
    choice->addWidget(advanceCheck, 3, 1);
    choice->setColumnStretch(1, 1);

    auto* figures = new QGridLayout;
    const std::pair<QString, QLabel*> left[] = {{tr("Current Balance:"), balanceField},
                                                {tr("Monthly Rent:"), rentField},
                                                {tr("Parking:"), parkingField},
                                                {tr("Extra Charges:"), extraField},
                                                {tr("Total Monthly:"), totalField}};
    const std::pair<QString, QLabel*> right[] = {{tr("Increase Month:"), increaseField},
                                                 {tr("Start Date:"), startField},
                                                 {tr("LMR/SD Credit:"), creditField}};
    int row = 0;
    for (const auto& [text, value] : left) {
        figures->addWidget(label(text), row, 0);
        figures->addWidget(value, row++, 1);
    }
    row = 0;
    for (const auto& [text, value] : right) {
        figures->addWidget(label(text), row, 2);
        figures->addWidget(value, row++, 3);
    }
    // The right-hand pairs fill rows 0 to 2, which leaves row 3 free for the parking spots. A
    // fourth pair would collide with them.
    figures->addWidget(spotsField, 3, 2, 1, 2);
    figures->setColumnStretch(1, 1);
    figures->setColumnStretch(3, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(choice, 2);
    top->addLayout(figures, 3);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(historyLink);
    bottom->addStretch();
    bottom->addWidget(closeButton);
    bottom->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(occupants);
    layout->addWidget(new QLabel(tr("Tenant Notes:"), this));
    layout->addWidget(noteEdit);
    layout->addWidget(ledger, 1);
    layout->addLayout(bottom);

    const auto onChoice = [this](CDBList* box, void (CTransactionMain::*handler)()) {
        connect(box, &CDBList::notification, this, [this, handler](int code) {
            if (code == CDBList::CBN_SELCHANGE)
                (this->*handler)();
        });
    };
    onChoice(propertyBox, &CTransactionMain::OnPropertyChanged);
    onChoice(unitBox, &CTransactionMain::OnUnitChanged);
    connect(newButton, &FooButton::clickPassedOn, this, [this] { OnNewTransaction(newButton->GetCode()); });
    connect(ledger, &CTenantHistory::balanceChanged, this, &CTransactionMain::showBalance);
    connect(historyLink, &CWndHyperlink::notifyParent, this, [this](int) { OnPrintHistory(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { ht::closeViewWindow(this); });
}

void CTransactionMain::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

// OpenedHint only stores IDs, which the next SessionHint then selects, so it has to come first to
// take effect. PropertyHint and CompanyHint act on a view that already has a session and are
// skipped without one.
void CTransactionMain::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == SessionHint) {
        m_db = session;
        if (!m_db)
            return;
        propertyBox->SetData(m_db, false);
        newButton->SetDB(m_db);
        newButton->setEnabled(false);
        occupants->Init(m_db, 0);
        occupants->setColumnHidden(3, true);
        occupants->SetReadOnly(1);
        ledger->Init(m_db);
        // The property goes first because OnPropertyChanged refills unitBox and clears its choice.
        // It leaves m_unitId alone, so the wanted unit can still be selected afterwards.
        propertyBox->SetCurSelData(m_propertyId, 0);
        OnPropertyChanged();
        unitBox->SetCurSelData(m_unitId, 0);
        OnUnitChanged();
        // OnPropertyChanged already asked for the pane, but with no unit selected. Asking again
        // now lets FillList mark the current unit.
        askForListPane();
    } else if (hint == OpenedHint && entry) {
        m_viewLock = entry->view_lock;
        // A positive ID on the entry itself wins over the context: building_id 0 with
        // context_building_id 7 opens property 7.
        m_propertyId = entry->building_id > 0 ? entry->building_id : entry->context_building_id;
        m_unitId = entry->record_id > 0 ? entry->record_id : entry->context_record_id;
    } else if (hint == PropertyHint && entry && m_db) {
        // When the hint names the property already shown, the selected unit and any note being
        // typed stay as they are.
        if (entry->context_building_id == propertyBox->GetData())
            return;
        propertyBox->SetCurSelData(entry->context_building_id, 0);
        OnPropertyChanged();
        unitBox->SetCurSelData(entry->context_record_id, 0);
        OnUnitChanged();
        if (entry->icon_id != 0)
            askForListPane();
    } else if (hint == CompanyHint && m_db) {
        if (m_db->options.value(QStringLiteral("hide_buildings")) != QLatin1String("2"))
            return;
        // SetData loads the list anew, so the choice is carried over by ID. OnPropertyChanged then
        // leaves the unit unselected.
        const int kept = propertyBox->GetData();
        propertyBox->SetData(m_db, false);
        propertyBox->SetCurSelData(kept, 0);
        OnPropertyChanged();
    }
}

// Disabling the editor matters as much as emptying it, because SaveTenantNote skips a disabled
// editor. After a property change m_tenantId still names the previous tenant, and the blank text
// must not replace that tenant's note.
void CTransactionMain::clearNote()
{
    m_loadedNote.clear();
    noteEdit->clear();
    noteEdit->setEnabled(false);
}

void CTransactionMain::OnPropertyChanged()
{
    if (!m_db || propertyBox->currentIndex() < 0)
        return;
    // Leaving the property leaves its unit: the note typed for the tenant is kept, as on a unit change.
    SaveTenantNote();
    newButton->setEnabled(false);
    m_propertyId = propertyBox->GetData();
    std::map<QString, QString> restrictions = occupiedUnitsOf(m_propertyId);
    unitBox->SetData(m_db, restrictions, false);
    unitBox->setCurrentIndex(-1);
    unitBox->setEnabled(true);
    clearNote();
    askForListPane();
}

void CTransactionMain::OnUnitChanged()
{
    if (!m_db)
        return;
    // Saving comes first, while m_tenantId and the editor still belong to the tenant being left.
    SaveTenantNote();
    clearNote();
    if (unitBox->currentIndex() < 0)
        return;
    m_unitId = unitBox->GetData();
    // RentIncreaseMonth counts from 0, so 3 becomes 2002/4/1 and reads April; the year only
    // completes the date. ExtraCharge adds the tenant's chargetenant amounts, and IFNULL keeps the
    // sum from turning NULL when there are none. Several parking spots are joined into one list of
    // names, so the tenant stays one row.
    CResultSet rows = m_db->MakeResultSet(
        ht::sql("SELECT FORMAT(Balance,2), ExtraCharge+IFNULL((SELECT SUM(amount) from chargetenant where "
                "tenantid=tenantinfo.id), 0) AS ExtraCharge, ParkingCharge, RentCharge, "
                "monthname(concat('2002/', RentIncreaseMonth+1, '/1')), StartDate, lmrcredit, TenantInfo.ID as "
                "ID,type,GROUP_CONCAT(Parking.Name) AS ParkingName,(SELECT uncompress(note) FROM notes where "
                "tableid=27 and recordid=tenantinfo.id) as note  FROM TenantInfo INNER JOIN Apts ON (Apts.TenantID "
                "= TenantInfo.ID) LEFT JOIN unit_style ON unit_style.id=apts.bedroom LEFT JOIN Parking ON "
                "Parking.TenantID=TenantInfo.ID WHERE Apts.ID = ? GROUP BY TenantInfo.ID",
                   m_unitId));
    const CRow row = rows.GetNextRow();
    // The order matches columns 0 to 6 of the query. A new label needs its column in the same
    // place and the loop's count of 7 raised.
    QLabel* const fields[] = {balanceField, extraField, parkingField, rentField,
                              increaseField, startField, creditField};
    if (!row) {
        // A unit without a tenant row shows nothing of the unit left before,
        // and takes no transaction: there is no ledger to post it to.
        newButton->setEnabled(false);
        for (QLabel* field : fields)
            field->clear();
        totalField->clear();
        spotsField->clear();
        occupants->clear();
        ledger->SetData(0, m_db, 0, 0, 0);
        // 0 also stops SaveTenantNote and OnNewTransaction, which both require a positive tenant.
        m_tenantId = 0;
        m_primaryId = 0;
        return;
    }
    newButton->setEnabled(true);
    for (int column = 0; column < 7; ++column)
        fields[column]->setText(row.IsNull(column) ? QString() : row(column).str());
    m_loadedNote = row("note").str();
    noteEdit->setPlainText(m_loadedNote);
    noteEdit->setEnabled(true);
    m_tenantId = row("ID").intVal();
    const int type = row("type").intVal();
    occupants->SetData(m_tenantId, m_db, type == 1 || type == 2 ? 1 + 64 : 1);
    // A tenant without a primary occupant hands the editor none, never the
    // one of the tenant shown before.
    PEOPLEINFO primary;
    m_primaryId = occupants->GetPrimary(primary) ? primary.ID : 0;
    ledger->SetData(m_tenantId, m_db, 0, 0, 0);
    ledger->SetItemState(0, 2, gridkit::GVIS_SELECTED);
    // ExtraCharge already includes the chargetenant amounts: rent 900, parking 50 and an extra
    // charge of 20 with 30 from chargetenant make a total of 1000.
    totalField->setText(ht::moneyText(row("ExtraCharge").doubleVal() + row("ParkingCharge").doubleVal()
                                      + row("RentCharge").doubleVal()));
    const QString spots = row("ParkingName").str();
    spotsField->setText(spots.isEmpty() ? QString() : tr("Parking spots: ") + spots);
}

// True means nothing is left to save, which covers an unchanged note as well as a completed
// commit. Emptying the text counts as a change: the old row is replaced by one with an empty note.
bool CTransactionMain::SaveTenantNote()
{
    if (!m_db || m_tenantId <= 0 || !noteEdit->isEnabled() || noteEdit->toPlainText() == m_loadedNote)
        return true;
    const QString note = noteEdit->toPlainText();
    // Replacing the note takes a delete and an insert; sharing one transaction keeps the old note
    // if the insert fails.
    ht::TransactionScope scope(*m_db);
    scope.run(ht::sql("DELETE FROM notes where tableid=? and recordid=?", kTenantNotesTable, m_tenantId));
    scope.run(ht::sql("INSERT INTO notes set tableid=?,recordid=?,description='Tenant Notes', note=COMPRESS(?)",
                      kTenantNotesTable, m_tenantId, note));
    // The reference text moves only once the commit succeeds, so after a failure the edit still
    // counts as unsaved.
    scope.onCommit([this, note] { m_loadedNote = note; });
    return scope.commit();
}

void CTransactionMain::OnNewTransaction(int code)
{
    if (!m_db || code == -1 || m_tenantId <= 0)
        return;
    TRANSACTION transaction;
    transaction.db = m_db;
    transaction.context_building_id() = m_propertyId;
    transaction.context_record_id() = m_unitId;
    transaction.TenantID = m_tenantId;
    transaction.OccupantID = m_primaryId;
    transaction.Code = code;
    transaction.system_id = code;
    transaction.DepositID = 0;
    transaction.charge_tax() = 0;
    transaction.direct_debit() = 0;
    transaction.action = ht::transactions::ACTION_ADD;
    transaction.invoice_owner = 1;
    // action is tested after the call because the view gets the transaction by pointer and may
    // change it. A result of 0 or the ACTION_FUTURE bit skips the refresh and the advance to the
    // next unit.
    if (viewTransaction(m_db, this, &transaction) == 0 || (transaction.action & ht::transactions::ACTION_FUTURE))
        return;
    ledger->SetData(m_tenantId, m_db, 0, 0, 0);
    showBalance(ledger->GetBalance());
    // On the last of five units next is 5, which fails the count check, so the view stays there
    // and does not wrap around.
    const int next = unitBox->currentIndex() + 1;
    if (advanceCheck->isChecked() && next < unitBox->count()) {
        unitBox->setCurrentIndex(next);
        OnUnitChanged();
    }
}

void CTransactionMain::showBalance(double balance)
{
    balanceField->setText(ht::moneyText(balance));
    // The list pane shows every unit's balance: filled again, it shows this one's new one.
    askForListPane();
}

void CTransactionMain::OnPrintHistory()
{
    if (!m_db)
        return;
    // After a property change no unit is selected while m_tenantId still holds the earlier tenant.
    // Passing 0 keeps that tenant out of a report for the new property.
    const int tenant = unitBox->currentIndex() < 0 ? 0 : m_tenantId;
    // Each arg call fills the lowest numbered marker left, so the order must stay property,
    // tenant, end date.
    const QString parameters =
        QStringLiteral("Report Name=Tenant Account History;HT_BuildingList=%1;HT_TenantID=%2;"
                       "HT_Date_Start_Date=1990-01-01;HT_Date_End_Date=%3")
            .arg(propertyBox->GetData())
            .arg(tenant)
            .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    ht::BoundExport(QString::fromLatin1(ht::reports::kModule), ht::reports::kViewReport)
        .callIfBound(m_db, static_cast<QWidget*>(this), parameters);
}

// Works from m_propertyId, which OnPropertyChanged sets before it asks for the pane. Without a
// session only the headers are set.
int CTransactionMain::FillList(QTreeWidget* list)
{
    list->setColumnCount(3);
    list->setHeaderLabels({tr("Unit"), tr("Name"), tr("Balance")});
    if (!m_db)
        return 0;
    CDBItemList<APT> units(m_db);
    std::map<QString, QString> restrictions = occupiedUnitsOf(m_propertyId);
    units.m_Item.SetRestrictions(restrictions);
    const int selected = unitBox->currentIndex() < 0 ? 0 : unitBox->GetData();
    for (APT& unit : units.GetAll()) {
        auto* item = new QTreeWidgetItem(list, {unit.GetColumnText(0), unit.GetColumnText(1), unit.GetColumnText(2)});
        item->setData(0, Qt::UserRole, unit.GetID());
        if (selected > 0 && unit.GetID() == selected)
            list->setCurrentItem(item);
    }
    return 0;
}

// Only code 1 is acted on, and value is then looked up in unitBox as a unit ID.
void CTransactionMain::OnListPane(int code, int value)
{
    if (code != 1)
        return;
    unitBox->SetCurSelData(value, 0);
    OnUnitChanged();
}

// A note typed since the last unit change would be lost without this save.
void CTransactionMain::closeEvent(QCloseEvent* event)
{
    SaveTenantNote();
    QWidget::closeEvent(event);
}
