#include "modules/accounting/posting/template_schedule.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

namespace accounting {

bool writeTemplateSchedule(DBPERM& session, const ht::SqlFragment& linkTable, const ht::SqlFragment& templateColumn,
                           int templateId, const ht::SqlFragment& set)
{
    ht::TransactionScope scope(session);
    CResultSet link =
        scope.select(ht::sql("SELECT future_id FROM ? WHERE ? = ? FOR UPDATE", linkTable, templateColumn, templateId));
    const CRow row = link.GetNextRow();
    const int futureId = row ? row("future_id").intVal() : 0;
    if (!scope.ok())
        return false;
    if (futureId > 0)
        return scope.run(ht::trustedSql("UPDATE") + set + ht::sql(" WHERE id = ?", futureId)) && scope.commit();
    if (!scope.run(ht::trustedSql("INSERT INTO") + set))
        return false;
    const int item = session.LastInsertID();
    if (item < 1) {
        scope.fail();
        return false;
    }
    return scope.run(ht::sql("INSERT INTO ? (future_id, ?) VALUES (?, ?)", linkTable, templateColumn, item, templateId))
        && scope.commit();
}

}  // namespace accounting
