/*
 * Shows one user's rights on a form and keeps the edited state in m_user, a working copy that the
 * database sees only when OnSave hands it to saveUser. OnUpdate takes the requested user and then
 * the session; loadUser fills m_user from the database and showUser copies it to the widgets.
 * Clicks on the boxes and arrows write straight into m_user, while names and passwords stay in
 * their edits until OnSave reads them. m_db stays null until a session is accepted, and the
 * methods that need the database return early without it. After a save or a deletion the form goes
 * back to a new user, and the frame is asked to fill its list pane again.
 */
#include "modules/Permissions/user_perm_dlg.h"

#include "controls/list_pane_rows.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/records/sql_statement.h"
#include "modules/Permissions/account/user_deletion.h"
#include "modules/Permissions/accounting_perm_dlg.h"
#include "modules/Permissions/permission_access.h"
#include "modules/Permissions/rights/user_save.h"
#include "platform/default_button.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using ht::permissions::NamedIds;

// The rights on the form, as FunctionIDs, in two columns each, as the boxes stand.
const int kAccessRights[] = {38, 6,  1,  7,  2,  8,  3,  9,  4,  10, 5,  11, 14, 12, 30,
                             13, 26, 29, 25, 32, 31, 33, 34, 35, 36, 37, 0,  39, 69};
// An ID may stand only once across both arrays. m_rightBoxes keeps one box per ID, so a repeated
// ID would leave its earlier box on the form but out of the map, where showUser no longer
// refreshes it.
const int kActionRights[] = {16, 22, 17, 23, 18, 28, 19, 24, 20, 21, 15, 27};

// Extended selection lets one press of an arrow move several rows. With sorting on, a row takes
// its place by name when it is added, so callers need not care about insertion order.
QTreeWidget* recordList(QWidget* parent, const QString& heading)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(1);
    list->setHeaderLabels({heading});
    list->setColumnWidth(0, 84);
    list->setRootIsDecorated(false);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

void fillList(QTreeWidget* list, const NamedIds& records)
{
    list->clear();
    for (const auto& [id, name] : records) {
        auto* item = new QTreeWidgetItem(list, {name});
        // The record's ID travels with the row, since moveSelected has only the row to find the
        // record by and names need not be unique.
        item->setData(0, Qt::UserRole, id);
    }
}

// Moves the selected rows of `from` to `to`, and their records between the sets.
void moveSelected(QTreeWidget* from, QTreeWidget* to, NamedIds& fromSet, NamedIds& toSet)
{
    // The selection is read afresh on each pass, because deleting a row changes it and a list
    // fetched once would keep pointers to deleted items. The loop ends because each pass deletes
    // one selected row; with nothing selected it does nothing.
    while (!from->selectedItems().isEmpty()) {
        QTreeWidgetItem* item = from->selectedItems().first();
        const int id = item->data(0, Qt::UserRole).toInt();
        const auto found = fromSet.find(id);
        // The name is copied before the erase below, which invalidates the iterator. A row whose
        // ID is missing from the set still moves, under the text it shows.
        const QString name = found == fromSet.end() ? item->text(0) : found->second;
        if (found != fromSet.end())
            fromSet.erase(found);
        toSet[id] = name;
        auto* moved = new QTreeWidgetItem(to, {name});
        moved->setData(0, Qt::UserRole, id);
        // Deleting the item also takes it out of its tree, which is what shrinks the selection for
        // the next pass.
        delete item;
    }
}

// A group of one kind of record: its all-records box, the other and the allowed lists with the arrows between.
QGroupBox* recordGroup(QWidget* parent, const QString& title, QCheckBox* all, QWidget* chooser, QTreeWidget* other,
                       QTreeWidget* allowed, QPushButton* allow, QPushButton* take)
{
    auto* group = new QGroupBox(title, parent);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(allow);
    arrows->addWidget(take);
    arrows->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(other);
    lists->addLayout(arrows);
    lists->addWidget(allowed);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(all);
    // The chooser is optional: units pass the building row, transaction types and reports pass
    // null.
    if (chooser)
        layout->addWidget(chooser);
    layout->addLayout(lists);
    return group;
}

}  // namespace

const ViewClass CUserPermDlg::kViewClass{"CUserPermDlg",
                                         [](QWidget* parent) -> QWidget* { return new CUserPermDlg(parent); }};

