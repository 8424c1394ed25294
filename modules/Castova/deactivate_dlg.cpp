/*
 * Asks whether a named property should be deactivated or deleted and leaves the answer in
 * chosenState, for the caller to read once the dialog has closed. Both of those buttons set the
 * state and close through OnOK, while Cancel leaves it at 1. The dialog changes nothing but this
 * value.
 */
#include "modules/Castova/deactivate_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDeactivateDlg::CDeactivateDlg(const QString& name, QWidget* parent) : ht::Dialog(parent), m_name(name)
{
    setWindowTitle(tr("Are you sure?"));
    message = new QLabel(this);
    message->setWordWrap(true);
    deactivateButton = new QPushButton(tr("Deactivate"), this);
    deleteButton = new QPushButton(tr("Delete"), this);
    cancelButton = new QPushButton(tr("Cancel"), this);
    // Enter answers Cancel: only it takes the focus.
    deactivateButton->setAutoDefault(false);
    deleteButton->setAutoDefault(false);
    deactivateButton->setFocusPolicy(Qt::NoFocus);
    deleteButton->setFocusPolicy(Qt::NoFocus);
    cancelButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(deactivateButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addLayout(buttons);
    connect(deactivateButton, &QPushButton::clicked, this, [this] {
        // Set before OnOK, so the answer is in place when the dialog closes.
        chosenState = -2;
        OnOK();
    });
    connect(deleteButton, &QPushButton::clicked, this, [this] {
        chosenState = -1;
        OnOK();
    });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CDeactivateDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    // The name stands between two texts that are translated separately, so a translation cannot
    // move it within the sentence.
    message->setText(tr("Are you sure you would like to delete ") + m_name + tr("? This action cannot be undone!"));
    cancelButton->setFocus();
    return true;
}
