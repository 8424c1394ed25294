/*
 * Lets the user choose a property and then one of its units, or name a new unit and pick another
 * to copy from. Choosing a property refills the unit box and ends in OnUnitChanged(), which
 * enables the controls that fit the choice. The handlers tell the surrounding sheet through
 * nextAllowed() whether it may go on, and the last signal sent counts. The choice is kept in
 * m_nPropertyId, m_nUnitId and m_bNewUnit.
 */
#include "modules/Castova/apt1.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "modules/Castova/castova_exports.h"
#include "modules/Castova/headed_page.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {

// Both unit boxes are filled through these column values, so the list to edit and the list to copy
// from follow the same rule.
std::map<QString, QString> apt1UnitsOf(int property)
{
    return {{QStringLiteral("buildingid"), QString::number(property)}, {QStringLiteral("inunit"), QStringLiteral("3")}};
}

}  // namespace

CApt1::CApt1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CApt1"));
    setWindowTitle(tr("Select a Unit"));
    propertyBox = new CDBCBox<BUILDING>(this);
    unitBox = new CDBCBox<APT>(this);
    nameEdit = new QLineEdit(this);
    copyPropertyBox = new CDBCBox<BUILDING>(this);
    copyUnitBox = new CDBCBox<APT>(this);
    deleteButton = new QPushButton(tr("Delete"), this);
    unitLabel = new QLabel(
        tr("Now, select which unit you want to edit, or select \"Add New\" to add a new unit to the property."), this);
    nameLabel = new QLabel(tr("Type in the name of the unit you wish to add."), this);
    copyLabel = new QLabel(tr("Copy information from "), this);
    copyPropertyLabel = new QLabel(tr("Property"), this);
    copyUnitLabel = new QLabel(tr("Unit"), this);
    for (QLabel* label : {unitLabel, nameLabel})
        label->setWordWrap(true);

    QVBoxLayout* page = headedPage(
        this, tr("Select a Unit"),
        tr("Here, you select an existing unit to edit, or add one to an existing property. If you would like to copy "
           "a new unit's properties from an existing unit, select the existing unit under the tag, 'Copy information "
           "from'."));
    auto* welcome = new QLabel(tr("Welcome to the Unit Editor.\nFirst, select which property you will be editing."),
                               this);
    // The controls keep their size and stay in the middle of the page as the sheet is resized.
    QGridLayout* layout = centredGroup(this, page);
    layout->addWidget(welcome, 1, 0, 1, 3);
    layout->addWidget(propertyBox, 2, 0, 1, 3);
    layout->addWidget(unitLabel, 3, 0, 1, 3);
    layout->addWidget(unitBox, 4, 0, 1, 2);
    layout->addWidget(deleteButton, 4, 2);
    layout->addWidget(nameLabel, 5, 0, 1, 3);
    layout->addWidget(nameEdit, 6, 0, 1, 3);
    layout->addWidget(copyLabel, 7, 0, 1, 3);
    layout->addWidget(copyPropertyLabel, 8, 0);
    layout->addWidget(copyPropertyBox, 8, 1, 1, 2);
    layout->addWidget(copyUnitLabel, 9, 0);
    layout->addWidget(copyUnitBox, 9, 1, 1, 2);
    layout->setColumnStretch(1, 1);

    // Wraps a handler so that it runs only for CBN_SELCHANGE; the boxes send other codes through
    // the same signal.
    const auto onSelection = [this](void (CApt1::*handler)()) {
        return [this, handler](int code) {
            if (code == CDBList::CBN_SELCHANGE)
                (this->*handler)();
        };
    };
    connect(propertyBox, &CDBList::notification, this, onSelection(&CApt1::OnPropertyChanged));
    connect(unitBox, &CDBList::notification, this, onSelection(&CApt1::OnUnitChanged));
    connect(copyPropertyBox, &CDBList::notification, this, onSelection(&CApt1::OnCopyPropertyChanged));
    connect(copyUnitBox, &CDBList::notification, this, onSelection(&CApt1::OnCopyUnitChanged));
    connect(nameEdit, &QLineEdit::textChanged, this, [this] { OnNameChanged(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDeleteUnit(); });
}

