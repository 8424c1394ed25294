/*
 * Stores a template's scheduled item and builds the script that item runs when deleted. The link
 * row decides the path: with a future_id the item is updated, without one an item is inserted and
 * then linked, all in one scope.
 */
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
    // 0 when the template has no link row yet, which leads to the insert.
    const int futureId = row ? row("future_id").intVal() : 0;
    // A failed read also yields no row; going on would insert a second item for a template that
    // may have one.
    if (!scope.ok())
        return false;
    if (futureId > 0)
        return scope.run(ht::sql("UPDATE futureitems SET ? WHERE id = ?", set, futureId)) && scope.commit();
    if (!scope.run(ht::sql("INSERT INTO futureitems SET ?", set)))
        return false;
    // Taken before the link row's insert, which could replace the session's last ID.
    const int item = session.LastInsertID();
    if (item < 1) {
        scope.fail();
        return false;
    }
    return scope.run(ht::sql("INSERT INTO ? (future_id, ?) VALUES (?, ?)", linkTable, templateColumn, item, templateId))
        && scope.commit();
}

QString templateDeleteScript(const ht::SqlFragment& templateTable, int lineType, const ht::SqlFragment& linkTable,
                             const ht::SqlFragment& templateColumn, int templateId)
{
    // The link's command carries no kind, so the runner passes over it and
    // the link row stays.
    return ht::sql("1DELETE FROM ? WHERE id=?;1DELETE FROM extraexpenseentry WHERE recordtype=? and recordid=?;delete "
                   "from ? where ?=?",
                   templateTable, templateId, lineType, templateId, linkTable, templateColumn, templateId)
        .toString();
}

}  // namespace accounting
