/*
 * Lets the user edit the banking identity, for the database or for one company, and change the
 * bank password. OnInitDialog fills the company list and the tick box before showValues loads the
 * edits, since what is shown depends on both. From then on, ticking the box or picking a company
 * loads the edits again. OnOK checks the input, gathers it into one change and passes it to
 * saveBankingDefaults; the dialog closes only when that reports success.
 */
#include "modules/Zelmont/defaults/banking_defaults_dlg.h"

#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "modules/Zelmont/bank_password.h"
#include "modules/Zelmont/defaults/banking_defaults.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ht::zelmont::BankingDefaultsSaved;
using ht::zelmont::BankingIdentity;

CBankingDefaultsDlg::CBankingDefaultsDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent, QStringLiteral("Banking Defaults")), m_session(session)
{
    setObjectName(QStringLiteral("CBankingDefaultsDlg"));
    setWindowTitle(tr("Banking Defaults"));

    changePasswordBox = new QCheckBox(tr("Change Password"), this);
    passwordEdit = new QLineEdit(this);
    retypeEdit = new QLineEdit(this);
    // Both start disabled to match the unticked box; its toggled handler below switches them
    // together.
    for (QLineEdit* edit : {passwordEdit, retypeEdit}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setEnabled(false);
    }
    companySpecificBox = new QCheckBox(tr("Use company-specific settings"), this);
    companyBox = new CDBCBox<COMPANY>(this);
    companyBox->setVisible(false);
    shortNameEdit = new QLineEdit(this);
    longNameEdit = new QLineEdit(this);
    customerEdit = new QLineEdit(this);
    dataCentreEdit = new QLineEdit(this);
    // The company rows hold no more; the bank files take the same.
    for (QLineEdit* edit : {shortNameEdit, longNameEdit, customerEdit, dataCentreEdit})
        edit->setMaxLength(ht::zelmont::kIdentityWidth);
    batchEdit = new CParsedEdit(this);

    auto* grid = new QGridLayout;
    grid->addWidget(changePasswordBox, 0, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Banking Password"), this), 1, 0);
    grid->addWidget(passwordEdit, 1, 1);
    grid->addWidget(new QLabel(tr("Retype Password"), this), 2, 0);
    grid->addWidget(retypeEdit, 2, 1);
    grid->addWidget(companySpecificBox, 3, 0, 1, 2);
    grid->addWidget(companyBox, 4, 0, 1, 2);
    const std::pair<QString, QWidget*> rows[] = {
        {tr("Company Short Name"), shortNameEdit}, {tr("Company Long Name"), longNameEdit},
        {tr("Customer Number"), customerEdit},     {tr("Data Centre"), dataCentreEdit},
        {tr("Current Batch"), batchEdit},
    };
    // Rows 0 to 4 of the grid are taken by the password and company widgets above, so the identity
    // fields start at 5. The label uses the row first, and the edit's at++ then moves on to the
    // next.
    int at = 5;
    for (const auto& [label, edit] : rows) {
        grid->addWidget(new QLabel(label, this), at, 0);
        grid->addWidget(edit, at++, 1);
    }

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    okButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(changePasswordBox, &QCheckBox::toggled, this, [this](bool on) {
        passwordEdit->setEnabled(on);
        retypeEdit->setEnabled(on);
    });
    // Connected to clicked and not toggled, so the setChecked in OnInitDialog does not set it off;
    // the values are loaded there by one explicit call. Each click reads the values afresh and
    // replaces whatever was typed but not saved.
    connect(companySpecificBox, &QCheckBox::clicked, this, [this] { showValues(); });
    connect(companyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            loadCompanyRow();
    });
}

bool CBankingDefaultsDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    batchEdit->SetType(CParsedEdit::TenChars);
    // The batch is a number: the ten-character type alone lets letters in.
    batchEdit->setValidator(digitsOnlyValidator(batchEdit, 10));
    if (m_session) {
        // The list is filled before showValues, which may ask it for the selected company.
        companyBox->SetData(m_session, false);
        companySpecificBox->setChecked(ht::zelmont::bankingCompanySpecific(*m_session));
    }
    showValues();
    return true;
}

