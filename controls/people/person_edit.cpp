#include "controls/people/person_edit.h"

#include "controls/combo_box_super.h"
#include "controls/hyper_link.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"
#include "core/records/sql_values.h"
#include "core/util/phone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPersonNotesTable = 13;
const char* const kPersonPhoneTypes[] = {"Home", "Home 2", "Work", "Mobile", "Fax"};

class PersonMailLink : public ht::HyperLink {
public:
    PersonMailLink(QLineEdit* address, QWidget* parent) : ht::HyperLink(parent), m_address(address)
    {
        setText(QStringLiteral("Send Email"));
    }

protected:
    void OnClicked() override { QDesktopServices::openUrl(CPersonEdit::mailtoUrl(m_address->text())); }

private:
    QLineEdit* m_address;
};

QWidget* newPersonEdit(QWidget* parent) { return new CPersonEdit(parent); }

QString personPostal(const QString& postal)
{
    return postal.size() == 6 ? postal.left(3) + QLatin1Char(' ') + postal.right(3) : postal;
}

void personAddMapMenu(ht::FieldMap& map, QMenu* menu, int id, const QString& key, const QString& label,
                      const QString& value)
{
    map.insert(key, value);
    map.insert(QStringLiteral("MENU_%1").arg(id), value);
    if (menu)
        menu->addAction(label)->setData(id);
}

}  // namespace

const ViewClass CPersonEdit::kViewClass{"CPersonEdit", &newPersonEdit};

CPersonEdit::CPersonEdit(QWidget* parent)
    : QWidget(parent), m_lastName(new QLineEdit(this)), m_firstName(new QLineEdit(this)), m_sin(new CParsedEdit(this)),
      m_license(new QLineEdit(this)), m_dob(new QDateEdit(this)), m_email(new QLineEdit(this)),
      m_phoneType(new CComboBoxSuper(this)), m_phone(new CParsedEdit(this)), m_type(new QComboBox(this)),
      m_primary(new QCheckBox(QStringLiteral("Primary Tenant"), this)),
      m_onLease(new QCheckBox(QStringLiteral("Include on all forms"), this)), m_charge(new CParsedEdit(this)),
      m_lastNameLabel(new QLabel(QStringLiteral("Last Name"), this)),
      m_firstNameLabel(new QLabel(QStringLiteral("First Name"), this)),
      m_sinLabel(new QLabel(QStringLiteral("Social Insurance #"), this)),
      m_licenseLabel(new QLabel(QStringLiteral("Driver's License"), this)),
      m_dateLabel(new QLabel(QStringLiteral("Date of Birth"), this)),
      m_chargeLabel(new QLabel(QStringLiteral("Rent to pay (for roommates only) : $"), this)),
      m_notes(new CNoteTabCtrl(this)), m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_credit(new QPushButton(QStringLiteral("&Other Info/Credit Check"), this)),
      m_bank(new QPushButton(QStringLiteral("&Bank Information"), this)), m_mail(new PersonMailLink(m_email, this))
{
    m_sin->SetType(CParsedEdit::NineChars | CParsedEdit::KeepText);
    m_phone->SetType(CParsedEdit::Phone | CParsedEdit::KeepText);
    m_charge->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);
    m_dob->setCalendarPopup(true);
    for (const char* type : kPersonPhoneTypes)
        m_phoneType->addItem(QString::fromLatin1(type));
    m_type->setEditable(true);
    m_type->addItems({QStringLiteral("Primary"), QStringLiteral("Secondary"), QStringLiteral("Spouse"),
                      QStringLiteral("Child"), QStringLiteral("Emergency"), QStringLiteral("Co-Signer"),
                      QStringLiteral("Occupant"), QStringLiteral("Billing")});
    m_notes->AddTab(-1, QStringLiteral("Notes"), kPersonNotesTable);

    auto* form = new QFormLayout;
    form->addRow(m_lastNameLabel, m_lastName);
    form->addRow(m_firstNameLabel, m_firstName);
    form->addRow(m_sinLabel, m_sin);
    form->addRow(m_licenseLabel, m_license);
    form->addRow(m_dateLabel, m_dob);
    form->addRow(QStringLiteral("E-mail Address"), m_email);
    auto* phones = new QHBoxLayout;
    phones->addWidget(m_phoneType);
    phones->addWidget(m_phone, 1);
    form->addRow(QStringLiteral("Phone Numbers"), phones);
    form->addRow(QStringLiteral("Type"), m_type);
    form->addRow(m_primary, m_onLease);
    form->addRow(m_chargeLabel, m_charge);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_mail);
    buttons->addStretch(1);
    buttons->addWidget(m_credit);
    buttons->addWidget(m_bank);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_notes, 1);
    layout->addLayout(buttons);

    // The credit check is offered only where its module is installed.
    HMODULE varquin = nullptr;
    LoadDll(varquin, QStringLiteral("Varquin"));
    m_credit->setVisible(varquin != nullptr);
    FreeDll(varquin);
    // Its dialog and the bank account's are not offered yet.
    m_credit->setEnabled(false);
    m_bank->setEnabled(false);

    connect(m_ok, &QPushButton::clicked, this, &CPersonEdit::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &CPersonEdit::OnCancel);
    connect(m_primary, &QCheckBox::clicked, this, &CPersonEdit::primaryClicked);
    connect(m_type, &QComboBox::currentTextChanged, this, &CPersonEdit::typeChanged);
    connect(m_phoneType, &QComboBox::currentIndexChanged, this, &CPersonEdit::phoneTypeChanged);
    connect(m_phone, &QLineEdit::textEdited, this, &CPersonEdit::markPhones);
}

