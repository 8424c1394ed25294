/*
 * The view gets its mode from the opening hint and fills itself on the session hint, in that
 * order, because initialise() sets the list, texts and buttons by selectionMode. The property and
 * unit boxes feed reloadList(), which chooses between the list's two loading modes. In selection
 * mode a caller leaves its callback with answerNextPick() beforehand, the view takes it over, and
 * OnAdd() calls it with the selected person. Otherwise OnAdd() starts a new person in the list,
 * while OnMoveIn() hands the selected one to AddPendingTenant() and then asks the database whether
 * the tenancy changed.
 */
#include "modules/Mirolda/moves/pending_occupants.h"

#include "controls/people/tenant_people.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace {

// The list's loading modes: the pending occupants of a unit (all for 0), and those of a property (all for -1).
constexpr int kPendingOfUnit = 8;
constexpr int kPendingOfProperty = 32;

// The answer the next selection-mode view takes.
PendingPick& nextPick()
{
    // There is one slot for the whole process: a second answer set before a view has taken the
    // first replaces it.
    static PendingPick pick;
    return pick;
}

}  // namespace

namespace mirolda {

std::optional<PEOPLEINFO> selectedPerson(const CTenantPeople& list)
{
    // A row's item data is an index into persons(), and a negative value means there is no person
    // behind it, so the test has to come before the indexing.
    const int index = list.GetItemData(list.GetSelectedItem());
    if (index < 0)
        return std::nullopt;
    const PEOPLEINFO person = list.persons()[size_t(index)];
    // A person without a positive ID counts as no selection, so callers can put the ID straight
    // into a query. The result is a copy and stays valid when the list is reloaded.
    if (person.ID <= 0)
        return std::nullopt;
    return person;
}

}  // namespace mirolda

const ViewClass CExistingPerson::kViewClass{"CExistingPerson", [](QWidget* parent) -> QWidget* {
                                                return new CExistingPerson(nullptr, parent);
                                            }};

CExistingPerson::CExistingPerson(DBPERM* session, QWidget* parent)
    : QWidget(parent), list(new CTenantPeople(this)), m_pDB(session), helpText(new QLabel(this)),
      propertyBox(new CDBCBox<BUILDING>(this)), unitBox(new CDBCBox<APT>(this)),
      addButton(new QPushButton(tr("&Add"), this)), closeButton(new QPushButton(tr("&Close"), this)),
      moveInButton(new QPushButton(tr("Perform Move In"), this))
{
    setObjectName(QStringLiteral("CExistingPerson"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    // An ID of 0 means nothing has been picked; OnAdd() tests for it before it answers the caller.
    chosen.ID = 0;
    helpText->setWordWrap(true);
    auto* layout = new QGridLayout(this);
    layout->addWidget(helpText, 0, 0, 1, 4);
    layout->addWidget(new QLabel(tr("Show only for:"), this), 1, 0, 1, 4);
    layout->addWidget(new QLabel(tr("Property"), this), 2, 0);
    layout->addWidget(propertyBox, 2, 1);
    layout->addWidget(new QLabel(tr("Unit"), this), 2, 2);
    layout->addWidget(unitBox, 2, 3);
    layout->addWidget(list, 3, 0, 1, 4);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(closeButton);
    buttons->addStretch();
    buttons->addWidget(moveInButton);
    layout->addLayout(buttons, 4, 0, 1, 4);
    // activated is emitted for the user's choices, not for setCurrentIndex(), so code that moves
    // these boxes has to call OnPropertyChanged() or reloadList() itself when it wants a reload.
    connect(propertyBox, &QComboBox::activated, this, [this] { OnPropertyChanged(); });
    connect(unitBox, &QComboBox::activated, this, [this] { reloadList(); });
    connect(addButton, &QPushButton::clicked, this, [this] {
        list->setFocus();
        OnAdd();
    });
    connect(closeButton, &QPushButton::clicked, this, [this] { closeView(); });
    connect(moveInButton, &QPushButton::clicked, this, [this] { OnMoveIn(); });
    connect(list, &QTreeWidget::itemClicked, this, [this] { OnListClick(); });
}

void CExistingPerson::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        selectionMode = entry->building_id == 1 ? 1 : 0;
        // Taking the callback empties the slot, so a later selection-mode view cannot answer this
        // caller.
        if (selectionMode == 1)
            m_onPick = std::exchange(nextPick(), PendingPick());
    } else if (hint == SessionHint) {
        m_pDB = session;
        initialise();
    }
}

void CExistingPerson::initialise()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
    if (!m_pDB)
        return;
    list->Init(m_pDB, 0);
    propertyBox->SetData(m_pDB, false);
    // On the first filling unitFilter is 0, which asks for the pending occupants of all units and
    // so agrees with the "[All Occupants]" row selected below.
    list->SetData(unitFilter, m_pDB, kPendingOfUnit);
    propertyBox->addItem(tr("[All Occupants]"));
    // -1 is the value kPendingOfProperty reads as all properties, so OnPropertyChanged() can pass
    // this row's data on like a property's id.
    propertyBox->SetItemData(propertyBox->count() - 1, -1);
    propertyBox->setCurrentIndex(propertyBox->count() - 1);
    if (selectionMode == 1) {
        list->SetReadOnly(1);
        moveInButton->hide();
        helpText->setText(tr("Select a pending tenant which you would like to add to the tenant's file, and press "
                             "'Add' to add them."));
        setWindowTitle(tr("Add Pending Tenant"));
    } else {
        // No save button here: edits and removals are written as they are made.
        list->holdWriteAfterEdit = false;
        list->holdWriteAfterRemoval = false;
        helpText->setText(tr("A pending occupant is an occupant not yet attached to a unit, such as an applicant. To "
                             "add a new pending occupant, click 'Add'. To edit an existing occupant, double click the "
                             "occupant. To delete an occupant, right click the occupant and select 'Delete'."));
    }
}

