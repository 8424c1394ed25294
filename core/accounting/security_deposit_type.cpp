/*
 * Stores kinds of security deposit and keeps the matching rows of the codes table in step with
 * them. The rows are tied to a type by codes.deposit and told apart by PlusMinus: 1, -1 or 0.
 * Saving creates or re-points them, and deleting removes or releases them. Both run their
 * statements in one TransactionScope and return the result of its commit.
 */
#include "core/accounting/security_deposit_type.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <vector>

HT_IMPLEMENT_RECORD(SECURITYDEPOSIT, CDBItem)

const ht::RecordColumns& SECURITYDEPOSIT::Columns() const
{
    static const ht::RecordColumns columns = ht::ColumnsOf<SECURITYDEPOSIT>()
                                                 .text("Name", &SECURITYDEPOSIT::name)
                                                 .number("deposit_into", &SECURITYDEPOSIT::deposit_into);
    return columns;
}

ht::SqlFragment SECURITYDEPOSIT::GetSelectString()
{
    // Stays empty without the restriction, so the query lists the whole table. The clause follows
    // the table name with no space between, so its text has to bring its own.
    ht::SqlFragment where;
    AppendCondition(where, hasRestriction(QStringLiteral("id")),
                    ht::sql("ID = ?", restrictionNumber(QStringLiteral("id"))));
    return ht::sql("SELECT ? FROM security_deposit? ORDER BY Name", Columns().selectList(), ht::whereClause(where));
}

bool SECURITYDEPOSIT::AfterSave(bool isNew)
{
    // The codes refer to the type by ID, so the type's own row must have been stored first.
    if (ID <= 0 || !db)
        return false;
    ht::TransactionScope scope(*db);
    if (isNew) {
        // For a type "Key" with ID 3 and slot 4 the debit and credit slots are 1 and 4 for "To
        // Key", 4 and 1 for "From Key", 7 and 4 for "Key Paid".
        scope.run(ht::sql("INSERT INTO codes (Name,PlusMinus,include_late,deposit,debit_type,credit_type) VALUES "
                          "(?, 1,0,?,1,?), (?, -1,0,?,?,1), (?, 0,0,?,7,?)",
                          QStringLiteral("To ") + name, ID, deposit_into, QStringLiteral("From ") + name, ID,
                          deposit_into, name + QStringLiteral(" Paid"), ID, deposit_into));
        // A separate step, because the codes' own IDs exist only once they are inserted.
        scope.run(ht::sql("UPDATE codes set system_id=id where deposit=?", ID));
    } else {
        // The slot is the credit side for PlusMinus 1 and 0 but the debit side for -1; the
        // opposite side keeps its fixed value.
        scope.run(ht::sql("UPDATE codes SET credit_type=? WHERE plusminus=1 AND deposit=?", deposit_into, ID));
        scope.run(ht::sql("UPDATE codes SET credit_type=? WHERE plusminus=0 AND deposit=?", deposit_into, ID));
        scope.run(ht::sql("UPDATE codes SET debit_type=? WHERE plusminus=-1 AND deposit=?", deposit_into, ID));
    }
    return scope.commit();
}

bool SECURITYDEPOSIT::DeleteItem()
{
    // A type that was not stored has no codes, so there is nothing to do and that counts as
    // success.
    if (!db || ID <= 0)
        return true;
    ht::TransactionScope scope(*db);
    std::vector<std::pair<int, int>> codes;  // ID, tenant transactions using it
    CResultSet result = scope.select(ht::sql(
        "SELECT ID, (select count(*) FROM tenanthistory where code=codes.id) AS count from codes where deposit = ?",
        ID));
    // The codes are gathered and the result released before the first of them is changed.
    while (const CRow row = result.GetNextRow())
        codes.emplace_back(row(QStringLiteral("ID")).longVal(), row(QStringLiteral("count")).longVal());
    result.Reset();
    // A code in use stays as an ordinary code.
    for (const auto& [code, uses] : codes)
        scope.run(uses == 0 ? ht::sql("DELETE FROM codes WHERE id=?", code)
                            : ht::sql("UPDATE codes SET deposit=0 WHERE id=?", code));
    return scope.commit();
}
