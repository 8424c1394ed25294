#pragma once
// The employee's pay page: frequency, salaries with their accounts, hourly
// and overtime pay, benefits, holiday and vacation; the employee's bank
// account (read and edited under the bank password, through the
// direct-banking module) and split of payroll costs over properties.

#include "core/people/bank_info.h"
#include "modules/Payroll/employee/pay_fields.h"

#include <QWidget>

#include <map>

class AccountField;
class CParsedEdit;
class DBPERM;
class EMPLOYEE;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPayInfoDlg : public QWidget {
    Q_OBJECT

public:
    explicit CPayInfoDlg(QWidget* parent = nullptr);

    // The accounts of `company`, the renamed salary labels.
    void SetDB(DBPERM* db, int company);
    // The fields; the split of an existing employee. The bank row is read when "Bank Info" asks for it.
    void Load(const EMPLOYEE& employee);
    void Store(EMPLOYEE& employee) const;

    // -1 while not read, 0 or more once confirmed in its dialog (then written on save).
    BANKINFO& bank() { return m_bank; }
    const std::map<int, double>& split() const { return m_split; }
    bool splitLoaded() const { return m_splitLoaded; }

    void OnBankInfo();
    void OnDefaultProperties();

    QComboBox* frequencyBox;
    CParsedEdit* salaryEdits[4];
    AccountField* salaryAccounts[4];
    QLabel* salaryLabels[4];
    QCheckBox* exemptChecks[3];  // salaries 2 to 4
    CParsedEdit* regHoursEdit;
    CParsedEdit* regRateEdit;
    AccountField* regAccount;
    QLineEdit* regTotal;
    CParsedEdit* overtimeHoursEdit;
    CParsedEdit* overtimeRateEdit;
    AccountField* overtimeAccount;
    QLineEdit* overtimeTotal;
    CParsedEdit* benefitsEdit;
    CParsedEdit* holidayRateEdit;
    CParsedEdit* vacationHoursEdit;
    CParsedEdit* vacationPayEdit;
    QPushButton* bankButton;
    QPushButton* propertiesButton;

private:
    bool readBank(const QString& password);
    void showTotals();

    DBPERM* m_db = nullptr;
    payroll::HoursField m_regHours;
    payroll::HoursField m_overtimeHours;
    int m_employeeId = 0;
    BANKINFO m_bank;
    std::map<int, double> m_split;
    bool m_splitLoaded = false;
};
