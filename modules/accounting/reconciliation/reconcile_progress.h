#pragma once
// A reconciliation kept for later, per company, bank account and statement
// date: the ticked rows of both lists (recon_save) and the three adjustments
// (recon_adj). Saving replaces what was kept for that date, together with
// the undated rows older saves left, in one transaction: a failure keeps the
// earlier work. Rows are saved with the statement date from both lists, so
// they come back for that statement only; undated rows still come back for
// every date.

#include "modules/accounting/reconciliation/reconcile_items.h"
#include "modules/accounting/reconciliation/reconcile_tick.h"
#include "platform/ole_date_time.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

class DBPERM;

namespace accounting {

// The ticks kept for one statement, matched against the rows of a list.
class SavedTicks {
public:
    void add(int recordId, int recordType, int itemId);
    bool ticks(const ReconcileRow& row) const;
    bool empty() const { return m_items.empty() && m_records.empty(); }

private:
    // Rows saved with their item id, by item id and record type; a tenant
    // row also says whether it stood for a single transaction.
    struct Item {
        int itemId;
        int recordType;
        bool single;
        auto operator<=>(const Item&) const = default;
    };
    std::set<Item> m_items;
    std::set<std::pair<int, int>> m_records;  // rows of old saves without an item id: record id, type
};

class ReconcileProgress {
public:
    explicit ReconcileProgress(DBPERM& session);

    // Keeps the ticks and adjustments for the statement, replacing what was
    // kept for it. Nothing is written without an account (false).
    bool save(int companyId, int accountId, const COleDateTime& statementDate, const ReconcileAdjustments& adjustments,
              const std::vector<ReconcileTick>& ticks);

    // What was kept for the statement; a null date reads the undated rows only.
    SavedTicks ticks(int companyId, int accountId, const COleDateTime& statementDate);
    // The adjustments kept (an account of -1 stands for none), or nothing.
    std::optional<ReconcileAdjustments> adjustments(int companyId, int accountId, const COleDateTime& statementDate);

private:
    DBPERM& m_session;
};

}  // namespace accounting
