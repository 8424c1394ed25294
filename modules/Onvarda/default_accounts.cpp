#include "modules/Onvarda/default_accounts.h"

#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Onvarda/default_account_list.h"

#include <QString>
#include <optional>

namespace ht::onvarda {

namespace {

// Whether `company` has an account numbered `number`, as the table's unique
// key compares them; nothing when the question failed (the transaction with it).
std::optional<bool> defaultAccountExists(TransactionScope& scope, int company, const QString& number)
{
    CResultSet result =
        scope.select(sql("SELECT COUNT(*) AS count FROM chartofaccounts WHERE CompanyID = ? AND AccountNumber = ?",
                         company, number));
    const CRow row = result.GetNextRow();
    if (!scope.ok() || row.IsEmpty())
        return std::nullopt;
    return row("count").longVal() > 0;
}

}  // namespace

bool createDefaultAccounts(DBPERM& session, int companyId)
{
    // A half-written chart is worse than none. An insert the table refuses
    // would fail the whole transaction, so the numbers the company has are
    // asked first: a company that has some of the accounts gets the others.
    TransactionScope scope(session);
    // The account record writes every account to company 0 when all companies share one chart.
    const int storedCompany = UseGlobalVendors(&session) ? 0 : companyId;
    for (const DefaultAccount& entry : defaultAccountList()) {
        const QString number = QString::fromUtf8(entry.number);
        const std::optional<bool> exists = defaultAccountExists(scope, storedCompany, number);
        if (!exists)
            return false;
        if (*exists)
            continue;
        CHARTOFACCOUNTS account;
        account.SetDB(&session);
        account.ID = -1;
        account.AccountNumber = number;
        account.PutName(QString::fromUtf8(entry.name));
        account.Description = entry.description ? QString::fromUtf8(entry.description) : account.GetName();
        account.AccountType = entry.type;
        account.IsActive = true;
        account.StartingBalance = 0.0;
        account.CompanyID = companyId;
        if (!account.WriteData())
            return false;
    }
    return scope.commit();
}

}  // namespace ht::onvarda
