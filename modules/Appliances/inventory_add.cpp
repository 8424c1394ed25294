/*
 * Shows a small form over four values that belong to the caller and hands the edited values back
 * through the pointers given to the constructor. Opening the dialog copies date, direction and
 * company from the caller into the controls, while the count starts blank. Only OK writes back, so
 * a caller can ignore how the dialog ended and simply use its variables afterwards, as
 * CInventoryDlg::OnAddRemove does.
 */
#include "modules/Appliances/inventory_add.h"

#include "controls/parsed_edit.h"
#include "modules/Appliances/appliance_unit_dlg.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CInventoryAdd::CInventoryAdd(DBPERM* session, QWidget* parent, int* number, COleDateTime* date, int* removal,
                             int* company)
    : ht::Dialog(parent), dateEdit(newDayBox(this)), numberEdit(new QLineEdit(this)),
      addRadio(new QRadioButton(tr("Add Items"), this)), removeRadio(new QRadioButton(tr("Remove Items"), this)),
      companyCombo(this), m_db(session), m_number(number), m_date(date), m_removal(removal), m_company(company)
{
    setWindowTitle(tr("Add/Remove Inventory"));
    // A whole number of items: digits only.
    numberEdit->setValidator(digitsOnlyValidator(numberEdit, 9));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Date of Action"), this), 0, 0);
    layout->addWidget(dateEdit, 0, 1);
    layout->addWidget(new QLabel(tr("Number of items"), this), 1, 0);
    layout->addWidget(numberEdit, 1, 1);
    layout->addWidget(addRadio, 2, 0);
    layout->addWidget(removeRadio, 2, 1);
    layout->addWidget(new QLabel(tr("Company"), this), 3, 0);
    layout->addWidget(&companyCombo, 3, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons, 4, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CInventoryAdd::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CInventoryAdd::reject);
}

// The four pointers are read here without a null check, so they must be set and must outlive the
// dialog. A date that is not valid is replaced by today.
bool CInventoryAdd::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    dateEdit->setDate(m_date->GetStatus() == COleDateTime::valid ? m_date->toDate() : QDate::currentDate());
    (*m_removal == 1 ? removeRadio : addRadio)->setChecked(true);
    std::map<QString, QString> every;
    // The list has to be filled before a company can be selected in it; the empty map sets no
    // restriction.
    companyCombo.SetData(m_db, every, false);
    companyCombo.SetCurSelData(*m_company, 0);
    // The number starts empty, whatever the caller's.
    numberEdit->clear();
    return true;
}

// A blank count converts to 0, which InventorySave treats as no stock change.
void CInventoryAdd::OnOK()
{
    *m_company = companyCombo.GetData();
    *m_number = numberEdit->text().toInt();
    *m_date = COleDateTime::fromDate(dateEdit->date());
    *m_removal = removeRadio->isChecked() ? 1 : 0;
    ht::Dialog::OnOK();
}
