/*
 * Edits the record of one company in a form. The opening hint brings the company number and the
 * session hint brings the database and triggers the load, so the opening hint has to come first
 * for its company to be used; otherwise the current company is loaded. showCompany fills the
 * fields from m_company, and Save writes an edited copy that replaces m_company only once the
 * write has succeeded. The logo buttons work on m_company directly and do not wait for OK.
 */
#include "modules/accounting/setup/company_info_dlg.h"

#include "controls/country_list.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "controls/static_font.h"
#include "core/accounting/lookups.h"
#include "core/menu/export_menu.h"
#include "core/util/phone.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/setup/company_logo.h"
#include "platform/default_button.h"
#include "platform/dialog.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCompanyInfoUsa = 2;  // states and ZIP codes

int companyInfoSelected(const CDBList* list)
{
    // No selection counts as 0; otherwise this is the number stored with the chosen row, the same
    // one the company keeps as its country or province.
    return list->currentIndex() < 0 ? 0 : int(list->GetItemData(list->currentIndex()));
}

}  // namespace

// Pairs the class name with a factory that needs only a parent; the company and the session arrive
// later through OnUpdate.
const ViewClass CCompanyInfoDlg::kViewClass{"CCompanyInfoDlg",
                                            [](QWidget* parent) -> QWidget* { return new CCompanyInfoDlg(parent); }};

