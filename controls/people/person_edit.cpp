/*
 * Edits one person's record in a form and gives the result either to the caller, whose record is
 * changed in place, or to the database, when the view loaded the person itself. OnUpdate must
 * receive the person or id before the session, because the session hint runs setUp, which does
 * nothing without a person. From then on fillControls copies record to controls and saveControls
 * copies back, and both work on m_person. saveControls also runs ahead of the credit dialog and of
 * letter merging, so the record can change before OK; m_original is the copy Cancel goes back to.
 */
#include "controls/people/person_edit.h"

#include "controls/combo_box_super.h"
#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/documents/merge_fields.h"
#include "controls/documents/property_merge_menu.h"
#include "controls/hyper_link.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/people/varquin_exports.h"
#include "core/people/zelmont_exports.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/util/phone.h"
#include "core/util/temp_directory.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <map>

namespace {

constexpr int kPersonNotesTable = 13;
// The position in this list is the phone index used throughout: phoneField must have a case for
// each entry, in the same order. UpdatePhoneList dereferences phoneField's result for every entry,
// so a sixth name here without a case 5 there would dereference null.
const char* const kPersonPhoneTypes[] = {"Home", "Home 2", "Work", "Mobile", "Fax"};

// Reads the address edit at the moment of the click, so the mail goes to what is typed now, saved
// or not. The edit is borrowed, not owned; it must live as long as the link, which holds here
// because both are children of the same view.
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

}  // namespace

const ViewClass CPersonEdit::kViewClass{"CPersonEdit", &newPersonEdit};

// One shared object, built on first use. Lists connect to its opened signal, which OnUpdate emits
// only for a record handed over by pointer; a person loaded by id is not announced.
PersonEditors& PersonEditors::instance()
{
    static PersonEditors editors;
    return editors;
}

// The initializers rely on the order in which the header declares the members: m_email comes
// before m_mail, so the link gets an edit that exists already.
CPersonEdit::CPersonEdit(QWidget* parent)
    : QWidget(parent), m_lastName(new QLineEdit(this)), m_firstName(new QLineEdit(this)), m_sin(new CParsedEdit(this)),
      m_license(new QLineEdit(this)), m_dob(new ht::DateEdit(this)), m_email(new QLineEdit(this)),
      m_phoneType(new CComboBoxSuper(this)), m_phone(new CParsedEdit(this)), m_type(new QComboBox(this)),
      m_primary(new QCheckBox(QStringLiteral("Primary Tenant"), this)),
      m_onLease(new QCheckBox(QStringLiteral("Include on all forms"), this)), m_charge(new CParsedEdit(this)),
      m_lastNameLabel(new QLabel(QStringLiteral("Last Name"), this)),
      m_firstNameLabel(new QLabel(QStringLiteral("First Name"), this)),
      m_sinLabel(new QLabel(QStringLiteral("Social Insurance #"), this)),
      m_licenseLabel(new QLabel(QStringLiteral("Driver's License"), this)),
      m_dateLabel(new QLabel(QStringLiteral("Date of Birth"), this)),
      m_chargeLabel(new QLabel(QStringLiteral("Rent to pay (for roommates only) : $"), this)),
      m_property(new CDBCBox<BUILDING>(this)), m_unit(new CDBCBox<APT>(this)),
      m_inUnitLabel(new QLabel(QStringLiteral("In unit:"), this)),
      m_propertyLabel(new QLabel(QStringLiteral("Property"), this)),
      m_unitLabel(new QLabel(QStringLiteral("Unit"), this)), m_notes(new CNoteTabCtrl(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)), m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_credit(new QPushButton(QStringLiteral("&Other Info/Credit Check"), this)),
      m_bank(new QPushButton(QStringLiteral("&Bank Information"), this)), m_mail(new PersonMailLink(m_email, this))
{
    m_sin->SetType(CParsedEdit::NineChars | CParsedEdit::KeepText);
    m_phone->SetType(CParsedEdit::Phone | CParsedEdit::KeepText);
    m_charge->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);
    m_dob->setCalendarPopup(true);
    for (const char* type : kPersonPhoneTypes)
        m_phoneType->addItem(QString::fromLatin1(type));
    // Editable, so a Type outside the list can be typed or shown from a stored record; SetPrimary
    // therefore works on the text and not on the index.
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
    auto* place = new QHBoxLayout;
    place->addWidget(m_propertyLabel);
    place->addWidget(m_property, 1);
    place->addWidget(m_unitLabel);
    place->addWidget(m_unit, 1);
    // This row is laid out for everyone but hidden just below; setUp shows it again once it knows
    // that the person is pending.
    form->addRow(m_inUnitLabel, place);
    // The property and unit are chosen for pending persons only.
    for (QWidget* w : std::initializer_list<QWidget*>{m_inUnitLabel, m_propertyLabel, m_property, m_unitLabel, m_unit})
        w->hide();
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
    m_credit->setVisible(ht::moduleInstalled(QString::fromLatin1(ht::varquin::kModule)));

    // Connected only after the boxes are filled. Adding the first item to an empty combo box
    // selects it, so an earlier connection would run SetPrimary with "Primary" and tick "Primary
    // Tenant" before any person is there.
    connect(m_ok, &QPushButton::clicked, this, &CPersonEdit::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &CPersonEdit::OnCancel);
    connect(m_credit, &QPushButton::clicked, this, &CPersonEdit::openCreditCheck);
    connect(m_bank, &QPushButton::clicked, this, &CPersonEdit::openBankInformation);
    connect(m_property, &QComboBox::currentIndexChanged, this, &CPersonEdit::propertyChanged);
    connect(m_unit, &QComboBox::currentIndexChanged, this, &CPersonEdit::unitChanged);
    // The clicked signal comes from the user's click and not from setChecked, so SetPrimary can
    // tick or untick the box without starting primaryClicked.
    connect(m_primary, &QCheckBox::clicked, this, &CPersonEdit::primaryClicked);
    connect(m_type, &QComboBox::currentTextChanged, this, &CPersonEdit::SetPrimary);
    connect(m_phoneType, &QComboBox::currentIndexChanged, this, &CPersonEdit::phoneTypeChanged);
    // textEdited is raised by typing, not by setText, so code that sets the number itself has to
    // call UpdatePhoneList.
    connect(m_phone, &QLineEdit::textEdited, this, &CPersonEdit::UpdatePhoneList);
    // This also fires when setDate changes the date from code, which is why fillControls sets
    // m_dobChosen again after its own setDate.
    connect(m_dob, &QDateEdit::userDateChanged, this, [this] { m_dobChosen = true; });
}

