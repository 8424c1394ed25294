/*
 * Lets the user choose a unit and date for a new tenant, then finishes the move-in once the tenant
 * file has been saved. The page's controls hold the choices until UpdateData(true) copies them
 * into members, so OnWizardNext and AfterSave both call it before using those members.
 * OnWizardNext turns away units that already await a scheduled move-in and hands the chosen unit
 * to the sheet. AfterSave then either runs its statements at once or collects them into one
 * scheduled item, depending on m_nMoveIn. Prorated charges go through the external posting module
 * in both cases, and a failed posting fails the whole scope.
 */
#include "modules/Mirolda/moves/move_in_wizard.h"

#include "controls/date_edit.h"
#include "controls/people/tenant_people.h"
#include "controls/scheduled/future_command_runner.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/records/sql_statement.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/tenant_file/info_page.h"
#include "modules/Mirolda/tenant_file/other_info_page.h"
#include "modules/Mirolda/tenant_file/parking_page.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// The code of a charge, as the posting engine knows it.
constexpr int kMoveInChargeCode = 4;

}  // namespace

// Members initialise in declaration order, not in the order written here. prorateGroup must
// therefore stay declared before the three check boxes, which take it as their parent, and
// m_moveInDate must be set before the body gives its day to the picker.
CMoveIn::CMoveIn(QWidget* parent)
    : CMoveInOut(0, tr("Move In Tenant - Select a Unit"),
                 tr("First, select a property. Then, select a unit which the new tenant will occupy. If the tenant "
                    "is not moving in just yet, select \"Move in on\", and the date on which they will move in. If "
                    "the unit is still occupied, click the \"Show units currently occupied\" box to show all "
                    "units.\n"),
                 tr("Welcome to the Move In Wizard.\nFirst, select which property you will be editing."),
                 tr("Sorry, but no units are vacant in this property."),
                 tr("Now, select which unit the tenant will occupy."),
                 tr("To see previously defined move ins, click %1."), tr("here"), tr("Future Move ins:"), parent),
      m_moveInDate(COleDateTime::GetCurrentTime()), nowRadio(new QRadioButton(tr("Move in &now"), this)),
      onRadio(new QRadioButton(tr("Move in &on"), this)), datePicker(new ht::DateEdit(this)),
      prorateGroup(new QGroupBox(tr("Prorate 1st month:"), this)), prorateRent(new QCheckBox(tr("Rent"), prorateGroup)),
      prorateParking(new QCheckBox(tr("Parking"), prorateGroup)), prorateOther(new QCheckBox(tr("Other"), prorateGroup))
{
    setObjectName(QStringLiteral("CMoveIn"));
    // The same type number marks the items AfterSave inserts and the ones OnWizardNext counts, so
    // the three places must change together.
    filter.Type = QStringLiteral("3");
    showOccupied = new QCheckBox(tr("&Show units currently occupied"), this);
    showOccupied->setObjectName(QStringLiteral("showOccupied"));
    datePicker->setObjectName(QStringLiteral("moveInDate"));
    datePicker->setCalendarPopup(true);
    datePicker->setDate(m_moveInDate.toQDateTime().date());
    // Starts disabled to match the unchecked onRadio; the toggled connection below keeps the two
    // in step from then on.
    datePicker->setEnabled(false);

    // The move-in choices sit under the unit box, in the unit box's cell.
    auto* choices = new QVBoxLayout;
    // The unit box has to leave its own cell first, because the column of choices that now
    // contains it is put into the grid as a whole.
    grid->removeWidget(unitBox);
    choices->addWidget(unitBox);
    choices->addWidget(showOccupied);
    auto* when = new QHBoxLayout;
    when->addWidget(nowRadio);
    when->addWidget(onRadio);
    when->addWidget(datePicker);
    when->addStretch();
    choices->addLayout(when);
    auto* prorate = new QHBoxLayout(prorateGroup);
    prorate->addWidget(prorateRent);
    prorate->addWidget(prorateParking);
    prorate->addWidget(prorateOther);
    prorate->addStretch();
    choices->addWidget(prorateGroup);
    choices->addWidget(new QLabel(tr("Rates will be prorated using the 'Start Date'."), this));
    grid->addLayout(choices, 5, 0);

    // OnWizardNext reads the picker's enabled state as a sign that a date was asked for, so this
    // link matters for more than appearance.
    connect(onRadio, &QRadioButton::toggled, datePicker, &QWidget::setEnabled);
    // Reloading goes through the virtual OnBuildingChanged, so the unit list and the state of
    // nowRadio are refreshed together.
    connect(showOccupied, &QCheckBox::clicked, this, [this] { OnBuildingChanged(); });
}

