#pragma once
// Asks for the bank password of the run: one masked edit, OK and Cancel.

#include "platform/dialog.h"

#include <QString>

class QLineEdit;
class QPushButton;

class CBankPasswordDlg : public ht::Dialog {
    Q_OBJECT

public:
    explicit CBankPasswordDlg(QWidget* parent = nullptr);

    // What the user typed; taken only when the dialog ends with OK.
    QString password() const { return m_password; }

    QLineEdit* passwordEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void OnOK() override;

private:
    QString m_password;
};
