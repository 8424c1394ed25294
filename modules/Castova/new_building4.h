#pragma once
// The property editor's fourth page: rent increase and decrease, NSF charge,
// LMR interest with its letters, parking and prepaid settings, the
// accounting company and accounts; its values can become the office's
// property defaults.

#include "controls/db_cbox.h"
#include "core/accounting/company.h"

#include <QString>
#include <QWidget>
#include <map>

class BUILDING;
class CFormHyperlink;
class CParsedEdit;
class DBPERM;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class CNewBuilding4 : public QWidget {
    Q_OBJECT

public:
    explicit CNewBuilding4(QWidget* parent = nullptr);

    void load(const BUILDING& record);
    // The page's initial values, with the session's company.
    void clear();
    bool SaveToBuilding(BUILDING& record) const;
    // Asks, then stores the property defaults and copies them into every
    // property that uses them, in one transaction.
    void SetAsDefault();
    void applyUseDefaults();
    void fillCompanies();

    DBPERM* m_pDB = nullptr;  // not owned
    int companyId = 0;
    int letters[3] = {};  // cheque, credit, other cases
    std::map<QString, int> accounts;

    CParsedEdit* increaseEdit = nullptr;
    QCheckBox* roundCheck = nullptr;
    CParsedEdit* roundEdit = nullptr;
    QComboBox* roundHowList = nullptr;
    QComboBox* decreaseTypeList = nullptr;
    CParsedEdit* decreaseEdit = nullptr;
    // The decrease amount's unit, shown by its type.
    QLabel* decreaseDollarLabel = nullptr;
    QLabel* decreasePercentLabel = nullptr;
    CParsedEdit* nsfEdit = nullptr;
    QComboBox* interestActionList = nullptr;
    QCheckBox* lmrUpdateCheck = nullptr;
    CParsedEdit* interestRateEdit = nullptr;
    QGroupBox* lmrBox = nullptr;
    QLabel* letterLabels[3] = {};
    QPushButton* letterButtons[3] = {};  // "Change", in the order of `letters`
    QComboBox* creditActionList = nullptr;
    QComboBox* chequeActionList = nullptr;
    QComboBox* otherActionList = nullptr;
    QCheckBox* separateParkingCheck = nullptr;
    QCheckBox* prepaidCheck = nullptr;
    QCheckBox* useDefaultsCheck = nullptr;
    CDBCBox<COMPANY>* companyList = nullptr;
    QCheckBox* useCompanyDefaultsCheck = nullptr;
    QPushButton* accountingButton = nullptr;
    QPushButton* setDefaultButton = nullptr;
    CFormHyperlink* addressLink = nullptr;
    CFormHyperlink* managerLink = nullptr;

protected:
    // The company steps of the page's start run when the page is first shown
    // after a load: a property saved from another page keeps its company.
    // Each showing re-applies the "Use Defaults" state.
    void showEvent(QShowEvent* event) override;

private:
    void companyChanged();
    void changeAccountingDefaults();
    void selectCompany();
    // "Use company defaults" and the accounting button as the choice stands.
    void showCompanyDefaults();
    void decreaseTypeChanged();
    // The decrease amount's "$" or "%" for its type.
    void showDecreaseUnit();
    void setLetter(int which, int id);
    // Lets the user pick the letter template of row `which`.
    void chooseLetter(int which);

    bool m_useCompanyDefaults = true;
    bool m_companyStepsPending = false;  // a property loaded, its page not shown since
};
