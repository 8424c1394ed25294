/*
 * Edits the customers of one company. OnUpdate drives the start: the opening hint only notes the
 * company and customer, the session hint fills the combos, and a later company hint reloads them.
 * A pick in the combo or the list pane ends in OnCustomerSelect, which copies the record into the
 * fields; OnSave copies the fields back into a CUSTOMER and writes it. restrictions carries the
 * company through these steps, and m_db is null until the session hint, which is why OnSave,
 * OnCountryChange and FillList test it first.
 */
#include "modules/accounting/customers/customer_dlg.h"

#include "controls/country_list.h"
#include "controls/list_pane_rows.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/records/db_item_list.h"
#include "core/text/number.h"
#include "core/util/phone.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/frame/address_rows.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kCustomerCompanyKey = QStringLiteral("companyid");
}

const ViewClass CCustomerDlg::kViewClass{"CCustomerDlg",
                                         [](QWidget* parent) -> QWidget* { return new CCustomerDlg(parent); }};

CCustomerDlg::CCustomerDlg(QWidget* parent)
    : QWidget(parent), customerCombo(new CDBCBox<CUSTOMER>(this)), deleteButton(new QPushButton(tr("Delete"), this)),
      codeEdit(new QLineEdit(this)), activeCheck(new QCheckBox(tr("Active"), this)), nameEdit(new QLineEdit(this)),
      contactEdit(new QLineEdit(this)), accountNumberEdit(new QLineEdit(this)), addressEdit(new QLineEdit(this)),
      address2Edit(new QLineEdit(this)), cityEdit(new QLineEdit(this)), provinceBox(new CProvince(this)),
      postalEdit(new CParsedEdit(this)), countryBox(new CCountryList(this)), typeEdit(new QLineEdit(this)),
      phone1Edit(new CParsedEdit(this)), phone2Edit(new CParsedEdit(this)), faxEdit(new CParsedEdit(this)),
      emailEdit(new QLineEdit(this)), websiteEdit(new QLineEdit(this)), accountBox(new CDBCBox<CHARTOFACCOUNTS>(this)),
      saveButton(new QPushButton(tr("&Save"), this))
{
    setObjectName(QStringLiteral("CCustomerDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);

    auto* top = new QHBoxLayout;
    top->addWidget(customerCombo, 1);
    top->addWidget(deleteButton);

    auto* form = new QGridLayout;
    accounting::CaptionedRows rows(form, this);
    rows.place(tr("Cust. ID"), codeEdit, activeCheck);
    rows.place(tr("Name"), nameEdit);
    rows.placeAddress({contactEdit, accountNumberEdit, addressEdit, address2Edit, cityEdit, provinceBox, postalEdit,
                       countryBox, tr("Customer Type"), typeEdit, phone1Edit, phone2Edit, faxEdit, emailEdit,
                       websiteEdit});
    rows.place(tr("GL Sales Account"), accountBox);
    form->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(saveButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(bottom);

    postalEdit->SetType(CParsedEdit::PostalCode);
    for (CParsedEdit* phone : {phone1Edit, phone2Edit, faxEdit})
        phone->SetType(CParsedEdit::Phone);
    // The customer combo gets a row for adding a new customer, which OnListPane finds by its text;
    // the account combo gets none.
    customerCombo->m_nAddNew = 1;
    accountBox->m_nAddNew = 0;
    EnableForm(false);

    // QComboBox emits activated only when the user picks a row, not when code changes it. Code
    // that sets a combo's row must therefore call OnCustomerSelect or OnCountryChange itself.
    connect(customerCombo, &QComboBox::activated, this, [this] { OnCustomerSelect(); });
    connect(countryBox, &QComboBox::activated, this, [this] { OnCountryChange(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
}

void CCustomerDlg::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

void CCustomerDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    // There is no session to load with yet, so the entry's values are only kept: parent_icon_id as
    // the company and building_id as the customer to select once the combo is filled.
    if (hint == OpenedHint && entry) {
        restrictions[kCustomerCompanyKey] = CNumber::toString(entry->parent_icon_id, 0);
        customerToSelect = entry->building_id;
    } else if (hint == SessionHint && session) {
        m_db = session;
        // A company of -1 means none is chosen. The view closes before anything is loaded, and the
        // return keeps the rest of the branch from running on a closing view.
        if (CNumber::parseInt(restrictions[kCustomerCompanyKey]) == -1) {
            ht::PromptService::show(QString::fromLatin1(accounting::kChooseCompanyFirst), ht::PromptButtons::Ok,
                                    ht::PromptIcon::None, this);
            ht::closeViewWindow(this);
            return;
        }
        countryBox->SetData(m_db);
        countryBox->SetCurSelData(1, 0);
        customerCombo->SetData(m_db, restrictions, true);
        OnCountryChange();
        accountBox->SetData(m_db, restrictions, true);
        accountBox->SetDClick(true);
        // This comes after both combos and the country list are filled, because OnCustomerSelect
        // selects rows in all of them. Zero leaves the combo's own selection alone.
        if (customerToSelect != 0) {
            customerCombo->SetCurSelData(customerToSelect, 0);
            OnCustomerSelect();
        }
        askForListPane();
    } else if (hint == CompanyHint && entry && m_db) {
        const QString company = CNumber::toString(entry->parent_icon_id, 0);
        // Nothing is reloaded before the opening hint has set a company, or when the frame reports
        // the company already shown, so edits in the form survive a repeated hint.
        if (restrictions.empty() || restrictions[kCustomerCompanyKey] == company)
            return;
        restrictions = {{kCustomerCompanyKey, company}};
        // The customer record's select ignores the key; it only makes the reload a new one.
        std::map<QString, QString> reload = restrictions;
        reload[QStringLiteral("isactive")] = QStringLiteral("0");
        customerCombo->SetData(m_db, reload, true);
        accountBox->SetData(m_db, restrictions, true);
        // The reload may have changed the current row, so the form is filled again from it, or
        // disabled if there is none.
        OnCustomerSelect();
        if (entry->icon_id != 0)
            askForListPane();
    }
}

void CCustomerDlg::EnableForm(bool on)
{
    // customerCombo and saveButton are left out. The combo has to stay usable, since picking a
    // customer is what enables the form again, and OnSave checks for itself that a row is picked.
    for (QWidget* w : std::initializer_list<QWidget*>{deleteButton, accountNumberEdit, addressEdit, address2Edit,
                                                      cityEdit, contactEdit, countryBox, emailEdit, activeCheck,
                                                      nameEdit, postalEdit, phone1Edit, phone2Edit, faxEdit,
                                                      provinceBox, accountBox, websiteEdit, codeEdit, typeEdit})
        w->setEnabled(on);
}

void CCustomerDlg::OnCountryChange()
{
    if (m_db)
        provinceBox->setData(countryBox->GetData(), m_db);
}

void CCustomerDlg::OnCustomerSelect()
{
    const int row = customerCombo->currentIndex();
    if (row < 0) {
        EnableForm(false);
        return;
    }
    EnableForm(true);
    CUSTOMER customer(restrictions);
    // A row without a record is the one for a new customer: the fields are filled from a blank
    // CUSTOMER made with the view's company, and there is nothing to delete. The cast result is
    // copied, so the combo's record is not touched here.
    if (const auto* held = dynamic_cast<const CUSTOMER*>(customerCombo->GetCurData()))
        customer = *held;
    else
        deleteButton->setEnabled(false);
    codeEdit->setText(customer.strID);
    activeCheck->setChecked(customer.IsActive != 0);
    nameEdit->setText(customer.GetName());
    contactEdit->setText(customer.Contact);
    accountNumberEdit->setText(customer.AccountNumber);
    addressEdit->setText(customer.Address);
    address2Edit->setText(customer.Address2);
    cityEdit->setText(customer.City);
    postalEdit->setText(customer.Postal);
    typeEdit->setText(customer.Type);
    phone1Edit->setText(toProperPhone(customer.PhoneNumber1));
    phone2Edit->setText(toProperPhone(customer.PhoneNumber2));
    faxEdit->setText(toProperPhone(customer.Fax));
    emailEdit->setText(customer.Email);
    websiteEdit->setText(customer.Website);
    // The country goes first, since OnCountryChange fills the province list from it; a province
    // selected earlier would be looked up in the previous country's list.
    countryBox->SetCurSelData(customer.Country, 0);
    OnCountryChange();
    provinceBox->SetCurSelData(customer.Province, 0);
    // When the customer's account is not in the list, the combo is cleared. Otherwise it would go
    // on showing the previous customer's account, and OnSave would store that one.
    if (accountBox->SetCurSelData(customer.AccountID, 0) < 0)
        accountBox->setCurrentIndex(-1);
}

void CCustomerDlg::OnSave()
{
    if (!m_db)
        return;
    CUSTOMER customer(restrictions);
    // Starting from a copy of the held record keeps the values that have no field in this form. A
    // new customer starts from the company restrictions and takes the id -1.
    const auto* held = dynamic_cast<const CUSTOMER*>(customerCombo->GetCurData());
    if (held)
        customer = *held;
    else
        customer.PutID(-1);
    customer.AccountNumber = accountNumberEdit->text();
    customer.Address = addressEdit->text();
    customer.Address2 = address2Edit->text();
    customer.City = cityEdit->text();
    customer.Contact = contactEdit->text();
    customer.Country = countryBox->GetData();
    customer.Email = emailEdit->text();
    customer.IsActive = activeCheck->isChecked() ? 1 : 0;
    customer.PutName(nameEdit->text());
    // The fields show numbers as toProperPhone formats them, so fromProperPhone has to undo that
    // before the record is written.
    customer.PhoneNumber1 = fromProperPhone(phone1Edit->text());
    customer.PhoneNumber2 = fromProperPhone(phone2Edit->text());
    customer.Fax = fromProperPhone(faxEdit->text());
    customer.Postal = postalEdit->text();
    customer.Province = provinceBox->GetData();
    // No selected account, or a negative value from the combo, is stored as 0.
    customer.AccountID = accountBox->currentIndex() < 0 ? 0 : std::max(0, accountBox->GetData());
    customer.Website = websiteEdit->text();
    customer.strID = codeEdit->text();
    customer.Type = typeEdit->text();
    // True for a stored customer and for the new customer row, which holds no record but has an
    // index. With no row at all nothing is written, yet the form is still disabled and the pane
    // refilled.
    const bool picked = held || customerCombo->currentIndex() >= 0;
    if (picked) {
        customer.SetDB(m_db);
        if (customer.WriteData())
            customerCombo->SetData(m_db, true);
        else
            ht::PromptService::show(tr("The customer could not be saved."), ht::PromptButtons::Ok,
                                    ht::PromptIcon::Warning, this);
    }
    EnableForm(false);
    customerCombo->setFocus();
    askForListPane();
}

void CCustomerDlg::OnDelete()
{
    if (ht::PromptService::show(tr("Are you sure you want to delete the selected customer?"), ht::PromptButtons::YesNo,
                                ht::PromptIcon::Question, this, tr("Are you sure?"))
        != ht::IDYES)
        return;
    // OnCustomerSelect then shows whichever row the combo has current after the removal, or
    // disables the form when none is left.
    customerCombo->RemoveCurItem();
    OnCustomerSelect();
    askForListPane();
}

int CCustomerDlg::FillList(QTreeWidget* list)
{
    list->setColumnCount(1);
    list->setHeaderLabels({tr("Name")});
    if (!m_db)
        return 0;
    // The company is asked from the session here, not taken from restrictions.
    const std::map<QString, QString> company{{kCustomerCompanyKey, QString::number(GetCurrentCompany(m_db))}};
    const CDBItem* held = customerCombo->GetCurData();
    // The last argument is true when a row is current but holds no record, which is the new
    // customer row; with no current row it is false.
    ht::fillNamePane<CUSTOMER>(list, m_db, company, held, customerCombo->currentIndex() >= 0 && !held);
    return 0;
}

void CCustomerDlg::OnListPane(int code, int value)
{
    if (code != 1)
        return;
    customerToSelect = value;
    // The pane sends -1 for its new customer entry, which has no id to select by, so the combo's
    // row is found by its text.
    if (value == -1)
        customerCombo->setCurrentIndex(customerCombo->findText(CDBList::AddNewText()));
    else
        customerCombo->SetCurSelData(value, 0);
    OnCustomerSelect();
}
