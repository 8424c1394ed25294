#pragma once
// Numbers taken as "largest + 1" (journal, sale, deposit and batch numbers).
//
//   ht::TransactionScope scope(*db);
//   const int batch = ht::nextNumber(scope, ht::NumberSeries::Batches);
//   if (batch == 0 || !scope.run(insertWithBatch))
//       return false;
//   return scope.commit();
//
// Each series is named here once, with where its numbers live and the
// server lock that every client takes them under, so every writer of a
// series, whichever part of the program it is, waits for the others. The
// number is read under that lock, held until the transaction ends, with a
// locking read that sees what others committed: another client taking a
// number of the same series waits until this transaction has written its
// number and ended, so two clients never get the same one. On a cluster the
// lock is each node's own: every taker also writes the series' row of
// `number_series`, so of two nodes that took the same number in the same
// moment the second to commit fails (ht::kDeadlockError) and takes it again
// (ht::retryingConflicts, core/db/conflict_retry.h).

#include "core/records/sql_fragment.h"

#include <QString>

class DBPERM;

namespace ht {

class TransactionScope;

enum class NumberSeries {
    Journal,             // generalledger.ItemNumber, text counted by its value; numbered per company
    Sales,               // sales.itemnumber by its value: sales and distributed cheques
    Deposits,            // deposits.itemnumber by its value
    Batches,             // batches.batch_id
    ManagementInvoices,  // the options row next_mgr_invoice: a counter kept there, not a largest + 1
    PaymentGroups,       // tenanthistory_group.id: the rows of one payment split over charges
    LedgerRows,          // tenanthistory.ID, for a row stored without one
    TenantInvoices,      // tenant_invoices.itemnumber by its value
    BuildingSplits,      // building_split.id: the saved divisions over properties
    PurchaseOrders,      // purchaseorders.ItemNumber by its value, over every vendor and company
};

// The table of the series' rows, and a row's number as SQL reads it (text
// item numbers count by their value). Empty for a counter kept elsewhere.
SqlFragment numberTable(NumberSeries series);
SqlFragment numberOfRow(NumberSeries series);

// The server lock under which the series' numbers are taken in `database`:
// the server's named locks are shared by all its databases, and one office's
// number takers must not wait for another's.
QString numberLockName(const QString& database, NumberSeries series);

// Takes the series' lock until the transaction ends and writes the series'
// row; false (and the transaction failed) when it is not had within `seconds`. nextNumber takes
// it itself; a counter's users take it before they read the counter.
bool holdNumberLock(TransactionScope& scope, NumberSeries series, int seconds);

// The largest number of the series' rows that meet `condition` (all rows
// when empty), plus 1; 1 when there is none. 0, with the transaction failed,
// when the lock or the read failed or the series is a counter.
int nextNumber(TransactionScope& scope, NumberSeries series, const SqlFragment& condition = SqlFragment());

// The number shown to the user before a save, read without a lock: the
// largest plus 1 as nextNumber counts it, as text; empty when the read failed.
QString proposedNumber(DBPERM& session, NumberSeries series, const SqlFragment& condition = SqlFragment());

}  // namespace ht
