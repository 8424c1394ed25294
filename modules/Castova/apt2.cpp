/*
 * Shows one unit for editing and gathers the edits back into m_unit, which the sheet then writes.
 * SetData reads the unit into m_unit and fills the controls through ShowUnit. Feature ticks and
 * the address change m_unit at once, while the other fields reach it when OnOK runs readControls.
 * The sign of m_nUnitId carries the mode through the page: positive for a stored unit, 0 for a new
 * one, negative for a copy of the unit with that number. For a copy, detachCopiedNotes must run
 * before the notes are written, or they would still carry the source's IDs.
 */
#include "modules/Castova/apt2.h"

#include "controls/function_hyperlink.h"
#include "controls/grids/appliance_grid.h"
#include "controls/grids/custom_field_period_grid.h"
#include "controls/grids/payment_grid.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/parsed_edit.h"
#include "controls/scheduled/future_list.h"
#include "controls/t_group_box.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/people/payment.h"
#include "core/property/appliance.h"
#include "core/property/todo_param.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Castova/custom_fields_tab.h"
#include "modules/Castova/headed_page.h"
#include "modules/Castova/unit_address_dlg.h"
#include "modules/Castova/unit_features_tab.h"
#include "platform/host_frame.h"
#include "platform/ole_date_time.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// One format for area, bathrooms and rent, so that the three are parsed alike.
constexpr unsigned long kApt2AmountType = CParsedEdit::Amount | CParsedEdit::KeepText;

