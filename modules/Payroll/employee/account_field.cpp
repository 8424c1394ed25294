/*
 * Turns an account number into the state of a combo and an optional check box, and back. setUp
 * fills the combo and comes before load, which looks the account up among the listed ones.
 */
#include "modules/Payroll/employee/account_field.h"

#include <QCheckBox>

AccountField::AccountField(QWidget* page, const QString& defaultLabel)
    : QObject(page), combo(new CDBCBox<CHARTOFACCOUNTS>(page)),
      defaultBox(defaultLabel.isEmpty() ? nullptr : new QCheckBox(defaultLabel, page))
{
    combo->m_nAddNew = 0;
    if (defaultBox)
        connect(defaultBox, &QCheckBox::clicked, this, [this] { follow(); });
}

void AccountField::setUp(DBPERM* db, int company)
{
    std::map<QString, QString> restrictions{{QStringLiteral("companyid"), QString::number(company)}};
    combo->SetData(db, restrictions, true);
    combo->SetDClick(true);
}

void AccountField::load(int account)
{
    if (combo->SetCurSelData(account, 0) < 0)
        combo->setCurrentIndex(-1);
    if (defaultBox)
        defaultBox->setChecked(account == 0);
    // setChecked emits no clicked signal, so the combo's enabled state has to be brought in line
    // here.
    follow();
}

int AccountField::store() const
{
    if (defaultBox && defaultBox->isChecked())
        return 0;
    const CDBItem* account = combo->currentIndex() < 0 ? nullptr : combo->GetCurData();
    return account ? account->GetID() : -1;
}

void AccountField::follow() { combo->setEnabled(!defaultBox || !defaultBox->isChecked()); }