CPersonEdit::~CPersonEdit() = default;

// Everything but the "@" and the plain unreserved characters is escaped, for example "?" to "%3F".
// The result is already encoded, so fromEncoded is used to take it as it is.
QUrl CPersonEdit::mailtoUrl(const QString& address)
{
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(address, "@"));
}

void CPersonEdit::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    // A record pointer wins over the id. When the entry's record is null or of another type, the
    // cast gives null and only the id is kept; loading waits for setUp, since there is no session
    // yet.
    if (hint == OpenedHint && entry) {
        if (auto* person = dynamic_cast<PEOPLEINFO*>(entry->record)) {
            setPerson(person);
            emit PersonEditors::instance().opened(person, this);
        } else {
            m_loadId = entry->record_id;
        }
    } else if (hint == SessionHint) {
        m_db = session;
        setUp();
    }
}

// Drops a person the view loaded earlier and takes the copy that OnCancel restores. With m_owned
// empty, OnOK leaves the writing to the caller.
void CPersonEdit::setPerson(PEOPLEINFO* person)
{
    m_person = person;
    m_owned.reset();
    if (person)
        m_original.Copy(*person);
}

// The pointer is cleared before the signal goes out, so OnOK, OnCancel or a phone change triggered
// while closing finds no person and leaves the caller's record alone.
void CPersonEdit::abandon()
{
    m_person = nullptr;
    m_owned.reset();
    emit closeRequested();
    ht::closeViewWindow(this);
}

DBPERM* CPersonEdit::hostSession()
{
    ht::SessionHost* host = ht::findUpParents<ht::SessionHost>(this);
    return host ? host->hostSession() : nullptr;
}

// Loads into the person already set, if there is one; otherwise it creates one that the view owns,
// which later makes OnOK write it. The session and ID are set before GetItem, which gets nothing
// but the record to work from, and the copy for Cancel is taken after it.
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