bool apt2Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// Builds the controls without unit data; OnInitDialog and SetData fill them later. The session is
// stored first because periodFieldsOn reads it further down.
CApt2::CApt2(DBPERM* session, QWidget* parent) : QWidget(parent), m_pDB(session)
{
    setObjectName(QStringLiteral("CApt2"));
    setWindowTitle(tr("Set Unit Information"));
    notes = new CNoteTabCtrl(this);
    rentEdit = new CParsedEdit(this);
    featureTabs = new QTabWidget(this);
    featuresTab = new CUnitFeaturesTab(featureTabs);
    customFieldsTab = new CCustomFieldsTab(4, session, featureTabs);
    bathroomsEdit = new CParsedEdit(this);
    balconiesEdit = new QLineEdit(this);
    tenantLink = new CFunctionHyperlink(session, this);
    tenantLink->setText(tr("View Tenant"));
    featuresLink = new CFunctionHyperlink(session, this);
    featuresLink->setText(tr("Edit Features/ Amenity list"));
    addressLink = new CWndHyperlink(this);
    addressLink->setText(tr("Address"));
    areaEdit = new CParsedEdit(this);
    styleBox = new CDBCBox<UNIT_STYLE>(this);
    areaTypeBox = new QComboBox(this);
    // The position of an entry is what the record stores, here 0 for square feet and 1 for square
    // metres, and for facing 0 to 3 from North to West. Reordering or inserting entries would
    // change the meaning of units already saved.
    areaTypeBox->addItems({tr("sq. ft."), tr("sq. m.")});
    facingBox = new QComboBox(this);
    facingBox->addItems({tr("North"), tr("South"), tr("East"), tr("West")});
    tenantName = new QLabel(this);
    tenantName->setObjectName(QStringLiteral("tenantName"));
    balance = new QLabel(this);
    balance->setObjectName(QStringLiteral("balance"));

    notes->AddTab(-1, tr("Notes"), 1);
    notes->AddTab(-1, tr("Attachments"), 10002);
    // The grids on the notes control are made without a parent, handed over as a tab and then
    // attached, in that order.
    workOrders = new CFutureList(session);
    notes->AddOtherTab(-1, tr("Work Orders/Tasks"), workOrders);
    workOrders->Attach();
    appliances = new CApplianceGrid(session);
    appliances->m_bWriteImmediately = true;
    notes->AddOtherTab(-1, tr("Appliances"), appliances);
    appliances->Attach();
    // The payments grid gets its session when the page is set up.
    payments = new CPaymentGrid(nullptr);
    notes->AddOtherTab(-1, tr("Payments"), payments);
    payments->Attach();
    // Decided once, at construction. If the option is off, periodGrid stays null for the life of
    // the page, so its users have to test the pointer.
    if (periodFieldsOn()) {
        periodGrid = new CCustomFieldPeriodGrid(1, session);
        notes->AddOtherTab(-1, tr("Custom Fields"), periodGrid);
        periodGrid->Attach();
    }
    featureTabs->addTab(featuresTab, tr("Features"));
    featureTabs->addTab(customFieldsTab, tr("Custom Fields"));

    auto* tenantGroup = new CTGroupBox(tr("Current Tenant"), this);
    auto* tenantLayout = new QGridLayout(tenantGroup);
    tenantLayout->addWidget(new QLabel(tr("Name:"), tenantGroup), 0, 0);
    tenantLayout->addWidget(tenantName, 0, 1, 1, 2);
    tenantLayout->addWidget(new QLabel(tr("Balance:"), tenantGroup), 1, 0);
    tenantLayout->addWidget(new QLabel(QStringLiteral("$"), tenantGroup), 1, 1);
    tenantLayout->addWidget(balance, 1, 2);

    auto* fields = new QGridLayout;
    const auto addRow = [&](int row, const QString& label, QWidget* edit, QWidget* extra) {
        fields->addWidget(new QLabel(label, this), row, 0);
        fields->addWidget(edit, row, 1);
        if (extra)
            fields->addWidget(extra, row, 2);
    };
    addRow(0, tr("Style"), styleBox, nullptr);
    addRow(1, tr("Area of Unit"), areaEdit, areaTypeBox);
    addRow(2, tr("Balconies"), balconiesEdit, nullptr);
    addRow(3, tr("Bathrooms"), bathroomsEdit, nullptr);
    addRow(4, tr("Unit Faces"), facingBox, nullptr);
    // The rent row is built by hand because addRow takes a widget, and here the dollar sign and
    // the edit share one cell as a layout.
    auto* rentRow = new QHBoxLayout;
    rentRow->addWidget(new QLabel(QStringLiteral("$"), this));
    rentRow->addWidget(rentEdit);
    fields->addWidget(new QLabel(tr("Estimated Rent:"), this), 5, 0);
    fields->addLayout(rentRow, 5, 1);
    auto* links = new QVBoxLayout;
    links->addWidget(tenantLink);
    links->addWidget(featuresLink);
    links->addWidget(addressLink);
    links->addStretch();

    QVBoxLayout* page = headedPage(
        this, tr("Set Unit Information"),
        tr("Here, you set the features of the unit.\nYou can also add notes or file attachments to the unit by right "
           "clicking the notes list at the bottom of the page and clicking 'Add new note'."));
    auto* layout = new QGridLayout;
    page->addLayout(layout, 1);
    layout->addLayout(fields, 0, 0);
    layout->addWidget(tenantGroup, 0, 1);
    layout->addLayout(links, 0, 2);
    layout->addWidget(featureTabs, 1, 0, 1, 3);
    layout->addWidget(notes, 2, 0, 1, 3);
    layout->setRowStretch(2, 1);

    connect(featuresTab, &CUnitFeaturesTab::featureChanged, this,
            [this](int id, bool checked, int list) { OnFeatureChecked(id, checked, list); });
    // Both links end in OnRunLink, which tells them apart by the view name in the command.
    for (CFunctionHyperlink* link : {tenantLink, featuresLink})
        connect(link, &CFunctionHyperlink::runCommand, this, [this](const EXPORTMENU* command) { OnRunLink(command); });
    connect(addressLink, &CWndHyperlink::notifyParent, this, [this] { OnAddressClicked(); });
}

bool CApt2::periodFieldsOn() const
{
    // Without a session, or with any value other than "1", the period fields count as off. The
    // sheet asks again when it saves.
    return m_pDB && m_pDB->options.value(QStringLiteral("custom_unit_tab")) == QLatin1String("1");
}

void CApt2::OnInitDialog()
{
    // A record with a negative ID counts here as no unit, so the custom fields below are asked for
    // 0.
    if (m_unit.GetID() < 0)
        m_unit.PutID(0);
    notes->Init(m_pDB, 0);
    payments->SetDB(m_pDB);
    appliances->SetDB(m_pDB);
    areaEdit->SetType(kApt2AmountType);
    bathroomsEdit->SetType(kApt2AmountType);
    rentEdit->SetType(kApt2AmountType);
    if (m_pDB)
        styleBox->SetData(m_pDB, true);
    selectStyle();
    // The lists have to be loaded before ShowUnit, which ticks entries in them.
    LoadFeatureLists();
    ShowUnit();
    customFieldsTab->SetData(m_pDB, m_unit.GetID());
}