CCompanyInfoDlg::CCompanyInfoDlg(QWidget* parent)
    : QWidget(parent), title(new CStaticFont(this)), nameLabel(new QLabel(this)), legalNameEdit(new QLineEdit(this)),
      businessNumberEdit(new QLineEdit(this)), addressEdit(new QLineEdit(this)), cityEdit(new QLineEdit(this)),
      provinceLabel(new QLabel(tr("Province"), this)), provinceList(new CProvince(this)),
      postalLabel(new QLabel(tr("Postal"), this)), postalEdit(new CParsedEdit(this)),
      countryList(new CCountryList(this)), phoneEdit(new CParsedEdit(this)), faxEdit(new CParsedEdit(this)),
      emailEdit(new QLineEdit(this)), websiteEdit(new QLineEdit(this)),
      setLogoButton(new QPushButton(tr("Set Logo"), this)), removeLogoButton(new QPushButton(tr("Remove Logo"), this)),
      okButton(new QPushButton(tr("OK"), this))
{
    setObjectName(QStringLiteral("CCompanyInfoDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    title->setText(tr("Company Information"));
    LOGFONT font;
    font.lfHeight = 120;
    font.lfFaceName = QStringLiteral("Arial");
    title->SetLogFont(font);
    title->SetColor(QColor(255, 0, 0));
    postalEdit->SetType(CParsedEdit::PostalCode);
    phoneEdit->SetType(CParsedEdit::Phone);
    faxEdit->SetType(CParsedEdit::Phone);

    auto* form = new QGridLayout;
    int row = 0;
    // Puts a label in column 0 and its field across columns 1 to 3, then moves down a row. Rows
    // with two fields are laid out by hand and advance the row only with their second field.
    const auto line = [&](const QString& label, QWidget* field) {
        form->addWidget(new QLabel(label, this), row, 0);
        form->addWidget(field, row++, 1, 1, 3);
    };
    line(tr("Company Name"), nameLabel);
    line(tr("Legal Name"), legalNameEdit);
    line(tr("Business Num"), businessNumberEdit);
    line(tr("Address"), addressEdit);
    line(tr("City"), cityEdit);
    form->addWidget(provinceLabel, row, 0);
    form->addWidget(provinceList, row, 1);
    form->addWidget(postalLabel, row, 2);
    form->addWidget(postalEdit, row++, 3);
    line(tr("Country"), countryList);
    form->addWidget(new QLabel(tr("Phone Number"), this), row, 0);
    form->addWidget(phoneEdit, row, 1);
    form->addWidget(new QLabel(tr("Fax"), this), row, 2);
    form->addWidget(faxEdit, row++, 3);
    line(tr("E-mail Address"), emailEdit);
    line(tr("Website"), websiteEdit);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(setLogoButton);
    buttons->addWidget(removeLogoButton);
    buttons->addStretch();
    buttons->addWidget(okButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();

    // Enter anywhere in the form saves, as button 1 of a form view does.
    ht::setDefaultButton(this, okButton);
    connect(countryList, &QComboBox::currentIndexChanged, this, [this] { OnCountryChanged(); });
    connect(setLogoButton, &QPushButton::clicked, this, [this] { OnSetLogo(); });
    connect(removeLogoButton, &QPushButton::clicked, this, [this] { OnRemoveLogo(); });
    connect(okButton, &QPushButton::clicked, this, [this] {
        if (Save())
            ht::closeViewWindow(this);
    });
}

void CCompanyInfoDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        // Only remembered here, as there may be no session yet; load uses it when it is above 0
        // and asks for the current company otherwise.
        m_openedCompany = entry->parent_icon_id;
        m_viewLock = entry->view_lock ? 1 : 0;
    } else if (hint == SessionHint && session) {
        m_db = session;
        // The ID stays 0 until a company has been read. A further session hint therefore replaces
        // m_db but does not load again over what the user has typed.
        if (m_company.ID == 0)
            load();
    }
}

void CCompanyInfoDlg::load()
{
    {
        // Filling the list changes its current row, which would otherwise run OnCountryChanged
        // before any company is loaded.
        const QSignalBlocker quiet(countryList);
        countryList->SetData(m_db);
    }
    m_company.reset();
    m_company.SetDB(m_db);
    const int company = m_openedCompany > 0 ? m_openedCompany : GetCurrentCompany(m_db);
    // Loaded by its key, the record's ID stays 0 when no row was read; a company stored without a name is still one.
    m_company.restrictions[QStringLiteral("id")] = QString::number(company);
    if (company < 1 || !COMPANY::GetItem(&m_company) || m_company.ID < 1) {
        // With the ID at 0, Save refuses to write and a later session hint may try the load again.
        m_company.ID = 0;
        tell(QString::fromLatin1(accounting::kChooseCompanyFirst));
        ht::closeViewWindow(this);
        return;
    }
    showCompany(m_company);
}

void CCompanyInfoDlg::showCompany(const COMPANY& company)
{
    nameLabel->setText(company.name);
    legalNameEdit->setText(company.legalname);
    addressEdit->setText(company.address);
    cityEdit->setText(company.city);
    postalEdit->setText(company.postal);
    phoneEdit->setText(toProperPhone(company.phone));
    faxEdit->setText(toProperPhone(company.fax));
    emailEdit->setText(company.email);
    websiteEdit->setText(company.website);
    businessNumberEdit->setText(company.business_number);
    {
        // The signal is held back so that OnCountryChanged runs once, through the call below. That
        // call is needed in any case: no signal would come if the company's country were already
        // the selected one, and the provinces would not be filled.
        const QSignalBlocker quiet(countryList);
        countryList->SetCurSelData(company.country, 0);
    }
    // The provinces of the country, then the company's among them.
    OnCountryChanged();
    provinceList->SetCurSelData(company.province, 0);
}

// Sets the province back to 0, offers those of the chosen country and switches the labels and the
// postal format. It runs for the user's choice as well as from showCompany, so code that wants a
// certain province selected has to select it after this call.
void CCompanyInfoDlg::OnCountryChanged()
{
    const int country = companyInfoSelected(countryList);
    provinceList->SetLong(0);
    if (m_db)
        provinceList->setData(country, m_db);
    const bool usa = country == kCompanyInfoUsa;
    provinceLabel->setText(usa ? tr("State") : tr("Province"));
    postalLabel->setText(usa ? tr("Zip") : tr("Postal"));
    // KeepText is added here, unlike in the constructor, because the field may already hold a
    // code: showCompany fills it before it calls OnCountryChanged.
    postalEdit->SetType(usa ? CParsedEdit::TenChars | CParsedEdit::KeepText
                            : CParsedEdit::PostalCode | CParsedEdit::KeepText);
}

bool CCompanyInfoDlg::Save()
{
    COMPANY edited;
    // Starting from the loaded record carries along what the form does not edit, such as the name,
    // and a failed write leaves m_company as it was.
    edited.Copy(&m_company);
    edited.address = addressEdit->text();
    edited.city = cityEdit->text();
    edited.postal = postalEdit->text();
    edited.province = companyInfoSelected(provinceList);
    edited.country = companyInfoSelected(countryList);
    edited.legalname = legalNameEdit->text();
    edited.phone = fromProperPhone(phoneEdit->text());
    edited.fax = fromProperPhone(faxEdit->text());
    edited.website = websiteEdit->text();
    edited.email = emailEdit->text();
    edited.business_number = businessNumberEdit->text();
    edited.SetDB(m_db);
    // The checks run from left to right, so WriteData is reached only with a session and a company
    // that was really read; load leaves the ID at 0 when there was none.
    if (!m_db || edited.ID < 1 || !edited.WriteData()) {
        tell(tr("The company information could not be saved."));
        return false;
    }
    // The next Save starts from the values just written, and the logo buttons work on the same
    // record.
    m_company.Copy(&edited);
    return true;
}

void CCompanyInfoDlg::OnSetLogo()
{
    const QString picture =
        ht::FileChooser::openFile(this, tr("Set Logo"), QString(),
                                  tr("Picture file (*.jpg *.bmp *.gif *.wmf *.tif *.tiff *.ico *.png);;All Files (*)"),
                                  QStringLiteral("bmp"));
    // Without a chosen file nothing is stored and nothing is told.
    if (picture.isEmpty())
        return;
    // This uses m_company and not the fields, so text typed but not yet saved stays in the form
    // and plays no part here.
    switch (accounting::setCompanyLogo(m_company, picture)) {
    case accounting::LogoOutcome::Stored: tell(tr("Company logo successfully set.")); break;
    case accounting::LogoOutcome::NotAPicture:
        tell(tr("The logo must be a PNG, JPEG or GIF picture. The logo was not changed."));
        break;
    case accounting::LogoOutcome::Unreadable:
        tell(tr("The picture could not be read. The logo was not changed."));
        break;
    case accounting::LogoOutcome::NotStored: tell(tr("The logo could not be saved. The logo was not changed.")); break;
    }
}

void CCompanyInfoDlg::OnRemoveLogo()
{
    // Empty bytes stand for no logo; setCompanyLogo refuses an empty result, so setting a picture
    // cannot end up as a removal.
    if (m_company.SetLogo(QByteArray()))
        tell(tr("Company logo successfully removed."));
    else
        tell(tr("The logo could not be removed."));
}

void CCompanyInfoDlg::tell(const QString& text)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
}