CPersonEdit::~CPersonEdit() = default;

QUrl CPersonEdit::mailtoUrl(const QString& address)
{
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(address, "@"));
}

void CPersonEdit::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry)
        m_loadId = entry->record_id;
    else if (hint == SessionHint) {
        m_db = session;
        setUp();
    }
}

void CPersonEdit::setPerson(PEOPLEINFO* person)
{
    m_person = person;
    m_owned.reset();
    if (person)
        m_original.Copy(*person);
}

void CPersonEdit::SetData(int id, DBPERM* db)
{
    m_db = db;
    if (!m_person) {
        m_owned = std::make_unique<PEOPLEINFO>();
        m_person = m_owned.get();
    }
    m_person->SetDB(db);
    m_person->ID = id;
    CDBItem::GetItem(m_person);
    m_original.Copy(*m_person);
}

void CPersonEdit::setUp()
{
    if (!m_person && m_loadId > 0)
        SetData(m_loadId, m_db);
    if (!m_person)
        return;
    if (m_person->ID == 0) {
        m_person->DOB = ht::nullDate();
        m_person->Charge = 0;
    }
    if (m_person->reserved & kPending) {
        m_type->setEnabled(false);
        m_type->setEditText(QStringLiteral("Pending"));
        m_primary->setEnabled(false);
        m_charge->hide();
        m_chargeLabel->hide();
    }
    if (m_person->reserved & kCommercial) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_firstName, m_firstNameLabel, m_sin, m_sinLabel, m_license,
                                                          m_licenseLabel, m_charge, m_chargeLabel})
            w->hide();
        m_dateLabel->setText(QStringLiteral("Incorporation Date"));
        m_lastNameLabel->setText(QStringLiteral("Company Name"));
    }
    fillControls();
    if (m_person->reserved & kCommercial)
        m_phoneType->setCurrentIndex(2);
    if (m_person->readOnly) {
        for (QLineEdit* edit :
             std::initializer_list<QLineEdit*>{m_lastName, m_firstName, m_sin, m_license, m_email, m_phone, m_charge})
            edit->setReadOnly(true);
        for (QWidget* w : std::initializer_list<QWidget*>{m_type, m_primary, m_onLease, m_dob})
            w->setEnabled(false);
        m_cancel->hide();
    } else {
        m_lastName->setFocus();
    }
    m_notes->CopyData(m_person->notes, 0);
    m_notes->Init(m_db, 0);
    m_notes->SetTenantID(m_person->ID);
    m_notes->CopyData(m_person->notes, 0);
}

void CPersonEdit::fillControls()
{
    const QSignalBlocker blockType(m_type);
    const QSignalBlocker blockPhones(m_phoneType);
    m_lastName->setText(m_person->LastName);
    m_firstName->setText(m_person->FirstName);
    m_sin->setText(m_person->SIN);
    m_license->setText(m_person->DriverLicense);
    const QDateTime dob = m_person->DOB.toQDateTime();
    m_dob->setDate(dob.isValid() ? dob.date() : QDate(2000, 1, 1));
    m_email->setText(m_person->Email);
    if (!(m_person->reserved & kPending))
        m_type->setEditText(m_person->Type);
    m_primary->setChecked(m_person->isPrimary != 0 || m_person->Type == QLatin1String("Primary"));
    m_onLease->setChecked(m_person->onLease != 0);
    m_charge->SetWindowTextNum(m_person->Charge, 2);
    m_phoneIndex = 0;
    m_phoneType->setCurrentIndex(0);
    m_phone->setText(toProperPhone(m_person->PhoneNumber));
    markPhones();
    m_onLease->setEnabled(!m_primary->isChecked() && !m_person->readOnly);
}