void CExistingPerson::OnPropertyChanged()
{
    if (!m_pDB)
        return;
    if (propertyBox->currentIndex() >= 0) {
        const int property = propertyBox->GetData();
        unitBox->setEnabled(true);
        std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(property)},
                                                {QStringLiteral("inunit"), QStringLiteral("3")}};
        // Filled anew each time: the "[All Units]" row of the last filling goes.
        unitBox->SetData(m_pDB, restrictions, true);
        unitBox->InsertAllRow(tr("[All Units]"));
        // reloadList() goes by the selected row, so the row is set after the box is filled and
        // before that call.
        unitBox->setCurrentIndex(0);
        list->SetData(property, m_pDB, kPendingOfProperty);
    } else {
        unitBox->setEnabled(false);
        unitFilter = 0;
    }
    reloadList();
}

void CExistingPerson::reloadList()
{
    if (!m_pDB)
        return;
    const int at = unitBox->currentIndex();
    // Without a selected unit row there is nothing to filter by, and the list keeps what it shows.
    if (at < 0) {
        unitFilter = 0;
        return;
    }
    // Data of 57 lists the people waiting for unit 57; negative data stands for no single unit,
    // and the whole property is listed.
    if (unitBox->GetItemData(at) >= 0) {
        unitFilter = unitBox->GetData();
        list->SetData(unitFilter, m_pDB, kPendingOfUnit);
    } else {
        list->SetData(propertyBox->GetData(), m_pDB, kPendingOfProperty);
    }
}

void CExistingPerson::OnAdd()
{
    if (selectionMode != 1) {
        list->NewPerson(0);
        return;
    }
    if (const auto person = mirolda::selectedPerson(*list))
        chosen.Copy(*person);
    else
        chosen.ID = 0;
    // Made at run time: the caller may unload the module while it holds the pick.
    chosen.Type = QString::fromLatin1("Secondary");
    // The callback runs before the view closes, while chosen still exists. With no person selected
    // the view closes without calling it.
    if (m_onPick && chosen.ID != 0)
        m_onPick(chosen);
    closeView();
}

void CExistingPerson::OnMoveIn()
{
    const auto selected = mirolda::selectedPerson(*list);
    if (!selected || !m_pDB)
        return;
    const int person = selected->ID;
    // The tenancy is noted before the call because the move can change it, and the old value is
    // needed both for the comparison and for the delete.
    const int heldTenancy = selected->TenantID;
    AddPendingTenant(m_pDB, parentWidget(), propertyBox->GetData(), unitBox->GetData(), person);
    CResultSet result = m_pDB->MakeResultSet(ht::sql("SELECT TenantID from People WHERE ID = ?", person));
    const CRow row = result.GetNextRow();
    // For a person waiting for unit 57 heldTenancy is -57. If the row is gone or still says -57,
    // the person was not moved and the others waiting for the unit are left alone.
    if (row.IsEmpty() || row(0).intVal() == heldTenancy)
        return;
    ht::PromptRequest question;
    question.text = tr("Would you like to delete the other pending occupants for this unit?");
    question.caption = QStringLiteral("Question");
    question.buttons = ht::PromptButtons::YesNo;
    question.icon = ht::PromptIcon::Information;
    question.parent = this;
    // The moved person has another tenancy by now, so deleting by -57 removes just those still
    // waiting for unit 57. An answer other than Yes keeps them.
    if (ht::PromptService::show(question) == ht::IDYES)
        m_pDB->PerformQuery(ht::sql("DELETE FROM People where tenantid = ?", heldTenancy), this, 1);
    reloadList();
}

void CExistingPerson::OnListClick()
{
    const auto person = mirolda::selectedPerson(*list);
    // Only a negative tenancy names a unit that is waited for; with 0 or a positive one the boxes
    // stay as they are.
    if (!person || person->TenantID >= 0 || !m_pDB)
        return;
    const int unit = -person->TenantID;
    CResultSet result = m_pDB->MakeResultSet(ht::sql("SELECT BuildingID FROM apts WHERE ID = ?", unit));
    const CRow row = result.GetNextRow();
    if (row.IsEmpty())
        return;
    propertyBox->SetCurSelData(row(0).intVal(), 0);
    // The unit box holds the units of the selected property, so it has to be refilled for this one
    // before the unit can be selected in it.
    OnPropertyChanged();
    // Only the box: the list keeps the property's pending occupants until the unit is chosen there.
    unitBox->SetCurSelData(unit, 0);
}

void CExistingPerson::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is "Add", unless a button has the focus: that one is pressed.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else
            OnAdd();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CExistingPerson::closeView()
{
    QWidget* frame = parentWidget() ? parentWidget() : this;
    // The close is queued so that the click or key handler that asked for it returns first. The
    // parent is closed where there is one, as the view sits inside it.
    QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

// Call this before the view is opened, since the slot is read when the opening hint arrives.
void CExistingPerson::answerNextPick(PendingPick onPick) { nextPick() = std::move(onPick); }
