/*
 * Edits unit-details records: name, property, pictures, features, custom fields, description and
 * the units they apply to. The session arrives through OnUpdate(), which asks the frame to fill
 * the list pane; FillList() caches the records, and OnListPane() copies the selected one into
 * m_current for ShowRecord(). Ticks and picture changes go into m_current at once, while the name,
 * property, description and custom fields are collected in Save(). m_ready holds back ShowRecord()
 * while the list is filled, and m_showing keeps ticks set by the program from counting as edits.
 */
#include "modules/Castova/unit_details_view.h"

#include "controls/documents/html_edit_ctrl_ex.h"
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/picture_ctrl.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/records/db_item_list.h"
#include "core/records/sql_statement.h"
#include "core/util/temp_directory.h"
#include "core/util/temp_file.h"
#include "modules/Castova/custom_fields_tab.h"
#include "modules/Castova/unit_details_pictures.h"
#include "modules/Castova/unit_features_tab.h"
#include "platform/desktop_services.h"
#include "platform/dialog.h"
#include "platform/file_chooser.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

const QString kUnitDetailsAddNew = QStringLiteral("<Add New>");
constexpr int kPictureProperty = 0;  // dynamic property index base, kind * 6 + position

}  // namespace

CUnitDetailsView::CUnitDetailsView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CUnitDetailsView"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    nameEdit = new QLineEdit(this);
    copyButton = new QPushButton(tr("Copy From Another Type"), this);
    buildingBox = new CDBCBox<BUILDING>(this);
    allBuildingsCheck = new QCheckBox(tr("Accessible across all buildings"), this);
    tabs = new QTabWidget(this);
    featuresTab = new CUnitFeaturesTab(tabs);
    customFieldsTab = new CCustomFieldsTab(9, nullptr, tabs);
    auto* placeholder = new QLabel(tr("Description"), this);
    styleBox = new QComboBox(this);
    unitsGrid = new CGridCtrl(this);
    unitsGrid->setObjectName(QStringLiteral("unitsGrid"));
    unitsGrid->Attach();
    selectAll = new CWndHyperlink(this);
    selectAll->setText(tr("Select All"));
    selectNone = new CWndHyperlink(this);
    selectNone->setText(tr("Select None"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Unit Type Name"), this), 0, 0);
    layout->addWidget(nameEdit, 0, 1);
    layout->addWidget(copyButton, 0, 2);
    layout->addWidget(new QLabel(tr("In Building"), this), 1, 0);
    layout->addWidget(buildingBox, 1, 1);
    layout->addWidget(allBuildingsCheck, 1, 2);
    const QString groups[2] = {tr("Building Images"), tr("Unit Images")};
    for (int kind = 0; kind < 2; ++kind) {
        auto* group = new QGroupBox(groups[kind], this);
        auto* row = new QHBoxLayout(group);
        for (int position = 0; position < 6; ++position) {
            auto* box = new CPictureCtrl(group);
            box->setFixedSize(64, 48);
            box->setFrameShape(QFrame::Box);
            // One number carries both indexes and eventFilter() splits it again: kind 1, position
            // 2 is stored as 8, and 8 / 6 is 1 while 8 % 6 is 2. The factor must match the six
            // boxes in a row.
            box->setProperty("pictureSlot", kPictureProperty + kind * 6 + position);
            box->installEventFilter(this);
            row->addWidget(box);
            pictureBoxes[kind][position] = box;
        }
        layout->addWidget(group, 2 + kind, 0, 1, 3);
    }
    tabs->addTab(featuresTab, tr("Features"));
    tabs->addTab(customFieldsTab, tr("Custom Fields"));
    layout->addWidget(tabs, 4, 0, 1, 3);
    layout->addWidget(placeholder, 5, 0, 1, 3);
    description = new CHtmlEditCtrlEx;
    description->CreateFromStatic(placeholder);
    description->setObjectName(QStringLiteral("description"));
    layout->addWidget(new QLabel(tr("Unit Style"), this), 0, 3);
    layout->addWidget(styleBox, 0, 4, 1, 2);
    layout->addWidget(unitsGrid, 1, 3, 5, 3);
    layout->addWidget(selectAll, 6, 3);
    layout->addWidget(selectNone, 6, 4);

    connect(featuresTab, &CUnitFeaturesTab::featureChanged, this,
            [this](int id, bool checked, int list) { OnFeatureChanged(id, checked, list); });
    connect(buildingBox, &QComboBox::activated, this, [this] { ReloadUnits(); });
    connect(styleBox, &QComboBox::activated, this, [this] { ReloadUnits(); });
    // Only changes in column 0, the tick column, alter the record; other notifications leave the
    // result untouched.
    connect(unitsGrid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr* result) {
        if (notify.code == gridkit::GVN_CELLCHANGED && notify.column == 0) {
            OnUnitChecked(notify.row);
            *result = 0;
        }
    });
    connect(selectAll, &CWndHyperlink::notifyParent, this, [this] { checkAllUnits(true); });
    connect(selectNone, &CWndHyperlink::notifyParent, this, [this] { checkAllUnits(false); });
    // Until a record is selected, m_current counts as a new one, so the delete command stays
    // disabled.
    m_current.PutID(-1);
}

