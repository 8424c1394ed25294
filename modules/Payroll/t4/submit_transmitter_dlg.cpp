/*
 * Edits the one set of transmitter settings that the T4 file is written with. The constructor
 * builds and lays out empty widgets; OnInitDialog then prepares the province and postal controls
 * and fills the form from the stored settings. OnOK goes the other way: it checks the number,
 * collects the fields into a fresh T4Transmitter and hands that to saveT4Transmitter. The session
 * must stay valid while the dialog is open, since loading, saving and the error text go through
 * it.
 */
#include "modules/Payroll/t4/submit_transmitter_dlg.h"

#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "core/db/dbperm.h"
#include "modules/Payroll/t4/submit_transmitter.h"
#include "modules/Payroll/t4/t4_file_text.h"
#include "platform/prompt_service.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// An empty pattern or a length of 0 leaves that limit off. The edit belongs to parent and the
// validator to the edit, so neither is deleted by hand.
QLineEdit* transmitterEdit(QWidget* parent, const char* name, const QString& pattern = QString(), int length = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (!pattern.isEmpty())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    if (length > 0)
        edit->setMaxLength(length);
    return edit;
}

}  // namespace

// The widgets are created in the order the header declares them, and Qt's default tab order
// follows creation, so moving a field in the header also moves it in the tab sequence. The digit
// patterns have no minimum, so a field may stay empty or half typed: the phone takes 555-1234,
// 5551234 and 555 alike.
CT4TransmitterDlg::CT4TransmitterDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), numberEdit(transmitterEdit(this, "numberEdit", QString(), 8)),
      nameEdit(transmitterEdit(this, "nameEdit")), address1Edit(transmitterEdit(this, "address1Edit")),
      address2Edit(transmitterEdit(this, "address2Edit")), cityEdit(transmitterEdit(this, "cityEdit")),
      provinceBox(new CProvince(this)), postalEdit(new CParsedEdit(this)),
      contactNameEdit(transmitterEdit(this, "contactNameEdit")),
      areaCodeEdit(transmitterEdit(this, "areaCodeEdit", QStringLiteral("[0-9]{0,3}"))),
      phoneEdit(transmitterEdit(this, "phoneEdit", QStringLiteral("[0-9]{0,3}-?[0-9]{0,4}"))),
      extensionEdit(transmitterEdit(this, "extensionEdit", QStringLiteral("[0-9]{0,5}"))),
      emailEdit(transmitterEdit(this, "emailEdit")), m_db(session)
{
    setObjectName(QStringLiteral("CT4TransmitterDlg"));
    setWindowTitle(tr("T4 Transmitter"));
    provinceBox->setObjectName(QStringLiteral("provinceBox"));
    postalEdit->setObjectName(QStringLiteral("postalEdit"));
    numberEdit->setPlaceholderText(tr("Two letters and six digits"));

    auto* form = new QFormLayout;
    form->addRow(tr("Transmitter #"), numberEdit);
    form->addRow(tr("Name"), nameEdit);
    form->addRow(tr("Address"), address1Edit);
    form->addRow(QString(), address2Edit);
    auto* place = new QHBoxLayout;
    place->addWidget(cityEdit, 1);
    place->addWidget(provinceBox);
    place->addWidget(postalEdit);
    form->addRow(tr("City/Prov Postal"), place);
    form->addRow(tr("Contact Name"), contactNameEdit);
    auto* phone = new QHBoxLayout;
    phone->addWidget(new QLabel(QStringLiteral("("), this));
    phone->addWidget(areaCodeEdit);
    phone->addWidget(new QLabel(QStringLiteral(")"), this));
    phone->addWidget(phoneEdit, 1);
    phone->addWidget(new QLabel(QStringLiteral("x"), this));
    phone->addWidget(extensionEdit);
    form->addRow(tr("PH#"), phone);
    form->addRow(tr("E-mail"), emailEdit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The lambda calls the virtual OnOK, so the button runs the check and the save before the
    // dialog can close.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

bool CT4TransmitterDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    postalEdit->SetType(CParsedEdit::PostalCode);
    provinceBox->SetLong(0);
    // findText below can only match entries already in the box, so the box gets its session before
    // the stored code is looked up.
    provinceBox->setData(1, m_db);
    const payroll::T4Transmitter t = payroll::loadT4Transmitter(*m_db);
    numberEdit->setText(t.number);
    nameEdit->setText(t.name);
    address1Edit->setText(t.address1);
    address2Edit->setText(t.address2);
    cityEdit->setText(t.city);
    // A code that is not in the list gives index -1, which means no selection; OnOK writes that
    // state as an empty code.
    provinceBox->setCurrentIndex(provinceBox->findText(t.provinceCode));
    postalEdit->setText(t.postal);
    contactNameEdit->setText(t.contactName);
    areaCodeEdit->setText(t.contactAreaCode);
    phoneEdit->setText(t.contactPhone);
    extensionEdit->setText(t.contactExtension);
    emailEdit->setText(t.contactEmail);
    return true;
}

void CT4TransmitterDlg::OnOK()
{
    const QString number = numberEdit->text().trimmed();
    // Tested before anything is collected, so a refused number leaves the stored settings as they
    // were. The number is stored trimmed, the other fields as typed.
    if (const QString refusal = payroll::transmitterNumberRefusal(number); !refusal.isEmpty()) {
        ht::PromptService::show(refusal, ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        numberEdit->setFocus();
        return;
    }
    payroll::T4Transmitter t;
    t.number = number;
    t.name = nameEdit->text();
    t.address1 = address1Edit->text();
    t.address2 = address2Edit->text();
    t.city = cityEdit->text();
    t.provinceCode = provinceBox->currentIndex() < 0 ? QString() : provinceBox->currentText();
    t.postal = postalEdit->text();
    t.contactName = contactNameEdit->text();
    t.contactAreaCode = areaCodeEdit->text();
    t.contactPhone = phoneEdit->text();
    t.contactExtension = extensionEdit->text();
    t.contactEmail = emailEdit->text();
    if (!payroll::saveT4Transmitter(*m_db, t)) {
        ht::PromptService::show(tr("The T4 transmitter could not be saved: %1").arg(m_db->LastErrorMessage()),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return;
    }
    // Reached only after the save; both returns above skip it, so the entries stay on screen for
    // another try.
    ht::Dialog::OnOK();
}
