/*
 * Edits named groups of properties, with the grid as the working copy of one group's members.
 * Choosing a group fills the grid and the name from its record; adding and removing change just
 * the grid, and saving builds a record from the rows and hands it to groupBox to store. Row 0 is
 * the heading, and each row below carries its property's id as item data. Selection changes are
 * ignored while m_ready is false, which is how a save keeps its own list reload from refilling the
 * form.
 */
#include "modules/Castova/building_group_dlg.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_selection.h"
#include "platform/prompt_service.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CBuildingGroup::CBuildingGroup(DBPERM* session, QWidget* parent) : ht::Dialog(parent), m_db(session)
{
    setObjectName(QStringLiteral("CBuildingGroup"));
    setWindowTitle(tr("Property Groups"));
    groupBox = new CDBCBox<BUILDING_GROUP>(this);
    deleteButton = new QPushButton(tr("&Delete"), this);
    nameEdit = new QLineEdit(this);
    auto* selection = new QGroupBox(tr("Property Selection"), this);
    propertyBox = new CDBCBox<BUILDING>(selection);
    propertyBox->setSorted(true);
    addButton = new QPushButton(tr("&Add"), selection);
    grid = new CGridCtrl(selection);
    grid->setObjectName(QStringLiteral("groupProperties"));
    grid->Attach();
    removeButton = new QPushButton(tr("&Remove"), selection);
    saveButton = new QPushButton(tr("&Save"), this);
    saveButton->setDefault(true);
    closeButton = new QPushButton(tr("&Close"), this);

    auto* intro = new QLabel(tr("First, select which group you wish to edit. Select \"Add New\" to add a new group."),
                             this);
    intro->setWordWrap(true);
    auto* inner = new QGridLayout(selection);
    inner->addWidget(propertyBox, 0, 0);
    inner->addWidget(addButton, 0, 1);
    inner->addWidget(grid, 1, 0, 1, 2);
    inner->addWidget(removeButton, 2, 1);
    auto* layout = new QGridLayout(this);
    layout->addWidget(intro, 0, 0, 1, 2);
    layout->addWidget(groupBox, 1, 0);
    layout->addWidget(deleteButton, 1, 1);
    layout->addWidget(new QLabel(tr("Group Name"), this), 2, 0, 1, 2);
    layout->addWidget(nameEdit, 3, 0, 1, 2);
    layout->addWidget(selection, 4, 0, 1, 2);
    layout->addWidget(saveButton, 5, 0, Qt::AlignRight);
    layout->addWidget(closeButton, 5, 1);
    layout->setRowStretch(4, 1);

    connect(groupBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnGroupChanged();
    });
    connect(addButton, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

bool CBuildingGroup::OnInitDialog()
{
    grid->SetListMode(true);
    grid->SetEditable(false);
    grid->SetSingleRowSelection(true);
    grid->SetHeaderSort(false);
    grid->SetHandleTabKey(true);
    grid->SetRowResize(true);
    grid->SetColumnResize(true);
    grid->SetRowCount(0);
    grid->SetColumnCount(0);
    grid->InsertColumn(tr("Property"), Qt::AlignCenter);
    // The heading takes the one fixed row, so properties start at row 1; OnSave's loop and the
    // check in OnRemove count on this.
    grid->SetFixedRowCount(1);
    propertyBox->SetData(m_db, false);
    groupBox->m_nAddNew = 1;
    groupBox->SetData(m_db, false);
    return true;
}

void CBuildingGroup::fitGrid()
{
    grid->ExpandLastColumn();
    grid->Refresh();
}

// The id goes into the item data of column 0, the place OnSave reads it from; the name is for
// display.
void CBuildingGroup::addRow(const QString& name, int id)
{
    const int row = grid->InsertRow(name);
    grid->SetItemData(row, 0, id);
}

void CBuildingGroup::OnGroupChanged()
{
    if (!m_ready)
        return;
    grid->DeleteNonFixedRows();
    // No selection and an entry without a BUILDING_GROUP behind it both end in the else branch,
    // which leaves an empty grid and an empty name.
    if (auto* group = dynamic_cast<BUILDING_GROUP*>(groupBox->currentIndex() < 0 ? nullptr : groupBox->GetCurData())) {
        group->SetDB(m_db);
        for (BUILDING& property : group->GetBuildings())
            addRow(property.GetName(), property.GetID());
        nameEdit->setText(group->GetName());
    } else {
        nameEdit->clear();
    }
    fitGrid();
}

void CBuildingGroup::OnAdd()
{
    if (propertyBox->currentIndex() < 0)
        return;
    CDBItem* property = propertyBox->GetCurData();
    if (!property)
        return;
    addRow(property->GetName(), propertyBox->GetData());
    fitGrid();
}

void CBuildingGroup::OnRemove()
{
    const int row = gridkit::topSelectedRow(*grid);
    // The bounds keep the heading from being deleted and make a row number outside the grid do
    // nothing.
    if (row >= grid->GetFixedRowCount() && row < grid->GetRowCount())
        grid->DeleteRow(row);
    grid->Refresh();
}

void CBuildingGroup::OnSave()
{
    // Nothing chosen: what was typed stays for the user to place.
    if (groupBox->currentIndex() < 0) {
        ht::PromptService::show(tr("Please choose the group to save, or \"<Add New...>\" to save a new group."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Information, this);
        return;
    }
    BUILDING_GROUP record;
    // An entry without a record is a new group and gets id -1; otherwise the chosen group's record
    // is the starting point.
    if (CDBItem* selected = groupBox->GetCurData())
        record.Copy(selected);
    else
        record.PutID(-1);
    const QString typed = nameEdit->text();
    record.PutName(typed);
    nameEdit->clear();
    m_ready = false;
    // The grid is the full member list, so whatever the copy brought along is dropped first. With
    // a heading and three properties GetRowCount is 4 and rows 1 to 3 become members, each given
    // by its id alone.
    record.memberBuildings.clear();
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        BUILDING member;
        member.PutID(int(grid->GetItemData(row, 0)));
        record.memberBuildings.push_back(member);
    }
    const bool saved = groupBox->SetCurData(record, nullptr, nullptr);
    if (saved)
        groupBox->SetData(m_db, true);
    // Must be true again before the call of OnGroupChanged below, which otherwise returns at once.
    m_ready = true;
    // A Save again must not write the emptied field over the group's name: a
    // failed one keeps what was typed, and a group the reload selects by itself
    // (the only one) is shown as stored.
    if (!saved)
        nameEdit->setText(typed);
    else if (groupBox->currentIndex() >= 0)
        OnGroupChanged();
    grid->Refresh();
}

void CBuildingGroup::OnDelete()
{
    const int answer = ht::PromptService::show(
        tr("Are you sure you want to delete the selected group group? You cannot undo this action!"),
        ht::PromptButtons::YesNo, ht::PromptIcon::None, this, tr("Are you sure?"));
    // An id above 0 is required, so a Yes with nothing chosen, or with an entry that has no stored
    // id, removes nothing.
    if (answer == ht::IDYES && groupBox->currentIndex() >= 0 && groupBox->GetData() > 0)
        groupBox->RemoveCurItem();
    // Runs after either answer; after a removal it shows the entry then selected, or empties the
    // form when there is none.
    OnGroupChanged();
}
