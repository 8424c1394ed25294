/*
 * Reads an account's reconciled balances around a statement date and reopens the lines reconciled
 * on it. The two functions are independent; the update runs in its own transaction.
 */
#include "modules/accounting/reconciliation/unreconcile.h"

#include "core/accounting/chart_of_accounts.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/reconciliation/reconcile_tick.h"

namespace accounting {

ReconciledBalances reconciledBalances(DBPERM& session, int company, int accountId, const COleDateTime& statementDate)
{
    CHARTOFACCOUNTS account;
    account.PutID(accountId);
    // The starting balance is taken one day earlier: for a statement of 31 March it runs up to 30
    // March.
    return {account.CurrentBalance(&session, kReconciledWithBank, company,
                                   statementDate - COleDateTimeSpan(1, 0, 0, 0)),
            account.CurrentBalance(&session, kReconciledWithBank, company, statementDate)};
}

int unreconcile(DBPERM& session, int company, int accountId, const COleDateTime& statementDate)
{
    ht::TransactionScope scope(session);
    // A mark of 0 passes the "not 2" test of the reconciliation lists. Only lines with exactly
    // this reconcile date match.
    if (!scope.run(ht::sql("UPDATE expenseentry SET reconcile_date = NULL, reconciled = 0 WHERE chartid = ? AND "
                           "companyid = ? AND reconcile_date = ?",
                           accountId, company, ht::date(statementDate))))
        return -1;
    // Read before the commit: the count of this statement, not of the COMMIT.
    const int reopened = int(session.GetAffectedRows());
    return scope.commit() ? reopened : -1;
}

}  // namespace accounting