// The widgets start as children of the form, and the layouts hand those inside a group box over to
// that group. showUser comes last because it needs the widgets, the filled m_rightBoxes and the
// connections; with a default m_user it shows the form before any session arrives.
CUserPermDlg::CUserPermDlg(QWidget* parent)
    : QWidget(parent), userNameEdit(new QLineEdit(this)), firstNameEdit(new QLineEdit(this)),
      lastNameEdit(new QLineEdit(this)), passwordEdit(new QLineEdit(this)), repeatEdit(new QLineEdit(this)),
      allUnitsEverywhereCheck(new QCheckBox(tr("Allow all units in all properties"), this)),
      buildingBox(new QComboBox(this)), allUnitsCheck(new QCheckBox(tr("Allow All units"), this)),
      otherUnitsList(recordList(this, tr("Name"))), allowedUnitsList(recordList(this, tr("Name"))),
      allowUnitsButton(new QPushButton(QStringLiteral(">"), this)),
      takeUnitsButton(new QPushButton(QStringLiteral("<"), this)),
      allCodesCheck(new QCheckBox(tr("Allow all transactions"), this)),
      otherCodesList(recordList(this, tr("Description"))), allowedCodesList(recordList(this, tr("Description"))),
      allowCodesButton(new QPushButton(QStringLiteral(">"), this)),
      takeCodesButton(new QPushButton(QStringLiteral("<"), this)),
      allReportsCheck(new QCheckBox(tr("Allow all reports"), this)), otherReportsList(recordList(this, tr("Name"))),
      allowedReportsList(recordList(this, tr("Name"))), allowReportsButton(new QPushButton(QStringLiteral(">"), this)),
      takeReportsButton(new QPushButton(QStringLiteral("<"), this)), saveButton(new QPushButton(tr("Save"), this)),
      deleteButton(new QPushButton(tr("&Delete"), this)),
      accountingButton(new QPushButton(tr("Accounting Permissions"), this))
{
    setObjectName(QStringLiteral("CUserPermDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    passwordEdit->setEchoMode(QLineEdit::Password);
    repeatEdit->setEchoMode(QLineEdit::Password);
    for (QPushButton* arrow :
         {allowUnitsButton, takeUnitsButton, allowCodesButton, takeCodesButton, allowReportsButton, takeReportsButton})
        arrow->setFixedWidth(32);

    auto* names = new QGridLayout;
    names->addWidget(new QLabel(tr("User name"), this), 0, 0);
    names->addWidget(userNameEdit, 0, 1);
    names->addWidget(new QLabel(tr("First Name"), this), 0, 2);
    names->addWidget(firstNameEdit, 0, 3);
    names->addWidget(new QLabel(tr("Last Name"), this), 0, 4);
    names->addWidget(lastNameEdit, 0, 5);

    auto* records = new QVBoxLayout;
    // recordGroup takes a single chooser widget, so the building box and its all-units box are
    // wrapped in one.
    auto* unitChooser = new QWidget(this);
    auto* unitChooserLayout = new QHBoxLayout(unitChooser);
    unitChooserLayout->setContentsMargins(0, 0, 0, 0);
    unitChooserLayout->addWidget(buildingBox, 1);
    unitChooserLayout->addWidget(allUnitsCheck);
    records->addWidget(recordGroup(this, tr("Allowed Units"), allUnitsEverywhereCheck, unitChooser, otherUnitsList,
                                   allowedUnitsList, allowUnitsButton, takeUnitsButton));
    records->addWidget(recordGroup(this, tr("Allowed Transaction Types"), allCodesCheck, nullptr, otherCodesList,
                                   allowedCodesList, allowCodesButton, takeCodesButton));
    records->addWidget(recordGroup(this, tr("Allowed Reports"), allReportsCheck, nullptr, otherReportsList,
                                   allowedReportsList, allowReportsButton, takeReportsButton));

    const auto rightsGroup = [this](const QString& title, const auto& rights) {
        auto* group = new QGroupBox(title, this);
        auto* grid = new QGridLayout(group);
        int index = 0;
        for (const int id : rights) {
            auto* check = new QCheckBox(ht::functionRightName(id), group);
            // Boxes fill the grid row by row, two to a row: index 0 goes to row 0, column 0, index
            // 1 to row 0, column 1, and index 2 to row 1, column 0. An odd count leaves the last
            // row half empty, as with 69 at index 28, row 14, column 0.
            grid->addWidget(check, index / 2, index % 2);
            ++index;
            m_rightBoxes[id] = check;
            // The boxes are wired to clicked, not toggled, because setChecked does not emit
            // clicked. showUser can therefore set them from m_user without writing back or raising
            // the question in onRightClicked.
            connect(check, &QCheckBox::clicked, this, [this, id](bool checked) { onRightClicked(id, checked); });
        }
        return group;
    };
    auto* functions = new QVBoxLayout;
    functions->addWidget(rightsGroup(tr("Allow access to the following:"), kAccessRights));
    functions->addWidget(rightsGroup(tr("Allow user to perform the following:"), kActionRights));
    functions->addStretch();

    auto* middle = new QHBoxLayout;
    middle->addLayout(records, 1);
    middle->addLayout(functions, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(tr("Password:"), this));
    bottom->addWidget(passwordEdit);
    bottom->addWidget(new QLabel(tr("Type again: "), this));
    bottom->addWidget(repeatEdit);
    bottom->addStretch();
    bottom->addWidget(accountingButton);
    bottom->addWidget(deleteButton);
    bottom->addWidget(saveButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    connect(allUnitsEverywhereCheck, &QCheckBox::clicked, this, [this](bool checked) {
        m_user.allUnitsEverywhere = checked;
        enableControls();
    });
    // Unlike clicked, this signal also fires when code changes the index, which is why showUser
    // blocks it while it refills the box.
    connect(buildingBox, &QComboBox::currentIndexChanged, this, [this] { showBuilding(); });
    connect(allUnitsCheck, &QCheckBox::clicked, this, [this](bool checked) {
        if (ht::permissions::BuildingRights* entry = chosenBuilding())
            entry->allUnits = checked;
        enableControls();
    });
    connect(allCodesCheck, &QCheckBox::clicked, this, [this](bool checked) {
        m_user.codes.all = checked;
        enableControls();
    });
    connect(allReportsCheck, &QCheckBox::clicked, this, [this](bool checked) {
        m_user.reports.all = checked;
        enableControls();
    });
    // The arrows fetch the building at the moment of the click, since loadUser replaces m_user and
    // a BuildingRights pointer kept from before would no longer hold.
    connect(allowUnitsButton, &QPushButton::clicked, this, [this] {
        if (ht::permissions::BuildingRights* entry = chosenBuilding())
            moveSelected(otherUnitsList, allowedUnitsList, entry->otherUnits, entry->allowedUnits);
    });
    connect(takeUnitsButton, &QPushButton::clicked, this, [this] {
        if (ht::permissions::BuildingRights* entry = chosenBuilding())
            moveSelected(allowedUnitsList, otherUnitsList, entry->allowedUnits, entry->otherUnits);
    });
    connect(allowCodesButton, &QPushButton::clicked, this,
            [this] { moveSelected(otherCodesList, allowedCodesList, m_user.codes.other, m_user.codes.allowed); });
    connect(takeCodesButton, &QPushButton::clicked, this,
            [this] { moveSelected(allowedCodesList, otherCodesList, m_user.codes.allowed, m_user.codes.other); });
    connect(allowReportsButton, &QPushButton::clicked, this, [this] {
        moveSelected(otherReportsList, allowedReportsList, m_user.reports.other, m_user.reports.allowed);
    });
    connect(takeReportsButton, &QPushButton::clicked, this, [this] {
        moveSelected(allowedReportsList, otherReportsList, m_user.reports.allowed, m_user.reports.other);
    });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    ht::setDefaultButton(this, saveButton);
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(accountingButton, &QPushButton::clicked, this, [this] { OnAccountingPermissions(); });
    showUser();
}

// Handles two hints in order: OpenedHint only stores the user to show, and SessionHint supplies
// the database and loads that user. If no OpenedHint came first, m_requestedUser is still 0 and
// the form opens on a new user.
void CUserPermDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        // The entry's building_id field carries a user ID here.
        m_requestedUser = entry->building_id;
        return;
    }
    if (hint != SessionHint || !session)
        return;
    // A refused session is turned away before m_db is set, so the form has no database to work on
    // while its window closes.
    if (ht::permissions::onFirstHostedHost(*session)) {
        ht::PromptService::show(ht::permissions::hostedServiceRefusal(), ht::PromptButtons::Ok, ht::PromptIcon::None,
                                this);
        ht::closeViewWindow(this);
        return;
    }
    m_db = session;
    // The reach must be set before loadUser, which passes it on to limit what is loaded.
    m_reach = ht::permissions::EditorReach::of(*session);
    loadUser(m_requestedUser);
    askForListPane();
}

void CUserPermDlg::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

// Sets up the three columns even without a session, and then leaves the list without rows. Each
// row carries the user's ID, the value by which the user is later loaded.
int CUserPermDlg::FillList(QTreeWidget* list)
{
    list->setColumnCount(3);
    list->setHeaderLabels({tr("Username"), tr("Last Name"), tr("First Name")});
    if (!m_db)
        return 0;
    m_db->ForgetLastQuery();
    CResultSet users = m_db->MakeResultSet(ht::sql("SELECT ID, UserName, LastName, FirstName FROM Users"), this);
    while (const CRow row = users.GetNextRow())
        ht::addListPaneRow(list, {row(1).str(), row(2).str(), row(3).str()}, row(0).intVal());
    ht::insertAddNewRow(list);
    // A new user is 0 in m_user but -1 in the list pane; OnListPane turns negative values back
    // into 0. The selection follows m_user, so loadUser has to run before the pane is filled, or
    // the previous user would be marked.
    ht::selectListPaneRow(list, m_user.userId == 0 ? -1 : m_user.userId);
    return 0;
}

// Reacts to code 1 alone and ignores other codes. For example, value 7 loads user 7, and -1 loads
// user 0, the blank form for a new user.
void CUserPermDlg::OnListPane(int code, int value)
{
    if (code == 1 && m_db)
        loadUser(value < 0 ? 0 : value);
}

void CUserPermDlg::loadUser(int userId)
{
    if (!m_db)
        return;
    // The whole working copy is replaced, so changes not yet saved are gone and pointers into the
    // old m_user.buildings must not be used afterwards.
    m_user = ht::permissions::loadUserRights(*m_db, userId, m_reach, this);
    showUser();
}

// Copies m_user to the widgets and never the other way. The password edits are emptied so that
// what was typed for one user is not saved with the next.
void CUserPermDlg::showUser()
{
    userNameEdit->setText(m_user.userName);
    firstNameEdit->setText(m_user.firstName);
    lastNameEdit->setText(m_user.lastName);
    passwordEdit->clear();
    repeatEdit->clear();
    for (const auto& [id, check] : m_rightBoxes)
        check->setChecked(m_user.rights[size_t(id)] != 0);
    allUnitsEverywhereCheck->setChecked(m_user.allUnitsEverywhere);
    {
        // Clearing and filling the box moves its index, since the first item added to an empty box
        // becomes current. Blocked signals keep showBuilding from running on each of these steps;
        // it is called once below, after the blocker is gone.
        const QSignalBlocker quiet(buildingBox);
        buildingBox->clear();
        for (const ht::permissions::BuildingRights& entry : m_user.buildings)
            buildingBox->addItem(entry.name, entry.id);
        // Each user starts with no building chosen, so the unit lists stay empty and disabled
        // until one is picked.
        buildingBox->setCurrentIndex(-1);
    }
    showBuilding();
    fillList(otherCodesList, m_user.codes.other);
    fillList(allowedCodesList, m_user.codes.allowed);
    allCodesCheck->setChecked(m_user.codes.all);
    fillList(otherReportsList, m_user.reports.other);
    fillList(allowedReportsList, m_user.reports.allowed);
    allReportsCheck->setChecked(m_user.reports.all);
    enableControls();
}

// Returns a pointer into m_user, so changes through it edit the working copy. It is null when no
// building is chosen; without the index check the empty item data would read as 0 and be looked up
// as a building ID.
ht::permissions::BuildingRights* CUserPermDlg::chosenBuilding()
{
    return buildingBox->currentIndex() < 0 ? nullptr : m_user.building(buildingBox->currentData().toInt());
}

void CUserPermDlg::showBuilding()
{
    const ht::permissions::BuildingRights* entry = chosenBuilding();
    fillList(otherUnitsList, entry ? entry->otherUnits : NamedIds{});
    fillList(allowedUnitsList, entry ? entry->allowedUnits : NamedIds{});
    allUnitsCheck->setChecked(entry && entry->allUnits);
    enableControls();
}

// Derives what is enabled from m_user, not from the boxes, so a handler has to store its change
// before calling this. Nothing is cleared: records allowed one by one stay in their sets while an
// all-records box is ticked, and can be edited again once it is unticked.
void CUserPermDlg::enableControls()
{
    const bool everywhere = m_user.allUnitsEverywhere;
    const ht::permissions::BuildingRights* entry = chosenBuilding();
    buildingBox->setEnabled(!everywhere);
    allUnitsCheck->setEnabled(!everywhere && entry);
    // The unit lists need three things at once: no blanket right over all properties, a chosen
    // building, and no all-units right for it. With a building chosen and its all-units box
    // ticked, the lists go grey but that box stays enabled so it can be unticked.
    const bool units = !everywhere && entry && !entry->allUnits;
    for (QWidget* w :
         std::initializer_list<QWidget*>{otherUnitsList, allowedUnitsList, allowUnitsButton, takeUnitsButton})
        w->setEnabled(units);
    for (QWidget* w :
         std::initializer_list<QWidget*>{otherCodesList, allowedCodesList, allowCodesButton, takeCodesButton})
        w->setEnabled(!m_user.codes.all);
    for (QWidget* w :
         std::initializer_list<QWidget*>{otherReportsList, allowedReportsList, allowReportsButton, takeReportsButton})
        w->setEnabled(!m_user.reports.all);
}

void CUserPermDlg::onRightClicked(int functionId, bool checked)
{
    // Only granting this right asks; taking it away goes through at once. The box already shows
    // the tick when this runs, so any answer but Yes has to untick it, and the right is then
    // stored as 0. setChecked does not emit clicked, so the handler is not entered again.
    if (functionId == int(ht::Right::EditPermissions) && checked) {
        ht::PromptRequest question;
        question.text = tr("Are you sure you would like to let this user access user permissions? This should only "
                           "be granted to administrators.");
        question.buttons = ht::PromptButtons::YesNo;
        question.parent = this;
        question.defaultAnswer = ht::IDNO;
        if (ht::PromptService::show(question) != ht::IDYES) {
            rightBox(functionId)->setChecked(false);
            checked = false;
        }
    }
    m_user.rights[size_t(functionId)] = checked ? 1 : 0;
}

void CUserPermDlg::OnAccountingPermissions()
{
    CAccountingPermDlg dialog(m_user.rights, this);
    if (dialog.DoModal() == ht::Dialog::IDOK)
        m_user.rights = dialog.rights();
}

void CUserPermDlg::OnSave()
{
    if (!m_db)
        return;
    // The name edits have no handlers of their own, so their text enters m_user only here. The
    // passwords go to saveUser directly and are not kept in m_user.
    m_user.userName = userNameEdit->text();
    m_user.firstName = firstNameEdit->text();
    m_user.lastName = lastNameEdit->text();
    const ht::permissions::SaveOutcome outcome = ht::permissions::saveUser(*m_db, m_user, passwordEdit->text(),
                                                                           repeatEdit->text());
    // On failure m_user and the form stay as they are, so the user can correct the entry and save
    // again. Focus goes to the field to correct; a Refused outcome has no such field and leaves it
    // alone.
    if (!outcome.saved()) {
        ht::PromptService::show(outcome.message, ht::PromptButtons::Ok,
                                outcome.problem == ht::permissions::SaveOutcome::Refused ? ht::PromptIcon::Warning
                                                                                         : ht::PromptIcon::None,
                                this);
        if (outcome.problem == ht::permissions::SaveOutcome::PasswordsDiffer)
            repeatEdit->setFocus();
        else if (outcome.problem == ht::permissions::SaveOutcome::NoName)
            userNameEdit->setFocus();
        else if (outcome.problem == ht::permissions::SaveOutcome::NoPassword)
            passwordEdit->setFocus();
        return;
    }
    // The form is reset before the pane is filled, so the pane marks the entry for a new user and
    // the saved name shows up in its rows.
    loadUser(0);
    askForListPane();
}

void CUserPermDlg::OnDelete()
{
    // An empty loaded name means that no stored user is on the form, so there is nothing to
    // delete.
    if (!m_db || m_user.loadedUserName.isEmpty())
        return;
    if (!ht::permissions::confirmUserDeletion(this))
        return;
    if (m_user.userId == ht::permissions::kAdministratorId) {
        ht::permissions::tellAdministratorStays(this);
        return;
    }
    QString refusal;
    // Deletion goes by the name the user was loaded under, not by the text in userNameEdit, which
    // may have been edited since. The result and the message are checked separately because both
    // can be set: the message is shown, and the form still resets if the user was deleted.
    const bool deleted = ht::permissions::deleteUser(*m_db, m_user.loadedUserName, &refusal);
    // A deletion whose account drop the server refused stands, and says so.
    if (!refusal.isEmpty())
        ht::PromptService::show(refusal, ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
    if (!deleted)
        return;
    loadUser(0);
    askForListPane();
}
