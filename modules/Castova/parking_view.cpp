/*
 * Edits one parking spot of the frame's current property. OnUpdate takes in the session and the
 * property id in either order, reloads spotBox once both are known and asks the frame to refill
 * its list pane, whose rows come from FillList and whose picks come back through OnListPane. The
 * hidden spotBox holds the selection that the form follows: ShowSpot blanks the form, then fills
 * it for the box's current row. Code that moves the selection therefore has to call ShowSpot
 * itself, and both OnSave and OnDelete end by redrawing the form and asking for a new pane.
 */
#include "modules/Castova/parking_view.h"

#include "controls/list_pane_rows.h"
#include "controls/parsed_edit.h"
#include "controls/t_group_box.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/records/db_item_list.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Castova/shared_item_save.h"
#include "platform/host_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// Stands in both tenant labels until a read finds a unit; ShowSpot puts it back first, so one
// spot's tenant is not left showing for the next.
const QString kParkingNotApplicable = QStringLiteral("N/A");
// The link table with its property and spot columns, from which addStoredShares reads the
// properties a spot is shared with.
const castova::SharingLinks kParkingLinks{ht::trustedSql("parking_building"), ht::trustedSql("buildingid"),
                                          ht::trustedSql("parkingid")};
}  // namespace

CParking::CParking(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CParking"));
    // Kept hidden because the user picks spots in the list pane; the box only holds the records
    // and the current choice.
    spotBox = new CParkingList(this);
    spotBox->hide();
    nameEdit = new QLineEdit(this);
    priceEdit = new CParsedEdit(this);
    includedCheck = new QCheckBox(tr("Price included in rent"), this);
    locationBox = new QComboBox(this);
    // The order matters: ShowSpot turns the stored location number into a row by taking off 1. The
    // texts are left untranslated because OnSave stores the chosen text itself.
    locationBox->addItems(
        {QStringLiteral("Indoor"), QStringLiteral("Outdoor"), QStringLiteral("Covered"), QStringLiteral("Garage")});
    locationBox->setCurrentIndex(-1);

    auto* tenant = new CTGroupBox(tr("Current Tenant"), this);
    unitText = new QLabel(kParkingNotApplicable, tenant);
    tenantText = new QLabel(kParkingNotApplicable, tenant);
    auto* tenantGrid = new QGridLayout(tenant);
    tenantGrid->addWidget(new QLabel(tr("Unit:"), tenant), 0, 0);
    tenantGrid->addWidget(unitText, 0, 1);
    tenantGrid->addWidget(new QLabel(tr("Name:"), tenant), 1, 0);
    tenantGrid->addWidget(tenantText, 1, 1);

    sharing = new castova::SharedPropertiesList(tr("Shared Parking"), this);
    // Neither the property shown nor the spot's own one can be taken off.
    sharing->setKeep([this](int id) { return id == m_buildingId || id == m_homeId; });
    // Shortcuts to the widgets inside the sharing list, so both names reach the same object.
    shareBox = sharing->shareBox;
    addShareButton = sharing->addShareButton;
    sharedList = sharing->sharedList;
    removeShareButton = sharing->removeShareButton;

    deleteButton = new QPushButton(tr("Delete"), this);
    saveButton = new QPushButton(tr("&Save"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Name of Parking spot:"), this), 0, 0);
    grid->addWidget(nameEdit, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Price"), this), 1, 0);
    grid->addWidget(new QLabel(tr("$"), this), 1, 1);
    grid->addWidget(priceEdit, 1, 2);
    grid->addWidget(includedCheck, 2, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Location"), this), 3, 0);
    grid->addWidget(locationBox, 3, 1, 1, 2);
    grid->addWidget(tenant, 4, 0, 1, 3);
    grid->addWidget(sharing, 5, 0, 1, 3);
    grid->addWidget(deleteButton, 6, 1);
    grid->addWidget(saveButton, 6, 2);
    grid->setRowStretch(7, 1);

    for (QWidget* w : std::initializer_list<QWidget*>{nameEdit, priceEdit, includedCheck, locationBox, shareBox,
                                                      addShareButton, sharedList, removeShareButton})
        w->setEnabled(false);

    // The activated signal comes only from a user's choice, not from setCurrentIndex, which is why
    // the other methods call ShowSpot after changing the row.
    connect(spotBox, &QComboBox::activated, this, [this] { ShowSpot(); });
    sharing->followName(nameEdit, {priceEdit, includedCheck, locationBox, saveButton});
    // This also fires when code sets the price, so ShowSpot has to disable Save after it clears
    // the field.
    connect(priceEdit, &QLineEdit::textChanged, this, [this] { saveButton->setEnabled(true); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
}

void CParking::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

// A session hint stores the session, even a null one, and sets up what depends on rights; the
// other two hints bring the property. The id is kept even without a session, so a session that
// comes later can load that property.
void CParking::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == SessionHint) {
        m_db = session;
        if (!m_db)
            return;
        deleteButton->setVisible(ht::hasRight(m_db, ht::Right::DeleteLockersParking));
        std::map<QString, QString> none;
        // Has to be filled before RefreshProperty, because ShowSpot looks up the current
        // property's name among these rows.
        shareBox->SetData(m_db, none, true);
        RefreshProperty();
        spotBox->EnableRename(1);
        priceEdit->SetType(0x24);
        askForListPane();
    } else if ((hint == OpenedHint || hint == PropertyHint) && entry) {
        m_buildingId = entry->context_building_id;
        if (m_db)
            RefreshProperty();
        // A property hint with a zero icon_id, like an opened hint, reloads the form but leaves
        // the list pane as it is.
        if (hint == PropertyHint && entry->icon_id != 0)
            askForListPane();
    }
}

// Adds the row for a new spot, marked by the item data -1 that ShowSpot and FillList test for. It
// can be called repeatedly: an existing row is kept, and without the right to add spots none is
// inserted.
void CParking::placeAddNew()
{
    for (int row = 0; row < spotBox->count(); ++row)
        if (spotBox->GetItemData(row) == -1)
            return;
    if (!ht::hasRight(m_db, ht::Right::AddLockersParking))
        return;
    const int at = CDBList::AddAtTop() ? 0 : spotBox->count();
    spotBox->insertItem(at, CDBList::AddNewText());
    spotBox->SetItemData(at, -1);
}

// Reloads the spots of the current property and redraws the form; without a property it does
// nothing. It uses m_db unchecked, so the callers here test the session first.
void CParking::RefreshProperty()
{
    if (m_buildingId <= 0)
        return;
    spotBox->setEnabled(true);
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(m_buildingId)}};
    // Without the right to list spots, the box ends up with the row for a new spot at most.
    if (ht::hasRight(m_db, ht::Right::ListLockersParking))
        spotBox->SetData(m_db, restrictions, true);
    else
        spotBox->clear();
    // A property with a single spot shows it; "<Add New...>" is chosen only by the user.
    const int selected = spotBox->currentIndex();
    placeAddNew();
    // QComboBox selects the first row inserted into an empty box by itself; this undoes that, so a
    // property without spots does not open on a new one.
    if (selected < 0)
        spotBox->setCurrentIndex(-1);
    ShowSpot();
}

// Puts the current property into the shared list under the name it has in shareBox. An item's data
// there is the position of its record, not a property id, so the id is compared on the record, and
// rows with negative data are passed over. If the property is not in the box, nothing is added.
void CParking::addCurrentProperty()
{
    for (int row = 0; row < shareBox->count(); ++row) {
        const qintptr p = shareBox->GetItemData(row);
        if (p >= 0 && shareBox->GetItemDBData(int(p)).GetID() == m_buildingId) {
            sharing->addShared(m_buildingId, shareBox->itemText(row));
            return;
        }
    }
}

// Blanks and disables the form, then follows the box's row: no row leaves it blank, the -1 row
// prepares a new spot, and another row is read from the database.
void CParking::ShowSpot()
{
    for (QWidget* w : std::initializer_list<QWidget*>{priceEdit, includedCheck, shareBox, addShareButton,
                                                      removeShareButton, nameEdit, sharedList, deleteButton})
        w->setEnabled(false);
    // Signals are blocked so that clearing the name here is not taken for the user's typing.
    nameEdit->blockSignals(true);
    nameEdit->clear();
    nameEdit->blockSignals(false);
    priceEdit->clear();
    unitText->setText(kParkingNotApplicable);
    tenantText->setText(kParkingNotApplicable);
    if (locationBox->currentIndex() < 0)
        locationBox->setCurrentIndex(0);
    sharedList->clear();
    addCurrentProperty();
    saveButton->setEnabled(false);
    // A starting value for the rule on which properties stay in the list; the stored record
    // replaces it below when it names a property.
    m_homeId = m_buildingId;

    const int row = spotBox->currentIndex();
    // m_spotId keeps its old value here, so FillList checks the box's row before it relies on the
    // id.
    if (row < 0)
        return;
    if (spotBox->GetItemData(row) == -1) {
        nameEdit->setEnabled(true);
        nameEdit->setFocus();
        // With -1 OnSave stores a new spot instead of changing one.
        m_spotId = -1;
        sharing->enableForName();
        return;
    }
    m_spotId = spotBox->GetData();
    for (QWidget* w : std::initializer_list<QWidget*>{nameEdit, priceEdit, deleteButton, includedCheck, locationBox,
                                                      shareBox, addShareButton, sharedList})
        w->setEnabled(true);
    if (!m_db)
        return;
    nameEdit->blockSignals(true);
    // The outer joins keep a spot that has no tenant, with nulls for unit and name. Several people
    // under one tenant give several rows, of which only the first is read. Adding 0 turns the
    // location into its number.
    CResultSet result = m_db->MakeResultSet(
        ht::sql("Select parking.Price, parking.Included, apts.Name, people.LastName, people.FirstName, "
                "parking.location+0,parking.name as parkingname, parking.BuildingID from parking left outer "
                "join tenantinfo on (parking.tenantid = tenantinfo.id) left outer join people on "
                "parking.tenantid = people.tenantid left outer join apts on parking.tenantid = apts.tenantid "
                "WHERE parking.ID = ?",
                m_spotId));
    const CRow first = result.GetNextRow();
    if (first) {
        priceEdit->setText(first(0).str());
        includedCheck->setChecked(!first(1).isNull() && first(1).longVal() != 0);
        // Without a unit the tenant's name is not shown either, and both labels keep their
        // placeholder.
        if (!first(2).isNull()) {
            unitText->setText(first(2).str());
            tenantText->setText(first(3).str() + QStringLiteral(", ") + first(4).str());
        }
        // Stored numbers start at 1 and rows at 0: a stored 3 selects row 2, "Covered". Null or 0
        // leaves the box alone.
        if (!first(5).isNull() && first(5).longVal() >= 1)
            locationBox->setCurrentIndex(first(5).longVal() - 1);
        nameEdit->setText(first(QStringLiteral("parkingname")).str());
        if (first(7).longVal() > 0)
            m_homeId = first(7).longVal();
    }
    // Releases the result before the shares are read through the same session.
    result.Reset();
    nameEdit->blockSignals(false);
    // A spot not read whole is not what the form shows: saving it would blank
    // the stored one, or take it off every property whose link was not read.
    if (!first || !sharing->addStoredShares(*m_db, kParkingLinks, m_spotId, m_buildingId)) {
        sharing->holdUnread({nameEdit, priceEdit, includedCheck, locationBox}, saveButton);
        return;
    }
    saveButton->setEnabled(true);
}

// When deleteSharedItem returns false, the form stays as it is. Otherwise the row for a new spot
// is put back if it is missing, and the form and pane are renewed.
void CParking::OnDelete()
{
    if (!castova::deleteSharedItem(this, tr("parking spot"), nameEdit->text(), *spotBox))
        return;
    placeAddNew();
    ShowSpot();
    askForListPane();
}

// Builds the record from the form and has saveSharedItem store it, with a step inside the
// transaction that first carries over what this form does not edit. A failed save returns early
// and leaves the user's input in place.
void CParking::OnSave()
{
    if (!m_db)
        return;
    PARKING spot;
    spot.SetDB(m_db);
    spot.ID = m_spotId > 0 ? m_spotId : -1;
    spot.name = nameEdit->text();
    spot.included = includedCheck->isChecked() ? 1 : 0;
    spot.price = priceEdit->text().toDouble();
    spot.BuildingID = m_buildingId;
    spot.location = locationBox->currentText();
    spot.buildings = sharing->buildings();
    const bool saved = castova::saveSharedItem(
        *m_db, spot,
        [&](ht::TransactionScope& scope) {
            // A new spot has no stored row to carry anything over from.
            if (spot.ID <= 0)
                return true;
            // The spot's own property, its tenant and the vehicle as stored: the tenant file keeps them.
            CResultSet stored = scope.select(ht::sql(
                "SELECT BuildingID, tenantid, licensePlate, car, other, license FROM Parking WHERE ID = ? FOR UPDATE",
                spot.ID));
            const CRow row = stored.GetNextRow();
            if (row) {
                // A spot of property 7 edited while property 9 is current keeps 7; otherwise
                // saving would move it to 9.
                if (row(0).longVal() > 0)
                    spot.BuildingID = row(0).longVal();
                spot.tenantid = row(1).longVal();
                spot.licensePlate = row(2).str();
                spot.car = row(3).str();
                spot.other = row(4).str();
                spot.license = row(5).str();
            }
            stored.Reset();
            // False reports that the row is gone, so a spot deleted meanwhile is not written.
            return bool(row);
        },
        this,
        {tr("A parking spot in the specified property already exists with that name. Please type in another name."),
         tr("The parking spot could not be saved. Your changes are still shown."),
         tr("This parking spot was deleted by another user meanwhile; nothing was saved."), nameEdit});
    if (!saved)
        return;
    m_spotId = spot.ID;
    saveButton->setEnabled(false);
    RefreshProperty();
    // The reload may have selected a property's single spot; dropping the selection leaves the
    // form blank after a save.
    spotBox->setCurrentIndex(-1);
    ShowSpot();
    askForListPane();
}

// Fills the pane with the property's spots, read afresh from the database, each row carrying its
// spot's id. Without a property a single row asks for one and the form is blanked.
int CParking::FillList(QTreeWidget* list)
{
    list->setColumnCount(2);
    list->setHeaderLabels({tr("Name"), tr("Type")});
    if (!m_db)
        return 0;
    if (m_buildingId <= 0) {
        auto* only = new QTreeWidgetItem(list, {tr("Please select a property")});
        only->setData(0, Qt::UserRole, 0);
        spotBox->setCurrentIndex(-1);
        ShowSpot();
        return 0;
    }
    CDBItemList<PARKING> spots(m_db);
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(m_buildingId)}};
    spots.m_Item.SetRestrictions(restrictions);
    for (PARKING& spot : spots.GetAll())
        ht::addListPaneRow(list, {spot.GetName(), spot.location}, spot.GetID());
    ht::insertAddNewRow(list);
    const int selected = spotBox->currentIndex();
    // 0 means nothing is selected, -1 the row for a new spot, and another value is the id of the
    // spot shown; with 0 no row in the pane is marked.
    const int shown = selected < 0 ? 0 : (spotBox->GetItemData(selected) == -1 ? -1 : m_spotId);
    if (shown != 0)
        ht::selectListPaneRow(list, shown);
    return 0;
}

// Only code 1 is handled; its value is the data of the picked row, which selects the matching row
// in spotBox.
void CParking::OnListPane(int code, int value)
{
    if (code != 1)
        return;
    spotBox->SetCurSelData(value, 0);
    ShowSpot();
}
