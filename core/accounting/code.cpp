/*
 * Binds a transaction code's fields to its table row, lists codes in name order, and completes a
 * save by giving a code without a system number its own ID. A posting does not go through the
 * record: findPostingCode reads the few columns it needs inside its caller's transaction.
 */
#include "core/accounting/code.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

HT_IMPLEMENT_RECORD(CODE, CDBItem)

const ht::RecordColumns& CODE::Columns() const
{
    static const ht::RecordColumns columns = ht::ColumnsOf<CODE>()
                                                 .text("Name", &CODE::name)
                                                 .number("plusminus", &CODE::plusminus, 1)
                                                 .number("include_late", &CODE::include_late, 1)
                                                 .number("deposit", &CODE::deposit)
                                                 .number("credit_type", &CODE::credit_type)
                                                 .number("debit_type", &CODE::debit_type)
                                                 .number("ledger_id", &CODE::ledger_id)
                                                 .number("is_income", &CODE::is_income)
                                                 .number("system_id", &CODE::system_id);
    return columns;
}

void CODE::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    if (&restrictionMap != &restrictions)
        restrictions = restrictionMap;
}

// The sort is appended as text, so the base select must not end in an ORDER BY or LIMIT of its
// own.
ht::SqlFragment CODE::GetSelectString() { return ht::sql("? ORDER BY codes.Name", CDBItem::GetSelectString()); }

ht::SqlFragment CODE::GetRestrictionsString()
{
    ht::SqlFragment where;
    AppendCondition(where, ID > 0, whereId());
    AppendCondition(where, ledger_id > 0, ht::sql("ledger_id = ?", ledger_id));
    return where;
}

bool CODE::AfterSave(bool)
{
    if (ID < 1 || !db)
        return false;
    // The record still holds 0 after the update below, so saving the same object again runs it
    // again, with the same result.
    if (system_id != 0)
        return true;
    // The postings match codes by system_id: a code saved without it is not saved.
    ht::TransactionScope scope(*db);
    return scope.run(ht::sql("UPDATE codes SET system_id = ID WHERE ID = ?", ID)) && scope.commit();
}

std::optional<PostingCode> findPostingCode(ht::TransactionScope& scope, int code, int systemId)
{
    const auto find = [&](const ht::SqlFragment& condition) -> std::optional<PostingCode> {
        CResultSet found = scope.select(ht::sql(
            "SELECT ID, PlusMinus, system_id, deposit, credit_type, debit_type FROM codes WHERE ? ORDER BY ID LIMIT 1",
            condition));
        // Values are taken by position: the select list and the fields of PostingCode must keep
        // the same order.
        if (const CRow row = found.GetNextRow())
            return PostingCode{row(0).intVal(), row(1).intVal(), row(2).intVal(),
                               row(3).intVal(), row(4).intVal(), row(5).intVal()};
        return std::nullopt;
    };
    // An id without a row falls through to the system id: code 40, if gone, with systemId 7 finds
    // the lowest ID whose system_id is 7.
    if (code > 0)
        if (auto byId = find(ht::sql("ID = ?", code)))
            return byId;
    if (systemId > 0)
        return find(ht::sql("system_id = ?", systemId));
    return std::nullopt;
}
