/*
 * Edits the security deposit types one at a time: picking a row in the type box fills the name and
 * the account, Save writes them back through the box, and Delete removes the box's current item.
 * OnInitDialog loads the box and builds two maps that the handlers share. m_labels turns a stored
 * account number into the label to show, and m_numbers turns the chosen label back into the number
 * to store.
 */
#include "modules/Castova/security_deposit_dlg.h"

#include "core/accounting/account_labels.h"
#include "core/accounting/lookups.h"
#include "platform/prompt_service.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CSecurityDepositDlg::CSecurityDepositDlg(DBPERM* session, QWidget* parent) : ht::Dialog(parent), m_db(session)
{
    setObjectName(QStringLiteral("CSecurityDepositDlg"));
    setWindowTitle(tr("Security Deposits"));
    typeBox = new CDBCBox<SECURITYDEPOSIT>(this);
    typeBox->m_nAddNew = 1;
    deleteButton = new QPushButton(tr("Delete"), this);
    nameEdit = new QLineEdit(this);
    accountBox = new QComboBox(this);
    saveButton = new QPushButton(tr("&Save"), this);
    saveButton->setDefault(true);
    closeButton = new QPushButton(tr("&Close"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(typeBox, 0, 0, 1, 2);
    grid->addWidget(deleteButton, 0, 2);
    grid->addWidget(new QLabel(tr("Name"), this), 1, 0);
    grid->addWidget(nameEdit, 1, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Security Account"), this), 2, 0);
    grid->addWidget(accountBox, 2, 1, 1, 2);
    grid->addWidget(saveButton, 3, 1);
    grid->addWidget(closeButton, 3, 2);

    connect(typeBox, &QComboBox::activated, this, [this] { OnTypeChanged(); });
    // OnTypeChanged disables Save for a row with no type behind it, so typing a first character is
    // what makes a new type savable.
    connect(nameEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            saveButton->setEnabled(true);
    });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

void CSecurityDepositDlg::EnableControls(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{deleteButton, saveButton, nameEdit, accountBox})
        w->setEnabled(enable);
}

bool CSecurityDepositDlg::OnInitDialog()
{
    typeBox->SetData(m_db, true);
    EnableControls(false);
    m_numbers = m_db ? ht::accountNumbersByLabel(*m_db, GetCurrentCompany(m_db)) : std::map<QString, int>();
    // With no session the account list is filled from the fixed labels, so both maps and the
    // account box still have content.
    if (!m_db)
        for (const auto& [label, number] : ht::fixedAccountLabels())
            m_numbers[label] = number;
    m_labels = ht::labelsByAccountNumber(m_numbers);
    accountBox->clear();
    for (const auto& [number, label] : m_labels)
        accountBox->addItem(label);
    return true;
}

void CSecurityDepositDlg::OnTypeChanged()
{
    if (typeBox->currentIndex() < 0) {
        EnableControls(false);
        return;
    }
    EnableControls(true);
    // A row without a stored type leaves the name and account enabled for entry, while Delete has
    // nothing to act on and Save waits for a name.
    auto* type = dynamic_cast<SECURITYDEPOSIT*>(typeBox->GetCurData());
    if (!type) {
        deleteButton->setEnabled(false);
        saveButton->setEnabled(false);
        nameEdit->clear();
        accountBox->setCurrentIndex(0);
        return;
    }
    nameEdit->setText(type->GetName());
    // Several labels may share one account number; the label found here is looked up again as
    // text, because the box's rows carry no number.
    if (const auto it = m_labels.find(type->deposit_into); it != m_labels.end()) {
        const int row = accountBox->findText(it->second, Qt::MatchExactly);
        if (row >= 0)
            accountBox->setCurrentIndex(row);
    }
}

void CSecurityDepositDlg::OnSave()
{
    // An account must be named: a type with no account would post nowhere.
    if (accountBox->currentIndex() < 0) {
        ht::PromptService::show(tr("Please choose the security account of this deposit type."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return;
    }
    SECURITYDEPOSIT type;
    // An existing type is copied first, so the members this dialog does not show keep their
    // values; ID -1 goes with a type that is not stored yet.
    if (auto* chosen = dynamic_cast<SECURITYDEPOSIT*>(typeBox->GetCurData()))
        type = *chosen;
    else
        type.PutID(-1);
    type.PutName(nameEdit->text());
    type.deposit_into = m_numbers[accountBox->currentText()];
    if (!typeBox->SetCurData(type, nullptr, nullptr))
        ht::PromptService::show(tr("The security deposit type could not be saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
    typeBox->SetData(m_db, true);
    EnableControls(false);
}

void CSecurityDepositDlg::OnDelete()
{
    ht::PromptRequest request;
    request.text = tr("Are you sure you would like to delete the selected security deposit type? This action is "
                      "PERMANENT, and cannot be undone!");
    request.caption = tr("Are you sure?");
    request.buttons = ht::PromptButtons::YesNo;
    request.defaultAnswer = ht::IDNO;
    request.parent = this;
    if (ht::PromptService::show(request) != ht::IDYES)
        return;
    typeBox->RemoveCurItem();
    // Brings the fields in line with whatever row the box holds now: no row disables them, another
    // type loads its values.
    OnTypeChanged();
}
