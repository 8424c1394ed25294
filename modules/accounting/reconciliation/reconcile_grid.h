#pragma once
// One tick list of the bank reconciliation: the open items of a bank account
// with one sign (deposits and credits, or cheques and debits), a tick before
// each, the ticks kept for later put back as it loads. A double click opens
// the item's document and reads the row again when it comes back; a row no
// longer open on the account goes. Clicking a heading sorts by that column.

#include "controls/gridkit/grid_ctrl.h"
#include "modules/accounting/reconciliation/reconcile_items.h"
#include "modules/accounting/reconciliation/reconcile_progress.h"
#include "modules/accounting/reconciliation/reconcile_tick.h"

#include <vector>

class DBPERM;

class CReconcileGrid : public CGridCtrl {
    Q_OBJECT

public:
    enum Column { DateColumn, RefColumn, PayeeColumn, MemoColumn, AmountColumn };

    explicit CReconcileGrid(QWidget* parent = nullptr);

    void SetDB(DBPERM* db) { m_db = db; }
    // Empties the list and loads the account's open items of `sign` (1
    // deposits, -1 cheques, 0 both) dated on or before the statement date
    // (all for a null date), ticking those kept for later.
    void LoadItems(int accountId, int sign, const COleDateTime& statementDate, int companyId);
    // Reads the row's item again: refilled, or removed when it is no longer open.
    void RefreshRow(int row);
    // Appends an empty row: a tick cell, then read-only cells.
    int AddItemRow();
    void UnsubclassWindow() override;

    // The ticked rows from the top, as the finish and the work kept for later take them.
    std::vector<accounting::ReconcileTick> ticks() const;
    bool isTicked(int row) const { return GetCheck(row, DateColumn); }
    // The sum of the ticked rows' amounts and their number.
    double tickedTotal(int* count) const;
    // Ticks or clears every row; the host hears of it once, as one change.
    void setAllTicks(bool ticked);
    // Ticks exactly the rows `saved` names, quietly: the host counts them afterwards.
    void setTicks(const accounting::SavedTicks& saved);
    // The row whose item is `itemId` of `recordType`; -1 when none.
    int findRow(int itemId, int recordType) const;
    int sign() const { return m_sign; }

protected:
    void PreSubclassWindow() override;
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;
    void OnFixedRowClick(int column) override;

private:
    void SetupColumns();
    void fillRow(int row, const accounting::ReconcileRow& item);
    accounting::ReconcileRow rowAt(int row) const;
    // Opens the document of the row's item.
    void openDocument(int row);

    DBPERM* m_db = nullptr;
    int m_accountId = 0;
    int m_sign = 0;
};