// Switches the page to another unit and replaces what was typed for the last one. With unitId -12,
// m_nUnitId stays -12 while the data, features and notes of unit 12 are loaded; that difference is
// how later code recognises a copy.
void CApt2::SetData(DBPERM* session, int unitId, int propertyId)
{
    m_nUnitId = unitId;
    m_pDB = session;
    m_nPropertyId = propertyId;
    workOrders->SetDB(session);
    if (unitId != 0)
        notes->SetData(std::abs(unitId), session);
    else
        notes->SetData(session);
    // The record starts afresh because readFeatures appends to its ID lists; IDs left from the
    // unit shown before would be mixed with the new ones.
    m_unit.reset();
    if (unitId != 0) {
        m_unit.SetDB(session);
        m_unit.PutID(std::abs(unitId));
        CDBItem::GetItem(&m_unit);
        readFeatures();
    }
    ShowUnit();
    customFieldsTab->SetData(session, unitId);
    selectStyle();
}

// Splits the unit's features into the two lists the tab shows: type 0 goes to featureIds, any
// other type to featureIds2. Adds to what is there, so the record must have been reset first. For
// a copy the ID is already the source's positive one, so the new unit starts with the source's
// features.
void CApt2::readFeatures()
{
    if (!m_pDB || m_unit.GetID() <= 0)
        return;
    CResultSet result = m_pDB->MakeResultSet(
        ht::sql("SELECT UnitFeatureList.FeatureID AS id, UnitFeature.type AS type FROM UnitFeatureList "
                "INNER JOIN UnitFeature ON UnitFeature.ID = UnitFeatureList.FeatureID WHERE UnitFeatureList.UnitID = ? "
                "ORDER BY UnitFeatureList.FeatureID",
                m_unit.GetID()));
    while (const CRow row = result.GetNextRow()) {
        std::vector<int>& ids = row(QStringLiteral("type")).longVal() == 0 ? m_unit.featureIds : m_unit.featureIds2;
        ids.push_back(int(row(QStringLiteral("id")).longVal()));
    }
}

void CApt2::selectStyle()
{
    // A negative result means the unit's style is not in the list. The first style is then chosen,
    // and its selection handler is called by hand, as the index is changed from code. An empty
    // list is left without a choice.
    if (styleBox->SetCurSelData(m_unit.bedroom, 0) < 0 && styleBox->count() > 0) {
        styleBox->setCurrentIndex(0);
        styleBox->OnCbnSelendok();
    }
}

void CApt2::LoadFeatureLists()
{
    // Filling the list can make the tab report ticks; OnFeatureChecked ignores them while the flag
    // is set, so reloading does not alter the unit's features.
    m_showing = true;
    featuresTab->LoadFeatures(m_pDB);
    m_showing = false;
}

// Refreshes what depends on the unit, except the style box and the custom fields tab, which the
// callers set themselves.
void CApt2::ShowUnit()
{
    EXPORTMENU command;
    command.label = tr("Edit Tenant");
    command.module = QStringLiteral("Mirolda");
    command.function = QStringLiteral("EditTenant");
    command.call_type = 3;
    command.building_id = m_nPropertyId;
    command.record_id = m_nUnitId;
    tenantLink->SetURL(command);
    // The features editor is a view of this module, opened by its view name.
    command.label = tr("Edit Features/ Amenities List");
    command.module = QStringLiteral("Castova");
    // The same command object served the tenant link, so the function and the two IDs are cleared;
    // otherwise the features link would carry the tenant's call.
    command.function.clear();
    command.view_name = QStringLiteral("UnitFeatures");
    command.call_type = 0;
    command.building_id = 0;
    command.record_id = 0;
    featuresLink->SetURL(command);

    showChecks();
    showItems();

    if (periodGrid) {
        periodGrid->SetData(m_pDB, m_nUnitId);
        periodGrid->SetInfo();
        if (periodGrid->IsWindow())
            periodGrid->ShowData();
    }
    showValues();
    // "N/A" in the record stands for no tenant, so there is no file to open. The text is compared
    // untranslated and must match what the record holds.
    tenantLink->setEnabled(m_unit.tenantName != QLatin1String("N/A"));
}