QString* CPersonEdit::phoneField(int index)
{
    switch (index) {
    case 0: return &m_person->PhoneNumber;
    case 1: return &m_person->HomePhone2;
    case 2: return &m_person->WorkPhone;
    case 3: return &m_person->MobilePhone;
    case 4: return &m_person->FaxPhone;
    default: return nullptr;
    }
}

void CPersonEdit::phoneTypeChanged(int index)
{
    if (!m_person)
        return;
    if (QString* previous = phoneField(m_phoneIndex))
        *previous = fromProperPhone(m_phone->text());
    m_phoneIndex = index;
    if (QString* current = phoneField(index))
        m_phone->setText(toProperPhone(*current));
    markPhones();
}

void CPersonEdit::markPhones()
{
    if (!m_person)
        return;
    for (int i = 0; i < m_phoneType->count(); ++i) {
        const QString number = i == m_phoneIndex ? m_phone->text() : *phoneField(i);
        m_phoneType->SetItemBold(i, number.trimmed().isEmpty() ? 0 : 1);
    }
}

void CPersonEdit::primaryClicked()
{
    if (m_primary->isChecked()) {
        const QSignalBlocker block(m_type);
        m_type->setEditText(QStringLiteral("Primary"));
        m_onLease->setChecked(true);
    }
    m_onLease->setEnabled(!m_primary->isChecked());
}

void CPersonEdit::typeChanged(const QString& text)
{
    if (text == QLatin1String("Primary")) {
        m_primary->setChecked(true);
        primaryClicked();
    } else {
        m_primary->setChecked(false);
        m_onLease->setEnabled(true);
    }
}

void CPersonEdit::saveControls()
{
    if (QString* current = phoneField(m_phoneIndex))
        *current = fromProperPhone(m_phone->text());
    m_person->LastName = m_lastName->text();
    m_person->FirstName = m_firstName->text();
    m_person->SIN = m_sin->text();
    m_person->DriverLicense = m_license->text();
    m_person->DOB = COleDateTime(m_dob->date().startOfDay());
    m_person->Email = m_email->text();
    if (!(m_person->reserved & kPending))
        m_person->Type = m_type->currentText();
    m_person->isPrimary = m_primary->isChecked() ? 1 : 0;
    m_person->onLease = m_onLease->isChecked() ? 1 : 0;
    m_person->Charge = m_charge->GetWindowTextNum();
}

void CPersonEdit::OnOK()
{
    if (!m_person)
        return;
    if (m_person->readOnly) {
        OnCancel();
        return;
    }
    m_saved = true;
    saveControls();
    if (m_person->unit.ID <= 0)
        m_person->unit.ID = m_unitId;
    m_person->modified = true;
    m_notes->GetData(m_person->notes, 0);
    emit closeRequested();
}

void CPersonEdit::OnCancel()
{
    if (m_person && !m_saved) {
        m_person->Copy(m_original);
        fillControls();
    }
    emit closeRequested();
}

