#pragma once
// "Are you sure?" before a property leaves the list: Deactivate (it can come
// back) or Delete; Cancel, the default, writes nothing.

#include "platform/dialog.h"

#include <QString>

class QLabel;
class QPushButton;

class CDeactivateDlg : public ht::Dialog {
    Q_OBJECT

public:
    CDeactivateDlg(const QString& name, QWidget* parent = nullptr);

    // 1 until a button chose: -2 deactivated, -1 deleted (the buildings' InDatabase).
    int chosenState = 1;

    QLabel* message = nullptr;
    QPushButton* deactivateButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    bool OnInitDialog() override;

private:
    QString m_name;
};
