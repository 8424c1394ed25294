#pragma once
// What a list showed of one stored row, found again when a run changes it.
//
//   ht::TransactionScope scope(*db);
//   ht::LoadedRow shown(ht::sql("TenantInfo WHERE ID = ?", id));
//   shown.amount(ht::trustedSql("LMRCredit"), creditShown);
//   if (shown.lock(scope) != ht::LoadedRow::Unchanged)
//       return ...;  // refused: another client moved it since the list was loaded
//
// A run over a loaded list writes what it worked out from the list; when
// another client changed the row in between, that write would undo the other
// client's change. So each row is read again with a locking read inside the
// row's transaction: unchanged, it stays locked until the transaction ends
// and the run goes on; moved or gone, the run refuses that row.

#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <QString>

#include <vector>

namespace ht {

class TransactionScope;

class LoadedRow {
public:
    enum Found {
        Unchanged,
        Moved,   // a value differs from the list's, or the row is gone
        Failed,  // the read failed, and with it the transaction
    };

    // `from`: the table and the condition that picks the one row.
    explicit LoadedRow(SqlFragment from);

    // An amount as the list read it; a cent or more apart is a change.
    LoadedRow& amount(SqlFragment expression, double shown);
    // A day as the list read it (not valid: none). A NULL or zero date is no day.
    LoadedRow& day(SqlFragment expression, const COleDateTime& shown);

    // Reads the row FOR UPDATE in the scope's transaction and compares.
    Found lock(TransactionScope& scope) const;

private:
    struct Value {
        SqlFragment expression;
        bool isAmount = false;
        double amount = 0.0;
        QString day;  // "%Y-%m-%d", empty for none
    };
    SqlFragment m_from;
    std::vector<Value> m_values;
};

}  // namespace ht