void CUnitDetailsView::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

// Handles two kinds of hint. A property hint may come before there is a session: the number is
// then only remembered, and FillList() later gives it to the new record. The session hint loads
// the features, properties and styles and prepares the grid before asking for the list pane.
void CUnitDetailsView::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if ((hint == OpenedHint || hint == PropertyHint) && entry) {
        // Opened for a property of its own, the view shows that one; else the frame's.
        m_buildingId =
            hint == OpenedHint && entry->building_id > 0 ? entry->building_id : entry->context_building_id;
        if (m_db && m_buildingId > 0) {
            buildingBox->SetCurSelData(m_buildingId, 0);
            ReloadUnits();
        }
        if (hint == PropertyHint && entry->icon_id != 0)
            askForListPane();
        return;
    }
    if (hint != SessionHint)
        return;
    // The session is stored even when null, which makes FillList() and Save() return early.
    m_db = session;
    if (!m_db)
        return;
    // Loading must not pass through OnFeatureChanged() as if the user had ticked something.
    m_showing = true;
    featuresTab->LoadFeatures(m_db);
    m_showing = false;
    buildingBox->SetData(m_db, true);
    styleBox->clear();
    // The value -1 stands for every style and is passed to the unit query as its bedroom value by
    // ReloadUnits().
    styleBox->addItem(tr("[All Unit Styles]"), -1);
    m_styles.clear();
    CDBItemList<UNIT_STYLE> styles(m_db);
    for (UNIT_STYLE& style : styles.GetAll()) {
        m_styles[style.GetID()] = style;
        styleBox->addItem(style.GetName(), style.GetID());
    }
    styleBox->setCurrentIndex(0);
    // Rows and columns are cleared first so that another session hint does not add the three
    // headings a second time.
    unitsGrid->SetRowCount(0);
    unitsGrid->SetColumnCount(0);
    for (const QString& heading : {tr("Name"), tr("Style"), tr("Current Tenant")})
        unitsGrid->InsertColumn(heading, Qt::AlignCenter);
    unitsGrid->SetFixedRowCount(1);
    unitsGrid->SetListMode(true);
    askForListPane();
}

int CUnitDetailsView::FillList(QTreeWidget* list)
{
    list->setColumnCount(2);
    list->setHeaderLabels({tr("Name"), tr("Building")});
    if (!m_db)
        return 0;
    // While this is false ShowRecord() returns at once, so selections made during the filling do
    // not load a record into the fields.
    m_ready = false;
    m_records.clear();
    UNITDETAILS addNew;
    addNew.PutID(-1);
    addNew.building.PutID(m_buildingId);
    // The new record is kept under key -1, the same value as its list row carries, so OnListPane()
    // finds it like a stored one. It starts on the property the view was opened for.
    m_records[-1] = addNew;
    auto* first = new QTreeWidgetItem(list, {kUnitDetailsAddNew});
    first->setData(0, Qt::UserRole, -1);
    CDBItemList<UNITDETAILS> records(m_db);
    for (UNITDETAILS& record : records.GetAll()) {
        auto* item = new QTreeWidgetItem(list, {record.GetName(), record.building.GetName()});
        item->setData(0, Qt::UserRole, record.GetID());
        m_records[record.GetID()] = record;
    }
    customFieldsTab->SetData(m_db, 0);
    // A refill keeps the earlier selection only for a stored record. If m_selected is -1 or
    // m_current has no positive ID, the <Add New> row is chosen.
    const int wanted = (m_selected == -1 || m_current.GetID() <= 0) ? -1 : m_selected;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->data(0, Qt::UserRole).toInt() == wanted)
            list->setCurrentItem(list->topLevelItem(row));
    m_ready = true;
    return 0;
}

