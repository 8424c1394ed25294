#pragma once
// The employee's federal and provincial page: the TD1 claim codes, CPP and EI
// of the year and exemptions, the tax accounts, and the detailed amounts of
// the tax calculation. The provincial claim codes follow the province of the
// accounting company.

#include <QWidget>

#include <map>
#include <utility>
#include <vector>

class AccountField;
class CParsedEdit;
class DBPERM;
class EMPLOYEE;
class QCheckBox;
class QComboBox;

class CFedProvInfoDlg : public QWidget {
    Q_OBJECT

public:
    // Upper bounds of claim codes 0 to 10 by (province id, year); province 0 is the federal table.
    using ClaimTable = std::map<std::pair<int, int>, std::vector<double>>;

    explicit CFedProvInfoDlg(QWidget* parent = nullptr);

    // The company's province and accounts; the claim codes of `year`.
    void SetDB(DBPERM* db, int company, int year);
    void FillClaims(int year);
    void Load(const EMPLOYEE& employee);
    void Store(EMPLOYEE& employee) const;

    int province() const { return m_province; }
    static const ClaimTable& claimTable();

    QComboBox* fedCodeBox;
    QComboBox* provCodeBox;
    CParsedEdit* cppYtdEdit;
    CParsedEdit* eiYtdEdit;
    QCheckBox* eiExemptCheck;
    QCheckBox* cppExemptCheck;
    AccountField* fedAccount;
    AccountField* provAccount;
    AccountField* eiAccount;
    AccountField* cppAccount;
    CParsedEdit* mbonEdit;
    CParsedEdit* prescribedEdit;
    CParsedEdit* childcareEdit;
    CParsedEdit* labFedEdit;
    CParsedEdit* labProvEdit;
    CParsedEdit* payPeriodEdit;
    CParsedEdit* addTaxEdit;
    AccountField* addTaxAccount;
    CParsedEdit* fedMedicalEdit;
    AccountField* fedMedicalAccount;
    CParsedEdit* alimonyEdit;
    AccountField* alimonyAccount;

private:
    static void fillClaimBox(QComboBox* box, const std::vector<double>& bounds);

    int m_province = 1;
};
