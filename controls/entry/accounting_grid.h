#pragma once
// The editing grid of one accounting document's ledger lines (vendor invoice,
// payment, sales invoice, deposit, purchase order). Each line shows on two
// rows: account, item, description, job, property, quantity, unit price and
// amount on the main row; CAM charge, the account's name, the tax type and
// the company on the second. A blank line stays at the end; giving it an
// account or an amount appends the next one. The grid computes each line's
// taxes, the document total and the ledger lines to post, and loads and
// writes a document's lines.
//
//   CAccountingGrid grid(session, companyId);
//   grid.m_nTaxMode = 1;
//   grid.Attach();
//   grid.SetData(invoiceId, 3, 0, 0);
//   connect(&grid, &CAccountingGrid::totalsChanged, page, &Page::updateTotal);
//   if (grid.CheckData()) grid.WriteData(invoiceId, 3, date, period, 0, 0);

#include "controls/entry/entry_accounts.h"
#include "controls/gridkit/grid_ctrl.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/company.h"
#include "core/accounting/expense_entry.h"
#include "core/accounting/job.h"
#include "core/people/cam_charge_name.h"
#include "core/property/inventory.h"

#include <map>
#include <utility>
#include <vector>

class DBPERM;

class CAccountingGrid : public CGridCtrl {
    Q_OBJECT

public:
    // Commands and messages.
    static constexpr int ID_SUBMENU_DELETE = 38001;
    static constexpr int WM_CLICK_BUILDING = 0x0400 + 10;
    // Id of the list's last entry, which opens the chart-of-accounts editor.
    static constexpr int kEditListId = ht::entry::kEditListId;

    CAccountingGrid(DBPERM* db, int company, QWidget* parent = nullptr);
    explicit CAccountingGrid(QWidget* parent = nullptr);
    ~CAccountingGrid() override;

    virtual void OnSubmenuDelete();
    virtual void SetProperties();
    // Appends a blank line; its main row.
    virtual int InsertNewRow();
    virtual bool OnGridEndEdit(gridkit::GridNotify& notify, qintptr* result);
    virtual bool OnGridSelChanged(gridkit::GridNotify& notify, qintptr* result);
    // The document total into `amount`; 0.
    virtual qintptr OnGetAmount(double* amount);
    virtual qintptr OnClickBuilding(qintptr wParam);
    virtual bool WriteData(int recordId, int recordType, const COleDateTime& date, const COleDateTime& period,
                           int extra, int recordId2);
    virtual void SetData(int recordId, int recordType, int extra, int recordId2);
    void UnsubclassWindow() override;
    // The ledger lines to post: each line after its tax lines.
    virtual std::vector<EXPENSEENTRY> GetExpenseEntry();
    virtual void SetTaxDefault(int taxType);
    virtual bool CheckData();
    virtual int ReloadRow(int line, bool recalc);
    virtual int SetupNewRow();
    virtual void LoadAccounts(int row);
    virtual void SetDB(DBPERM* db);

    void Reset();
    void RecalcTaxes(int row);
    void SetDefaultAccount(int account);
    void SetDefaultBuildingUnit(int property, int unit, const QString& propertyName, const QString& unitName);
    void SetBuilding(int row, int property, int unit, QString text);
    void SetCompany(int company);
    void SetChartOfAccounts();
    void RefreshChartOfAccounts(bool reload);
    void RefreshJobs();
    void EditChartOfAccounts();
    void SelectDefaultAccount();

    // The commands the context menu offers now (id and text).
    std::vector<std::pair<int, QString>> ContextMenuCommands() const;
    virtual void OnContextMenu(const QPoint& globalPos);

    // The lines as held, in grid order (the blank last line included).
    const std::vector<EXPENSEENTRY>& lines() const { return m_lines; }
    const std::map<int, EXPENSETAX>& lineTaxes(int line) const { return m_lineTaxes.at(size_t(line)); }
    // A line's taxes given back, as the ledger popup let the user correct
    // them; they stand until the line's amount or tax type changes.
    void SetLineTaxes(int line, const std::map<int, EXPENSETAX>& taxes);
    const std::map<int, EXPENSETAX>& taxTypes() const { return m_taxTypes; }
    int lineOfRow(int row) const { return (row - 1) / 2; }

    // Grid columns, counted from m_nColumnOffset.
    enum Column { kAccount = 0, kItem, kDescription, kJob, kProperty, kQuantity, kUnitPrice, kAmount };
    int col(Column c) const { return m_nColumnOffset + int(c); }

    bool m_bAutoAppend = true;
    short m_nColumnOffset = 0;
    int m_nTaxMode = 0;  // 0 none, 1 purchase taxes, 2 sales taxes
    int m_nDefaultTax = 0;
    bool m_bKeepRecordID2 = false;

signals:
    // An amount, quantity, unit price or item was edited, or a line deleted: the totals changed.
    void totalsChanged();

protected:
    void PreSubclassWindow() override;
    void OnEndEditCell(int row, int column, const QString& text) override;
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;
    qintptr OnCellMessage(int message, qintptr wParam, qintptr lParam) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    void LoadTaxTypes();
    void endEdit();
    const CHARTOFACCOUNTS* account(int id) const { return m_accounts.find(id); }
    // The account's option in the account choosers; -1 when it is not listed.
    int accountPosition(int id) const { return m_accounts.position(id); }

    DBPERM* m_pDB = nullptr;                             // not owned
    std::vector<std::map<int, EXPENSETAX>> m_lineTaxes;  // one tax set per line
    std::map<int, EXPENSETAX> m_taxTypes;
    int m_nDefaultAccount = -1;
    int m_nCompany = 0;
    int m_nDefaultBuilding = -1;
    int m_nDefaultUnit = -1;
    QString m_sDefaultBuilding;
    ht::entry::AccountList m_accounts;
    std::vector<JOBS> m_jobs;
    std::vector<COMPANY> m_companies;
    std::vector<CAMCHARGE> m_cams;
    std::vector<INVENTORIES> m_items;
    bool m_bEditing = false;  // the chart-of-accounts editor opened from a cell is in progress
    std::vector<EXPENSEENTRY> m_lines;

private:
    // Widens the columns to what they show, but for the wrapped description.
    void fitColumns();

    std::shared_ptr<const gridkit::GridOptions> m_accountOptions;
    std::shared_ptr<const gridkit::GridOptions> m_itemOptions;
    std::shared_ptr<const gridkit::GridOptions> m_jobOptions;
    std::shared_ptr<const gridkit::GridOptions> m_companyOptions;
    std::shared_ptr<const gridkit::GridOptions> m_camOptions;  // "None" first
    QPoint m_lastClick;        // viewport position of the last mouse press
    bool m_appending = false;  // a blank line is being appended
};
