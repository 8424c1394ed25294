#pragma once
// "LMR Increase Information": one tenant's figures, its own LMR action,
// letter, interest period and an amount moved from the deposit to the
// balance, with the outcome worked out as the user changes them. The opener
// hands in a copy of the row and takes it back on OK.

#include "modules/Mirolda/lmr/lmr_update.h"
#include "platform/dialog.h"

class CParsedEdit;
class DBPERM;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class CLMRIncreaseDetails : public ht::Dialog {
    Q_OBJECT

public:
    // `defaults`: the view's, which "Defaults" stands for.
    CLMRIncreaseDetails(DBPERM* session, const mirolda::LmrRow& row, const mirolda::LmrDefaults& defaults,
                        QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Shows the outcome of the controls as they stand; the record is left alone.
    void Recalculate();
    void OnChangeLetter();
    void ShowLetter();
    // The controls into the record, then OK.
    void OnOK() override;

    DBPERM* m_pDB;
    mirolda::LmrRow record;
    mirolda::LmrDefaults defaults;

    QLabel* unitProperty;
    QLabel* tenantName;
    QLabel* totalRent;
    QLabel* currentLmr;
    QLabel* balance;
    QLabel* lastIncrease;
    QComboBox* actionBox;
    QLineEdit* letterEdit;
    QPushButton* changeButton;
    QComboBox* letterActionBox;
    QDateEdit* fromDate;
    QDateEdit* toDate;
    CParsedEdit* transferEdit;
    QLabel* interestAmount;
    QLabel* newBalance;
    QLabel* newLmr;
    QLabel* chequeAmount;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    // The record with the controls' values.
    mirolda::LmrRow edited() const;
};
