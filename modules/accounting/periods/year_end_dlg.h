#pragma once
// "Close Accounting Year": the start of the new year, the account that takes
// the balances of the accounts closed at year end, and one property or all of
// the current company's. The close itself is the company's (CloseYear).

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/property/building.h"
#include "platform/dialog.h"

class CParsedEdit;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace accounting {
class YearStartEdit;
}

class CYearEndDlg : public ht::Dialog {
    Q_OBJECT

public:
    CYearEndDlg(DBPERM* session, QWidget* parent = nullptr);

    CDBCBox<CHARTOFACCOUNTS>* m_accountCombo = nullptr;
    QCheckBox* m_confirmCheck = nullptr;
    accounting::YearStartEdit* m_newYear = nullptr;  // the new year's first month and year
    CParsedEdit* m_yearEdit = nullptr;                // its year
    QComboBox* m_monthCombo = nullptr;                // its month
    CDBCBox<BUILDING>* m_propertyCombo = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // OK is enabled exactly while the close is confirmed.
    void OnConfirmClicked();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The year that follows the open one, when the company has its periods.
    void proposeNextYear();

    DBPERM* m_db;
    int m_companyId;
};
