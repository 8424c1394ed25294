#pragma once
// "Increase Information": how one tenant's charges rise at the next increase,
// how the rent discount is kept, and what happens to the last month's rent
// (LMR) deposit with which letter. The opener hands in a copy of the lines
// and takes it back on OK; the dialog reads only names from the database.

#include "modules/Mirolda/increases/increase_rules.h"
#include "platform/dialog.h"

#include <QString>

#include <vector>

class CParsedEdit;
class CTGroupBox;
class DBPERM;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct IncreaseDialogData;

class CRentIncrease : public ht::Dialog {
    Q_OBJECT

public:
    explicit CRentIncrease(QWidget* parent = nullptr);

    // Inputs, and on OK the results.
    std::vector<INCREASEINFO> m_charges;  // rent, parking, other, then the extra charges
    int m_nCurrent = 0;
    QString m_sMonth = QStringLiteral("N/A");
    QString m_sProperty;
    QString m_sUnit;
    int m_nLMRIncreaseType = 0;  // the LMR action, +8 to charge the tenant to update the LMR
    QString m_sLMRIncreaseAmount;
    int m_nLetter = 0;  // 0 or -1: none
    int m_nLetterAction = 0;
    DBPERM* m_pDB = nullptr;

    // Stores the controls into the line shown.
    virtual void SaveCurrentCharge();
    // Shows the new amount of the line shown.
    void Recalculate();

    QComboBox* chargeBox;
    QLabel* currentAmount;
    QRadioButton* useDefaults;
    QRadioButton* setManually;
    QRadioButton* percentage;
    QRadioButton* setAmount;
    CParsedEdit* percentEdit;
    CParsedEdit* amountEdit;
    QCheckBox* roundBox;
    CParsedEdit* roundEdit;
    QComboBox* roundHowBox;
    CParsedEdit* newAmountEdit;
    QComboBox* decreaseBox;
    CParsedEdit* decreaseEdit;
    QLabel* percentSign;
    QLabel* dollarSign;
    QComboBox* lmrActionBox;
    QCheckBox* chargeTenantBox;
    QLabel* letterText;
    QPushButton* changeLetter;
    QComboBox* letterActionBox;
    QLabel* monthText;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void showLine(int index);
    void loadManually(const INCREASEINFO& line);
    void enableManual(bool on);
    void onDecreaseChanged();
    void onNewAmountTyped();
    void onLmrActionChanged();
    void onChangeLetter();
    void showLetter();
    double oldAmount() const;

    QLabel* m_propertyLabel;
    QLabel* m_unitLabel;
    bool m_filling = false;
};

// Runs the dialog over the opener's settings: true on OK with `data` changed.
bool RunRentIncrease(IncreaseDialogData& data);
