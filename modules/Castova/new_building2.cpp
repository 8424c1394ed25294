#include "modules/Castova/new_building2.h"

#include "controls/country_list.h"
#include "controls/grids/custom_fields_grid.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "core/property/building.h"
#include "core/util/phone.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kPropertyCustomFields = 7;
}

void applyCountryLayout(int country, QLabel* provinceLabel, QLabel* postalLabel, CParsedEdit* postalEdit)
{
    if (country == 1) {
        provinceLabel->setText(QObject::tr("Province"));
        postalLabel->setText(QObject::tr("Postal Code"));
        postalEdit->SetType(CParsedEdit::PostalCode);
    } else if (country == 2) {
        provinceLabel->setText(QObject::tr("State"));
        postalLabel->setText(QObject::tr("Zip Code"));
        postalEdit->SetType(CParsedEdit::TenChars);
    } else {
        postalEdit->SetType(0);
    }
}

CNewBuilding2::CNewBuilding2(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tr("Property Information"));
    streetEdit = new QLineEdit(this);
    cityEdit = new QLineEdit(this);
    postalEdit = new CParsedEdit(this, CParsedEdit::PostalCode);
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
    customFields = new CCustomFieldsGrid(kPropertyCustomFields, nullptr, this);
    notes->AddOtherTab(-1, tr("Custom Fields"), customFields);

    auto* address = new QFormLayout;
    address->addRow(tr("Street"), streetEdit);
    address->addRow(tr("City"), cityEdit);
    address->addRow(provinceLabel, provinceList);
    address->addRow(postalLabel, postalEdit);
    address->addRow(tr("Country"), countryList);
    auto* superBox = new QGroupBox(tr("Super's Information"), this);
    auto* superForm = new QFormLayout(superBox);
    superForm->addRow(tr("First Name"), superFirstEdit);
    superForm->addRow(tr("Last Name"), superLastEdit);
    superForm->addRow(tr("Phone Number"), superPhoneEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(address);
    layout->addWidget(superBox);
    layout->addWidget(notes, 1);

    connect(countryList, &QComboBox::activated, this, [this] { countryChanged(); });
}

void CNewBuilding2::selectCountry(int country, int province)
{
    m_province = province;
    if (countryList->count() == 0)
        countryList->SetData(m_pDB);
    if (countryList->SetCurSelData(country, 0) >= 0)
        countryChanged();
}

void CNewBuilding2::countryChanged()
{
    const int country = countryList->GetData();
    if (countryList->currentIndex() < 0)
        return;
    const QString postal = postalEdit->text();
    provinceList->setData(country, m_pDB);
    applyCountryLayout(country, provinceLabel, postalLabel, postalEdit);
    if (provinceList->SetCurSelData(m_province, 0) >= 0)
        postalEdit->setText(postal);
}

void CNewBuilding2::load(const BUILDING& record)
{
    streetEdit->setText(record.Address);
    cityEdit->setText(record.city);
    postalEdit->setText(record.postalcode);
    superFirstEdit->setText(record.superfirstname);
    superLastEdit->setText(record.superlastname);
    superPhoneEdit->setText(toProperPhone(record.superphone));
    selectCountry(record.country, record.province);
}

void CNewBuilding2::clear()
{
    for (QLineEdit* edit : {streetEdit, cityEdit, static_cast<QLineEdit*>(postalEdit), superFirstEdit, superLastEdit,
                            static_cast<QLineEdit*>(superPhoneEdit)})
        edit->clear();
    selectCountry(1, 1);
}

void CNewBuilding2::SetBuilding(int id, DBPERM* session)
{
    propertyId = id;
    if (!m_notesReady && session) {
        m_notesReady = true;
        notes->Init(session, 0);
    }
    m_pDB = session;
    customFields->SetData(session, id);
    if (id > 0)
        notes->SetData(id, session);
    else
        notes->SetData(session);
}

void CNewBuilding2::SaveToBuilding(BUILDING& record) const
{
    record.Address = streetEdit->text();
    record.city = cityEdit->text();
    record.superfirstname = superFirstEdit->text();
    record.superlastname = superLastEdit->text();
    if (countryList->currentIndex() >= 0)
        record.country = countryList->GetData();
    if (provinceList->currentIndex() >= 0)
        record.province = provinceList->GetData();
    record.postalcode = postalEdit->text();
    record.superphone = fromProperPhone(superPhoneEdit->text());
}