// Code 2 suspends the display of records, code 3 allows it again, and code 1 selects the record
// whose ID is in value. An ID missing from m_records leaves the current record as it is.
void CUnitDetailsView::OnListPane(int code, int value)
{
    if (code == 2) {
        m_ready = false;
    } else if (code == 3) {
        m_ready = true;
    } else if (code == 1) {
        const auto it = m_records.find(value);
        if (it == m_records.end())
            return;
        m_selected = value;
        // This is a copy: edits do not touch the cached record, and selecting the same row again
        // starts from the cached values.
        m_current = it->second;
        ShowRecord();
    }
}

// Returning true means the command was handled here, even when there was no stored record to
// delete.
bool CUnitDetailsView::OnCommand(int id)
{
    if (id == kSaveCommand) {
        Save();
        return true;
    }
    if (id == kDeleteCommand) {
        if (m_current.GetID() > 0)
            Delete();
        return true;
    }
    return false;
}

bool CUnitDetailsView::isCommandEnabled(int id) const
{
    if (id == kDeleteCommand)
        return m_current.ID > 0;
    return id == kSaveCommand;
}

// Rebuilds the grid from the chosen property and style and takes the ticks from m_current.units.
// Filtering does not change that vector: a ticked unit that drops out of the grid stays in the
// record and is ticked again when it reappears.
void CUnitDetailsView::ReloadUnits()
{
    unitsGrid->DeleteNonFixedRows();
    CDBItemList<APT> list(m_db);
    const int building = buildingBox->GetData();
    list.m_Item.building.PutID(building > 0 ? building : 0);
    list.m_Item.building.delete_state = 1;
    list.m_Item.bedroom = styleBox->currentData().toInt();
    m_units.clear();
    for (APT& unit : list.GetAll()) {
        QString name = unit.GetName();
        // Unit names can repeat between properties, so with no single property chosen a unit 12 in
        // Oak Row is shown as 12-Oak Row.
        if (building <= 0)
            name += QStringLiteral("-") + unit.building.GetName();
        const int row = unitsGrid->InsertRow(name);
        unitsGrid->SetCellType(row, 0, CGridCellCheck::Class());
        const auto style = m_styles.find(unit.bedroom);
        unitsGrid->SetItemText(row, 1, style != m_styles.end() ? style->second.short_name : QString());
        unitsGrid->SetItemText(row, 2, unit.tenantName);
        // OnUnitChecked() reads this ID back from the row and looks the unit up in m_units, so
        // both must be filled for each row.
        unitsGrid->SetItemData(row, 0, unit.GetID());
        m_units[unit.GetID()] = unit;
        const bool ticked = std::any_of(m_current.units.begin(), m_current.units.end(),
                                        [&](const APT& u) { return u.ID == unit.ID; });
        if (ticked) {
            // Setting the tick could come back as a cell change; the flag keeps OnUnitChecked()
            // from treating it as an edit.
            m_showing = true;
            unitsGrid->SetCheck(row, 0, true);
            m_showing = false;
        }
    }
    unitsGrid->AutoSizeColumns();
    unitsGrid->Refresh();
}

// Puts m_current into the fields. GetOtherData() has to run before the pictures, feature ticks and
// units are shown, because those steps read m_current. ReloadUnits() comes after the property is
// selected since it filters by that box.
void CUnitDetailsView::ShowRecord()
{
    if (!m_ready)
        return;
    nameEdit->setText(m_current.GetName());
    // A description file takes precedence over the description text.
    if (!m_current.descriptionFile.isEmpty())
        description->SetHTMLFromFile(m_current.descriptionFile, true);
    else
        description->SetDocumentHTML(m_current.description);
    m_current.SetDB(m_db);
    if (m_current.GetID() > 0)
        m_current.GetOtherData();
    // A new record has ID -1, which is passed on as 0.
    customFieldsTab->SetData(m_db, std::max(m_current.GetID(), 0));
    buildingBox->SetCurSelData(m_current.building.GetID(), 0);
    // A property ID of 0 or less means the record applies to all properties; Save() writes -1 when
    // this box is ticked.
    allBuildingsCheck->setChecked(m_current.building.GetID() <= 0);
    ShowPictures();
    m_showing = true;
    featuresTab->ShowChecks(m_current.featureIds, m_current.amenityIds);
    m_showing = false;
    buildingBox->SetCurSelData(m_current.building.GetID(), 0);
    ReloadUnits();
    update();
}

// Returns a reference into m_current, so additions and deletion marks made through it become part
// of the record that Save() writes.
std::vector<CUnitDetailsItem::Picture>& CUnitDetailsView::picturesOf(int kind)
{
    return kind == 0 ? m_current.buildingPictures : m_current.unitPictures;
}