void CApt2::showChecks()
{
    m_showing = true;
    featuresTab->ShowChecks(m_unit.featureIds, m_unit.featureIds2);
    m_showing = false;
}

void CApt2::showItems()
{
    // Only a stored unit has items of its own. A copy starts with none of its
    // source's, and no work order, payment or appliance is stored with ID 0, so
    // a unit not stored yet lists none. A work order added on the page of a unit
    // not stored yet belongs to the property: no unit of that ID will ever exist.
    const bool stored = m_nUnitId > 0;

    // For stored unit 12 the filter has AptID 12 and ID -1. For a new unit or a copy, such as -12,
    // both are 0, which matches no stored work order. The very wide date span keeps dates from
    // narrowing the list.
    TODOPARAM todo;
    todo.Date = COleDateTime(1900, 1, 1, 1, 1, 1);
    todo.DueDate = COleDateTime(2999, 1, 1, 1, 1, 1);
    todo.BuildingID = m_nPropertyId;
    todo.AptID = stored ? m_nUnitId : 0;
    todo.ID = stored ? -1 : 0;
    todo.PersonID = -1;
    todo.Type = QStringLiteral("1,4");
    todo.Done = 0;  // done and open alike
    workOrders->SetData(todo);
    for (const int column : {4, 6, 0})  // End Date, % Done, Execute
        workOrders->SetColumnWidth(column, 0);

    PAYMENT payment;
    payment.ID = m_nUnitId != 0 ? -1 : 0;
    payment.VendorID = -1;
    payment.ChartID = -1;
    payment.BuildingID = m_nPropertyId;
    payment.UnitID = m_nUnitId;
    payment.Date = COleDateTime(1901, 1, 1, 1, 1, 1);
    payments->SetData(payment, COleDateTime::GetCurrentTime());
    for (const int column : {4, 5})  // Property, Unit
        payments->SetColumnWidth(column, 0);

    appliances->SetDB(m_pDB);
    if (stored) {
        APPLIANCES appliance;
        appliance.SetDB(m_pDB);
        appliance.ID = 0;
        appliance.unitFilter = m_nUnitId;
        appliances->SetData(appliance);
    } else {
        // Removes the rows of the unit shown before, which would otherwise stay on the page of a
        // new unit or a copy.
        appliances->Clear();
    }
    appliances->SetColumnWidth(2, 0);  // Location
}

void CApt2::showValues()
{
    areaEdit->SetWindowTextNum(m_unit.area, 2);
    bathroomsEdit->SetWindowTextNum(m_unit.bathrooms, 2);
    balconiesEdit->setText(QString::number(m_unit.balconies));
    rentEdit->SetWindowTextNum(m_unit.rent, 2);
    // An index of -1 leaves the box without a choice, and readControls returns the same -1, so an
    // unset value survives loading and saving.
    areaTypeBox->setCurrentIndex(m_unit.areaType);
    facingBox->setCurrentIndex(m_unit.facing);
    tenantName->setText(m_unit.tenantName);
    balance->setText(m_unit.balance);
}

QString CApt2::OnSetActive() const
{
    // After loading unit 12 both IDs are 12 and the title names the unit. For a copy m_nUnitId is
    // -12 and the record's ID 12, so the title names the source instead. Two zeros mean a new
    // unit, hence the second test.
    if (m_unit.GetID() == m_nUnitId && m_unit.GetID() != 0)
        return tr("Unit Information for ") + m_unit.name;
    if (!m_unit.name.isEmpty())
        return tr("Unit Information copied from ") + m_unit.name;
    return tr("New Unit Information");
}

void CApt2::OnOK() { readControls(m_unit); }

// Works on a copy, so asking for merge fields does not put unsaved control values into m_unit.
APT CApt2::pageValues() const
{
    APT unit;
    unit.Copy(&m_unit);
    readControls(unit);
    return unit;
}

void CApt2::readControls(APT& unit) const
{
    unit.area = areaEdit->GetWindowTextNum();
    unit.bathrooms = bathroomsEdit->GetWindowTextNum();
    // Text that is not a whole number, including an empty box, is read as 0.
    unit.balconies = balconiesEdit->text().toInt();
    unit.rent = rentEdit->GetWindowTextNum();
    unit.bedroom = styleBox->GetData();
    // -1: nothing chosen.
    unit.areaType = areaTypeBox->currentIndex();
    unit.facing = facingBox->currentIndex();
}

