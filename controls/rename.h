#pragma once
// Asks for a new name: the current value beside the field for the new one.
// Without a current value it asks for a first one (titled after the subject,
// "Set a title for your document") and cannot be cancelled.

#include "platform/dialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class CRename : public ht::Dialog {
    Q_OBJECT

public:
    explicit CRename(QWidget* parent = nullptr);

    QString m_sValue;    // in: the current value; after IDOK: the new value
    QString m_sSubject;  // what is named; only for the caption without a current value

    QLineEdit* m_Edit = nullptr;  // the new value
    QLineEdit* currentEdit() const { return m_current; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnEnChangeRename();

    QLabel* m_currentLabel = nullptr;
    QLineEdit* m_current = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
