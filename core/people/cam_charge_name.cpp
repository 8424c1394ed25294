/*
 * Binds the charge's one column, builds its list query and checks for references before a
 * deletion. The list query wraps the base select and appends the order, while the condition comes
 * from the restriction map.
 */
#include "core/people/cam_charge_name.h"

#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

HT_IMPLEMENT_RECORD(CAMCHARGE, CDBItem)

const ht::RecordColumns& CAMCHARGE::Columns() const
{
    static const ht::RecordColumns columns = ht::ColumnsOf<CAMCHARGE>().text("Name", &CAMCHARGE::name);
    return columns;
}

ht::SqlFragment CAMCHARGE::GetSelectString() { return ht::sql("? ORDER BY Name", CDBItem::GetSelectString()); }

ht::SqlFragment CAMCHARGE::GetRestrictionsString()
{
    ht::SqlFragment where;
    AppendCondition(where, hasRestriction(QStringLiteral("id")),
                    ht::sql("ID = ?", restrictionNumber(QStringLiteral("id"))));
    return where;
}

bool CAMCHARGE::DeleteItem()
{
    if (!db)
        return false;
    ht::TransactionScope scope(*db);
    CResultSet named = scope.select(
        ht::sql("SELECT EXISTS (SELECT 1 FROM chartofaccounts WHERE cam = ?) OR EXISTS (SELECT 1 FROM expenseentry "
                "WHERE cam = ?) OR EXISTS (SELECT 1 FROM extraexpenseentry WHERE cam = ?) OR EXISTS (SELECT 1 FROM "
                "cam_information WHERE recordid = ?)",
                ID, ID, ID, ID));
    const CRow row = named.GetNextRow();
    // The EXISTS terms joined by OR give one value: one ledger line naming the charge makes it 1,
    // and the result is false without reaching the commit.
    return scope.ok() && row && row(0).longVal() == 0 && scope.commit();
}
