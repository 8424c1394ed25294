/*
 * Moves the manager's details between a BUILDING record and the page, and can store what is shown
 * as the manager defaults. load and clear fill the widgets, while SaveToBuilding copies them back
 * into a record and leaves the database alone. The signature travels apart from the text fields,
 * as bytes with a present flag and a changed flag; showSignature draws from the first two and
 * SaveToBuilding obeys the third. SetAsDefault writes to the database directly through m_pDB,
 * which has to be set before load or clear because both pass it on when they select the country.
 */
#include "modules/Castova/new_building3.h"

#include "controls/country_list.h"
#include "controls/form_hyperlink.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "controls/t_group_box.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/image/image_convert.h"
#include "core/property/building.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/util/phone.h"
#include "modules/Castova/headed_page.h"
#include "modules/Castova/new_building2.h"
#include "modules/Castova/resize_picture.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTemporaryDir>

#include <map>

namespace {

// The picture of `path` as JPEG; empty when the file is no picture.
QByteArray managerJpegOf(const QString& path)
{
    // The folder and the JPEG in it are deleted when this object goes out of scope, so the bytes
    // must be in memory before the function returns.
    QTemporaryDir folder;
    const QString jpeg = folder.path() + QStringLiteral("/signature.jpg");
    // ConvertImage does not run when no temporary folder could be made. Either failure gives the
    // empty result that LoadSignatureFile treats as "no picture".
    if (!folder.isValid() || !ConvertImage(path, jpeg, QStringLiteral("jpg")))
        return {};
    QFile file(jpeg);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Creates the widgets, lays them out and connects the signals last. m_pDB is still null at this
// point, so the page stays unfilled until load or clear is called.
CNewBuilding3::CNewBuilding3(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tr("Manager Information"));
    companyEdit = new QLineEdit(this);
    titleEdit = new QLineEdit(this);
    signerEdit = new QLineEdit(this);
    phoneEdit = new CParsedEdit(this, CParsedEdit::Phone | CParsedEdit::KeepText);
    streetEdit = new QLineEdit(this);
    cityEdit = new QLineEdit(this);
    postalEdit = newPostalEdit(this);
    provinceList = new CProvince(this);
    countryList = new CCountryList(this);
    provinceLabel = new QLabel(tr("Province"), this);
    postalLabel = new QLabel(tr("Postal Code"), this);
    faxEdit = new CParsedEdit(this, CParsedEdit::Phone | CParsedEdit::KeepText);
    emailEdit = new QLineEdit(this);
    agentCheck = new QCheckBox(tr("Agent"), this);
    useDefaultsCheck = new QCheckBox(tr("Use Defaults"), this);
    picture = new CResizePicture(this);
    clearButton = new QPushButton(tr("&Clear Signature"), this);
    setDefaultButton = new QPushButton(tr("Set As Default"), this);
    addressLink = new CFormHyperlink(this);
    addressLink->setText(tr("Address/Notes"));
    // The number is the link's jump target. The defaults page uses the same numbering, with 1 for
    // Address/Notes and 2 for Manager Info, so a renumbering has to cover both pages.
    addressLink->SetURL(1);
    defaultsLink = new CFormHyperlink(this);
    defaultsLink->setText(tr("Defaults"));
    defaultsLink->SetURL(3);

    auto* left = new QFormLayout;
    left->addRow(tr("Company Name"), companyEdit);
    left->addRow(tr("Title"), titleEdit);
    left->addRow(tr("Signer Name"), signerEdit);
    left->addRow(tr("Phone Number"), phoneEdit);
    left->addRow(tr("Fax Number"), faxEdit);
    left->addRow(tr("Email Address"), emailEdit);
    auto* addressBox = new CTGroupBox(tr("Address"), this);
    auto* right = new QFormLayout(addressBox);
    right->addRow(tr("Street"), streetEdit);
    right->addRow(tr("City"), cityEdit);
    // This caption and the postal one are members because addressBoxes hands them to the country
    // helpers along with the lists.
    right->addRow(provinceLabel, provinceList);
    right->addRow(postalLabel, postalEdit);
    right->addRow(tr("Country"), countryList);
    auto* layout = new QGridLayout;
    headedPage(this, tr("Manager Information"),
               tr("Fill in the manager information on this page. This will appear on all legal forms and letters to "
                  "tenants.\nIf you have a scanned in copy of your signature, click the box in the bottom right "
                  "corner and select the file in which your signature is stored."))
        ->addLayout(layout);
    layout->addLayout(left, 0, 0);
    layout->addWidget(addressBox, 0, 1);
    layout->addWidget(agentCheck, 1, 0);
    layout->addWidget(new QLabel(tr("Signature (click to change)"), this), 1, 1);
    layout->addWidget(useDefaultsCheck, 2, 0);
    layout->addWidget(picture, 2, 1);
    layout->addWidget(setDefaultButton, 3, 0, Qt::AlignLeft);
    layout->addWidget(clearButton, 3, 1, Qt::AlignLeft);
    layout->setRowStretch(4, 1);
    layout->addLayout(jumpRow(this, {addressLink, hereLabel(this, tr("Manager Info")), defaultsLink,
                                      new QLabel(tr("Owner Info"), this)}),
                      5, 0, 1, 2);

    connect(picture, &QPushButton::clicked, this, [this] { chooseSignature(); });
    connect(clearButton, &QPushButton::clicked, this, [this] { ClearSignature(); });
    connect(setDefaultButton, &QPushButton::clicked, this, [this] { SetAsDefault(); });
    // toggled also fires when load or clear changes the tick, but not when the tick already has
    // that state. That is why both of them still call applyUseDefaults themselves.
    connect(useDefaultsCheck, &QCheckBox::toggled, this, [this] { applyUseDefaults(); });
    // activated reports a choice made by the user, not a selection set from code, so selectCountry
    // does not set off countryChanged.
    connect(countryList, &QComboBox::activated, this, [this] { countryChanged(); });
}

// Falls back to the remembered province while the list has no selection, for example when the
// chosen country's list does not hold it.
int CNewBuilding3::province() const { return provinceList->currentIndex() >= 0 ? provinceList->GetData() : m_province; }

// Remembers the province before filling the lists, so that a later countryChanged looks for this
// one.
void CNewBuilding3::selectCountry(int country, int province)
{
    m_province = province;
    selectAddressCountry(addressBoxes(), country, province, m_pDB);
}

void CNewBuilding3::OnKillActive()
{
    // A later change of country looks for the province chosen here, not the one loaded.
    m_province = province();
}

// Uses m_province rather than the list's current entry. If the page was given province 5, each
// change of country looks for 5 again until OnKillActive stores another choice.
void CNewBuilding3::countryChanged() { showAddressCountry(addressBoxes(), m_province, m_pDB); }

// Fills every field from the record, replacing edits not yet saved. Phone and fax go through
// toProperPhone here and back through fromProperPhone in SaveToBuilding.
void CNewBuilding3::load(const BUILDING& record)
{
    companyEdit->setText(record.ownername);
    titleEdit->setText(record.ownertitle);
    signerEdit->setText(record.nameofsigner);
    phoneEdit->setText(toProperPhone(record.ownerphone));
    streetEdit->setText(record.owneraddress);
    cityEdit->setText(record.ownercity);
    postalEdit->setText(record.ownerpostal);
    faxEdit->setText(toProperPhone(record.fax));
    emailEdit->setText(record.email);
    agentCheck->setChecked(record.agent);
    useDefaultsCheck->setChecked(record.use_default_manager);
    // Must come before SetSignatureBytes, which redraws at once and shows no picture while this
    // flag is false.
    m_signaturePresent = !record.signature.isEmpty();
    SetSignatureBytes(record.signature);
    selectCountry(record.ownercountry, record.ownerprovince);
    // Needed even though the check box is connected: if its state did not change above, no signal
    // was sent.
    applyUseDefaults();
}

void CNewBuilding3::clear()
{
    // The casts give the list a single element type, since CParsedEdit and QLineEdit pointers are
    // mixed.
    for (QLineEdit* edit : {companyEdit, titleEdit, signerEdit, static_cast<QLineEdit*>(phoneEdit), streetEdit,
                            cityEdit, static_cast<QLineEdit*>(postalEdit), static_cast<QLineEdit*>(faxEdit), emailEdit})
        edit->clear();
    agentCheck->setChecked(false);
    useDefaultsCheck->setChecked(false);
    m_signaturePresent = false;
    SetSignatureBytes(QByteArray());
    // A new property starts with country 1 and province 1, the latter also being m_province's
    // initial value.
    selectCountry(1, 1);
    applyUseDefaults();
}

// Copies the fields as they stand, including those greyed out by Use Defaults. It always returns
// true, so no input is rejected here.
bool CNewBuilding3::SaveToBuilding(BUILDING& record) const
{
    record.use_default_manager = useDefaultsCheck->isChecked();
    record.ownercity = cityEdit->text();
    record.ownername = companyEdit->text();
    record.ownerpostal = postalEdit->text();
    record.ownerphone = fromProperPhone(phoneEdit->text());
    record.nameofsigner = signerEdit->text();
    record.agent = agentCheck->isChecked();
    // With nothing selected the record keeps its own province, and likewise its country below,
    // instead of receiving the data of a missing entry.
    if (provinceList->currentIndex() >= 0)
        record.ownerprovince = provinceList->GetData();
    if (countryList->currentIndex() >= 0)
        record.ownercountry = countryList->GetData();
    record.owneraddress = streetEdit->text();
    record.ownertitle = titleEdit->text();
    record.fax = fromProperPhone(faxEdit->text());
    record.email = emailEdit->text();
    // A cleared signature counts as a change and is written as empty bytes. Without a change
    // neither signature field of the record is touched.
    if (m_signatureChanged) {
        record.signature = m_signaturePresent ? m_signature : QByteArray();
        record.signature_loaded = 1;
    }
    return true;
}

void CNewBuilding3::chooseSignature()
{
    const QString path =
        ht::FileChooser::openFile(this, tr("Signature"), QString(),
                                  tr("Picture file (*.jpg *.bmp *.gif *.wmf *.tif *.tiff *.ico *.png);;All Files (*)"));
    // An empty path means that the user cancelled, which leaves the signature alone.
    if (!path.isEmpty())
        LoadSignatureFile(path);
}

// Returns true when the signature was replaced or cleared, and false after the warning, with the
// old signature still in place.
bool CNewBuilding3::LoadSignatureFile(const QString& path)
{
    QFile file(path);
    // An empty file clears the signature instead of raising the warning. A file that cannot be
    // opened skips this branch and goes on to the conversion.
    if (file.open(QIODevice::ReadOnly) && file.size() == 0) {
        ClearSignature();
        return true;
    }
    const QByteArray jpeg = managerJpegOf(path);
    if (jpeg.isEmpty()) {
        ht::PromptService::show(tr("The chosen file is not a picture that can be read. Please choose another file."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return false;
    }
    // The fields change together and only after the conversion succeeded, so a refused file cannot
    // leave new bytes beside old flags.
    m_signature = jpeg;
    m_signaturePresent = true;
    m_signatureChanged = true;
    showSignature();
    return true;
}

// Sets the changed flag even when there was no signature, so the next SaveToBuilding writes empty
// bytes.
void CNewBuilding3::ClearSignature()
{
    m_signature.clear();
    m_signaturePresent = false;
    m_signatureChanged = true;
    showSignature();
}

// Leaves m_signaturePresent to the caller; load and clear set it just before. Resetting the
// changed flag is what keeps loaded bytes from being written back.
void CNewBuilding3::SetSignatureBytes(const QByteArray& bytes)
{
    m_signature = bytes;
    m_signatureChanged = false;
    showSignature();
}

// Bytes that cannot be decoded give a null QImage, the same as no signature. The image is assigned
// directly to the widget's field, so update is needed to request the repaint.
void CNewBuilding3::showSignature()
{
    picture->image = m_signaturePresent ? QImage::fromData(m_signature) : QImage();
    picture->update();
}

// Only switches the fields on or off; their texts stay. Agent, Use Defaults itself and Set As
// Default are not in the list and keep their state.
void CNewBuilding3::applyUseDefaults()
{
    const bool enabled = !useDefaultsCheck->isChecked();
    for (QWidget* field :
         {static_cast<QWidget*>(phoneEdit), static_cast<QWidget*>(streetEdit), static_cast<QWidget*>(postalEdit),
          static_cast<QWidget*>(provinceList), static_cast<QWidget*>(countryList), static_cast<QWidget*>(picture),
          static_cast<QWidget*>(faxEdit), static_cast<QWidget*>(emailEdit), static_cast<QWidget*>(companyEdit),
          static_cast<QWidget*>(titleEdit), static_cast<QWidget*>(signerEdit), static_cast<QWidget*>(cityEdit),
          static_cast<QWidget*>(clearButton)})
        field->setEnabled(enabled);
}

// Takes the values from the widgets, not from a record, so edits not yet saved to the property
// become defaults too. The property itself is not saved here.
void CNewBuilding3::SetAsDefault()
{
    ht::PromptRequest question;
    question.text = tr("Are you sure you would like to set the manager information defaults to those on this screen? "
                       "This will also update all other properties that are set to use the default manager "
                       "information.");
    question.caption = tr("Are you sure?");
    question.buttons = ht::PromptButtons::YesNo;
    // No is the preset answer because a Yes changes other properties as well.
    question.defaultAnswer = ht::IDNO;
    question.parent = this;
    if (ht::PromptService::show(question) != ht::IDYES || !m_pDB)
        return;
    const std::map<QString, QString> entries{
        {QStringLiteral("default_building_phone"), fromProperPhone(phoneEdit->text())},
        {QStringLiteral("default_building_postal"), fromProperPhone(postalEdit->text())},
        {QStringLiteral("default_building_province"), QString::number(provinceList->GetData())},
        {QStringLiteral("default_building_country"), QString::number(countryList->GetData())},
        {QStringLiteral("default_building_address"), streetEdit->text()},
        {QStringLiteral("default_building_fax"), fromProperPhone(faxEdit->text())},
        {QStringLiteral("default_building_email"), emailEdit->text()},
        {QStringLiteral("default_building_company_name"), companyEdit->text()},
        {QStringLiteral("default_building_title"), titleEdit->text()},
        {QStringLiteral("default_building_signer"), signerEdit->text()},
        {QStringLiteral("default_building_city"), cityEdit->text()},
        {QStringLiteral("default_building_agent"), QString::number(agentCheck->isChecked() ? 1 : 0)},
    };
    // Without a signature an empty value is stored, so the option row is still replaced and an
    // older default picture does not survive.
    const QByteArray signature = m_signaturePresent ? m_signature : QByteArray();
    bool written = false;
    {
        // The options and their copies into the properties stand or fall
        // together; the session's settings change only when they stood.
        ht::TransactionScope scope(*m_pDB);
        // The first step that fails skips the rest, commit included. The options have to be
        // written before SetManagerDefaults copies them into the properties, and the delete before
        // the insert keeps a single signature row.
        written = UpdateDefaults(m_pDB, entries) > 0
            && scope.run(ht::sql("DELETE FROM options WHERE name = 'default_building_signature'"))
            // The picture's bytes as they are, so the copy into buildings is the same picture.
            && scope.run(
                ht::sql("INSERT INTO options (name,value) VALUES ('default_building_signature', ?)", signature))
            && BUILDING::SetManagerDefaults(m_pDB) && scope.commit();
    }
    // The message comes after the inner block, so the transaction has ended before the prompt
    // waits for the user.
    if (!written) {
        ht::PromptService::show(tr("The manager defaults could not be saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
    }
}
