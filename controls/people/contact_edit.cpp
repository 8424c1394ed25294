/*
 * Moves one contact between its record and the dialog's fields. The constructor only builds the
 * widgets, since the owner sets the contact afterwards; OnInitDialog then copies it into them and
 * OnOK copies them back. Five phone numbers share a single box, so a number moves into the record
 * when another type is chosen or when OK is pressed. The province list follows the chosen country.
 */
#include "controls/people/contact_edit.h"

#include "controls/country_list.h"
#include "controls/hyper_link.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/parsed_edit.h"
#include "controls/people/person_edit.h"
#include "controls/province.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/util/phone.h"
#include "platform/dialog.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Reads the address box at the click rather than when it is built, so an address typed but not yet
// saved is the one used. The box must outlive the link; here both belong to the dialog.
class ContactMailLink : public ht::HyperLink {
public:
    ContactMailLink(QLineEdit* address, QWidget* parent) : ht::HyperLink(parent), m_address(address)
    {
        setText(QStringLiteral("Send Email"));
    }

protected:
    void OnClicked() override { QDesktopServices::openUrl(CPersonEdit::mailtoUrl(m_address->text())); }

private:
    QLineEdit* m_address;
};

}  // namespace

CContactEdit::CContactEdit(DBPERM* db, int isNew, QWidget* parent)
    : ht::Dialog(parent), m_db(db), m_lastName(new QLineEdit(this)), m_firstName(new QLineEdit(this)),
      m_email(new QLineEdit(this)), m_secretary(new QLineEdit(this)), m_description(new QLineEdit(this)),
      m_category(new QComboBox(this)), m_title(new QLineEdit(this)), m_company(new QLineEdit(this)),
      m_phoneType(new QComboBox(this)), m_phone(new CParsedEdit(this)), m_address(new QLineEdit(this)),
      m_city(new QLineEdit(this)), m_postal(new CParsedEdit(this)), m_province(new CProvince(this)),
      m_country(new CCountryList(this)), m_notes(new CNoteTabCtrl(this))
{
    setWindowTitle(QStringLiteral("Contact Information"));
    if (isNew)
        contact.id = 0;
    m_category->setEditable(true);
    // The order of these rows is the index that phoneField switches on: row 1 is workPhone2 and
    // row 2 is workPhone. Move a row here and its case there must move too.
    m_phoneType->addItems({QStringLiteral("Home"), QStringLiteral("Work 2"), QStringLiteral("Work"),
                           QStringLiteral("Mobile"), QStringLiteral("Fax")});
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Last Name"), m_lastName);
    form->addRow(QStringLiteral("&First Name"), m_firstName);
    form->addRow(QStringLiteral("&Company"), m_company);
    form->addRow(QStringLiteral("&Title"), m_title);
    form->addRow(QStringLiteral("Contact &Description"), m_description);
    form->addRow(QStringLiteral("Categ&ory"), m_category);
    form->addRow(QStringLiteral("&Secretary Name"), m_secretary);
    auto* phones = new QHBoxLayout;
    phones->addWidget(m_phoneType);
    phones->addWidget(m_phone, 1);
    form->addRow(QStringLiteral("&Phone Numbers"), phones);
    form->addRow(QStringLiteral("&E-mail Address"), m_email);
    form->addRow(QStringLiteral("&Address"), m_address);
    form->addRow(QStringLiteral("&C&ity"), m_city);
    form->addRow(QStringLiteral("P&ostal Code"), m_postal);
    form->addRow(QStringLiteral("&Province"), m_province);
    form->addRow(QStringLiteral("Co&untry"), m_country);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new ContactMailLink(m_email, this));
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_notes, 1);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &CContactEdit::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CContactEdit::reject);
    // This signal also comes when the program changes the row, which is why OnInitDialog blocks
    // it. The country's activated signal comes only from the user's choice, so selecting the
    // stored country there does not run countryChanged.
    connect(m_phoneType, &QComboBox::currentIndexChanged, this, &CContactEdit::phoneTypeChanged);
    connect(m_country, &QComboBox::activated, this, &CContactEdit::countryChanged);
    m_notes->AddTab(-1, QStringLiteral("Notes"), CContactList::kNotesTable);
}

