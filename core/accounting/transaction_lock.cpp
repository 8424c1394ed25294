#include "core/accounting/transaction.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"

bool TRANSACTION::LockTransaction(int lock)
{
    if (!db || ID <= 0)
        return false;
    ht::TransactionScope scope(*db);
    scope.run(QStringLiteral("UPDATE tenanthistory th set th.locked_edit=") + ht::sqlNumber(lock)
              + QStringLiteral(" WHERE id=") + ht::sqlNumber(ID));
    if (group_id > 0)
        scope.run(QStringLiteral("UPDATE tenanthistory th,tenanthistory_group tg set th.locked_edit=")
                  + ht::sqlNumber(lock) + QStringLiteral(" where th.id=tg.tenanthistory_id and tg.id=")
                  + ht::sqlNumber(group_id));
    return scope.commit();
}

bool TRANSACTION::HideTransactions(std::vector<TRANSACTION>& transactions)
{
    if (!db || transactions.empty())
        return false;
    QString ids;
    for (const TRANSACTION& transaction : transactions) {
        if (!ids.isEmpty())
            ids += QStringLiteral(", ");
        ids += QStringLiteral(" ") + ht::sqlNumber(transaction.ID);
    }
    db->PerformQuery(QStringLiteral("UPDATE tenanthistory set depositid=-1 where depositid=0 AND id IN (") + ids
                         + QStringLiteral(")"),
                     nullptr, 1);
    return db->LastError() == 0;
}
