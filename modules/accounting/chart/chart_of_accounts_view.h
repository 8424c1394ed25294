#pragma once
// The chart of accounts of the current accounting company, one account at a
// time: its number, name, type, parent, CAM code and flags, the bank details
// of a bank account, its budget per accounting period (for the company or
// one property), and a bar chart of its last months. The accounts are listed
// in the frame's list pane; picking a row there shows that account.
//
// A sub-account is stored under its parent's name and number joined with
// "::"; the form shows the last part and the parent in "Child of:".

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/people/bank_info.h"
#include "core/people/cam_charge_name.h"
#include "core/property/building.h"
#include "platform/view_interface.h"

#include <QWidget>
#include <map>
#include <utility>
#include <vector>

class CGridCtrl;
class CParsedEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace accounting {
class MonthlyBars;

// The months the summary shows: from the first of the four months ending
// with `month` whose total is not zero, through `month`; each month with its
// total's size. `totals` is indexed by calendar month (1 to 12).
std::vector<std::pair<int, double>> summaryMonths(const std::vector<double>& totals, int month);
}  // namespace accounting

class CChartOfAccounts : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    explicit CChartOfAccounts(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    void ShowAccount();
    void EnableControls(bool on);
    void OnSave();
    void OnDelete();
    void OnBankInformation();
    void OnTypeChanged();
    void OnChildOf();
    void OnPropertyChanged();
    void OnAllocate(bool nextYear);
    void OnCopyToNextYear();

    const CHARTOFACCOUNTS& account() const { return m_account; }
    const BANKINFO& bankInfo() const { return m_bank; }
    // The day the monthly summary ends with; today unless a test sets one.
    void setToday(const COleDateTime& day) { m_today = day; }

    QLineEdit* numberEdit;
    QLineEdit* nameEdit;
    QComboBox* typeBox;
    QLineEdit* descriptionEdit;
    QCheckBox* activeCheck;
    QCheckBox* childCheck;
    CDBCBox<CHARTOFACCOUNTS>* parentBox;
    QPushButton* bankButton;
    CDBCBox<CAMCHARGE>* camBox;
    QCheckBox* consolidateCheck;
    QCheckBox* zeroCheck;
    QCheckBox* feeCheck;
    accounting::MonthlyBars* chart;
    CDBCBox<BUILDING>* propertyBox;
    CGridCtrl* thisYearGrid;
    CParsedEdit* thisYearAmount;
    QPushButton* thisYearAllocate;
    CGridCtrl* nextYearGrid;
    CParsedEdit* nextYearAmount;
    QPushButton* nextYearAllocate;
    CParsedEdit* addEdit;
    QPushButton* copyButton;
    QPushButton* saveButton;
    QPushButton* deleteButton;

private:
    void askForListPane();
    void setUpGrid(CGridCtrl* grid);
    void addBudgetRow(CGridCtrl* grid, const BUDGET& budget);
    // The amount of the budget entry of `property` (below 1: the company's)
    // for the period of `row` of the year's grid; an entry that is missing is
    // added.
    void SetBudgetAmount(bool nextYear, int row, int property, double amount);
    void sumGrid(bool nextYear);
    void onBudgetEdited(bool nextYear, int row, int column);
    int selectedProperty();
    void showMonthlySummary();
    bool refuseChildOfItself();

    DBPERM* m_db = nullptr;
    std::map<QString, QString> m_restrictions;
    CHARTOFACCOUNTS m_account;
    std::map<int, CHARTOFACCOUNTS> m_accounts;  // the rows last put into the list pane, by ID
    BANKINFO m_bank;
    COleDateTime m_today;
};

extern const ViewClass kChartOfAccountsView;  // CChartOfAccounts, "ChartOfAccounts"
