/*
 * Lets the user pick a property, a unit and a date, and moves a tenant there now or on that date.
 * OnInitDialog finds the tenant and fills the boxes; OnReloadUnits refills the unit list when the
 * property or the future box changes. OnOK runs its checks and asks for confirmation, then move
 * builds one list of SQL statements and either runs it or stores it in a FutureItems row.
 * m_nTenant links the two halves: OnInitDialog sets it, and OnOK refuses while it is 0.
 */
#include "modules/Mirolda/moves/move_unit_dlg.h"

#include "controls/date_edit.h"
#include "controls/scheduled/future_command_runner.h"
#include "controls/t_group_box.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/moves/move_out_dlg.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>

#include <vector>

// Builds the widgets and their connections; the boxes stay empty until OnInitDialog fills them.
// The widgets end up as children of the dialog, so Qt deletes them with it.
CMoveUnit::CMoveUnit(DBPERM* session, int propertyId, int origin, QWidget* parent)
    : ht::Dialog(parent), m_nOrigin(origin), m_nBuilding(propertyId), m_pDB(session)
{
    setObjectName(QStringLiteral("CMoveUnit"));
    setWindowTitle(tr("Move to Another Unit"));
    propertyBox = new CDBCBox<BUILDING>(this);
    propertyBox->setObjectName(QStringLiteral("propertyBox"));
    propertyBox->setSorted(true);
    unitBox = new CDBCBox<APT>(this);
    unitBox->setObjectName(QStringLiteral("unitBox"));
    tenantText = new QLabel(this);
    propertyText = new QLabel(this);
    unitText = new QLabel(this);
    moveInto = new CTGroupBox(tr("Move into:"), this);
    datePicker = new ht::DateEdit(QDate::currentDate(), this);
    datePicker->setCalendarPopup(true);
    futureBox = new QCheckBox(tr("Perform in Future"), this);

    auto* current = new QFormLayout;
    current->addRow(tr("Current Property:"), propertyText);
    current->addRow(tr("Current Unit:"), unitText);
    current->addRow(tr("Tenant Name:"), tenantText);
    auto* into = new QFormLayout(moveInto);
    into->addRow(tr("Property:"), propertyBox);
    into->addRow(tr("Unit:"), unitBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QGridLayout(this);
    layout->addLayout(current, 0, 0);
    layout->addWidget(futureBox, 1, 0);
    layout->addWidget(moveInto, 2, 0);
    auto* when = new QFormLayout;
    when->addRow(tr("Date of Move :"), datePicker);
    layout->addLayout(when, 3, 0);
    layout->addWidget(buttons, 4, 0);

    connect(buttons, &QDialogButtonBox::accepted, this, &CMoveUnit::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMoveUnit::reject);
    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnReloadUnits();
    });
    // clicked follows the user's own clicks and not setChecked, so code that sets the box has to
    // call OnReloadUnits itself.
    connect(futureBox, &QCheckBox::clicked, this, [this] { OnReloadUnits(); });
}