// Lays the values in two layers: the database-wide identity first, then the selected company's row
// over it when the box is ticked. A company without a row, or no selection yet, thus leaves the
// database-wide values in the edits as a starting point. Without a session only the visibility of
// the company list is set.
void CBankingDefaultsDlg::showValues()
{
    companyBox->setVisible(companySpecificBox->isChecked());
    if (!m_session)
        return;
    const BankingIdentity identity = ht::zelmont::globalBankingIdentity(*m_session);
    shortNameEdit->setText(identity.shortName);
    longNameEdit->setText(identity.longName);
    customerEdit->setText(identity.customerNo);
    dataCentreEdit->setText(identity.dataCentre);
    batchEdit->setText(identity.batch);
    if (companySpecificBox->isChecked())
        loadCompanyRow();
}

void CBankingDefaultsDlg::loadCompanyRow()
{
    const int company = companyBox->GetData();
    // An id of zero or less counts as no company selected; OnOK draws the same line before it
    // saves.
    if (!m_session || company <= 0)
        return;
    const std::optional<BankingIdentity> row = ht::zelmont::companyBankingIdentity(*m_session, company);
    if (!row)
        return;
    shortNameEdit->setText(row->shortName);
    longNameEdit->setText(row->longName);
    customerEdit->setText(row->customerNo);
    dataCentreEdit->setText(row->dataCentre);
    batchEdit->setText(row->batch);
}

// Runs before OnOK gathers anything, so a refusal leaves the dialog open with nothing saved. With
// the box off and the edit empty there is nothing to check and it returns true.
bool CBankingDefaultsDlg::passwordAllowed()
{
    const QString password = passwordEdit->text();
    const bool changing = changePasswordBox->isChecked();
    // A typed password needs a letter even while the box is off; a new one may
    // not be empty either: no prompt takes an empty one, so every field would be locked away.
    const QString refusal = changing || !password.isEmpty() ? ht::zelmont::newBankPasswordRefusal(password) : QString();
    if (!refusal.isEmpty()) {
        ht::PromptService::show(refusal);
        // Both edits are emptied, since the text cannot be used and the retyped copy would belong
        // to a password that is gone.
        passwordEdit->clear();
        retypeEdit->clear();
        passwordEdit->setFocus();
        return false;
    }
    // The two texts are compared only when the password is to change: with the box off OnOK never
    // puts the typed text into the change. Both edits keep their text here, so the user can
    // correct either one.
    if (changing && password != retypeEdit->text()) {
        ht::PromptService::show(tr("Your passwords do not match. Please reinput them."));
        passwordEdit->setFocus();
        return false;
    }
    return true;
}

void CBankingDefaultsDlg::OnOK()
{
    if (!m_session || !passwordAllowed())
        return;
    ht::zelmont::BankingDefaultsChange change;
    change.companySpecific = companySpecificBox->isChecked();
    if (change.companySpecific) {
        change.companyId = companyBox->GetData();
        // saveBankingDefaults would also turn this down, but only with its general failure; asking
        // here tells the user what to do.
        if (change.companyId <= 0) {
            ht::PromptService::show(tr("Please select the company whose settings these are."));
            companyBox->setFocus();
            return;
        }
    }
    change.identity.shortName = shortNameEdit->text();
    change.identity.longName = longNameEdit->text();
    change.identity.customerNo = customerEdit->text();
    change.identity.dataCentre = dataCentreEdit->text();
    // Passed on as typed; saveBankingDefaults reduces it to its number, so "007" is stored as 7.
    change.identity.batch = batchEdit->text();

    if (changePasswordBox->isChecked()) {
        ht::PromptRequest question;
        question.caption = tr("Are you sure?");
        question.text = tr("This will reencrypt ALL of your banking data to the new password. Are you sure you "
                           "want to do this?");
        question.buttons = ht::PromptButtons::YesNo;
        // No is the preset answer, and any answer but Yes goes back to the dialog before anything
        // is written, the identity included.
        question.defaultAnswer = ht::IDNO;
        if (ht::PromptService::show(question) != ht::IDYES)
            return;
        // Setting this optional is what makes saveBankingDefaults seal the fields again; left
        // unset, the stored password stays as it is.
        change.newPassword = passwordEdit->text();
    }

    switch (ht::zelmont::saveBankingDefaults(*m_session, change)) {
    case BankingDefaultsSaved::Done: EndDialog(IDOK); return;
    // A new password that breaks the rules was already stopped by passwordAllowed, so this result
    // points to the stored digest no longer matching the session's password.
    case BankingDefaultsSaved::PasswordRefused:
        ht::PromptService::show(tr("The bank password was changed by another user since you entered it. Nothing "
                                   "was saved; open this window again to enter the current password."));
        return;
    case BankingDefaultsSaved::Failed:
        ht::PromptService::show(tr("The banking defaults could not be saved. Nothing was changed."));
        return;
    }
}
