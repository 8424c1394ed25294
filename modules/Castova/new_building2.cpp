/*
 * Edits a property's address, its super and the lists that hang on it: notes, work orders,
 * appliances, payments and custom fields. The text fields travel through load, clear and
 * SaveToBuilding, while the lists follow the ID given to SetBuilding. The lists are attached only
 * when the page is first shown, so an earlier SetBuilding just remembers that a load is due and
 * start carries it out. Country and province are held both in their boxes and in m_country and
 * m_province, which stand in while a box has no selection.
 */
#include "modules/Castova/new_building2.h"

#include "controls/country_list.h"
#include "controls/form_hyperlink.h"
#include "controls/grids/appliance_grid.h"
#include "controls/grids/custom_fields_grid.h"
#include "controls/grids/payment_grid.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "controls/scheduled/future_list.h"
#include "controls/t_group_box.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "core/people/payment.h"
#include "core/property/appliance.h"
#include "core/property/building.h"
#include "core/property/todo_param.h"
#include "core/util/phone.h"
#include "modules/Castova/headed_page.h"
#include "platform/ole_date_time.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
constexpr int kPropertyCustomFields = 7;
// The work orders and tasks shown: from now to this many days ahead.
constexpr int kPropertyWorkOrderDays = 120;
}

// The row is returned open, so a caller can add more to it; what comes after the stretch goes to
// the right end, as the setup button does in the constructor.
QHBoxLayout* jumpRow(QWidget* page, const QList<QWidget*>& entries)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QObject::tr("Jump to:"), page));
    for (QWidget* entry : entries)
        row->addWidget(entry);
    row->addStretch();
    return row;
}

// Builds the controls without loading anything. Several lists get no session here; start and
// loadLists hand it to them.
CNewBuilding2::CNewBuilding2(DBPERM* session, QWidget* parent) : QWidget(parent), m_pDB(session)
{
    setWindowTitle(tr("Property Information"));
    streetEdit = new QLineEdit(this);
    cityEdit = new QLineEdit(this);
    postalEdit = newPostalEdit(this);
    provinceList = new CProvince(this);
    countryList = new CCountryList(this);
    provinceLabel = new QLabel(tr("Province"), this);
    postalLabel = new QLabel(tr("Postal Code"), this);
    superFirstEdit = new QLineEdit(this);
    superLastEdit = new QLineEdit(this);
    superPhoneEdit = new CParsedEdit(this, CParsedEdit::Phone | CParsedEdit::KeepText);
    notes = new CNoteTabCtrl(this);
    notes->AddTab(-1, tr("Notes"), 2);
    notes->AddTab(-1, tr("Documents"), 22);
    notes->AddTab(-1, tr("Attachments"), 10001);
    workOrders = new CFutureList(this);
    notes->AddOtherTab(-1, tr("Work Orders/Tasks"), workOrders);
    appliances = new CApplianceGrid(nullptr, this);
    notes->AddOtherTab(-1, tr("Appliances"), appliances);
    payments = new CPaymentGrid(session, this);
    notes->AddOtherTab(-1, tr("Payments"), payments);
    customFields = new CCustomFieldsGrid(kPropertyCustomFields, nullptr, this);
    notes->AddOtherTab(-1, tr("Custom Fields"), customFields);
    managerLink = new CFormHyperlink(this);
    managerLink->setText(tr("Manager Info"));
    managerLink->SetURL(2);
    defaultsLink = new CFormHyperlink(this);
    defaultsLink->setText(tr("Defaults"));
    defaultsLink->SetURL(3);
    velbrookButton = new QPushButton(tr("Velbrook Setup"), this);
    // Stays hidden until start has checked the name of the session's database.
    velbrookButton->hide();

    auto* address = new QFormLayout;
    address->addRow(tr("Street"), streetEdit);
    address->addRow(tr("City"), cityEdit);
    address->addRow(provinceLabel, provinceList);
    address->addRow(postalLabel, postalEdit);
    address->addRow(tr("Country"), countryList);
    auto* superBox = new CTGroupBox(tr("Super's Information"), this);
    auto* superForm = new QFormLayout(superBox);
    superForm->addRow(tr("First Name"), superFirstEdit);
    superForm->addRow(tr("Last Name"), superLastEdit);
    superForm->addRow(tr("Phone Number"), superPhoneEdit);
    QHBoxLayout* jump = jumpRow(this, {hereLabel(this, tr("Address/Notes")), managerLink, defaultsLink,
                                           new QLabel(tr("Owner Info"), this)});
    jump->addWidget(velbrookButton);
    QVBoxLayout* layout = headedPage(
        this, tr("Property Information and Notes"),
        tr("The Property address will appear on all legal forms and letters to tenants.\nAt the bottom, fill in the "
           "super's information, which can appear on certain letters.\nYou can also use the built in word processer "
           "to add notes and documents to the property, or add file attachments."));
    layout->addLayout(address);
    layout->addWidget(superBox);
    auto* notesHint = new QLabel(tr("To add a new note, document or attachment, double click in the white space.  To "
                                    "edit an existing one, double click it. Right click for more options."),
                                 this);
    notesHint->setObjectName(QStringLiteral("notesHint"));
    notesHint->setWordWrap(true);
    layout->addWidget(notesHint);
    layout->addWidget(notes, 1);
    layout->addLayout(jump);

    // Runs only for the user's own choice; load and clear go through SelectCountry instead.
    connect(countryList, &QComboBox::activated, this, [this] { countryChanged(); });
    connect(velbrookButton, &QPushButton::clicked, this, [this] { velbrookSetup(); });
}