bool CMoveIn::OnInitDialog()
{
    CMoveInOut::OnInitDialog();
    if (sheet)
        sheet->setWizardButtons(0);
    return true;
}

// The default is set only when neither radio is checked, so a choice made earlier survives when
// the page is shown again. The unit list is reloaded on each activation.
void CMoveIn::OnSetActive()
{
    // The unit choice enters no page history: Back on the tenant's pages,
    // loaded for the unit chosen, never leads to it.
    if (!nowRadio->isChecked() && !onRadio->isChecked())
        nowRadio->setChecked(true);
    OnBuildingChanged();
}

void CMoveIn::OnBuildingChanged()
{
    CMoveInOut::OnBuildingChanged();
    // An occupied unit can only be taken once its tenant has gone.
    nowRadio->setEnabled(!showOccupied->isChecked());
    // Checking onRadio emits toggled only if its state changes, so the picker is enabled
    // explicitly as well. Clearing the occupied box later makes nowRadio available again but does
    // not select it.
    if (!nowRadio->isEnabled()) {
        onRadio->setChecked(true);
        datePicker->setEnabled(true);
    }
}

bool CMoveIn::UpdateData(bool save)
{
    // The sheet never loads values into this page; the controls hold them.
    if (!save)
        return true;
    // AfterSave takes the value 1 as the order to schedule its statements instead of running them.
    m_nMoveIn = onRadio->isChecked() ? 1 : 0;
    // The picked day at the time of day the page was made, as the picker holds it.
    const QDate day = datePicker->date();
    const COleDateTime made = m_moveInDate;
    // Only the day is replaced: a page made on 3 May at 14:05 with 20 May picked gives 20 May
    // 14:05. Calling this again keeps the time, so repeated calls are harmless.
    m_moveInDate.SetDateTime(day.year(), day.month(), day.day(), made.GetHour(), made.GetMinute(), made.GetSecond());
    m_bProrateRent = prorateRent->isChecked();
    m_bProrateParking = prorateParking->isChecked();
    m_bProrateOther = prorateOther->isChecked();
    return true;
}

// Gives midnight of the day, without the time that m_moveInDate carries. It fills in a missing
// Start Date, both on leaving this page and again in AfterSave.
COleDateTime CMoveIn::moveInDay() const
{
    const QDate day = onRadio->isChecked() ? datePicker->date() : QDate::currentDate();
    return COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0);
}

// Probes by binding the posting function and testing the result; nothing is posted. The flag
// decides whether a missing module is reported to the user or only returned as false.
bool CMoveIn::chargesCanBePosted(bool tell) const
{
    return bool(ht::BoundExport(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kExecuteTransaction,
                                tell ? ht::MissingExport::Tell : ht::MissingExport::Quiet));
}

