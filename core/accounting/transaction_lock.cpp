/*
 * Marks stored tenant transaction rows without touching their amounts: one method sets the edit
 * lock on a row and its group, the other takes rows out of the undeposited state. Both give false
 * without a database session.
 */
#include "core/accounting/transaction.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <vector>

bool TRANSACTION::LockTransaction(int lock)
{
    if (!db || ID <= 0)
        return false;
    ht::TransactionScope scope(*db);
    scope.run(ht::sql("UPDATE tenanthistory th set th.locked_edit=? WHERE id=?", lock, ID));
    // A grouped transaction locks the rows linked to its group as well, in the same scope as its
    // own row.
    if (group_id > 0)
        scope.run(ht::sql("UPDATE tenanthistory th,tenanthistory_group tg set th.locked_edit=? where "
                          "th.id=tg.tenanthistory_id and tg.id=?",
                          lock, group_id));
    return scope.commit();
}

bool TRANSACTION::HideTransactions(std::vector<TRANSACTION>& transactions)
{
    if (!db || transactions.empty())
        return false;
    // Each id after a space, as the statement has always been written.
    std::vector<ht::SqlFragment> ids;
    for (const TRANSACTION& transaction : transactions)
        ids.push_back(ht::sql(" ?", transaction.ID));
    // Only rows with depositid 0 change, so one already in deposit 12 keeps it.
    db->PerformQuery(ht::sql("UPDATE tenanthistory set depositid=-1 where depositid=0 AND id IN (?)",
                             ht::joined(ids, ", ")),
                     nullptr, 1);
    return db->LastError() == 0;
}