// Runs on the session hint and prepares the form in a fixed order: load if needed, adapt the form
// to a pending or commercial person, fill the controls, then lock them for a read-only one.
// Without a person or an id above 0 it leaves the form as built.
void CPersonEdit::setUp()
{
    if (!m_person && m_loadId > 0)
        SetData(m_loadId, m_db);
    if (!m_person)
        return;
    // ID 0 is a person not stored yet. The null date makes fillControls leave m_dobChosen false,
    // so no made-up birth date is saved.
    if (m_person->ID == 0) {
        m_person->DOB = ht::nullDate();
        m_person->Charge = 0;
    }
    // A pending person shows the fixed text "Pending" in Type. That text is for display only:
    // fillControls does not replace it and saveControls does not write it to the record.
    if (m_person->reserved & kPending) {
        m_type->setEnabled(false);
        m_type->setEditText(QStringLiteral("Pending"));
        m_primary->setEnabled(false);
        std::map<QString, QString> all;
        {
            // Signals are held back while the list is built and the stored property selected, so
            // propertyChanged does not run on half-filled states; it is called once afterwards.
            const QSignalBlocker block(m_property);
            m_property->SetData(m_db, all, true);
            // The extra first row carries -1 in place of a property id, so a person can be left
            // without a property.
            m_property->insertItem(0, QStringLiteral("[None]"));
            m_property->SetItemData(0, -1);
            m_property->SetCurSelData(m_person->unit.building.ID, 0);
        }
        propertyChanged();
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_inUnitLabel, m_propertyLabel, m_property, m_unitLabel, m_unit})
            w->show();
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
    // fillControls has just shown entry 0 with its signals blocked. This change is not blocked, so
    // phoneTypeChanged runs: it puts the home number back into its field and shows entry 2, the
    // "Work" number, for a company.
    if (m_person->reserved & kCommercial)
        m_phoneType->setCurrentIndex(2);
    // Locking comes after filling. Cancel is hidden because OK does the same for a read-only
    // person: OnOK passes straight to OnCancel without saving.
    if (m_person->readOnly) {
        for (QLineEdit* edit :
             std::initializer_list<QLineEdit*>{m_lastName, m_firstName, m_sin, m_license, m_email, m_phone})
            edit->setReadOnly(true);
        for (QWidget* w : std::initializer_list<QWidget*>{m_type, m_primary, m_onLease, m_dob, m_property, m_unit})
            w->setEnabled(false);
        m_cancel->hide();
    } else {
        m_lastName->setFocus();
    }
    // The person's notes go into the notes control here, and OnOK takes them back with GetData
    // under the same 0.
    m_notes->CopyData(m_person->notes, 0);
    m_notes->Init(m_db, 0);
    m_notes->SetTenantID(m_person->ID);
}

// Copies the record into the controls, both at set-up and when OnCancel has restored the record,
// so it must give the same result on a form the user has already changed.
void CPersonEdit::fillControls()
{
    const QSignalBlocker blockType(m_type);
    // Without this block, going back to entry 0 could run phoneTypeChanged, which would store the
    // text still in the edit as the home number. After Cancel that would put the typed number over
    // the restored one.
    const QSignalBlocker blockPhones(m_phoneType);
    m_lastName->setText(m_person->LastName);
    m_firstName->setText(m_person->FirstName);
    m_sin->setText(m_person->SIN);
    m_license->setText(m_person->DriverLicense);
    const QDateTime dob = m_person->DOB.toQDateTime();
    // The edit cannot be empty, so a missing date shows as 1 January 2000; m_dobChosen stays false
    // and saveControls then leaves the record's date alone.
    m_dob->setDate(dob.isValid() ? dob.date() : QDate(2000, 1, 1));
    m_dobChosen = dob.isValid();
    m_email->setText(m_person->Email);
    if (!(m_person->reserved & kPending))
        m_type->setEditText(m_person->Type);
    m_primary->setChecked(m_person->isPrimary != 0 || m_person->Type == QLatin1String("Primary"));
    m_onLease->setChecked(m_person->onLease != 0);
    m_charge->SetWindowTextNum(m_person->Charge, 2);
    // The index has to match the number shown, as saveControls and phoneTypeChanged store the
    // edit's text in the field it points to.
    m_phoneIndex = 0;
    m_phoneType->setCurrentIndex(0);
    m_phone->setText(toProperPhone(m_person->PhoneNumber));
    UpdatePhoneList();
    // The stored Type ticks or unticks "Primary Tenant" as a typed one would.
    SetPrimary(m_type->currentText());
    // Set for both cases, since SetPrimary changes the enabled state only when the Type is
    // "Primary". A primary tenant's tick is fixed, and a read-only person's box stays disabled on
    // a refill as well.
    m_onLease->setEnabled(!m_primary->isChecked() && !m_person->readOnly);
}

