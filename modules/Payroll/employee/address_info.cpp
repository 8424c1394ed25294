/*
 * Shows an employee's address and copies it back, with the list of provinces following the chosen
 * country. SetDB has to come first, because fillProvinces does nothing while there is no session.
 * Load and Store only move values between the widgets and the caller's EMPLOYEE, so saving is left
 * to the caller.
 */
#include "modules/Payroll/employee/address_info.h"

#include "controls/country_list.h"
#include "controls/list_sort.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "core/people/employee.h"
#include "platform/dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Gives -1 when nothing is selected, and Store passes that on as the country or province.
int selectedId(const CDBList* box) { return box->currentIndex() < 0 ? -1 : int(box->GetItemData(box->currentIndex())); }

}  // namespace

CAddressInfo::CAddressInfo(QWidget* parent)
    : QWidget(parent), address1Edit(new QLineEdit(this)), address2Edit(new QLineEdit(this)),
      cityEdit(new QLineEdit(this)), provinceBox(new CProvince(this)), postalEdit(new CParsedEdit(this)),
      countryBox(new CCountryList(this))
{
    setObjectName(QStringLiteral("CAddressInfo"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::Page);
    auto* form = new QGridLayout(this);
    form->addWidget(new QLabel(tr("Address"), this), 0, 0);
    form->addWidget(address1Edit, 0, 1, 1, 3);
    form->addWidget(address2Edit, 1, 1, 1, 3);
    form->addWidget(new QLabel(tr("City/Prov Postal"), this), 2, 0);
    form->addWidget(cityEdit, 2, 1);
    form->addWidget(provinceBox, 2, 2);
    form->addWidget(postalEdit, 2, 3);
    form->addWidget(new QLabel(tr("Country"), this), 3, 0);
    form->addWidget(countryBox, 3, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setRowStretch(4, 1);

    provinceBox->SetLong(0);
    postalEdit->SetType(CParsedEdit::PostalCode);
    // Qt emits activated for a choice by the user, not for a selection set in code, so Load has to
    // fill the provinces itself.
    connect(countryBox, &QComboBox::activated, this, [this] { OnCountryChanged(); });
}

void CAddressInfo::SetDB(DBPERM* db)
{
    m_db = db;
    countryBox->SetData(db);
    countryBox->SetCurSelData(1, 0);
}

void CAddressInfo::Load(const EMPLOYEE& employee)
{
    address1Edit->setText(employee.address1);
    address2Edit->setText(employee.address2);
    cityEdit->setText(employee.city);
    countryBox->SetCurSelData(employee.country, 0);
    // The order matters: the province can be selected only once the list holds the provinces of
    // the employee's country.
    fillProvinces();
    provinceBox->SetCurSelData(employee.province, 0);
    postalEdit->setText(employee.postal);
}

void CAddressInfo::Store(EMPLOYEE& employee) const
{
    employee.address1 = address1Edit->text();
    employee.address2 = address2Edit->text();
    employee.city = cityEdit->text();
    employee.country = selectedId(countryBox);
    employee.province = selectedId(provinceBox);
    employee.postal = postalEdit->text();
}

void CAddressInfo::OnCountryChanged() { fillProvinces(); }

void CAddressInfo::fillProvinces()
{
    if (!m_db)
        return;
    provinceBox->setData(selectedId(countryBox), m_db);
    // The short forms in alphabetical order; each keeps its province id.
    ht::sortAsListed(provinceBox);
}