// Each box holds the index of its picture in the vector, or -1 when it has none. Both rows are
// emptied first so that nothing remains from the previous record. Deleted pictures leave their box
// empty, and pictures past the sixth get no box.
void CUnitDetailsView::ShowPictures()
{
    for (int kind = 0; kind < 2; ++kind) {
        for (CPictureCtrl* box : pictureBoxes[kind]) {
            box->FreeData();
            box->SetData(-1);
        }
        const std::vector<CUnitDetailsItem::Picture>& pictures = picturesOf(kind);
        for (size_t position = 0; position < pictures.size() && position < 6; ++position) {
            if (pictures[position].deleted)
                continue;
            pictureBoxes[kind][position]->Load(pictures[position].path);
            pictureBoxes[kind][position]->SetData(int(position));
        }
    }
}

void CUnitDetailsView::OnFeatureChanged(int id, bool checked, int list)
{
    if (m_showing)
        return;
    // List 0 holds the features and any other value the amenities. An ID is added only if it is
    // not there yet, so a repeated notification makes no duplicate.
    std::vector<int>& ids = list == 0 ? m_current.featureIds : m_current.amenityIds;
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (checked) {
        if (it == ids.end())
            ids.push_back(id);
    } else if (it != ids.end()) {
        ids.erase(it);
    }
}

void CUnitDetailsView::OnUnitChecked(int row)
{
    if (m_showing)
        return;
    const int id = int(unitsGrid->GetItemData(row, 0));
    auto& units = m_current.units;
    const auto it = std::find_if(units.begin(), units.end(), [id](const APT& unit) { return unit.ID == id; });
    if (unitsGrid->GetCheck(row, 0)) {
        // The whole unit is copied from m_units, which holds just the units of the current filter;
        // an ID not found there is ignored.
        if (it == units.end() && m_units.count(id))
            units.push_back(m_units[id]);
    } else if (it != units.end()) {
        units.erase(it);
    }
}

void CUnitDetailsView::checkAllUnits(bool checked)
{
    // Starts below the heading row. m_showing is not set here, unlike in ReloadUnits(), so the
    // resulting cell changes count as edits by the user.
    for (int row = unitsGrid->GetFixedRowCount(); row < unitsGrid->GetRowCount(); ++row)
        unitsGrid->SetCheck(row, 0, checked);
}

