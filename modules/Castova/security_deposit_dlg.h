#pragma once
// The security-deposit types (key deposit, pet deposit...): each a name and
// the account number of the account that holds the money. A new type gets its
// three transaction codes; deleting one removes its codes or, where tenants'
// ledgers use them, detaches them.

#include "controls/db_cbox.h"
#include "core/accounting/security_deposit_type.h"
#include "platform/dialog.h"

#include <QString>

#include <map>

class QComboBox;
class QLineEdit;
class QPushButton;

class CSecurityDepositDlg : public ht::Dialog {
    Q_OBJECT

public:
    CSecurityDepositDlg(DBPERM* session, QWidget* parent);

    // Enables or disables Delete, Save, the name and the account together.
    virtual void EnableControls(bool enable);

    CDBCBox<SECURITYDEPOSIT>* typeBox;
    QPushButton* deleteButton;
    QLineEdit* nameEdit;
    QComboBox* accountBox;
    QPushButton* saveButton;
    QPushButton* closeButton;

    void OnSave();
    void OnDelete();

protected:
    bool OnInitDialog() override;

private:
    void OnTypeChanged();

    DBPERM* m_db;
    std::map<QString, int> m_numbers;      // label to account number
    std::multimap<int, QString> m_labels;  // account number to labels
};
