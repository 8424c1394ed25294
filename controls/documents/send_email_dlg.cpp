/*
 * Carries an address from the public m_strEmail into a line edit when the dialog is shown, and
 * back when OK is pressed.
 */
#include "controls/documents/send_email_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CSendEmailDlg::CSendEmailDlg(QWidget* parent)
    : QDialog(parent), m_edit(new QLineEdit(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(tr("Send an E-Mail"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(new QLabel(tr("Email Address"), this), m_edit);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CSendEmailDlg::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CSendEmailDlg::reject);
}

void CSendEmailDlg::showEvent(QShowEvent* event)
{
    // Read at show time, since a caller can preset m_strEmail only after construction. Text put
    // straight into the edit before that is overwritten.
    m_edit->setText(m_strEmail);
    QDialog::showEvent(event);
}

void CSendEmailDlg::accept()
{
    // Cancel goes through reject(), so the preset address then stays as it was.
    m_strEmail = m_edit->text();
    QDialog::accept();
}
