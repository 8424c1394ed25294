/*
 * Builds a prompt with one masked edit, and gives the typed text out only after OK. The
 * constructor lays out the widgets and wires both buttons; OnOK then copies the edit into the
 * member that password() returns.
 */
#include "modules/Zelmont/bank_password_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CBankPasswordDlg::CBankPasswordDlg(QWidget* parent) : ht::Dialog(parent)
{
    setWindowTitle(QStringLiteral("Bank Password"));
    auto* text = new QLabel(
        QStringLiteral("Please type in the password to access banking information. This will be saved for this session."),
        this);
    text->setWordWrap(true);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(passwordEdit);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &CBankPasswordDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CBankPasswordDlg::reject);
}

void CBankPasswordDlg::OnOK()
{
    // Copied untrimmed and before the base handler, so password() has the text once the dialog is
    // done. After Cancel it stays empty.
    m_password = passwordEdit->text();
    ht::Dialog::OnOK();
}