bool CUnitDetailsView::eventFilter(QObject* watched, QEvent* event)
{
    // A picture's menu answers its click, the left button's.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QVariant slot = watched->property("pictureSlot");
        if (slot.isValid()) {
            // The box must be recorded before the menu is built, because buildPictureMenu() and
            // OnPictureCommand() both work on the recorded one.
            selectPictureBox(slot.toInt() / 6, slot.toInt() % 6);
            QMenu menu(this);
            buildPictureMenu(menu);
            // exec() waits for the choice and returns null when the menu is dismissed. The click
            // counts as handled either way.
            const QAction* chosen = menu.exec(QCursor::pos());
            if (chosen)
                OnPictureCommand(chosen->data().toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CUnitDetailsView::selectPictureBox(int kind, int position)
{
    m_clickedKind = kind;
    m_clickedPosition = position;
}

// An empty box offers only Change, since Remove and View need a loaded picture. Before any box has
// been selected the menu stays empty.
void CUnitDetailsView::buildPictureMenu(QMenu& menu) const
{
    if (m_clickedKind < 0)
        return;
    const bool shows = pictureBoxes[m_clickedKind][m_clickedPosition]->IsLoaded();
    if (shows)
        menu.addAction(tr("&Remove"))->setData(kRemovePicture);
    menu.addAction(tr("&Change"))->setData(kChangePicture);
    if (shows)
        menu.addAction(tr("&View"))->setData(kViewPicture);
}

void CUnitDetailsView::OnPictureCommand(int id)
{
    if (m_clickedKind < 0)
        return;
    CPictureCtrl* box = pictureBoxes[m_clickedKind][m_clickedPosition];
    std::vector<CUnitDetailsItem::Picture>& pictures = picturesOf(m_clickedKind);
    // Marks the picture as deleted instead of erasing it. The entry stays for Save() to pass on,
    // and the indexes held by the other boxes remain valid.
    const auto removeShown = [&] {
        if (!box->IsLoaded())
            return;
        const int index = box->GetData();
        if (index >= 0 && size_t(index) < pictures.size()) {
            pictures[size_t(index)].changed = true;
            pictures[size_t(index)].deleted = true;
        }
        box->FreeData();
        update();
    };
    if (id == kRemovePicture) {
        removeShown();
    } else if (id == kChangePicture) {
        const QString chosen = ht::FileChooser::openFile(
            this, tr("Open"), QString(),
            tr("Picture file (*.jpg *.bmp *.gif *.wmf *.tif *.tiff *.ico *.png);;All Files (*)"),
            QStringLiteral("bmp"));
        if (chosen.isEmpty())
            return;
        // The old picture is marked and the new one appended, so a box index can differ from its
        // position. With two pictures, changing the first leaves entry 0 deleted and gives box 0
        // the index 2. A cancelled file dialog returns earlier and leaves the old picture in
        // place.
        removeShown();
        box->Load(chosen);
        pictures.push_back(castova::pictureForChosenFile(chosen));
        box->SetData(int(pictures.size()) - 1);
    } else if (id == kViewPicture && box->IsLoaded()) {
        // The picture is written to a temporary file for the desktop's viewer. It is not removed
        // here, as the viewer may still be reading it after open() returns.
        const QString path = castova::newTempPicturePath();
        QFile file(path);
        if (!path.isEmpty() && file.open(QIODevice::WriteOnly)) {
            file.write(box->GetIStream());
            file.close();
            ht::DesktopServices::open(path);
        }
    }
}

// Checks everything that can fail outside the database first: the name, the chosen pictures and
// the description package. Only then are the fields copied into m_current and written in one
// transaction. After a failure the view keeps the edits so the user can try again; after success
// it moves on to a new record.
void CUnitDetailsView::Save()
{
    const QString name = nameEdit->text();
    if (name.isEmpty() || !m_db)
        return;
    // A chosen picture that is gone by now would be stored empty: the save waits for it.
    for (int kind = 0; kind < 2; ++kind)
        for (const CUnitDetailsItem::Picture& picture : picturesOf(kind))
            if (picture.changed && !picture.deleted && !QFileInfo(picture.path).isReadable()) {
                ht::PromptService::show(tr("The picture \"") + picture.path
                                            + tr("\" cannot be read. Please choose it again."),
                                        ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
                return;
            }
    // Without its package the description would be saved as it was before the edits.
    const QString package = ht::makeTempFile(QStringLiteral("zip_")).path;
    if (package.isEmpty() || !description->SaveHTMLToFile(package)) {
        ht::PromptService::show(tr("The description could not be written; the unit details were not saved."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Error, this);
        return;
    }
    m_current.descriptionFile = package;
    m_current.PutName(name);
    m_current.building.PutID(allBuildingsCheck->isChecked() ? -1 : buildingBox->GetData());
    m_current.SetDB(m_db);
    // Writing a new record may give it an ID that a failed transaction makes void. Putting the old
    // one back, -1 for a new record, lets the next attempt count as new again.
    const int idBefore = m_current.GetID();
    bool saved = false;
    {
        ht::TransactionScope scope(*m_db);
        // The order matters: the custom fields are written under the record's ID, which is read
        // after WriteData(). The first step that fails skips the rest.
        saved = m_current.WriteData() && m_current.SetOtherData() && customFieldsTab->WriteData(m_current.GetID());
        if (!saved)
            scope.fail();
        // commit() stands first so that it is called even after fail(); the save counts only if
        // both the writes and the commit succeeded.
        saved = scope.commit() && saved;
    }
    if (!saved) {
        m_current.PutID(idBefore);
        ht::PromptService::show(tr("The unit details could not be saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
        return;
    }
    showAddNew();
}

// Returns to an empty record after a save or a deletion. m_selected is reset before the list pane
// is refilled, so FillList() selects <Add New>. Without a cached new record a blank one is used.
void CUnitDetailsView::showAddNew()
{
    m_selected = -1;
    m_current = m_records.count(-1) ? m_records[-1] : UNITDETAILS();
    m_current.PutID(-1);
    ShowRecord();
    askForListPane();
    nameEdit->setFocus();
}

void CUnitDetailsView::Delete()
{
    ht::PromptRequest request;
    request.caption = tr("Delete Item?");
    request.mainInstruction = tr("Would you like to delete this item?");
    request.text = tr("This deletion cannot be undone!");
    request.icon = ht::PromptIcon::Warning;
    request.choices = {{ht::IDOK, tr("&Delete Item")}, {ht::IDCANCEL, tr("&Cancel")}};
    // Cancel is the default answer, so confirming without reading does not delete the record.
    request.defaultAnswer = ht::IDCANCEL;
    request.parent = this;
    if (ht::PromptService::show(request) != ht::IDOK)
        return;
    m_current.SetDB(m_db);
    // On failure the record stays on display; only a completed deletion leads to the new record
    // and a refilled list.
    if (!m_current.Delete()) {
        ht::PromptService::show(tr("The unit details could not be deleted."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
        return;
    }
    showAddNew();
}
