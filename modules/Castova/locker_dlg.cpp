/*
 * Runs the dialog that edits the lockers of a property. Choosing a property refills the tenant and
 * locker boxes, choosing a locker empties the form and loads the stored row with its sharing
 * properties, and saving gathers the form into a LOCKER that is written in a transaction. An
 * enabled name edit is what marks the locker as new, so the code that opens it and the code that
 * saves depend on each other. The session and the starting property have to be set before
 * OnInitDialog runs.
 */
#include "modules/Castova/locker_dlg.h"

#include "controls/parsed_edit.h"
#include "controls/t_group_box.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Castova/shared_item_save.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The link table that lets one locker serve several properties, with its property column and its
// locker column; ShowLocker reads the stored shares through it.
const castova::SharingLinks kLockerLinks{ht::trustedSql("lockers_buildings"), ht::trustedSql("building_id"),
                                         ht::trustedSql("locker_id")};

}  // namespace

CLockerDlg::CLockerDlg(QWidget* parent) : CModelessDialog(parent, QStringLiteral("Locker Editor"))
{
    setObjectName(QStringLiteral("CLockerDlg"));
    setWindowTitle(tr("Locker Editor"));
    key = QStringLiteral("Locker Editor");

    auto* welcome = new CTGroupBox(tr("Welcome to the Lockers Editor"), this);
    propertyBox = new CDBCBox<BUILDING>(welcome);
    lockerBox = new CDBCBox<LOCKER>(welcome);
    nameEdit = new QLineEdit(welcome);
    nameEdit->setMaxLength(kNameLength);
    deleteButton = new QPushButton(tr("Delete"), welcome);
    auto* welcomeGrid = new QGridLayout(welcome);
    welcomeGrid->addWidget(new QLabel(tr("First, select which property you will be editing."), welcome), 0, 0, 1, 2);
    welcomeGrid->addWidget(propertyBox, 1, 0, 1, 2);
    welcomeGrid->addWidget(
        new QLabel(tr("Now, select which locker you wish to edit. Select \"Add New\" to add a new locker."), welcome),
        2, 0, 1, 2);
    welcomeGrid->addWidget(lockerBox, 3, 0);
    welcomeGrid->addWidget(deleteButton, 3, 1);
    welcomeGrid->addWidget(new QLabel(tr("Name of Locker :"), welcome), 4, 0, 1, 2);
    welcomeGrid->addWidget(nameEdit, 5, 0, 1, 2);

    sharing = new castova::SharedPropertiesList(tr("Shared Lockers"), this);
    // The property being edited stays in the list.
    sharing->setKeep([this](int id) { return id == m_nBuildingID; });
    shareBox = sharing->shareBox;
    addShareButton = sharing->addShareButton;
    sharedList = sharing->sharedList;
    removeShareButton = sharing->removeShareButton;

    tenantBox = new CDBCBox<APT>(this);
    // The price and its flag are kept with the locker but edited in the tenant file.
    priceEdit = new CParsedEdit(this);
    priceEdit->hide();
    includedCheck = new QCheckBox(tr("Price included in rent"), this);
    includedCheck->hide();
    saveButton = new QPushButton(tr("&Save"), this);
    saveButton->setDefault(true);
    closeButton = new QPushButton(tr("&Close"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(welcome, 0, 0, 1, 2);
    grid->addWidget(sharing, 1, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Assign to Tenant"), this), 2, 0, 1, 2);
    grid->addWidget(tenantBox, 3, 0, 1, 2);
    grid->addWidget(saveButton, 4, 0);
    grid->addWidget(closeButton, 4, 1);

    // Nothing can be edited until OnPropertyChanged has a property and ShowLocker has a locker.
    lockerBox->setEnabled(false);
    nameEdit->setEnabled(false);
    deleteButton->setEnabled(false);

    // QComboBox sends activated for a choice by the user, not for setCurrentIndex, so code that
    // fills or moves these boxes has to call OnPropertyChanged or ShowLocker itself.
    connect(propertyBox, &QComboBox::activated, this, [this] { OnPropertyChanged(); });
    connect(lockerBox, &QComboBox::activated, this, [this] { ShowLocker(); });
    // Selecting the stored tenant in ShowLocker does not set this flag, since that is not a user's
    // choice; OnOK relies on the difference.
    connect(tenantBox, &QComboBox::activated, this, [this] { m_tenantChosen = true; });
    sharing->followName(nameEdit, {priceEdit, includedCheck, tenantBox, saveButton});
    connect(priceEdit, &QLineEdit::textChanged, this, [this] { saveButton->setEnabled(true); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

// Fills the property box first and selects m_nBuildingID in it, because OnPropertyChanged reads
// the property back from the box.
bool CLockerDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    deleteButton->setVisible(ht::hasRight(m_pDB, ht::Right::DeleteLockersParking));
    priceEdit->SetType(0x24);
    std::map<QString, QString> none;
    propertyBox->SetData(m_pDB, none, true);
    propertyBox->SetCurSelData(m_nBuildingID, 0);
    shareBox->SetData(m_pDB, none, true);
    OnPropertyChanged();
    lockerBox->EnableRename(1);
    return true;
}

void CLockerDlg::OnPropertyChanged()
{
    if (propertyBox->currentIndex() < 0)
        return;
    lockerBox->setEnabled(true);
    m_nBuildingID = propertyBox->GetData();
    // The same restrictions serve both boxes, so tenants and lockers come from the one property.
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(m_nBuildingID)},
                                            {QStringLiteral("inunit"), QStringLiteral("2")}};
    tenantBox->SetData(m_pDB, restrictions, false);
    // Set before the locker box is filled; the branch without the list right also reads it to
    // decide whether to offer the entry.
    lockerBox->m_nAddNew = ht::hasRight(m_pDB, ht::Right::AddLockersParking) ? 1 : 0;
    if (ht::hasRight(m_pDB, ht::Right::ListLockersParking)) {
        lockerBox->SetData(m_pDB, restrictions, true);
    } else {
        // Without the right to list lockers the box holds at most the entry for a new one, so a
        // user may add lockers without seeing those that exist.
        lockerBox->clear();
        if (lockerBox->m_nAddNew == 1) {
            lockerBox->addItem(CDBList::AddNewText());
            // -1 is the mark by which ShowLocker recognises the entry for a new locker.
            lockerBox->SetItemData(0, -1);
        }
        // "<Add New...>" is chosen only by the user.
        lockerBox->setCurrentIndex(-1);
    }
    // A property with a single locker shows it.
    ShowLocker();
}

// Resets the whole form first and then opens only what the chosen row allows: nothing without a
// row, the name for a new locker, the other fields for a stored one. Leftovers of the locker shown
// before can therefore not be saved with the next.
void CLockerDlg::ShowLocker()
{
    for (QWidget* w : std::initializer_list<QWidget*>{priceEdit, tenantBox, nameEdit, includedCheck, shareBox,
                                                      addShareButton, removeShareButton, sharedList, deleteButton})
        w->setEnabled(false);
    // Emptying the name here is not typing, so listeners to the edit are not told.
    nameEdit->blockSignals(true);
    nameEdit->clear();
    nameEdit->blockSignals(false);
    priceEdit->clear();
    includedCheck->setChecked(false);
    tenantBox->setCurrentIndex(-1);
    m_tenantChosen = false;
    sharedList->clear();
    // The property being edited heads the list of sharing properties, for a new locker as well as
    // a stored one.
    if (propertyBox->currentIndex() >= 0)
        sharing->addShared(m_nBuildingID, propertyBox->currentText());
    // Has to follow the clearing above: emptying a filled price sends textChanged, whose handler
    // enables Save.
    saveButton->setEnabled(false);

    const int row = lockerBox->currentIndex();
    if (row < 0)
        return;
    if (lockerBox->GetItemData(row) == -1) {
        m_lockerId = -1;
        nameEdit->setEnabled(true);
        sharing->enableForName();
        return;
    }
    m_lockerId = lockerBox->GetData();
    // The name edit is left out on purpose: for a stored locker it stays closed, and OnOK takes an
    // open one to mean a new locker.
    for (QWidget* w : std::initializer_list<QWidget*>{priceEdit, deleteButton, includedCheck, shareBox, addShareButton,
                                                      sharedList, tenantBox})
        w->setEnabled(true);
    if (!m_pDB)
        return;
    // The outer joins keep a locker that has no tenancy. A tenancy with three people gives three
    // rows, but price, flag and tenant ID are the same in them, so reading the first is enough.
    CResultSet result = m_pDB->MakeResultSet(
        ht::sql("Select Lockers.Price, Lockers.Included, apts.Name, people.LastName, people.FirstName, "
                "tenantinfo.id  as tenantid from Lockers left outer join tenantinfo on (Lockers.tenantid = "
                "tenantinfo.id) left outer join people on Lockers.tenantid = people.tenantid left outer join "
                "apts on Lockers.tenantid = apts.tenantid WHERE Lockers.ID = ?",
                m_lockerId));
    const CRow first = result.GetNextRow();
    if (first) {
        priceEdit->setText(first(0).str());
        const CValue tenant = first(QStringLiteral("tenantid"));
        // A locker with a null tenant leaves the tenant box at -1, as reset above.
        if (!tenant.isNull())
            for (int r = 0; r < tenantBox->count(); ++r) {
                // The item data is the index of the row's record in the box, not a tenant ID; a
                // negative value has no record and is passed over.
                const qintptr p = tenantBox->GetItemData(r);
                if (p >= 0 && tenantBox->GetItemDBData(int(p)).tenantId == tenant.longVal()) {
                    tenantBox->setCurrentIndex(r);
                    break;
                }
            }
        includedCheck->setChecked(!first(1).isNull() && first(1).longVal() != 0);
    }
    // The result is released before addStoredShares gets the same session.
    result.Reset();
    // A locker not read whole is not what the form shows: saving it would
    // write its empty boxes, or take it off every property whose link was not read.
    if (!first || !sharing->addStoredShares(*m_pDB, kLockerLinks, m_lockerId, m_nBuildingID))
        sharing->holdUnread({priceEdit, includedCheck, tenantBox}, saveButton);
}

void CLockerDlg::OnDelete()
{
    // After a deletion the form is redrawn for whatever row the locker box then has; if nothing
    // was deleted the form stays as it is.
    if (castova::deleteSharedItem(this, tr("locker"), lockerBox->currentText(), *lockerBox))
        ShowLocker();
}

// Does nothing while Save is disabled, so a call that does not come from the button cannot store a
// form that is not ready. A failed save returns early and leaves the user's input in place.
void CLockerDlg::OnOK()
{
    if (!m_pDB || !saveButton->isEnabled())
        return;
    const bool isNew = nameEdit->isEnabled();
    LOCKER locker;
    locker.SetDB(m_pDB);
    // -1 stands for a locker that has no row yet.
    locker.ID = isNew ? -1 : m_lockerId;
    locker.name = nameEdit->text().left(kNameLength);
    locker.building_id = m_nBuildingID;
    // An empty price is stored as 0.0.
    locker.price = priceEdit->text().isEmpty() ? 0.0 : priceEdit->text().toDouble();
    locker.included = includedCheck->isChecked() ? 1 : 0;
    locker.buildings = sharing->buildings();
    const bool saved = castova::saveSharedItem(
        *m_pDB, locker,
        [&](ht::TransactionScope& scope) {
            // A locker owned by property 3 can be opened from property 7, which shares it. The 7
            // put into building_id above is then replaced by the stored 3, so saving does not move
            // the locker. FOR UPDATE holds the row until the transaction ends.
            if (!isNew) {
                // The locker's own property and its tenant as stored, unless the user picked another tenant
                // here: a tenancy of a sharing property is not in this property's box.
                CResultSet stored = scope.select(
                    ht::sql("SELECT building_id, tenantid, Name FROM lockers WHERE ID = ? FOR UPDATE", m_lockerId));
                const CRow row = stored.GetNextRow();
                // No row means the locker is gone; returning false stops the save.
                if (!row)
                    return false;
                locker.building_id = row(0).longVal();
                locker.tenantid = row(1).longVal();
                // The closed name edit is empty for a stored locker, so the name set above is
                // replaced by the stored one.
                locker.name = row(2).str();
                stored.Reset();
            }
            if (isNew || m_tenantChosen) {
                const int at = tenantBox->currentIndex();
                // No selection, or an entry without a record, gives p = -1 and so tenant 0: the
                // locker is assigned to nobody.
                const qintptr p = at < 0 ? -1 : tenantBox->GetItemData(at);
                locker.tenantid = p >= 0 ? tenantBox->GetItemDBData(int(p)).tenantId : 0;
            }
            return true;
        },
        this,
        // Any refused write is told with the name's text: the name is what the user can change.
        {tr("A locker in the specified building already exists with that name. Please type in another name."),
         {},
         tr("This locker was deleted by another user meanwhile; nothing was saved."),
         nameEdit});
    if (!saved)
        return;
    m_lockerId = locker.ID;
    saveButton->setEnabled(false);
    OnPropertyChanged();
    // The reload may have selected a property's single locker; dropping the selection and calling
    // ShowLocker again leaves an empty form for the next choice.
    lockerBox->setCurrentIndex(-1);
    ShowLocker();
    lockerBox->setFocus();
}