// Without a session the dialog still opens, with empty boxes, and OnOK then does nothing.
bool CMoveUnit::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    if (!m_pDB)
        return true;
    // The sign of m_nOrigin picks the lookup. 7 finds the current tenant of unit 7 through
    // Apts.TenantID; -42 is turned back into tenant 42, whose unit is taken from TenantInfo.AptID.
    // Both need a People row of type Primary; without one m_nTenant stays 0 and the move is
    // refused.
    const ht::SqlFragment query = m_nOrigin > 0
        ? ht::sql("SELECT Buildings.Name as Building, Apts.Name as Apt, Apts.TenantID as TenantID, People.LastName as "
                  "LastName, People.FirstName as FirstName FROM (Buildings, Apts, People) WHERE Buildings.ID = "
                  "Apts.BuildingID AND Apts.TenantID = People.TenantID AND People.Type = 'Primary' AND Apts.ID = ?",
                  m_nOrigin)
        : ht::sql("SELECT Buildings.Name as Building, Apts.Name as Apt, TenantInfo.ID AS TenantID, People.LastName as "
                  "LastName, People.FirstName as FirstName FROM (Buildings, Apts, People, TenantInfo) WHERE "
                  "Buildings.ID = Apts.BuildingID AND TenantInfo.AptID = Apts.ID AND TenantInfo.ID = People.TenantID "
                  "AND People.Type = 'Primary' AND TenantInfo.ID = ?",
                  -m_nOrigin);
    CResultSet found = m_pDB->MakeResultSet(query);
    if (const CRow row = found.GetNextRow()) {
        m_nTenant = row("TenantID").intVal();
        m_sTenantName = row("FirstName").str() + QLatin1Char(' ') + row("LastName").str();
        tenantText->setText(m_sTenantName);
        propertyText->setText(row("Building").str());
        unitText->setText(row("Apt").str());
    }
    propertyBox->SetData(m_pDB, false);
    propertyBox->SetCurSelData(m_nBuilding, 0);
    // The same restriction as OnReloadUnits uses for an unchecked future box, which is how the
    // dialog opens; the two have to stay in step.
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(m_nBuilding)},
                                            {QStringLiteral("inunit"), QStringLiteral("0")}};
    unitBox->SetData(m_pDB, restrictions, false);
    unitBox->SetCurSelData(m_nOrigin, 0);
    return true;
}

void CMoveUnit::OnReloadUnits()
{
    m_nBuilding = propertyBox->GetData();
    // The choice has to be read before SetData refills the box, so that it can be selected again
    // afterwards. 0 stands for no choice.
    const int chosen = unitBox->currentIndex() >= 0 && unitBox->GetCurData() ? unitBox->GetData() : 0;
    // A scheduled move may go into a unit still occupied today.
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(m_nBuilding)},
                                            {QStringLiteral("inunit"),
                                             futureBox->isChecked() ? QStringLiteral("2") : QStringLiteral("0")}};
    unitBox->SetData(m_pDB, restrictions, false);
    unitBox->SetCurSelData(chosen, 0);
}

