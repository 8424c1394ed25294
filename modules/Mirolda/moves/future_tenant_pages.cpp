/*
 * Wizard pages for choosing a tenancy that is not the unit's current one: a future one or a former
 * one. The shared base page fills a list from the chosen unit, keeps the picked tenancy in
 * m_nTenant and lets Next go on only after a pick. The page's mode decides which tenancies the
 * list loads. CFutureTenant adds deleting a tenancy and moving it in at once, each in one
 * transaction followed by a reload; CMovedOutProp passes a former tenant to the move dialog.
 */
#include "modules/Mirolda/moves/future_tenant_pages.h"

#include "controls/people/tenant_people.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "modules/Mirolda/moves/move_unit_dlg.h"
#include "modules/Mirolda/moves/pending_occupants.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"
#include "platform/prompt_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The list's loading modes: the former tenancies of a unit, and those assigned to it not yet moved in.
constexpr int kPreviousTenancies = 0x40000004;
constexpr int kFutureTenancies = 16;
// This and the next are positions in the list's own column order and must follow any change to it.
constexpr int kTypeColumn = 5;
constexpr int kMovedOutColumn = 14;

// No is the default answer, so confirming without choosing does not start the action. Anything but
// Yes counts as a refusal.
bool confirmWarning(const QString& text, QWidget* parent)
{
    ht::PromptRequest question;
    question.text = text;
    question.caption = QStringLiteral("Warning!");
    question.buttons = ht::PromptButtons::YesNo;
    question.icon = ht::PromptIcon::Warning;
    question.parent = parent;
    question.defaultAnswer = ht::IDNO;
    return ht::PromptService::show(question) == ht::IDYES;
}

// Runs the move of a former tenant (its id negated) into a unit; true when it was done.
bool runMoveUnitDialog(DBPERM* session, int building, int formerTenant, QWidget* parent)
{
    // The caller has already negated the id: tenancy 57 arrives as -57.
    CMoveUnit dialog(session, building, formerTenant, parent);
    return dialog.DoModal() == ht::Dialog::IDOK;
}

}  // namespace

// Adds its widgets below those of the base page, going on from the base's nextRow. The action
// button is only created here; each derived page connects it to its own handler.
CNotCurrentlyLiving::CNotCurrentlyLiving(int mode, const QString& caption, const QString& subtitle,
                                         const QString& welcome, const QString& unitPromptText,
                                         const QString& listPromptText, const QString& actionText, QWidget* parent)
    : CTenantPage1(mode, caption, subtitle, welcome, tr("Sorry, but no units exist in this property."), unitPromptText,
                   parent),
      list(new CTenantPeople(this)), listPrompt(new QLabel(listPromptText, this)),
      actionButton(new QPushButton(actionText, this)), buttonRow(new QHBoxLayout)
{
    actionButton->setEnabled(false);
    grid->addWidget(listPrompt, nextRow++, 0);
    grid->addWidget(list, nextRow, 0);
    // The list's row takes the spare height; nextRow moves on only here, so the stretch and the
    // list share a row.
    grid->setRowStretch(nextRow++, 1);
    buttonRow->addWidget(actionButton);
    buttonRow->addStretch();
    grid->addLayout(buttonRow, nextRow++, 0);
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
}

bool CNotCurrentlyLiving::OnInitDialog()
{
    CTenantPage1::OnInitDialog();
    list->Init(m_pDB, 0);
    list->SetReadOnly(1);
    list->HideColumn(kTypeColumn);
    return true;
}

// Reloads the list each time the page is shown, so changes made elsewhere in the meantime appear.
// The old pick is dropped with the reload.
void CNotCurrentlyLiving::OnSetActive()
{
    OnUnitChanged();
    CTenantPage1::OnSetActive();
}

// Passes on the tenancy that OnSelectionChanged stored, not the list's present selection.
int CNotCurrentlyLiving::OnWizardNext()
{
    return loadOnNext(propertyBox->GetData(), m_nTenant);
}

void CNotCurrentlyLiving::OnBuildingChanged()
{
    CTenantPage1::OnBuildingChanged();
    // The list follows the unit the property's box then selects; a property
    // that lists no unit leaves the last unit's tenancies as they were.
    if (unitBox->isEnabled())
        loadList();
}

void CNotCurrentlyLiving::OnUnitChanged()
{
    CTenantPage1::OnUnitChanged();
    loadList();
    if (sheet)
        sheet->setWizardButtons(0);
}

void CNotCurrentlyLiving::unitChosen(int unitId)
{
    CTenantPage1::unitChosen(unitId);
    // Next waits until a tenancy is picked.
    if (sheet)
        sheet->setWizardButtons(0);
}

