#pragma once
// The editing grid of free debit and credit lines: general journal entries,
// cheque distributions, the ledger view of a tenant transaction. Each line
// shows on two rows (account, debit, credit, memo, property, job; the second
// row names the account). A blank line stays at the end and, while
// m_bAutoBalance is set and it has no account, carries the amount that
// balances the entry. Hosts check the entry with CheckAccountsValid,
// GetTotalSum and CheckData and show their own messages.
//
//   CGenJournalGrid grid(session, companyId);
//   grid.Attach();
//   grid.SetData(journalId, 4, nullptr);
//   if (grid.CheckAccountsValid() < 0 && std::fabs(grid.GetTotalSum()) < 0.005)
//       grid.WriteData(journalId, date, period, 4);

#include "controls/entry/entry_accounts.h"
#include "controls/gridkit/grid_ctrl.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/expense_entry.h"
#include "core/accounting/job.h"

#include <map>
#include <utility>
#include <vector>

class DBPERM;

class CGenJournalGrid : public CGridCtrl {
    Q_OBJECT

public:
    static constexpr int ID_SUBMENU_DELETE = 38001;
    static constexpr int ID_SUBMENU_INSERT = 32773;
    static constexpr int WM_CLICK_BUILDING = 0x0400 + 10;
    static constexpr int kEditListId = ht::entry::kEditListId;

    CGenJournalGrid(DBPERM* db, int company, QWidget* parent = nullptr);
    ~CGenJournalGrid() override;

    virtual void OnSubmenuDelete();
    virtual void OnSubmenuInsert();
    void UnsubclassWindow() override;
    // A copy of every held line, the blank last one included.
    virtual std::vector<EXPENSEENTRY> GetExpenseEntry();
    // The main row of the first line without a usable account that carries an amount; -1 when none.
    virtual int CheckAccountsValid();
    virtual double GetTotalSum();
    virtual double GetTotalDebit();
    virtual bool CheckData();

    void SetProperties();
    void Reset();
    // A blank line at `row` (-1: at the end); its main row.
    int InsertNewRow(int row);
    int SetupNewRow(int row);
    void ReloadRow(int line);
    void SetData(int recordId, int recordType, int* recordId2);
    void SetData(const std::vector<EXPENSEENTRY>& lines) { m_lines = lines; }
    bool WriteData(int recordId, const COleDateTime& date, const COleDateTime& period, int recordType);
    EXPENSEENTRY GetExpenseEntry(unsigned index);
    int GetTotalLines() const { return (GetRowCount() - 3) / 2; }
    void RemoveIDsFromExpenseEntry();
    void SetDefaultAccount(int account);
    void SetDefaultBuildingUnit(int property, int unit, const QString& propertyName, const QString& unitName);
    void SetBuilding(int row, int property, int unit, const QString& text);
    void SetCompany(int company);
    void SetChartOfAccounts();
    void RefreshChartOfAccounts(bool reload);
    void RefreshJobs();
    void EditChartOfAccounts();
    void SelectDefaultAccount();

    std::vector<std::pair<int, QString>> ContextMenuCommands() const;
    virtual void OnContextMenu(const QPoint& globalPos);
    qintptr OnClickBuilding(qintptr wParam);

    const std::vector<EXPENSEENTRY>& lines() const { return m_lines; }

    enum Column { kAccount = 0, kDebit, kCredit, kMemo, kProperty, kJobs };

    bool m_bCarryMemo = false;
    int m_nRecordID2 = 0;
    bool m_bAutoBalance = true;

signals:
    // A line was deleted, or a credit is being edited: the totals change.
    void totalsChanged();

protected:
    void PreSubclassWindow() override;
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;
    qintptr OnCellMessage(int message, qintptr wParam, qintptr lParam) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    bool OnGridEndEdit(gridkit::GridNotify& notify, qintptr* result);
    bool OnGridSelChanged(gridkit::GridNotify& notify, qintptr* result);
    void endEdit();
    const CHARTOFACCOUNTS* account(int id) const { return m_accounts.find(id); }
    // The account's option in the account choosers; -1 when it is not listed.
    int accountPosition(int id) const { return m_accounts.position(id); }
    // Shows `chart`'s account number in the account cell of main row `row`; nothing without an account.
    void showAccountNumber(int row, const CHARTOFACCOUNTS* chart);

    int m_nCompany = 0;
    DBPERM* m_pDB = nullptr;  // not owned
    int m_nDefaultAccount = 0;
    int m_nDefaultBuilding = 0;
    int m_nDefaultUnit = 0;
    QString m_sDefaultBuilding;
    std::vector<EXPENSEENTRY> m_lines;
    ht::entry::AccountList m_accounts;
    std::vector<JOBS> m_jobs;
    bool m_bEditing = false;

private:
    bool m_appending = false;  // a blank line is being appended
    std::shared_ptr<const gridkit::GridOptions> m_accountOptions;
    std::shared_ptr<const gridkit::GridOptions> m_jobOptions;
    QPoint m_lastClick;
};