// Runs after the owner has set contact and readOnly. The parsed boxes get their types before their
// texts, and the read-only step comes after the category list is filled.
bool CContactEdit::OnInitDialog()
{
    m_notes->CopyData(contact.notes, 0);
    m_notes->Init(m_db, 0);
    m_notes->SetTenantID(contact.id);
    m_notes->CopyData(contact.notes, 0);
    m_phone->SetType(CParsedEdit::Phone | CParsedEdit::KeepText);
    m_postal->SetType(CParsedEdit::PostalCode | CParsedEdit::KeepText);
    m_lastName->setText(contact.lastName);
    m_firstName->setText(contact.firstName);
    m_email->setText(contact.email);
    m_secretary->setText(contact.secretary);
    m_description->setText(contact.description);
    m_title->setText(contact.title);
    m_company->setText(contact.company);
    m_address->setText(contact.address);
    m_city->setText(contact.city);
    m_postal->setText(contact.postal);
    if (m_db) {
        m_country->SetData(m_db);
        // The country goes first because the province rows are loaded for it; only then can the
        // stored province be selected among them.
        if (m_country->SetCurSelData(contact.country, 0) >= 0) {
            m_province->setData(contact.country, m_db);
            m_province->SetCurSelData(contact.province, 0);
        }
    }
    if (m_db) {
        CResultSet result = m_db->MakeResultSet(ht::sql("SELECT DISTINCT Category FROM Contacts"), this);
        if (result)
            for (CRow row = result.GetNextRow(); row; row = result.GetNextRow())
                m_category->addItem(row(0).str());
    }
    // Set after the rows are added: the first row added to an empty combo box becomes the current
    // one and would put its own text in the edit line.
    m_category->setEditText(contact.category);
    if (readOnly != 0) {
        // The search goes through the whole widget tree, so it also reaches the phone and postal
        // boxes and the edit line inside the category combo. The phone type stays enabled, so each
        // number can still be looked at.
        for (QLineEdit* edit : findChildren<QLineEdit*>())
            edit->setReadOnly(true);
        m_description->setEnabled(false);
        // A read-only edit line still takes the list's choices (drop-down, arrow keys, wheel).
        m_category->setEnabled(false);
        m_province->setEnabled(false);
        m_country->setEnabled(false);
        if (auto* box = findChild<QDialogButtonBox*>())
            box->button(QDialogButtonBox::Cancel)->hide();
    }
    // If the combo stood on another row, choosing row 0 would run phoneTypeChanged, which would
    // store the box's text over homePhone before that number had been shown.
    const QSignalBlocker block(m_phoneType);
    m_phoneIndex = 0;
    m_phoneType->setCurrentIndex(0);
    m_phone->setText(toProperPhone(contact.homePhone));
    return true;
}

// Points into contact itself, so callers read and write the number in place. Any other index, such
// as the -1 of a combo without a choice, gives null, which callers must test.
QString* CContactEdit::phoneField(int index)
{
    switch (index) {
    case 0: return &contact.homePhone;
    case 1: return &contact.workPhone2;
    case 2: return &contact.workPhone;
    case 3: return &contact.mobilePhone;
    case 4: return &contact.fax;
    default: return nullptr;
    }
}

// The signal brings only the new row, so m_phoneIndex remembers whose number the box holds. Going
// from Home to Mobile, homePhone takes the box's text, m_phoneIndex goes from 0 to 3, and the box
// shows mobilePhone. Storing must come before the index moves, or the home number would land in
// mobilePhone.
void CContactEdit::phoneTypeChanged(int index)
{
    if (QString* previous = phoneField(m_phoneIndex))
        *previous = fromProperPhone(m_phone->text());
    m_phoneIndex = index;
    if (QString* current = phoneField(index))
        m_phone->setText(toProperPhone(*current));
}

namespace {

// The value of the chosen row, 0 when none is chosen.
int contactChosenValue(const CDBList* box)
{
    return box->currentIndex() >= 0 ? int(box->GetItemData(box->currentIndex())) : 0;
}

}  // namespace

// Reloads the provinces for the new country, with 0 passed when no country is chosen. Without a
// session the list stays as it is.
void CContactEdit::countryChanged()
{
    if (m_db)
        m_province->setData(contactChosenValue(m_country), m_db);
}

void CContactEdit::OnOK()
{
    // The number on show has not been stored yet, as phoneTypeChanged stores one only when the
    // type changes. A fax number typed just before OK would be lost without this.
    if (QString* current = phoneField(m_phoneIndex))
        *current = fromProperPhone(m_phone->text());
    contact.lastName = m_lastName->text();
    contact.firstName = m_firstName->text();
    contact.email = m_email->text();
    contact.secretary = m_secretary->text();
    contact.description = m_description->text();
    contact.category = m_category->currentText();
    contact.title = m_title->text();
    contact.company = m_company->text();
    contact.address = m_address->text();
    contact.city = m_city->text();
    contact.postal = m_postal->text();
    contact.province = contactChosenValue(m_province);
    contact.country = contactChosenValue(m_country);
    m_notes->GetData(contact.notes, 0);
    // Comes last, so the contact is complete before the base class handles OK and the owner reads
    // it back.
    ht::Dialog::OnOK();
}