void CApt2::OnRunLink(const EXPORTMENU* command)
{
    // A command needs a module and either a function or a view name; the features link has just
    // the view name.
    if (!command || command->command_id == -1 || command->module.isEmpty()
        || (command->function.isEmpty() && command->view_name.isEmpty()))
        return;
    ht::HostFrame* frame = ht::hostFrame();
    if (!frame)
        return;
    // The features may change in their editor: the lists are read again when the user is back.
    if (command->view_name == QLatin1String("UnitFeatures"))
        m_featuresOutdated = true;
    // The outdated flag is set before this call, so an activation that arrives while the command
    // runs already finds it.
    frame->runExportMenu(*command);
}

void CApt2::reloadFeaturesIfOutdated()
{
    if (!m_featuresOutdated)
        return;
    // Cleared before reloading. Being shown and being activated can both follow one visit to the
    // editor, and the second then does nothing.
    m_featuresOutdated = false;
    LoadFeatureLists();
    // Reloading the list does not restore the unit's ticks; they are set again from m_unit, which
    // includes ticks not saved yet.
    showChecks();
}

void CApt2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reloadFeaturesIfOutdated();
}

// Covers the return from an editor in another window, when this page stayed visible and gets no
// show event.
bool CApt2::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        reloadFeaturesIfOutdated();
    return QWidget::event(event);
}

// Keeps the ID list in m_unit in step with the user's ticks, so readControls need not ask the tab.
// An ID is added at most once, and unticking removes it wherever it stands: {3, 5, 8} without 5
// becomes {3, 8}.
void CApt2::OnFeatureChecked(int id, bool checked, int list)
{
    if (m_showing)
        return;
    std::vector<int>& ids = list == 0 ? m_unit.featureIds : m_unit.featureIds2;
    if (checked) {
        if (!apt2Has(ids, id))
            ids.push_back(id);
    } else {
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    }
}

void CApt2::OnAddressClicked()
{
    CUnitAddressDlg dialog(m_pDB, m_unit, this);
    // The accepted address goes into the record in memory and is stored when the sheet saves;
    // cancelling leaves m_unit as it was.
    if (dialog.DoModal() == ht::Dialog::IDOK)
        m_unit.Copy(&dialog.unit());
}

// The sheet takes this snapshot before detachCopiedNotes and hands it to restoreNoteSets if the
// transaction rolls back, so a failed save loses no typed notes.
std::array<std::vector<NOTESINFO>, CApt2::kNoteSets> CApt2::noteSets()
{
    std::array<std::vector<NOTESINFO>, kNoteSets> sets;
    for (int set = 0; set < kNoteSets; ++set)
        notes->GetData(sets[size_t(set)], set);
    return sets;
}

void CApt2::restoreNoteSets(const std::array<std::vector<NOTESINFO>, kNoteSets>& sets)
{
    for (int set = 0; set < kNoteSets; ++set)
        notes->CopyData(sets[size_t(set)], set);
}

// Rebuilds each set with just the notes to be stored for the new unit. Source note 7, if
// untouched, is dropped; if edited, it stays with ID 0 and so is written as a new note. Notes the
// user added have no positive ID and pass the first test. The controls lose the dropped notes, so
// the caller takes a snapshot first.
void CApt2::detachCopiedNotes()
{
    for (int set = 0; set < kNoteSets; ++set) {
        std::vector<NOTESINFO> list;
        notes->GetData(list, set);
        std::vector<NOTESINFO> kept;
        for (NOTESINFO& note : list) {
            if (note.ID > 0 && note.changed == 0)
                continue;  // the source's own, untouched
            if (note.dataLength == 0)
                continue;  // a removal: the source keeps its note
            if (note.dataLength == -1)
                continue;  // nothing loaded to copy
            note.ID = 0;
            std::vector<NOTESINFO> attachments;
            for (NOTESINFO& attachment : note.attachments)
                if (attachment.dataLength > 0) {
                    // ID 0 and the changed mark make the attachment a new one to be written;
                    // without the mark it would look like an untouched one. Attachments without
                    // loaded data are left out.
                    attachment.ID = 0;
                    attachment.changed = 1;
                    attachments.push_back(attachment);
                }
            note.attachments = attachments;
            kept.push_back(note);
        }
        notes->CopyData(kept, set);
    }
}