// Fills the list for the selected unit, in modes 2, 3 and 4 only: mode 2 loads the former
// tenancies, 3 and 4 the future ones.
void CNotCurrentlyLiving::loadList()
{
    if (!m_pDB || !(m_nMode == 2 || m_nMode == 3 || m_nMode == 4))
        return;
    // No selected unit, or an entry without data, becomes unit 0.
    const int unit = unitBox->currentIndex() >= 0 && unitBox->GetCurData() ? unitBox->GetData() : 0;
    {
        // A reload is no pick: the tenancy the sheet holds stays the page's.
        const QSignalBlocker quiet(list);
        list->SetData(unit, m_pDB, m_nMode == 2 ? kPreviousTenancies : kFutureTenancies);
    }
    // With the list's signals blocked, OnSelectionChanged did not run, so the buttons have to be
    // disabled here.
    enableActions(false);
}

void CNotCurrentlyLiving::enableActions(bool picked) { actionButton->setEnabled(picked); }

// Gives the tenancy of the selected person, or 0 when no one is selected; the handlers rely on
// that 0 to do nothing.
int CNotCurrentlyLiving::selectedTenancy() const
{
    const auto person = mirolda::selectedPerson(*list);
    return person ? person->TenantID : 0;
}

// Keeps the buttons, m_nTenant and Next in step with the selection. Clearing the selection sets
// the tenancy to 0 and disables Next.
void CNotCurrentlyLiving::OnSelectionChanged()
{
    const bool picked = list->GetSelectedItem() >= 0;
    enableActions(picked);
    m_nTenant = selectedTenancy();
    if (sheet)
        sheet->setWizardButtons(picked ? mirolda::kWizNext : 0);
}

// Mode 4 makes loadList fetch the tenancies not yet moved in. The base's action button becomes the
// delete button.
CFutureTenant::CFutureTenant(QWidget* parent)
    : CNotCurrentlyLiving(4, tr("Future Tenant Information - Select a Unit"),
                          tr("First, select a property. Then, select the unit the tenant will occupy.\nFinally, "
                             "select from the list at the bottom the name of the occupant and press 'Next'."),
                          tr("Welcome to the Future Tenants Wizard.\nFirst, select which property you will be "
                             "viewing."),
                          tr("Now, select which unit the tenant will occupy."),
                          tr("Finally, select a tenant who will live in the unit."), tr("&Delete Selected Tenant"),
                          parent),
      moveInNow(new QPushButton(tr("&Move in Now"), this))
{
    setObjectName(QStringLiteral("CFutureTenant"));
    moveInNow->setEnabled(false);
    // Added after the base's stretch, so it sits at the right end, away from the delete button.
    buttonRow->addWidget(moveInNow);
    connect(actionButton, &QPushButton::clicked, this, [this] { OnDeleteTenant(); });
    connect(moveInNow, &QPushButton::clicked, this, [this] { OnMoveInNow(); });
}

// Overrides the base so that both buttons follow the pick, on a selection change as well as on a
// reload.
void CFutureTenant::enableActions(bool picked)
{
    moveInNow->setEnabled(picked);
    CNotCurrentlyLiving::enableActions(picked);
}