// Each check that fails returns with the dialog still open, so the user can choose again or
// cancel. Writing starts only after the confirmation, and IDOK is given only once move has
// committed.
void CMoveUnit::OnOK()
{
    if (unitBox->currentIndex() < 0 || !unitBox->GetCurData() || !m_pDB)
        return;
    if (m_nTenant <= 0) {
        ht::PromptService::show(tr("No tenant was found to move."), ht::PromptButtons::Ok, ht::PromptIcon::Warning,
                                this);
        return;
    }
    // A tenant without a unit has a negative origin, so there is no old unit whose move-out could
    // be looked up.
    if (m_nOrigin > 0) {
        if (unitHasOpenMoveOut(*m_pDB, m_nOrigin)) {
            ht::PromptService::show(tr("You have already defined a move out for this unit."), ht::PromptButtons::Ok,
                                    ht::PromptIcon::Warning, this);
            return;
        }
    }
    ht::PromptRequest question;
    question.caption = tr("Confirm");
    question.text = tr("Please press OK to confirm to move this tenant to another unit.\n\nWhen a tenant is moved "
                       "between units, their previous account history is locked from editing to ensure data "
                       "integrity. This cannot be undone!");
    question.buttons = ht::PromptButtons::OkCancel;
    question.parent = this;
    if (ht::PromptService::show(question) != ht::IDOK)
        return;
    if (!move()) {
        ht::PromptService::show(tr("The tenant could not be moved; nothing was changed."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return;
    }
    EndDialog(IDOK);
}

// Collects the statements first and opens the transaction afterwards, so that moving now and
// scheduling share the same list. Returns true only after a commit; the caller shows the message
// for a failure.
bool CMoveUnit::move()
{
    const int newUnit = unitBox->GetData();
    const int newProperty = propertyBox->GetData();
    const QDate picked = datePicker->date();
    const COleDateTime date(picked.year(), picked.month(), picked.day(), 0, 0, 0);
    const ht::SqlDate day = ht::date(date);
    const int tenant = m_nTenant;
    const int origin = m_nOrigin;
    const int unit = newUnit;
    std::vector<ht::SqlFragment> statements;
    if (m_nOrigin > 0) {
        // active=1 limits this to the running tenancy, so earlier stays in the same unit keep
        // their end dates. It has to come before the insert below: if the old unit itself were
        // chosen, closing afterwards would also end the new tenancy.
        statements.push_back(ht::sql("UPDATE tenant_unit SET enddate=?,active=0 where tenantid=? and unitid=? and "
                                     "active=1",
                                     day, tenant, origin));
        statements.push_back(ht::sql("UPDATE Apts SET TenantID = NULL WHERE ID = ?", origin));
        // The unit's to-do items and pending charge changes go with the tenant.
        statements.push_back(ht::sql("UPDATE FutureItems SET AptID = ? WHERE AptID=? AND Type IN(0,5)", unit, origin));
        // Matches on the tenant alone, so it locks the ledger rows present when it runs; for a
        // scheduled move that includes rows added until then.
        statements.push_back(ht::sql("UPDATE tenanthistory set locked_edit=1 where tenantid =?", tenant));
    }
    statements.push_back(ht::sql("INSERT INTO tenant_unit SET startdate=?,enddate=NULL,active=1,tenantid=?, unitid=?,"
                                 "buildingid=?",
                                 day, tenant, unit, newProperty));
    statements.push_back(ht::sql("UPDATE TenantInfo, Apts SET AptID = ?, TenantID = ? WHERE TenantInfo.ID = ? AND "
                                 "Apts.ID = ?",
                                 unit, tenant, tenant, unit));
    // The unit and property names are read when the statement runs, while the date text is fixed
    // here. The body is stored through MySQL's COMPRESS, so a reader has to uncompress it.
    statements.push_back(ht::sql(
        "INSERT INTO Notes (TableID, recordid,description,note) SELECT 14, ?, \t\t\t   concat('Tenant moved from "
        "',oldunit.name,'-',oldbuilding.name), \t\t\t   COMPRESS(concat('Previous unit:',oldunit.name,'-',"
        "oldbuilding.name,'<br />New Unit: ',newunit.name,'-',newbuilding.name,'<br />Date of move: ',?)) FROM apts "
        "oldunit,buildings oldbuilding,apts newunit,buildings newbuilding WHERE oldbuilding.id=oldunit.buildingid and "
        "oldunit.id=? and newunit.buildingid=newbuilding.id and newunit.id=?",
        tenant, picked.toString(ht::shortDatePattern(QLatin1Char('/'))), origin, unit));

    ht::TransactionScope scope(*m_pDB);
    if (!futureBox->isChecked()) {
        for (const ht::SqlFragment& statement : statements)
            scope.run(statement);
        return scope.commit();
    }
    // Read just for the description; a unit with no row leaves the name empty and does not stop
    // the scheduling.
    CResultSet named = scope.select(ht::sql("SELECT Name FROM Apts WHERE ID = ?", unit));
    const CRow newName = named.GetNextRow();
    // A tenant without a unit names no unit: the new unit's own move-out stays possible.
    const int scheduledUnit = m_nOrigin > 0 ? m_nOrigin : 0;
    // The statements already hold the tenant, the units and the date chosen now, so later changes
    // in the dialog's data do not reach them. For origin 7 the row is filed under unit 7, for
    // origin -42 under 0.
    scope.run(ht::sql("INSERT INTO FutureItems Set Type = 2, User = '', FutureItems.SQL = ?, `Date`=?, DueDate=?, "
                      "Description = ?, BuildingID = ?, AptID = ?",
                      futureStatementCommands(statements), day, day,
                      tr("Move ") + m_sTenantName + tr(" to unit ") + (newName ? newName(0).str() : QString()),
                      newProperty, scheduledUnit));
    return scope.commit();
}