// Returns 0 to let the wizard go on and -1 to stay on this page. Checks that need no loading come
// first, so a refusal leaves the sheet's tenant data untouched.
int CMoveIn::OnWizardNext()
{
    UpdateData(true);
    if (datePicker->isEnabled() && m_moveInDate < COleDateTime::GetCurrentTime()) {
        ht::PromptRequest request;
        request.text = tr("You have selected a time in the past to move the tenant in.\r\nIf the tenant currently "
                          "occupies the unit, you should select 'Move in now' and set their Start Date to their "
                          "actual move in Date under 'Other Information'.\r\nWould you like to continue anyway?");
        request.caption = tr("Continue?");
        request.buttons = ht::PromptButtons::YesNo;
        // No is the default answer, so confirming a past date takes a deliberate choice.
        request.defaultAnswer = ht::IDNO;
        request.parent = this;
        if (ht::PromptService::show(request) != ht::IDYES)
            return -1;
    }
    if (!m_pDB || unitBox->currentIndex() < 0)
        return -1;
    const int unit = unitBox->GetData();
    // An item is open while its done column is null or 0, so a unit whose earlier move-in has been
    // carried out can be used again.
    CResultSet open = m_pDB->MakeResultSet(
        ht::sql("SELECT count(*) FROM futureitems WHERE aptid=? AND type=3 AND (done is null or done = 0)", unit),
        this);
    const CRow count = open.GetNextRow();
    // A query that returns no row is treated like an existing move-in, so an unreadable count
    // blocks the unit rather than letting a second item through.
    if (!count || count(0).str() != QLatin1String("0")) {
        ht::PromptService::show(tr("You have already defined a future move in for this unit. You may view in the "
                                   "list on the bottom of this screen."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        showList();
        return -1;
    }
    // The charges are told missing now, before the user fills in the tenant.
    if (anyProrated() && !chargesCanBePosted(true))
        return -1;
    // The load must come before the Start Date is filled in, since the date belongs on the page
    // for the newly loaded tenancy. A date that is already valid is kept.
    if (sheet) {
        // The user kept the move-in shown, and its unit.
        if (loadOnNext(propertyBox->GetData(), -unit) != 0)
            return -1;
        // The tenancy starts the day the tenant moves in unless the user says otherwise.
        if (auto* other = qobject_cast<CTenantInfo2*>(sheet->otherInformationPage());
            other && other->startDate().GetStatus() != COleDateTime::valid)
            other->setStartDate(moveInDay());
    }
    return 0;
}

// The start day itself is charged, hence the + 1. A charge of 1200 starting on 11 June counts 30 -
// 11 + 1 = 20 of 30 days and gives 800; a start on the 1st gives the full charge.
double CMoveIn::proratedAmount(double charge, const COleDateTime& start)
{
    const int days = DaysInMonth(start.GetMonth() - 1, start.GetYear(), 1);
    return charge * double(days - start.GetDay() + 1) / double(days);
}

// Builds the commands stored in DeleteSql beside a scheduled move-in. Order matters: notes are
// found through People, so they go before the people do. That joined delete matches only people
// who have notes, and the statement after it removes the rest. The final pattern includes the
// comma after the id, so tenant 42 gives 342,% and does not also match a text beginning 3421,.
QString CMoveIn::undoList(int tenant)
{
    const int id = tenant;
    const ht::SqlFragment statements[] = {
        ht::sql("DELETE FROM TenantInfo WHERE ID = ?", id),
        ht::sql("DELETE Notes, People FROM (Notes, People) WHERE Notes.RecordID = People.ID AND Notes.TableID IN(7) "
                "AND People.TenantID = ?",
                id),
        ht::sql("DELETE FROM People WHERE People.TenantID = ?", id),
        ht::sql("DELETE expenseentry, tenanthistory FROM (expenseentry, tenanthistory) WHERE expenseentry.recordtype "
                "= 10 and expenseentry.recordid = tenanthistory.id and TenantID = ?",
                id),
        ht::sql("DELETE FROM Notes WHERE TableID IN(8,11,12,14,5000,5001,10000,10005) AND RecordID = ?", id),
        ht::sql("DELETE FROM tenant_unit WHERE tenantid=?", id),
        // The charges the posting engine scheduled for the tenant would post to no one.
        ht::sql("DELETE FROM FutureItems WHERE (Done IS NULL OR Done = 0) AND FutureItems.SQL LIKE ?",
                QLatin1Char('3') + ht::likeEscaped(QString::number(id) + QLatin1Char(',')) + QLatin1Char('%')),
    };
    QString list = futureStatementCommands(statements);
    // The runner ends the last command itself.
    list.chop(1);
    return list;
}

// Runs after the sheet has written the tenant, so m_nTenant, m_nUnit and m_nBuilding must already
// hold the saved ids. Every database change here goes through the scope or is made while it is
// open, and its commit result is the return value.
bool CMoveIn::AfterSave()
{
    if (!m_pDB || !sheet)
        return false;
    UpdateData(true);
    ht::TransactionScope scope(*m_pDB);
    // Bound for every move-in, so a missing module is told even with nothing
    // to prorate; only charges that cannot be posted stop the move-in.
    const ht::BoundExport<ExecuteTransactionFn> execute(QString::fromLatin1(ht::transactions::kModule),
                                                        ht::transactions::kExecuteTransaction,
                                                        ht::MissingExport::Quiet);
    if (!execute) {
        // Told once the save is over, never while its transaction holds the rows.
        QMetaObject::invokeMethod(this, [this] { chargesCanBePosted(true); }, Qt::QueuedConnection);
        // Without the module, a move-in that has nothing to prorate still goes ahead. With a
        // ticked charge the scope is failed, so the tenant is not moved in without the charge the
        // user asked for.
        if (anyProrated()) {
            scope.fail();
            return scope.commit();
        }
    }

    // These copies feed the statements, and the lambda below reads the flag to choose between
    // running and collecting.
    const bool later = m_nMoveIn == 1;
    const int tenant = m_nTenant;
    const int unit = m_nUnit;
    const int building = m_nBuilding;
    std::vector<ht::SqlFragment> scheduled;
    // Both kinds of move-in share the same statements through this helper. Collected statements
    // keep their order, so the scheduled item replays the steps in the sequence an immediate
    // move-in would use.
    const auto run = [&](const ht::SqlFragment& statement) {
        if (later)
            scheduled.push_back(statement);
        else
            scope.run(statement);
    };

    auto* other = qobject_cast<CTenantInfo2*>(sheet->otherInformationPage());
    // An absent page or an unset date ends up with the day chosen on the unit page, so the tenancy
    // row and the proration have a start to work from.
    COleDateTime start = other ? other->startDate() : ht::nullDate();
    if (start.GetStatus() != COleDateTime::valid)
        start = moveInDay();

    // For a scheduled move-in this waits in the item, so the unit keeps its present tenant until
    // the item runs.
    run(ht::sql("Update Apts Set TenantID = ? WHERE ID = ?", tenant, unit));
    run(ht::sql("Update TenantInfo Set MovedIn = 1 WHERE ID = ?", tenant));
    // One tenancy row per move-in: the sheet's save has opened it unless the tenancy was stored before.
    run(ht::sql("INSERT INTO tenant_unit (startdate,enddate,active,tenantid,unitid,buildingid) SELECT ?,NULL,1,?,?,? "
                "FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM tenant_unit WHERE tenantid=? AND unitid=? AND (enddate IS "
                "NULL OR enddate='0000-00-00'))",
                ht::date(start), tenant, unit, building, tenant, unit));

    auto* info = qobject_cast<CTenantInfo1*>(sheet->informationPage());
    // Without the information page the totals are default ones.
    const ChargeTotals totals = info ? info->collectTotals() : ChargeTotals();
    // Holds what the three charges share; each posting below works on its own copy, so an amount
    // or note cannot carry over to the next.
    TRANSACTION charge;
    charge.TenantID = m_nTenant;
    charge.Code = kMoveInChargeCode;
    charge.system_id = kMoveInChargeCode;
    charge.Type = QStringLiteral("Charge");
    charge.date = start;
    // Scheduled: the engine files each charge as its own item at the Start Date.
    charge.action = later ? (ht::transactions::ACTION_ADD | ht::transactions::ACTION_FUTURE)
                          : ht::transactions::ACTION_ADD;
    charge.DepositID = 0;
    charge.OccupantID = -1;
    charge.context_building_id() = m_nBuilding;
    charge.context_record_id() = m_nUnit;
    charge.flag1 = 1;
    charge.flag2 = 0;
    const struct {
        bool ticked;
        double amount;
        const char* description;
    } charges[] = {{m_bProrateRent, totals.rent, "Prorated 1st month rent"},
                   {m_bProrateParking, totals.parking, "Prorated 1st month parking"},
                   {m_bProrateOther, totals.other, "Prorated 1st month other charge"}};
    // After one failed posting the remaining charges are skipped. The posting is called directly
    // even for a later move-in, because the action flags already tell the engine to schedule it.
    for (const auto& each : charges) {
        if (!each.ticked || !scope.ok())
            continue;
        TRANSACTION posting = charge;
        posting.Amount = proratedAmount(each.amount, start);
        posting.Notes = QString::fromLatin1(each.description);
        if (execute(m_pDB, this, &posting) != 1)
            scope.fail();
    }

    // Spots go through the same helper, so a later move-in does not take them before its date.
    if (auto* parking = qobject_cast<CTenantInfo3*>(sheet->parkingPage()))
        for (const PARKING& spot : parking->spots())
            run(CTenantInfo3::spotAssignment(spot, m_nTenant));

    if (later) {
        // The first listed person's last name goes into the description; with no person or a blank
        // name the text falls back to a general one.
        const std::vector<PEOPLEINFO> persons = info ? info->occupants()->persons() : std::vector<PEOPLEINFO>();
        const QString name = persons.empty() ? QString() : persons.front().LastName;
        const QString description = name.isEmpty() ? QStringLiteral("Move into unit")
                                                   : QStringLiteral("Move ") + name + QStringLiteral(" into unit");
        // This insert bypasses the helper because the item itself must exist now. AptID and Type
        // are what OnWizardNext searches to refuse a second open move-in for the unit.
        scope.run(ht::sql("INSERT INTO FutureItems SET Type = 3, User = '', FutureItems.SQL = ?, `Date`=?, DueDate=?, "
                          "Description = ?, DeleteSql =?, BuildingID = ?, AptID = ?",
                          futureStatementCommands(scheduled), ht::date(m_moveInDate), ht::date(m_moveInDate),
                          description, undoList(m_nTenant), building, unit));
    }
    return scope.commit();
}