// Deletes the tenancy with its people, notes, ledger rows and scheduled items in one transaction.
// Success is judged once, at the commit.
void CFutureTenant::OnDeleteTenant()
{
    const int tenant = selectedTenancy();
    if (!m_pDB || tenant <= 0
        || !confirmWarning(tr("Are you sure you want to delete the selected tenant forever? This cannot be undone."),
                           this))
        return;
    // Built once because the same text is both run and searched for in the stored undo lists.
    // Rewording it would stop it matching the lists already saved.
    const ht::SqlFragment deleteTenant = ht::sql("DELETE FROM TenantInfo WHERE ID = ?", tenant);
    // The scheduled move-in's undo list begins, after its kind digit, with
    // the tenant's delete and its ";": tenant 12 never matches tenant 123's.
    const QString undoStart = deleteTenant.toString() + QLatin1Char(';');
    // For tenant 12 this is "312,", compared with the first 4 characters of the stored item. The
    // comma keeps it from matching tenant 123, whose item starts with "3123,".
    const QString postingStart = QStringLiteral("3%1,").arg(tenant);
    ht::TransactionScope scope(*m_pDB);
    scope.run(ht::sql("DELETE FROM FutureItems WHERE Mid(DeleteSQL, 2, ?) = ?", undoStart.size(), undoStart));
    // Its charges scheduled by the posting engine would post to a tenant that is gone.
    scope.run(ht::sql("DELETE FROM FutureItems WHERE LEFT(FutureItems.SQL, ?) = ? AND (Done IS NULL OR Done = 0)",
                      postingStart.size(), postingStart));
    scope.run(deleteTenant);
    // Notes of the tenancy's people hang on the person's id, so they must go while the People rows
    // still exist to join on.
    scope.run(ht::sql("DELETE Notes, People FROM Notes, People WHERE Notes.RecordID = People.ID AND Notes.TableID "
                      "IN(7) AND People.TenantID = ?",
                      tenant));
    // The join above reaches only people who have a note; this removes the others.
    scope.run(ht::sql("DELETE FROM People WHERE People.TenantID = ?", tenant));
    // The expense lines are found through the history row's id, so this has to run before the
    // history rows are deleted below.
    scope.run(ht::sql("DELETE tenanthistory, expenseentry FROM tenanthistory, expenseentry where "
                      "expenseentry.recordtype = 10 and expenseentry.recordid = tenanthistory.id AND "
                      "tenanthistory.TenantID = ?",
                      tenant));
    // Rows without lines (all of them where the ledger is not in the books) would outlive their tenancy.
    scope.run(ht::sql("DELETE FROM tenanthistory WHERE TenantID = ?", tenant));
    // These notes carry the tenancy's own id. The TableID list is needed because the same number
    // can be the id of another kind of record.
    scope.run(ht::sql("DELETE FROM Notes WHERE TableID IN(8,11,12,14,5000,5001,10000,10005) AND RecordID = ?", tenant));
    // The tenancy period the file's save opened for it.
    scope.run(ht::sql("DELETE FROM tenant_unit WHERE tenantid = ?", tenant));
    if (!scope.commit())
        ht::PromptService::show(tr("The tenant could not be deleted; nothing was changed."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
    // Reloads after a failure as well, so the list shows what the database holds and the buttons
    // wait for a new pick.
    OnUnitChanged();
}

// Makes the tenancy the current one of the page's unit without going through the move-in wizard.
void CFutureTenant::OnMoveInNow()
{
    const int tenant = selectedTenancy();
    if (!m_pDB || tenant <= 0
        || !confirmWarning(tr("Are you sure you want to move in the selected tenant? Note this is not the normal way "
                              "to perform the move in, and should only be done if you cannot do it through PIM | "
                              "Tasks."),
                           this))
        return;
    // Both writes must stand together. ViewTenant takes a tenancy as current only when movedin is
    // 1 and the unit names it; with movedin alone it would open as a past tenant.
    ht::TransactionScope scope(*m_pDB);
    scope.run(ht::sql("update apts set tenantid=? where id=?", tenant, m_nUnit));
    scope.run(ht::sql("UPDATE tenantinfo set movedin=1 where id=?", tenant));
    if (!scope.commit())
        ht::PromptService::show(tr("The tenant could not be moved in; nothing was changed."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
    OnUnitChanged();
}

// Mode 2 makes loadList fetch the unit's former tenancies.
CMovedOutProp::CMovedOutProp(QWidget* parent)
    : CNotCurrentlyLiving(2, tr("Previous Tenants Information - Select a Unit"),
                          tr("First, select a property. Then, select the unit the tenant occupied.\nFinally, select "
                             "from the list at the bottom the name of the tenant and press 'Next'."),
                          tr("Welcome to the Previous Tenants Wizard.\nFirst, select which property you will be "
                             "viewing."),
                          tr("Now, select which unit the tenant occupied."),
                          tr("Finally, select a tenant who used to live in the unit."), tr("&Move into unit"), parent)
{
    setObjectName(QStringLiteral("CMovedOutProp"));
    connect(actionButton, &QPushButton::clicked, this, [this] { OnMoveIntoUnit(); });
}

// Widens the moved-out column only after the base has initialised the list.
bool CMovedOutProp::OnInitDialog()
{
    CNotCurrentlyLiving::OnInitDialog();
    list->setShownWidth(kMovedOutColumn, 100);
    return true;
}

void CMovedOutProp::OnMoveIntoUnit()
{
    const int tenant = selectedTenancy();
    if (tenant <= 0)
        return;
    // The minus sign marks a former tenant for the move dialog. When the move was done, the stored
    // tenancy and the buttons are set again from the selection; a cancelled dialog changes nothing
    // here.
    if (runMoveUnitDialog(m_pDB, propertyBox->GetData(), -tenant, this))
        OnSelectionChanged();
}