// Refills the unit list for the chosen property. For anyone but a pending person it returns at
// once, so those persons keep an empty unit box and the m_unitId that SetAptID gave.
void CPersonEdit::propertyChanged()
{
    if (!m_person || !(m_person->reserved & kPending))
        return;
    // No row chosen is no property (the box's look-up of typed text would choose again).
    const CDBItem* property = m_property->currentIndex() >= 0 ? m_property->GetCurData() : nullptr;
    if (!property) {
        // Set by hand because clearing the box under the blocker does not reach unitChanged;
        // otherwise the last property's unit id would stay.
        m_unitId = 0;
        const QSignalBlocker block(m_unit);
        m_unit->clear();
        m_unit->setEnabled(false);
        return;
    }
    m_unit->setEnabled(!m_person->readOnly);
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(property->GetID())},
                                            {QStringLiteral("inunit"), QStringLiteral("3")}};
    {
        const QSignalBlocker block(m_unit);
        m_unit->SetData(m_db, restrictions, true);
        // The record's unit id can be negative; its absolute value is what the list is searched
        // for, so -12 selects unit 12.
        m_unit->SetCurSelData(std::abs(m_person->unit.ID), 1);
    }
    // The blocker has swallowed the box's own signal, so m_unitId is brought in line with the new
    // selection here.
    unitChanged();
}

// Keeps the id beside the box because OnOK falls back on it when no APT is selected. No selection
// gives 0.
void CPersonEdit::unitChanged()
{
    const CDBItem* unit = m_unit->currentIndex() >= 0 ? m_unit->GetCurData() : nullptr;
    m_unitId = unit ? unit->GetID() : 0;
}

// Returns a pointer into the person, so writing through it changes the record directly. The caller
// must have checked m_person; an index outside 0 to 4, such as -1 for no selection, gives null.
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

// One edit serves all five numbers. Going from "Home" (0) to "Work" (2) stores the text in
// PhoneNumber, moves m_phoneIndex to 2 and shows WorkPhone. The old index must be used before it
// is replaced, or the home number would land in the work field.
void CPersonEdit::phoneTypeChanged(int index)
{
    if (!m_person)
        return;
    if (QString* previous = phoneField(m_phoneIndex))
        *previous = fromProperPhone(m_phone->text());
    m_phoneIndex = index;
    if (QString* current = phoneField(index))
        m_phone->setText(toProperPhone(*current));
    UpdatePhoneList();
}

void CPersonEdit::UpdatePhoneList()
{
    if (!m_person)
        return;
    for (int i = 0; i < m_phoneType->count(); ++i) {
        // The number on screen is read from the edit, because its field is not updated until the
        // type changes or saveControls runs; this makes the bold follow each keystroke.
        const QString number = i == m_phoneIndex ? m_phone->text() : *phoneField(i);
        m_phoneType->SetItemBold(i, number.trimmed().isEmpty() ? 0 : 1);
    }
}

void CPersonEdit::primaryClicked()
{
    if (m_primary->isChecked()) {
        // Blocked so that the new text does not start SetPrimary; primaryTicked, called below in
        // either case, does the rest.
        const QSignalBlocker block(m_type);
        m_type->setEditText(QStringLiteral("Primary"));
    }
    primaryTicked();
}

// A primary tenant is included on all forms, so the box is ticked and locked. Unticking unlocks it
// but leaves its tick as it was.
void CPersonEdit::primaryTicked()
{
    if (m_primary->isChecked())
        m_onLease->setChecked(true);
    m_onLease->setEnabled(!m_primary->isChecked());
}