void CApt1::OnInitDialog()
{
    // Without a database the boxes stay empty.
    if (!m_pDB)
        return;
    propertyBox->SetData(m_pDB, true);
    copyPropertyBox->SetData(m_pDB, true);
    // Put in at index 0 after the properties are loaded, so an index above 0 in this box means a
    // real property to copy from. The other handlers rely on that.
    copyPropertyBox->insertItem(0, tr("[Do not copy]"));
    copyPropertyBox->SetItemData(0, -1);
    copyPropertyBox->setCurrentIndex(0);
    // The property has to be chosen before OnPropertyChanged(), which takes m_nPropertyId from the
    // box and loads that property's units; only then can the unit be selected.
    propertyBox->SetCurSelData(m_nPropertyId, 0);
    OnPropertyChanged();
    unitBox->SetCurSelData(m_nUnitId, 0);
    OnCopyUnitChanged();
    unitBox->EnableRename(ht::hasRight(m_pDB, ht::Right::EditUnits));
}

void CApt1::OnSetActive()
{
    // Loads the units again each time the page comes up, and settles afresh whether Next is
    // allowed.
    OnPropertyChanged();
    OnUnitChanged();
}

void CApt1::OnPropertyChanged()
{
    // An entry that carries no record counts as no property. OnUnitChanged() still runs, to bring
    // the lower controls in line.
    if (propertyBox->currentIndex() < 0 || !propertyBox->GetCurData()) {
        emit nextAllowed(false);
        OnUnitChanged();
        return;
    }
    // Only provisional: OnUnitChanged() at the end decides again from the unit.
    emit nextAllowed(true);
    unitBox->setEnabled(true);
    unitLabel->setEnabled(true);
    m_nPropertyId = propertyBox->GetData();
    std::map<QString, QString> restrictions = apt1UnitsOf(m_nPropertyId);
    unitBox->SetData(m_pDB, restrictions, true);
    // Offered only with the right to add units, and only if the fill has not already put the entry
    // in.
    if (ht::hasRight(m_pDB, ht::Right::AddUnits) && unitBox->FindStringExact(CDBList::AddNewText()) < 0) {
        // This page reads the user's option on its own terms: unset, the entry
        // follows the units.
        const int at = CDBList::AddAtTop(false) ? 0 : unitBox->count();
        unitBox->insertItem(at, CDBList::AddNewText());
        unitBox->SetItemData(at, -1);
    }
    deleteButton->setVisible(ht::hasRight(m_pDB, ht::Right::DeleteUnits));
    // The refill replaced the entries, so the remembered unit is looked up again by its id.
    unitBox->SetCurSelData(m_nUnitId, 0);
    OnUnitChanged();
}

void CApt1::OnUnitChanged()
{
    // Everything that depends on the unit is switched off first; each branch below switches on
    // only what it needs.
    for (QWidget* control : std::initializer_list<QWidget*>{nameEdit, nameLabel, deleteButton, copyPropertyBox,
                                                            copyUnitBox, copyLabel, copyPropertyLabel, copyUnitLabel})
        control->setEnabled(false);
    const bool chosen = unitBox->currentIndex() >= 0;
    // A chosen entry without a record is "Add New".
    if (chosen && !unitBox->GetCurData()) {
        nameEdit->setEnabled(true);
        nameLabel->setEnabled(true);
        // What is typed next is the new unit's name: left in the unit box, it
        // would pick an existing unit by its first letters instead.
        nameEdit->setFocus();
        copyPropertyBox->setEnabled(true);
        // Sets the copy boxes first; OnNameChanged() then has the last word on Next, from the name
        // and the copy source.
        OnCopyPropertyChanged();
        OnNameChanged();
        m_nUnitId = 0;
        m_bNewUnit = true;
        return;
    }
    // An existing unit needs no name, so Next is free at once and the name and copy controls stay
    // off.
    if (chosen && propertyBox->currentIndex() >= 0) {
        emit nextAllowed(true);
        m_nUnitId = unitBox->GetData();
        deleteButton->setEnabled(true);
        m_bNewUnit = false;
        return;
    }
    emit nextAllowed(false);
}

