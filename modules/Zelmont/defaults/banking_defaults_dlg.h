#pragma once
// The office's banking defaults: its identity towards the bank, for the whole
// database or for one accounting company, and the change of the bank
// password, which seals every bank field again under the new one.

#include "controls/db_cbox.h"
#include "core/accounting/company.h"
#include "platform/dialog.h"

class CParsedEdit;
class DBPERM;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CBankingDefaultsDlg : public ht::Dialog {
    Q_OBJECT

public:
    CBankingDefaultsDlg(DBPERM* session, QWidget* parent = nullptr);

    QCheckBox* changePasswordBox = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QLineEdit* retypeEdit = nullptr;
    QCheckBox* companySpecificBox = nullptr;
    CDBCBox<COMPANY>* companyBox = nullptr;
    QLineEdit* shortNameEdit = nullptr;
    QLineEdit* longNameEdit = nullptr;
    QLineEdit* customerEdit = nullptr;
    QLineEdit* dataCentreEdit = nullptr;
    CParsedEdit* batchEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The company choice shown with the box; the database-wide values, or the
    // selected company's own row when the box is ticked and it has one.
    void showValues();
    void loadCompanyRow();
    // Refuses a new password the rules do not allow, telling the user; false when refused.
    bool passwordAllowed();

    DBPERM* m_session;
};