// Runs on every change of the text, not just on a finished entry. The match is exact and
// case-sensitive: "Primar" and "primary" both untick the box, and "Primary" ticks it.
void CPersonEdit::SetPrimary(const QString& type)
{
    if (type == QLatin1String("Primary")) {
        m_primary->setChecked(true);
        // The Type reads "Primary" already: it is left as typed, its selection with it.
        primaryTicked();
    } else {
        m_primary->setChecked(false);
    }
}

// Writes the form into the record without saving it to the database. Callers must have checked
// m_person. Only the phone number on screen needs storing, as phoneTypeChanged has stored the
// others when the user left them.
void CPersonEdit::saveControls()
{
    if (QString* current = phoneField(m_phoneIndex))
        *current = fromProperPhone(m_phone->text());
    m_person->LastName = m_lastName->text();
    m_person->FirstName = m_firstName->text();
    m_person->SIN = m_sin->text();
    m_person->DriverLicense = m_license->text();
    // A person without a date keeps none until the user picks one.
    if (m_dobChosen)
        m_person->DOB = COleDateTime(m_dob->date().startOfDay());
    m_person->Email = m_email->text();
    if (!(m_person->reserved & kPending))
        m_person->Type = m_type->currentText();
    m_person->isPrimary = m_primary->isChecked() ? 1 : 0;
    m_person->onLease = m_onLease->isChecked() ? 1 : 0;
    m_person->Charge = m_charge->GetWindowTextNum();
}

