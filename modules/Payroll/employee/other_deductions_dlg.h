#pragma once
// The employee's other deductions: RSP/RPP, union dues and five deductions
// the office may rename, each with its account.

#include <QWidget>

class AccountField;
class CParsedEdit;
class DBPERM;
class EMPLOYEE;
class QLabel;

class COtherDeductionsDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCount = 7;  // RSP, union dues, deductions 1 to 5

    explicit COtherDeductionsDlg(QWidget* parent = nullptr);

    // The accounts of `company`, the renamed deduction labels.
    void SetDB(DBPERM* db, int company);
    void Load(const EMPLOYEE& employee);
    void Store(EMPLOYEE& employee) const;

    CParsedEdit* amountEdits[kCount];
    AccountField* accounts[kCount];
    QLabel* labels[kCount];
};
