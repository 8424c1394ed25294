/*
 * Edits one person's bank record in a dialog that works on its own copy. The constructor fills the
 * edits from that copy, OnOK questions unusual lengths and writes the edits back into it, and
 * editPersonBankInfo hands the copy to the caller only after OK. Odd values are questioned but not
 * forbidden: the user can confirm each of them.
 */
#include "modules/Zelmont/person_bank_info.h"
#include "controls/parsed_edit.h"

#include "controls/t_group_box.h"
#include "platform/prompt_service.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A box's length limit never cuts what is stored: a longer stored value (from
// another editor, an import or an older version) is shown and saved whole.
int maxLengthFor(int limit, const QString& stored) { return std::max(limit, int(stored.size())); }

// The limit is set before the caller puts the text in, because QLineEdit cuts text to its maximum
// length. The validator governs what the user enters, not setText, so a stored value with other
// characters is still shown.
QLineEdit* digitsEdit(QWidget* parent, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    edit->setValidator(digitsOnlyValidator(edit));
    return edit;
}

// Asks whether a field of an unexpected length is right; false leaves the focus on it.
bool lengthConfirmed(QLineEdit* edit, const QString& text)
{
    if (ht::PromptService::show(text, ht::PromptButtons::YesNo, ht::PromptIcon::None, nullptr,
                                QStringLiteral("Are you sure?"))
        == ht::IDYES)
        return true;
    edit->setFocus();
    return false;
}

QString lengthQuestion(const QString& field, const QString& expected, int actual)
{
    // The three-argument arg fills all places in one pass, and %1 appears twice. For a branch of
    // four digits the text reads "Expected length of branch: 5 digits" and "Actual length of
    // branch: 4 digits".
    return QStringLiteral("Expected length of %1: %2 digits.\nActual length of %1: %3 digits.\n\n"
                          "Are you sure this is correct?")
        .arg(field, expected, QString::number(actual));
}

}  // namespace

CPersonBankInfo::CPersonBankInfo(DBPERM* session, QWidget* parent, const BANKINFO& bank)
    : ht::Dialog(parent), m_session(session), m_bank(bank)
{
    setWindowTitle(QStringLiteral("Banking Information"));
    auto* group = new CTGroupBox(QStringLiteral("Bank Information"), this);
    nameEdit = new QLineEdit(m_bank.name, group);
    // A stored value of 2 characters gives a limit of 3, one of 6 gives 6.
    institutionEdit = digitsEdit(group, maxLengthFor(3, m_bank.institution));
    institutionEdit->setText(m_bank.institution);
    branchEdit = digitsEdit(group, maxLengthFor(5, m_bank.branch));
    branchEdit->setText(m_bank.branch);
    accountEdit = new QLineEdit(group);
    accountEdit->setMaxLength(maxLengthFor(12, m_bank.account));
    accountEdit->setText(m_bank.account);
    // textEdited reports only the user's edits, so the setText inside does not call this again,
    // and stored capitals stay until the user changes the field. setText moves the cursor to the
    // end, which would disturb typing in the middle, so its position is kept and put back.
    connect(accountEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = accountEdit->cursorPosition();
        accountEdit->setText(text.toLower());
        accountEdit->setCursorPosition(cursor);
    });

    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Name"), nameEdit);
    form->addRow(QStringLiteral("Institution Number"), institutionEdit);
    form->addRow(QStringLiteral("Branch Number"), branchEdit);
    form->addRow(QStringLiteral("Account Number"), accountEdit);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &CPersonBankInfo::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CPersonBankInfo::reject);
}

// Asks its questions one at a time: name, institution, account, branch. The first answer other
// than Yes returns with the focus on that field, and the next OK starts again from the name.
void CPersonBankInfo::OnOK()
{
    if (nameEdit->text().trimmed().isEmpty()
        && ht::PromptService::show(QStringLiteral("Are you sure you want the name to be blank?"),
                                   ht::PromptButtons::YesNo, ht::PromptIcon::None, nullptr,
                                   QStringLiteral("Are you sure?"))
            != ht::IDYES) {
        nameEdit->setFocus();
        return;
    }
    const int institution = int(institutionEdit->text().size());
    if (institution != 3
        && !lengthConfirmed(institutionEdit,
                            lengthQuestion(QStringLiteral("institution"), QStringLiteral("3"), institution)))
        return;
    const int account = int(accountEdit->text().size());
    // Only the lower end is questioned: 3 characters ask, 4 do not. The upper end is held by the
    // edit's maximum length.
    if (account < 4
        && !lengthConfirmed(accountEdit,
                            lengthQuestion(QStringLiteral("account"), QStringLiteral("at least 4"), account)))
        return;
    const int branch = int(branchEdit->text().size());
    if (branch != 5
        && !lengthConfirmed(branchEdit, lengthQuestion(QStringLiteral("branch"), QStringLiteral("5"), branch)))
        return;
    // Reached only after every check has passed, so a declined question leaves the copy without
    // half of the new values. The texts are taken as typed; the trimming above serves only the
    // blank test.
    m_bank.name = nameEdit->text();
    m_bank.institution = institutionEdit->text();
    m_bank.branch = branchEdit->text();
    m_bank.account = accountEdit->text();
    ht::Dialog::OnOK();
}

void editPersonBankInfo(DBPERM* session, QWidget* parent, BANKINFO& bank)
{
    CPersonBankInfo dialog(session, parent, bank);
    if (dialog.DoModal() != CPersonBankInfo::IDOK)
        return;
    // The caller's record is replaced here and nowhere earlier, so leaving the dialog by Cancel
    // keeps it as it was, a negative id included.
    bank = dialog.bank();
    // After OK an id of -1 becomes 0, while 0 and positive ids stay.
    if (bank.id < 0)
        bank.id = 0;
}