void CNewBuilding2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the page appears, but the lists may be attached only once.
    if (!m_started)
        start();
}

void CNewBuilding2::start()
{
    m_started = true;
    // The lists get their session before they are attached.
    workOrders->SetDB(m_pDB);
    appliances->SetDB(m_pDB);
    workOrders->Attach();
    appliances->Attach();
    payments->Attach();
    velbrookButton->setVisible(m_pDB && m_pDB->GetDatabase() == QLatin1String("velbrook"));
    // Makes up for a SetBuilding that came before the first showing. If there were several,
    // propertyId holds the last one, and only that property is loaded.
    if (m_loadPending) {
        m_loadPending = false;
        loadLists();
    }
}

// Puts the remembered country and province into the boxes, so both members have to be set before
// the call.
void CNewBuilding2::SelectCountry() { selectAddressCountry(addressBoxes(), m_country, m_province, m_pDB); }

// Example: a property loaded with province 3 is changed to province 5. On leaving the page
// m_province becomes 5, and a later countryChanged looks for 5.
void CNewBuilding2::OnKillActive()
{
    // A later change of country looks for the province chosen here, not the one loaded.
    if (countryList->currentIndex() >= 0)
        m_country = countryList->GetData();
    m_province = province();
}

// Passes on only the province to look for; the country is the one just picked in its box.
void CNewBuilding2::countryChanged() { showAddressCountry(addressBoxes(), m_province, m_pDB); }

// Fills the address and the super's fields only; the lists and the notes need SetBuilding and
// LoadNotes.
void CNewBuilding2::load(const BUILDING& record)
{
    streetEdit->setText(record.Address);
    cityEdit->setText(record.city);
    postalEdit->setText(record.postalcode);
    superFirstEdit->setText(record.superfirstname);
    superLastEdit->setText(record.superlastname);
    // Shown in its display form; SaveToBuilding turns it back with fromProperPhone.
    superPhoneEdit->setText(toProperPhone(record.superphone));
    m_country = record.country;
    m_province = record.province;
    SelectCountry();
}

// Empties the typed fields for a new property. It leaves propertyId and the lists alone, so
// SetBuilding has to be called for those.
void CNewBuilding2::clear()
{
    for (QLineEdit* edit : {streetEdit, cityEdit, static_cast<QLineEdit*>(postalEdit), superFirstEdit, superLastEdit,
                            static_cast<QLineEdit*>(superPhoneEdit)})
        edit->clear();
    m_country = 1;
    m_province = 1;
    SelectCountry();
}

