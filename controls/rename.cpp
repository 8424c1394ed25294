/*
 * Shows the old value read-only beside an editable copy. The caller sets m_sValue and m_sSubject
 * first, OnInitDialog moves them into the widgets, and OnOK writes the edited text back to
 * m_sValue.
 */
#include "controls/rename.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CRename::CRename(QWidget* parent) : ht::Dialog(parent)
{
    setWindowTitle(tr("Rename"));
    auto* layout = new QGridLayout(this);
    m_currentLabel = new QLabel(tr("Current Value"), this);
    m_current = new QLineEdit(this);
    m_current->setReadOnly(true);
    m_Edit = new QLineEdit(this);
    layout->addWidget(m_currentLabel, 0, 0);
    layout->addWidget(m_current, 0, 1);
    layout->addWidget(new QLabel(tr("New Value"), this), 1, 0);
    layout->addWidget(m_Edit, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    m_ok->setDefault(true);
    layout->addWidget(buttons, 2, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRename::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRename::reject);
    connect(m_Edit, &QLineEdit::textChanged, this, &CRename::OnEnChangeRename);
    setMinimumWidth(320);
}

bool CRename::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    m_current->setText(m_sValue);
    m_Edit->setText(m_sValue);
    m_Edit->selectAll();
    // The fields above already hold the value as given; trimming makes a value of spaces count as
    // none.
    m_sValue = m_sValue.trimmed();
    if (m_sValue.isEmpty()) {
        // A first value must be given.
        m_currentLabel->setEnabled(false);
        m_current->setEnabled(false);
        if (!m_sSubject.isEmpty())
            setWindowTitle(tr("Set a title for your ") + m_sSubject);
        m_cancel->setEnabled(false);
    }
    // setText signals only a change, so an empty start value would leave OK enabled without this
    // call.
    OnEnChangeRename();
    return true;
}

void CRename::OnOK()
{
    // Taken as typed, outer spaces included; only the check for OK trims.
    m_sValue = m_Edit->text();
    ht::Dialog::OnOK();
}

void CRename::OnEnChangeRename() { m_ok->setEnabled(!m_Edit->text().trimmed().isEmpty()); }
