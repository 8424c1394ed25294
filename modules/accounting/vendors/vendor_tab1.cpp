/*
 * Moves a vendor's main fields between a VENDOR and the page's controls. SetDB comes first, since
 * it fills the country and account lists in which SetData then selects; GetData reads the controls
 * back into a vendor the caller owns. Two rules link controls to each other: OnSameChanged ties
 * the cheque name to the display name, and OnCountryChanged ties the provinces and the postal
 * format to the country. Both run on user input, and the first also whenever code changes the
 * display name.
 */
#include "modules/accounting/vendors/vendor_tab1.h"

#include "controls/country_list.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "core/accounting/lookups.h"
#include "core/people/vendor.h"
#include "core/util/phone.h"
#include "modules/accounting/frame/address_rows.h"
#include "platform/dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// The country whose postal codes are Canadian (A1A1A1).
constexpr int kVendorCanada = 1;
}  // namespace

CVendorTab1::CVendorTab1(QWidget* parent)
    : QWidget(parent), vendorIdEdit(new QLineEdit(this)), nameEdit(new QLineEdit(this)),
      activeCheck(new QCheckBox(tr("Active"), this)), chequeNameEdit(new QLineEdit(this)),
      sameCheck(new QCheckBox(tr("Same"), this)), contactEdit(new QLineEdit(this)),
      accountNumberEdit(new QLineEdit(this)), addressEdit(new QLineEdit(this)), address2Edit(new QLineEdit(this)),
      cityEdit(new QLineEdit(this)), provinceBox(new CProvince(this)), postalEdit(new CParsedEdit(this)),
      countryBox(new CCountryList(this)), vendorTypeEdit(new QLineEdit(this)), phone1Edit(new CParsedEdit(this)),
      phone2Edit(new CParsedEdit(this)), faxEdit(new CParsedEdit(this)), emailEdit(new QLineEdit(this)),
      websiteEdit(new QLineEdit(this)), accountBox(new CDBCBox<CHARTOFACCOUNTS>(this)),
      type1099Box(new QComboBox(this))
{
    setObjectName(QStringLiteral("CVendorTab1"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::Page);

    auto* form = new QGridLayout(this);
    accounting::CaptionedRows rows(form, this);
    rows.place(tr("Vendor ID"), vendorIdEdit, activeCheck);
    rows.place(tr("Display Name"), nameEdit);
    rows.place(tr("Name on Cheque"), chequeNameEdit, sameCheck);
    rows.placeAddress({contactEdit, accountNumberEdit, addressEdit, address2Edit, cityEdit, provinceBox, postalEdit,
                       countryBox, tr("Vendor Type"), vendorTypeEdit, phone1Edit, phone2Edit, faxEdit, emailEdit,
                       websiteEdit});
    rows.place(tr("Purchase Account"), accountBox);
    rows.place(tr("1099 Type"), type1099Box);
    form->setColumnStretch(1, 1);
    form->setRowStretch(rows.row(), 1);

    provinceBox->SetLong(0);
    // The postal format starts as the Canadian one and changes in OnCountryChanged.
    postalEdit->SetType(CParsedEdit::PostalCode);
    for (CParsedEdit* phone : {phone1Edit, phone2Edit, faxEdit})
        phone->SetType(CParsedEdit::Phone);
    accountBox->m_nAddNew = 0;
    // Stays disabled for good: Enable leaves it out, and neither SetData nor GetData touches it.
    type1099Box->setEnabled(false);

    // clicked and activated fire for the user's actions only, while textChanged also fires when
    // SetData sets the name. SetData therefore has to do itself what the check box and the country
    // box would otherwise trigger.
    connect(sameCheck, &QCheckBox::clicked, this, [this] { OnSameChanged(); });
    connect(nameEdit, &QLineEdit::textChanged, this, [this] { OnSameChanged(); });
    connect(countryBox, &QComboBox::activated, this, [this] { OnCountryChanged(); });
}

void CVendorTab1::SetDB(DBPERM* db)
{
    // Kept for the province lists, which are loaded later, per country; while it is null, SetData
    // and OnCountryChanged leave that list unloaded.
    m_db = db;
    countryBox->SetData(db);
    // The company is read at this moment, so the account list follows a change of company only
    // when SetDB is called again.
    m_accountRestrictions = {{QStringLiteral("companyid"), QString::number(GetCurrentCompany(db))}};
    accountBox->SetData(db, m_accountRestrictions, true);
    accountBox->SetDClick(true);
}

int CVendorTab1::selectedId(const CDBList* box)
{
    // The row is tested first, so that item data is never asked for at index -1.
    return box->currentIndex() < 0 ? -1 : int(box->GetItemData(box->currentIndex()));
}

void CVendorTab1::SetData(const VENDOR& vendor)
{
    accountNumberEdit->setText(vendor.AccountNumber);
    addressEdit->setText(vendor.Address);
    address2Edit->setText(vendor.Address2);
    cityEdit->setText(vendor.City);
    contactEdit->setText(vendor.Contact);
    countryBox->SetCurSelData(vendor.Country, 0);
    emailEdit->setText(vendor.Email);
    activeCheck->setChecked(vendor.IsActive != 0);
    // Fires textChanged and so OnSameChanged, while "Same" may still be checked from the vendor
    // shown before; the cheque name edit then receives this name. The vendor's own cheque name
    // must therefore be set after this line, as it is below.
    nameEdit->setText(vendor.name);
    // Telephone numbers go through toProperPhone here and back through fromProperPhone in GetData;
    // the two calls must stay paired.
    phone1Edit->setText(toProperPhone(vendor.PhoneNumber1));
    phone2Edit->setText(toProperPhone(vendor.PhoneNumber2));
    faxEdit->setText(toProperPhone(vendor.Fax));
    postalEdit->setText(vendor.Postal);
    // The provinces of the vendor's country have to be in the list before the vendor's province
    // can be selected in it.
    if (m_db)
        provinceBox->setData(vendor.Country, m_db);
    provinceBox->SetCurSelData(vendor.Province, 0);
    accountBox->SetCurSelData(vendor.AccountID, 0);
    websiteEdit->setText(vendor.Website);
    vendorIdEdit->setText(vendor.VendorID);
    vendorTypeEdit->setText(vendor.VendorType);
    chequeNameEdit->setText(vendor.cheque_name);
    // "Same" is not stored but worked out from the two names, so two empty names also count as the
    // same.
    sameCheck->setChecked(vendor.cheque_name == vendor.name);
    // setChecked does not emit clicked, so the cheque name edit is enabled or disabled by this
    // call.
    OnSameChanged();
}

// Alike the customer page's save, kept apart on purpose: this page reads each
// box's current row (SetData selects them too), the customer page the row last chosen.
void CVendorTab1::GetData(VENDOR* vendor) const
{
    vendor->AccountNumber = accountNumberEdit->text();
    vendor->Address = addressEdit->text();
    vendor->Address2 = address2Edit->text();
    vendor->City = cityEdit->text();
    vendor->Contact = contactEdit->text();
    // With no country selected this stores -1, and likewise for the province below; a missing
    // purchase account is stored as 0 instead.
    vendor->Country = selectedId(countryBox);
    vendor->Email = emailEdit->text();
    vendor->IsActive = activeCheck->isChecked() ? 1 : 0;
    vendor->PutName(nameEdit->text());
    vendor->PhoneNumber1 = fromProperPhone(phone1Edit->text());
    vendor->PhoneNumber2 = fromProperPhone(phone2Edit->text());
    vendor->Fax = fromProperPhone(faxEdit->text());
    vendor->Postal = postalEdit->text();
    vendor->Province = selectedId(provinceBox);
    vendor->cheque_name = chequeNameEdit->text();
    const CDBItem* account = accountBox->currentIndex() < 0 ? nullptr : accountBox->GetCurData();
    vendor->AccountID = account ? account->GetID() : 0;
    vendor->Website = websiteEdit->text();
    vendor->VendorID = vendorIdEdit->text();
    vendor->VendorType = vendorTypeEdit->text();
}

void CVendorTab1::Enable(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{accountNumberEdit, addressEdit, address2Edit, cityEdit,
                                                      contactEdit, countryBox, emailEdit, activeCheck, nameEdit,
                                                      phone1Edit, phone2Edit, faxEdit, postalEdit, provinceBox,
                                                      accountBox, websiteEdit, vendorIdEdit, vendorTypeEdit,
                                                      chequeNameEdit})
        w->setEnabled(on);
    // The loop has just enabled the cheque name edit with all the others; with "Same" checked it
    // must be disabled again.
    if (on)
        OnSameChanged();
}

void CVendorTab1::OnSameChanged()
{
    // A disabled page keeps its cheque name edit disabled too.
    if (nameEdit->isEnabled())
        chequeNameEdit->setEnabled(!sameCheck->isChecked());
    // Unchecking "Same" leaves the copied name in place as a starting point for typing another
    // one.
    if (sameCheck->isChecked())
        chequeNameEdit->setText(nameEdit->text());
}

void CVendorTab1::OnCountryChanged()
{
    const int country = selectedId(countryBox);
    // The old choice belongs to the previous country's list, so it is reset before the new
    // provinces are loaded.
    provinceBox->SetLong(0);
    if (m_db)
        provinceBox->setData(country, m_db);
    // Every country but Canada, and also no selection (-1), gets the format of ten free
    // characters.
    postalEdit->SetType(country == kVendorCanada ? CParsedEdit::PostalCode : CParsedEdit::TenChars);
}
