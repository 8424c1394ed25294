#pragma once
// The current company's accounting period: one of its active periods, or
// none ("Do not use accounting periods", stored as 0). A change that is
// refused or fails is told and the dialog stays.

#include "platform/dialog.h"

class DBPERM;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class CAccountingPeriodDlg : public ht::Dialog {
    Q_OBJECT

public:
    CAccountingPeriodDlg(DBPERM* session, QWidget* parent = nullptr);

    QLabel* companyText = nullptr;
    QComboBox* m_periodCombo = nullptr;  // item data: the period's ID
    QCheckBox* m_noPeriodsCheck = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnNoPeriodsClicked();

    DBPERM* m_db;
    int m_companyId;
};