// Can be called at any time: before the first showing it only records the property and the
// session, afterwards it loads at once.
void CNewBuilding2::SetBuilding(int id, DBPERM* session)
{
    propertyId = id;
    m_pDB = session;
    if (!m_started) {
        m_loadPending = true;
        return;
    }
    loadLists();
}

// Reloads each list for propertyId. An ID of 0 or below means the property is not stored yet, and
// the lists must then not keep the rows of the property shown before.
void CNewBuilding2::loadLists()
{
    TODOPARAM filter;
    filter.BuildingID = propertyId;
    filter.Type = QStringLiteral("1,4");
    filter.Date = COleDateTime::GetCurrentTime();
    // Opened on 1 March, the list reaches to 29 June.
    filter.DueDate = filter.Date + COleDateTimeSpan(kPropertyWorkOrderDays, 0, 0, 0);
    // -1 leaves unit and person open, so items of the whole property are listed.
    filter.AptID = -1;
    filter.PersonID = -1;
    // A property not stored yet has none, and no item is stored with ID 0
    // (its property -1 would list every property's).
    filter.ID = propertyId > 0 ? -1 : 0;
    workOrders->SetDB(m_pDB);
    workOrders->SetData(filter);
    // The end date, the progress and the run box say nothing of a property's own list.
    for (int column : {4, 6, 0})
        workOrders->SetColumnWidth(column, 0);

    customFields->SetData(m_pDB, propertyId);

    if (propertyId > 0) {
        PAYMENT paid;
        paid.BuildingID = propertyId;
        // As in the filter above, -1 sets no limit: payments to any vendor, for any unit and
        // account are wanted.
        paid.VendorID = -1;
        paid.UnitID = -1;
        paid.ChartID = -1;
        paid.ID = -1;
        // A start this early, with the present moment as the end, takes in the property's payments
        // to date.
        paid.Date = COleDateTime(1901, 1, 1, 1, 1, 1);
        payments->SetData(paid, COleDateTime::GetCurrentTime());
        // Every line is the property's: its name and the unit would only repeat.
        payments->SetColumnWidth(4, 0);
        payments->SetColumnWidth(5, 0);
    } else {
        // Without a stored property there is nothing to query, so the rows are removed and the
        // fixed ones, such as the header, stay.
        payments->DeleteNonFixedRows();
    }

    // Given again because SetBuilding may have brought another session than the one start used.
    appliances->SetDB(m_pDB);
    if (propertyId > 0) {
        APPLIANCES placed;
        placed.SetDB(m_pDB);
        placed.buildingFilter = propertyId;
        appliances->SetData(placed);
    } else {
        appliances->Clear();
    }
}

// Goes by propertyId, so SetBuilding has to come first. The control is initialised once, on the
// first call that has a session, and later calls only change what it shows.
void CNewBuilding2::LoadNotes()
{
    if (!m_notesReady && m_pDB) {
        m_notesReady = true;
        notes->Init(m_pDB, 0);
    }
    // A property without a stored ID has no notes to look up, so the control gets the session
    // alone.
    if (propertyId > 0)
        notes->SetData(propertyId, m_pDB);
    else
        notes->SetData(m_pDB);
}

void CNewBuilding2::velbrookSetup()
{
    ht::callAccountingEditor(ht::accounting::kCustomLetters, m_pDB, sheet, propertyId, 0);
}

// Falls back to the remembered province while the box has no selection, so OnKillActive does not
// lose it.
int CNewBuilding2::province() const { return provinceList->currentIndex() >= 0 ? provinceList->GetData() : m_province; }

// Only copies the fields into the caller's record; storing it is left to the caller. The result is
// true in every case.
bool CNewBuilding2::SaveToBuilding(BUILDING& record) const
{
    record.Address = streetEdit->text();
    record.city = cityEdit->text();
    record.superfirstname = superFirstEdit->text();
    record.superlastname = superLastEdit->text();
    // With nothing selected, the record keeps the country it came with; the province is treated
    // the same way.
    if (countryList->currentIndex() >= 0)
        record.country = countryList->GetData();
    if (provinceList->currentIndex() >= 0)
        record.province = provinceList->GetData();
    record.postalcode = postalEdit->text();
    record.superphone = fromProperPhone(superPhoneEdit->text());
    return true;
}