int CPersonEdit::OnGetData(ht::FieldMap& fields, QMenu* menu)
{
    if (!m_person || !m_db)
        return 0;
    saveControls();
    CResultSet result = m_db->MakeResultSet(
        QStringLiteral("SELECT Buildings.Name, Apts.Address, Apts.City, Apts.Province, Apts.Postal, "
                       "Buildings.OwnerName, Buildings.OwnerAddress, Buildings.OwnerCity, Buildings.OwnerProvince, "
                       "Buildings.OwnerPostal, Buildings.OwnerPhone, Apts.unit_name AS Name, NameOfSigner, "
                       "IncreasePercent, IncreaseRound, IncreaseRoundHow, DecreasePercent, DecreaseType, Signature, "
                       "SuperFirstName, SuperLastName, SuperPhone,buildings.email, buildings.fax as buildingfax FROM "
                       "(Buildings, Apts) WHERE Apts.BuildingID = Buildings.ID AND Apts.ID = ")
            + ht::sqlNumber(m_person->unit.ID),
        this);
    CRow row = result ? result.GetNextRow() : CRow();
    if (!row)
        return 0;
    auto text = [&row](int i) { return row(i).str(); };
    QMenu* property = menu ? menu->addMenu(QStringLiteral("Property Data")) : nullptr;
    QMenu* manager = property ? property->addMenu(QStringLiteral("Manager Information")) : nullptr;
    personAddMapMenu(fields, manager, 32000, QStringLiteral("Manager Name"), QStringLiteral("&Name"), text(5));
    personAddMapMenu(fields, manager, 32001, QStringLiteral("Manager Address"), QStringLiteral("&Address"), text(6));
    personAddMapMenu(fields, manager, 32002, QStringLiteral("Manager City"), QStringLiteral("&City"), text(7));
    personAddMapMenu(fields, manager, 32003, QStringLiteral("Manager Province"), QStringLiteral("&Province"),
                     GetProvince2(m_db, row(8).intVal()));
    personAddMapMenu(fields, manager, 32004, QStringLiteral("Manager Postal Code"), QStringLiteral("&Postal Code"),
                     personPostal(text(9)));
    personAddMapMenu(fields, manager, 32005, QStringLiteral("Manager Phone Number"), QStringLiteral("&Phone Number"),
                     toProperPhone(text(10)));
    personAddMapMenu(fields, manager, 32006, QStringLiteral("Manager Email"), QStringLiteral("&Email"), text(22));
    personAddMapMenu(fields, manager, 32007, QStringLiteral("Manager Fax"), QStringLiteral("&Fax"), text(23));
    personAddMapMenu(fields, manager, 32013, QStringLiteral("Signer Name"), QStringLiteral("Signer Name"), text(12));
    personAddMapMenu(fields, property, 32008, QStringLiteral("Building Name"), QStringLiteral("&Name"), text(0));
    personAddMapMenu(fields, property, 32009, QStringLiteral("Building Address"), QStringLiteral("&Address"), text(1));
    personAddMapMenu(fields, property, 32010, QStringLiteral("Building City"), QStringLiteral("&City"), text(2));
    personAddMapMenu(fields, property, 32011, QStringLiteral("Building Province"), QStringLiteral("&Province"),
                     GetProvince2(m_db, row(3).intVal()));
    personAddMapMenu(fields, property, 32012, QStringLiteral("Building Postal Code"), QStringLiteral("&Postal Code"),
                     personPostal(text(4)));
    if (property)
        property->addSeparator();
    personAddMapMenu(fields, property, 32014, QStringLiteral("Super First Name"), QStringLiteral("&Super's First Name"),
                     text(19));
    personAddMapMenu(fields, property, 32015, QStringLiteral("Super Last Name"), QStringLiteral("Super's &Last Name"),
                     text(20));
    personAddMapMenu(fields, property, 32016, QStringLiteral("Super Phone"), QStringLiteral("Super's P&hone Number"),
                     toProperPhone(text(21)));
    QMenu* tenant = menu ? menu->addMenu(QStringLiteral("&Primary Tenant Data")) : nullptr;
    personAddMapMenu(fields, tenant, 32017, QStringLiteral("Last Name"), QStringLiteral("&Last Name"),
                     m_person->LastName);
    personAddMapMenu(fields, tenant, 32018, QStringLiteral("First Name"), QStringLiteral("&First Name"),
                     m_person->FirstName);
    QMenu* phones = tenant ? tenant->addMenu(QStringLiteral("&Phone Number")) : nullptr;
    personAddMapMenu(fields, phones, 32019, QStringLiteral("Home Number"), QStringLiteral("&Home Number"),
                     toProperPhone(m_person->PhoneNumber));
    personAddMapMenu(fields, phones, 32020, QStringLiteral("Home Number 2"), QStringLiteral("&Home Number 2"),
                     toProperPhone(m_person->HomePhone2));
    personAddMapMenu(fields, phones, 32021, QStringLiteral("Work Number"), QStringLiteral("&Work Number"),
                     toProperPhone(m_person->WorkPhone));
    personAddMapMenu(fields, phones, 32022, QStringLiteral("Mobile Number"), QStringLiteral("&Mobile Number"),
                     toProperPhone(m_person->MobilePhone));
    personAddMapMenu(fields, phones, 32023, QStringLiteral("Fax Number"), QStringLiteral("&Fax Number"),
                     toProperPhone(m_person->FaxPhone));
    personAddMapMenu(fields, tenant, 32024, QStringLiteral("SIN"), QStringLiteral("&SIN"), m_person->SIN);
    personAddMapMenu(fields, tenant, 32025, QStringLiteral("License"), QStringLiteral("&Driver License"),
                     m_person->DriverLicense);
    fields.insert(QStringLiteral("Building Increase Percent"), text(13));
    // The signature picture is not offered yet.
    fields.insert(QStringLiteral("Picture Signature"), QString());
    return 1;
}
