#include "core/accounting/security_deposit_type.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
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
    ht::SqlFragment where;
    AppendCondition(where, hasRestriction(QStringLiteral("id")),
                    ht::sql("ID = ?", restrictionNumber(QStringLiteral("id"))));
    return ht::sql("SELECT ? FROM security_deposit? ORDER BY Name", Columns().selectList(), ht::whereClause(where));
}

bool SECURITYDEPOSIT::AfterSave(bool isNew)
{
    if (ID <= 0 || !db)
        return false;
    const ht::SqlFragment id = ht::sqlNumber(ID);
    const ht::SqlFragment slot = ht::sqlNumber(deposit_into);
    ht::TransactionScope scope(*db);
    if (isNew) {
        scope.run(
            QStringLiteral("INSERT INTO codes (Name,PlusMinus,include_late,deposit,debit_type,credit_type) VALUES (")
            + ht::sqlText(QStringLiteral("To ") + name) + QStringLiteral(", 1,0,") + id + QStringLiteral(",1,") + slot
            + QStringLiteral("), (") + ht::sqlText(QStringLiteral("From ") + name) + QStringLiteral(", -1,0,") + id
            + QStringLiteral(",") + slot + QStringLiteral(",1), (") + ht::sqlText(name + QStringLiteral(" Paid"))
            + QStringLiteral(", 0,0,") + id + QStringLiteral(",7,") + slot + QStringLiteral(")"));
        scope.run(QStringLiteral("UPDATE codes set system_id=id where deposit=") + id);
    } else {
        scope.run(QStringLiteral("UPDATE codes SET credit_type=") + slot
                  + QStringLiteral(" WHERE plusminus=1 AND deposit=") + id);
        scope.run(QStringLiteral("UPDATE codes SET credit_type=") + slot
                  + QStringLiteral(" WHERE plusminus=0 AND deposit=") + id);
        scope.run(QStringLiteral("UPDATE codes SET debit_type=") + slot
                  + QStringLiteral(" WHERE plusminus=-1 AND deposit=") + id);
    }
    return scope.commit();
}

bool SECURITYDEPOSIT::DeleteItem()
{
    if (!db || ID <= 0)
        return true;
    ht::TransactionScope scope(*db);
    std::vector<std::pair<int, int>> codes;  // ID, tenant transactions using it
    CResultSet result = scope.select(QStringLiteral("SELECT ID, (select count(*) FROM tenanthistory where "
                                                    "code=codes.id) AS count from codes where deposit = ")
                                     + ht::sqlNumber(ID));
    while (const CRow row = result.GetNextRow())
        codes.emplace_back(row(QStringLiteral("ID")).longVal(), row(QStringLiteral("count")).longVal());
    result.Reset();
    // A code in use stays as an ordinary code.
    for (const auto& [code, uses] : codes)
        scope.run((uses == 0 ? QStringLiteral("DELETE FROM codes WHERE id=")
                             : QStringLiteral("UPDATE codes SET deposit=0 WHERE id="))
                  + ht::sqlNumber(code));
    return scope.commit();
}
