#pragma once
// The tenant ledger grid: the ledger rows (tenanthistory) of one tenant with
// their running balance (mode 0), a tenant's credits (mode 1), or a company's
// payments waiting for a bank deposit (mode 2). Rows paid together by one
// group payment show in mode 0 under a "Mul. Paid" summary row (code -1);
// modes 1 and 2 read a group as one row. Rows are edited, deleted and
// unlocked through the module "Transactions", which the grid keeps loaded.
//
//   CTenantHistory ledger;
//   ledger.Attach();          // right after making it: attaching runs Init (no session) and ShowData
//   ledger.Init(&session);
//   ledger.SetData(tenantId, &session, 0, 0, 0);
//   connect(&ledger, &CTenantHistory::balanceChanged, page, &TenantPage::showBalance);
//
// Each grid row carries the index of its loaded row (column 3's item data):
// a summary shares its newest member's id, so an id does not tell them apart.
//
// The loaded rows are TRANSACTIONs; besides the ledger fields they carry
// text3 the property's name, text4 the unit's name, text5 the occupant's
// name, number1 the property id, number2 the unit id and, for a summary,
// number5 its member count; the action field is the checked state. The filter
// of SetData carries the mode in its action, the tenant, the deposit id and
// the payment type ("All" or empty: any); for mode 2 number1 the property
// (below 0 all), number3 the property group and number4 the company.

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/tree_column.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transactions_exports.h"
#include "core/modules/module_call.h"
#include "core/records/sql_fragment.h"

#include <map>
#include <vector>

class QMenu;

struct CODESDATA {
    QString Name;
    short PlusMinus = 0;
    int ID = 0;
};

class CTenantHistory : public CGridCtrl {
    Q_OBJECT

public:
    static constexpr int kEditCommand = 32771;
    static constexpr int kDeleteCommand = 38001;
    static constexpr int kFirstColumnCommand = 32790;
    static constexpr int kSummaryCode = -1;

    explicit CTenantHistory(QWidget* parent = nullptr);
    ~CTenantHistory() override;

    void Init(DBPERM* session);
    void SetDB(DBPERM* session);
    void SetData(DBPERM* session, TRANSACTION filter);
    void SetData(long tenant, DBPERM* session, int mode, long deposit, long flag);
    // The statement SetData runs for `filter`.
    ht::SqlFragment LoadQuery(const TRANSACTION& filter) const;
    QString addItem(int id);
    QString addItem(TRANSACTION transaction);
    QString SetItem(int index, TRANSACTION transaction);
    double GetBalance() const;
    // The transaction of a grid row; throws std::invalid_argument outside the loaded rows.
    TRANSACTION GetTransaction(int gridRow) const;
    const std::vector<TRANSACTION>& Rows() const { return m_rows; }
    const std::map<int, CODESDATA>& Codes() const { return m_codes; }

    void ShowData();
    void SetCheckable(bool checkable) { m_checkable = checkable; }
    bool GetCheck(int row) const;
    // Ticks or clears a row's box and redraws it, without telling anyone.
    void SetCheck(int row, bool checked);
    void HideColumn(int column) { SetColumnWidth(column, 0); }
    // The tree level of a grid row (0 plain, 1 summary, 2 member).
    int GetLevel(int row) const;
    // Whether a grid row shows (members are folded under their summary until it is opened).
    bool IsRowShown(int row) const { return !IsRowHidden(row); }
    CTreeColumn& Tree() { return m_tree; }
    // The band a grid row is painted in (even bands green).
    int GetBand(int row) const;

    // The context menu as it stands now (the caller owns it); each action's data is its command.
    QMenu* ContextMenu();
    void OnCommand(int command);
    void OnEdit();
    void OnDelete();
    void SaveColumnWidths() const;

signals:
    // The tenant's balance after an edit or delete.
    void balanceChanged(double balance);

protected:
    // Attaching sets the grid up (no session yet) and shows what it holds: a host that only loads it still gets
    // a read-only, row-selecting ledger with its kept widths.
    void PreSubclassWindow() override;
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;
    void hideEvent(QHideEvent* event) override;

    // What SetData loads and ShowData shows, for a grid whose rows come another way (no server). The rows shown
    // make their texts first: they show what they were shown from until ShowData runs again.
    std::vector<TRANSACTION>& LoadedRows()
    {
        FillPendingTexts();
        return m_rows;
    }
    std::map<int, TRANSACTION>& LoadedGroups() { return m_groups; }
    std::map<int, CODESDATA>& LoadedCodes()
    {
        FillPendingTexts();
        return m_codes;
    }

private:
    void CreateColumns();
    void LoadColumnWidths();
    // Widens a shown Date column to what a date of the user's short format
    // needs in the grid's font.
    void FitDateColumn();
    // Widens the shown amount columns to the loaded rows' amounts.
    void FitAmountColumns();
    // The selected data row's index in the loaded rows, or -1.
    int SelectedIndex() const;
    int Execute(TRANSACTION& transaction);
    void Reload();
    QString CodeName(int code) const;
    short PlusMinus(int code) const;

    DBPERM* m_db = nullptr;
    std::vector<TRANSACTION> m_rows;       // newest first
    std::vector<TRANSACTION> m_spareRows;  // empty; the room of the rows loaded before, for the next load
    std::map<int, TRANSACTION> m_groups;
    std::map<int, CODESDATA> m_codes;
    TRANSACTION m_filter;
    int m_mode = 0;
    int m_tenant = 0;
    bool m_checkable = false;
    ht::BoundExport<ViewTransactionFn> m_view{QString::fromLatin1(ht::transactions::kModule),
                                              ht::transactions::kViewTransaction};
    std::vector<unsigned char> m_levels;  // per loaded row
    std::vector<int> m_bands;             // per loaded row
    CTreeColumn m_tree;                   // in column 1
};
