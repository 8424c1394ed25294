/*
 * Gives the next number of a series, the largest stored one plus 1, either for a write or as a
 * preview. placeOf ties each series to its table, number expression, key and lock, and the other
 * functions draw on it. For a write, the lock is taken and the series' row written before the
 * maximum is read, all in the caller's transaction; the preview does neither and reserves nothing.
 */
#include "core/db/next_number.h"

#include "core/db/dbperm.h"
#include "core/db/session_named_lock.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

namespace ht {
namespace {

// Long enough for a client whose transaction writes many rows.
constexpr int kLockSeconds = 30;

struct SeriesPlace {
    SqlFragment table;  // empty for a counter kept elsewhere
    SqlFragment number;
    const char* key;   // the series' row of number_series
    const char* lock;  // the purpose of its lock, short enough beside a database's digest
};

SeriesPlace placeOf(NumberSeries series)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a series is added. A value outside the enum gets the empty table below, which
    // nextNumber refuses.
    switch (series) {
    case NumberSeries::Journal:
        // Adding 0 makes the server compare text as numbers: as text "9" is larger than "10", and
        // the next number would be 10 a second time.
        return {trustedSql("generalledger"), trustedSql("itemnumber+0"), "ht_number_journal", ".journal_numbers"};
    case NumberSeries::Sales:
        return {trustedSql("sales"), trustedSql("itemnumber+0"), "ht_number_sales", ".sale_numbers"};
    case NumberSeries::Deposits:
        return {trustedSql("deposits"), trustedSql("itemnumber+0"), "ht_number_deposits", ".deposit_numbers"};
    case NumberSeries::Batches:
        return {trustedSql("batches"), trustedSql("batch_id"), "ht_number_batches", ".batch_numbers"};
    // With no table, only the key and the lock serve: holdNumberLock works for this series,
    // nextNumber does not.
    case NumberSeries::ManagementInvoices: return {{}, {}, "ht_number_management_invoices", ".mgr_invoice_numbers"};
    case NumberSeries::PaymentGroups:
        return {trustedSql("tenanthistory_group"), trustedSql("id"), "ht_number_payment_groups",
                ".payment_group_numbers"};
    case NumberSeries::LedgerRows:
        return {trustedSql("tenanthistory"), trustedSql("ID"), "ht_number_ledger_rows", ".ledger_row_numbers"};
    case NumberSeries::TenantInvoices:
        return {trustedSql("tenant_invoices"), trustedSql("itemnumber+0"), "ht_number_tenant_invoices",
                ".tenant_invoice_numbers"};
    case NumberSeries::BuildingSplits:
        return {trustedSql("building_split"), trustedSql("id"), "ht_number_building_splits", ".building_split_numbers"};
    case NumberSeries::PurchaseOrders:
        return {trustedSql("purchaseorders"), trustedSql("ItemNumber+0"), "ht_number_purchase_orders",
                ".purchase_order_numbers"};
    }
    return {{}, {}, "ht_number", ".numbers"};
}

SqlFragment largestPlusOne(NumberSeries series, const SqlFragment& condition)
{
    // MAX over no rows is NULL, which IFNULL turns into 0, so the first number is 1; after 41
    // comes 42.
    return sql("SELECT IFNULL((SELECT MAX(?) from ? ?),0)+1", numberOfRow(series), numberTable(series),
               whereClause(condition));
}

}  // namespace

SqlFragment numberTable(NumberSeries series) { return placeOf(series).table; }

SqlFragment numberOfRow(NumberSeries series) { return placeOf(series).number; }

QString numberLockName(const QString& database, NumberSeries series)
{
    return SessionNamedLock::forDatabase(database, QString::fromLatin1(placeOf(series).lock));
}

bool holdNumberLock(TransactionScope& scope, NumberSeries series, int seconds)
{
    // The named lock orders the takers of one server; the series' row, written
    // in the same transaction, is what two nodes of a cluster clash on at commit.
    return scope.holdNamedLock(numberLockName(scope.session().GetDatabase(), series), seconds)
        && scope.run(ht::sql("INSERT INTO number_series (series, taken) VALUES (?, 1) "
                             "ON DUPLICATE KEY UPDATE taken = taken + 1",
                             QString::fromLatin1(placeOf(series).key)));
}

int nextNumber(TransactionScope& scope, NumberSeries series, const SqlFragment& condition)
{
    // A counter has no table to select from, so it is refused before any lock is taken.
    if (numberTable(series).isEmpty()) {
        scope.fail();
        return 0;
    }
    // The lock must come before the read: otherwise two clients could both see 41 and both take
    // 42.
    if (!holdNumberLock(scope, series, kLockSeconds))
        return 0;
    // A plain SELECT could read from a snapshot older than the lock; FOR UPDATE reads the latest
    // committed rows.
    CResultSet result = scope.select(sql("SELECT COALESCE(MAX(?), 0) + 1 FROM ?? FOR UPDATE", numberOfRow(series),
                                         numberTable(series), whereClause(condition)));
    const CRow row = result ? result.GetNextRow() : CRow();
    if (!row) {
        scope.fail();
        return 0;
    }
    return int(row(0).longVal());
}

QString proposedNumber(DBPERM& session, NumberSeries series, const SqlFragment& condition)
{
    if (numberTable(series).isEmpty())
        return QString();
    CResultSet result = session.MakeResultSet(largestPlusOne(series, condition));
    // No check is needed here: a set without a result gives an empty row, and that row an empty
    // value.
    return result.GetNextRow()(0).str();
}

}  // namespace ht
