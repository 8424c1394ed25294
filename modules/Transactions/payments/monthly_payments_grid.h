#pragma once
// The grid of "Tenant Payments": one row per tenant entry (a tenancy, or one
// roommate who pays alone) with what it owes and the payment the user ticks,
// dates, changes, names and numbers; under each row a folded branch with the
// payment's split over the tenant's charges, worked out when the row is
// ticked, its amount changed or its branch opened, and kept across reloads
// and sorting. The records are the truth: every edit of a cell goes into its
// record at once, and the grid is filled again from them.

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/tree_column.h"
#include "core/accounting/transactions_exports.h"
#include "platform/ole_date_time.h"

#include <QStringList>

#include <list>
#include <vector>

class DBPERM;
namespace ht {
class TransactionScope;
}

// One tenant entry of the grid.
struct PAYMENTROW {
    bool ticked = false;
    int tenant_id = 0;
    QString name;  // the chosen name; first the entry's first name
    COleDateTime date;
    QString balance_text;
    double balance = 0.0;
    double paid = 0.0;
    QString kind;  // one of the payment kinds
    QString cheque;
    std::list<SPLITLINE> lines;  // empty until worked out
    int row_number = 0;
    int unit_id = 0;
    int property_id = 0;
    int company_id = 0;
    QString occupant_ids;  // joined by '|', in the order of the names
    int occupant_id = 0;   // the chosen occupant
    QString property_name;
    QString unit_name;
    QString names;  // "Last, First" joined by '|', the primary occupant first; a repeated name numbered
    int key = 0;    // the entry's own number while the grid lives: a posting names its entries by it
};

class CPayGridCtrl : public CGridCtrl {
    Q_OBJECT

public:
    enum Column { kCheck, kUnit, kName, kDate, kOwing, kPaid, kNewBalance, kKind, kCheque };

    // The payment kinds, in the order of their sums.
    static const QStringList& PaymentKinds();

    explicit CPayGridCtrl(QWidget* parent = nullptr);

    // Lists the tenants of the property or the group (0 or -1: none) with
    // what each owes; the entries listed before keep what the user set.
    void LoadRows(DBPERM* session, int property, int group);

    // Written by the form before a load.
    bool m_bShowAll = false;

    const std::vector<PAYMENTROW>& Rows() const { return m_rows; }
    // The grid row of the entry `key`; -1 when it is not shown.
    int RowOf(int key) const;
    // The entry of tenant row `row`; null for a split line or outside the grid.
    PAYMENTROW* RecordAt(int row);

    // Ticks or clears every entry, as the user does.
    void TickAll(bool ticked);

    // The ticked entries of `company` (every company for -1) whose
    // dates the user accepts, asked in order before anything is written; a
    // refused or declined entry stays ticked.
    std::vector<int> AcceptedPayments(int company);
    // Posts the entries `keys` in the open transaction on deposit `depositId`
    // (0 waits for a deposit), filed for later when `later`. False when one
    // of them could not be posted.
    bool PostPayments(ht::TransactionScope& scope, const std::vector<int>& keys, int depositId, bool later);
    // Takes the posted entries off the grid, once their transaction committed.
    void RemovePayments(const std::vector<int>& keys);

    // The split of tenant row `row` worked out, shown in its branch.
    void LoadSplit(int row);
    // The split of the focus row in "Split Payment".
    void OnSplitPayment();
    // The transaction window on the focus row's unit.
    void OnOpenTransactions();

    // The tree of the split lines: a branch opened works its split out.
    CTreeColumn& Tree() { return m_tree; }

    COleDateTime periodStart() const { return m_periodStart; }
    COleDateTime periodEnd() const { return m_periodEnd; }
    COleDateTime yearStart() const { return m_yearStart; }

signals:
    // The sums of the ticked payments may have changed.
    void sumsChanged();

protected:
    void PreSubclassWindow() override;
    void OnEndEditCell(int row, int column, const QString& text) override;
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;
    qintptr OnCellMessage(int message, qintptr wParam, qintptr lParam) override;
    void OnFixedRowClick(int column) override;

private:
    void FillRows();
    void FillSplitRows(int row, const PAYMENTROW& record);
    void OnCellChanged(int row, int column);
    // The split the entry is posted with: its own lines, or the automatic split.
    std::list<SPLITLINE> paymentSplit(const PAYMENTROW& record) const;
    // The tenant row above split line `row`.
    int tenantRowAbove(int row) const;
    void setBalanceAfter(int row);

    CTreeColumn m_tree;
    bool m_bLoading = false;
    DBPERM* m_pDB = nullptr;
    COleDateTime m_periodStart;
    COleDateTime m_periodEnd;
    COleDateTime m_yearStart;
    std::vector<PAYMENTROW> m_rows;
    int m_nextKey = 1;
    int m_sortColumn = -1;
};