void CApt1::OnNameChanged()
{
    // A property to copy from without a unit chosen is half an answer and holds Next back, even
    // when the name is filled in.
    const bool sourcePending = copyPropertyBox->currentIndex() > 0 && copyUnitBox->currentIndex() < 0;
    if (!nameEdit->text().isEmpty() && !sourcePending) {
        emit nextAllowed(true);
        copyPropertyBox->setEnabled(true);
        copyLabel->setEnabled(true);
        copyPropertyLabel->setEnabled(true);
    } else {
        emit nextAllowed(false);
    }
}

void CApt1::OnCopyPropertyChanged()
{
    if (copyPropertyBox->currentIndex() > 0) {
        copyUnitBox->setEnabled(true);
        copyUnitLabel->setEnabled(true);
        std::map<QString, QString> restrictions = apt1UnitsOf(copyPropertyBox->GetData());
        // The list belongs to the newly chosen property, so a unit picked earlier no longer
        // counts; OnCopyUnitChanged() lets the user go on once one is picked again.
        copyUnitBox->SetData(m_pDB, restrictions, false);
        // The copy source is the user's pick, even when the property has one unit.
        emit nextAllowed(false);
        return;
    }
    copyUnitBox->setEnabled(false);
    // Without a copy source the name alone decides about Next.
    OnNameChanged();
}

void CApt1::OnCopyUnitChanged()
{
    // A box with no unit selected, as at the start, changes nothing.
    if (copyUnitBox->currentIndex() >= 0)
        OnNameChanged();
}

// Gives the id of the unit to copy from, or 0 for no copying.
int CApt1::copyFromUnit()
{
    // The enabled state matters because OnUnitChanged() turns the box off for an existing unit
    // without clearing it; an old pick left there must not be used.
    if (!copyUnitBox->isEnabled() || copyPropertyBox->currentIndex() <= 0 || copyUnitBox->currentIndex() < 0)
        return 0;
    // Turns a negative entry id, such as -1, into 0.
    return std::max(copyUnitBox->GetData(), 0);
}

void CApt1::renameNewUnit()
{
    // -1 is the id OnPropertyChanged() gives the "Add New" entry. Selecting it and running
    // OnUnitChanged() brings the user back to the name box with the page set for a new unit.
    unitBox->SetCurSelData(-1, 0);
    OnUnitChanged();
}

void CApt1::OnDeleteUnit()
{
    // With nothing chosen, or "Add New", there is no record to delete and the cast gives null.
    auto* unit = dynamic_cast<APT*>(unitBox->GetCurData());
    if (!unit)
        return;
    ht::PromptRequest request;
    request.caption = tr("Deletion of ") + unit->GetName();
    request.text = tr("Are you sure you want to delete ") + unit->GetName()
        + tr("? This action cannot be undone.\nBy doing this, tenants will be moved out of this unit.");
    request.buttons = ht::PromptButtons::YesNo;
    request.icon = ht::PromptIcon::Warning;
    // No is the default, so pressing Return by habit does not delete.
    request.defaultAnswer = ht::IDNO;
    request.parent = this;
    if (ht::PromptService::show(request) != ht::IDYES)
        return;
    unit->SetDB(m_pDB);
    // A refused deletion changes nothing: the reloaded list still shows the unit.
    unit->Delete();
    // Fills the unit box again, so `unit` must not be used after this call.
    OnPropertyChanged();
}