// Finishes the edit: controls, place and notes go into the record, then an owned person is written
// to the database. A borrowed one is only marked as modified and left for its caller.
void CPersonEdit::OnOK()
{
    if (!m_person)
        return;
    if (m_person->readOnly) {
        OnCancel();
        return;
    }
    saveControls();
    // A pending person's place is the one chosen here; another keeps its unit
    // unless it has none yet.
    if (auto* chosen = m_unit->currentIndex() >= 0 ? dynamic_cast<APT*>(m_unit->GetCurData()) : nullptr)
        m_person->unit = *chosen;
    else if ((m_person->reserved & kPending) || m_person->unit.ID <= 0)
        m_person->unit.ID = m_unitId;
    m_person->modified = true;
    m_notes->GetData(m_person->notes, 0);
    // A person this view loaded itself has no list behind it to write it:
    // the view writes it, or stays open with what was typed.
    if (m_owned && !writeLoadedPerson()) {
        // Returning here keeps m_saved false and the view open, so the user can press OK again or
        // cancel and get the original values back.
        ht::PromptService::show(tr("The person could not be saved. Your changes are still shown."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return;
    }
    // Set before the signal, so that listeners read saved() as true and an OnCancel arriving
    // during the closing does not undo the accepted changes.
    m_saved = true;
    emit closeRequested();
    ht::closeViewWindow(this);
}

bool CPersonEdit::writeLoadedPerson()
{
    // No session counts as a failed write, so OnOK warns the user instead of closing.
    if (!m_db)
        return false;
    ht::TransactionScope scope(*m_db);
    m_person->SetDB(m_db);
    // The row's own fields: the person stays in the tenancy it is stored in.
    m_person->filter = 0;
    // The notes are tried only after the person's own write succeeded. A failure of either marks
    // the scope as failed, and commit's result tells OnOK whether the view may close.
    if (!m_person->WriteData() || !m_notes->WriteData())
        scope.fail();
    return scope.commit();
}

// Also serves as OK for a read-only person. An abandoned or already saved person is left
// untouched.
void CPersonEdit::OnCancel()
{
    if (m_person && !m_saved) {
        m_person->Copy(m_original);
        // The controls are put back too; otherwise a later saveControls, for instance from
        // OnGetData, would copy the cancelled text into the restored record.
        fillControls();
    }
    emit closeRequested();
    ht::closeViewWindow(this);
}

// Sets defaults first (zero amounts, today's date), then replaces them from the stored
// application. The defaults remain for an unsaved person, a missing session or a person with no
// row, and m_applicationOnFile is then not set.
void CPersonEdit::loadApplication()
{
    PeopleInfoData& a = m_person->applicant;
    a.monthlyIncome = 0;
    a.rent = 0;
    const COleDateTime today = COleDateTime::GetCurrentTime();
    a.applyDate = a.closeDate = a.showDate = a.moveIn = today;
    if (m_person->ID <= 0 || !m_db)
        return;
    CResultSet result = m_db->MakeResultSet(ht::sql("SELECT * FROM applicants WHERE personid = ?", m_person->ID), this);
    // Only the first row is used, so one application per person is expected.
    const CRow row = result ? result.GetNextRow() : CRow();
    if (!row)
        return;
    // Turns a column's text into a date; it captures the row by reference and is used only while
    // that row exists.
    auto date = [&row](const char* column) {
        COleDateTime value;
        value.ParseDateTime(row(column).str());
        return value;
    };
    a.applyDate = date("applydate");
    a.closeDate = date("closedate");
    a.current.street = row("current_address1").str();
    a.current.city = row("current_city").str();
    a.current.telephone = row("telephone1").str();
    a.current.zip = row("current_zip").str();
    a.current.state = row("current_state").str();
    a.prior.street = row("prior_address1").str();
    a.prior.city = row("prior_city").str();
    a.prior.telephone = row("prior_tel").str();
    a.prior.zip = row("prior_zip").str();
    a.prior.state = row("prior_state").str();
    a.monthlyIncome = row("monthlyinc").doubleVal();
    a.maritalStatus = row("maritalstatus").str();
    a.occupation = row("occupation").str();
    a.showDate = date("showdate");
    a.source = row("source").str();
    a.spouseLastName = row("spouse_lastname").str();
    a.spouseFirstName = row("spouse_firstname").str();
    a.spouseSin = row("spouse_sin").str();
    a.moveIn = date("move_in");
    a.rent = row("rent").doubleVal();
    m_applicationOnFile = true;
}

// Hands the person's application to the credit dialog of an optional module. The export is looked
// up before saveControls, so without the module the record is not touched.
void CPersonEdit::openCreditCheck()
{
    if (!m_person)
        return;
    const ht::BoundExport creditDlg(QString::fromLatin1(ht::varquin::kModule), ht::varquin::kCreditDlg,
                                    ht::MissingExport::Quiet);
    if (!creditDlg)
        return;
    saveControls();
    PeopleInfoData& a = m_person->applicant;
    // Copied from the person on each opening, so the dialog shows the names and numbers as typed
    // in the form; loadApplication does not set these fields.
    a.lastName = m_person->LastName;
    a.firstName = m_person->FirstName;
    a.driversLicence = m_person->DriverLicense;
    a.sin = m_person->SIN;
    a.birthDate = m_person->DOB;
    // An application read once is kept: the dialog's changes stay until the person is written.
    if (a.saveMode == 0)
        loadApplication();
    QByteArray report;
    // Only a result of 1 takes the application over: saveMode becomes 2 if loadApplication found a
    // row, otherwise 1. After any other result a saveMode of 0 stays 0, so the next opening reads
    // the application afresh.
    if (creditDlg(m_db, this, &a, &report) == 1) {
        a.saveMode = m_applicationOnFile ? 2 : 1;
        if (!report.isEmpty()) {
            QFile file(QDir(GetTempDirectory()).filePath(QStringLiteral("credrep.htm")));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(report);
        }
    }
}

void CPersonEdit::openBankInformation()
{
    if (!m_person)
        return;
    // The bank data is fetched into the person first, because the dialog gets a pointer to that
    // same member and works on it directly.
    m_person->GetBankInformation();
    ht::BoundExport(QString::fromLatin1(ht::zelmont::kModule), ht::zelmont::kZelmont, ht::MissingExport::Quiet)
        .callIfBound(m_db, this, &m_person->bank);
}

void CPersonEdit::AddMapMenu(ht::FieldMap& fields, QMenu* menu, int id, const QString& key, const QString& label,
                             const QString& value)
{
    ht::AddMenuItem(fields, menu, id, key, label, value);
}

// Supplies the merge fields for letters from the person and its unit. Returns 0, adding nothing,
// when there is no person, no session or no row for the unit, and 1 otherwise.
int CPersonEdit::OnGetData(ht::FieldMap& fields, QMenu* menu)
{
    if (!m_person || !m_db)
        return 0;
    // Letters use what is on the form now, including changes not yet confirmed with OK.
    saveControls();
    CResultSet result = m_db->MakeResultSet(
        ht::sql("SELECT Buildings.Name, Apts.Address, Apts.City, Apts.Province, Apts.Postal, "
                "Buildings.OwnerName, Buildings.OwnerAddress, Buildings.OwnerCity, Buildings.OwnerProvince, "
                "Buildings.OwnerPostal, Buildings.OwnerPhone, Apts.unit_name AS Name, NameOfSigner, "
                "IncreasePercent, IncreaseRound, IncreaseRoundHow, DecreasePercent, DecreaseType, Signature, "
                "SuperFirstName, SuperLastName, SuperPhone,buildings.email, buildings.fax as buildingfax FROM "
                "(Buildings, Apts) WHERE Apts.BuildingID = Buildings.ID AND Apts.ID = ?",
                m_person->unit.ID),
        this);
    CRow row = result ? result.GetNextRow() : CRow();
    if (!row)
        return 0;
    // Columns are read by position, counted from 0, and two of them share the name "Name". A
    // column added in the middle of the SELECT shifts all later numbers: SuperFirstName is 19
    // here, and the fax is 23.
    auto text = [&row](int i) { return row(i).str(); };
    const ht::PropertyMergeData property{.name = text(0),
                                         .street = text(1),
                                         .city = text(2),
                                         .province = row(3).intVal(),
                                         .postal = text(4),
                                         .superFirstName = text(19),
                                         .superLastName = text(20),
                                         .superPhone = text(21),
                                         .managerName = text(5),
                                         .managerStreet = text(6),
                                         .managerCity = text(7),
                                         .managerProvince = row(8).intVal(),
                                         .managerPostal = text(9),
                                         .managerPhone = text(10),
                                         .managerEmail = text(22),
                                         .managerFax = text(23),
                                         .signerName = text(12),
                                         .signerCaption = QStringLiteral("Signer Name")};
    ht::addPropertyMergeMenu(m_db, property, fields, menu);
    // The menu is optional. Without one the submenus are null too, and the calls below are still
    // made for the sake of the fields.
    QMenu* tenant = menu ? menu->addMenu(QStringLiteral("&Primary Tenant Data")) : nullptr;
    AddMapMenu(fields, tenant, 32017, QStringLiteral("Last Name"), QStringLiteral("&Last Name"), m_person->LastName);
    AddMapMenu(fields, tenant, 32018, QStringLiteral("First Name"), QStringLiteral("&First Name"), m_person->FirstName);
    QMenu* phones = tenant ? tenant->addMenu(QStringLiteral("&Phone Number")) : nullptr;
    AddMapMenu(fields, phones, 32019, QStringLiteral("Home Number"), QStringLiteral("&Home Number"),
               toProperPhone(m_person->PhoneNumber));
    AddMapMenu(fields, phones, 32020, QStringLiteral("Home Number 2"), QStringLiteral("&Home Number 2"),
               toProperPhone(m_person->HomePhone2));
    AddMapMenu(fields, phones, 32021, QStringLiteral("Work Number"), QStringLiteral("&Work Number"),
               toProperPhone(m_person->WorkPhone));
    AddMapMenu(fields, phones, 32022, QStringLiteral("Mobile Number"), QStringLiteral("&Mobile Number"),
               toProperPhone(m_person->MobilePhone));
    AddMapMenu(fields, phones, 32023, QStringLiteral("Fax Number"), QStringLiteral("&Fax Number"),
               toProperPhone(m_person->FaxPhone));
    AddMapMenu(fields, tenant, 32024, QStringLiteral("SIN"), QStringLiteral("&SIN"), m_person->SIN);
    AddMapMenu(fields, tenant, 32025, QStringLiteral("License"), QStringLiteral("&Driver License"),
               m_person->DriverLicense);
    fields.insert(QStringLiteral("Building Increase Percent"), text(13));
    // Column 18 is Signature, picture data that is fetched with GetMBS and not as text; the field
    // holds what SignaturePictureFile makes of it.
    fields.insert(QStringLiteral("Picture Signature"), ht::SignaturePictureFile(row.GetMBS(18)));
    return 1;
}
