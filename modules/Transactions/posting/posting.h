#pragma once
// The posting engine of the tenant ledger: one entry point picks the handler
// by the transaction's action bits (transactions_exports.h) and each handler
// is one transaction of the session's scope, joined when the caller has one
// open: a failed statement undoes the whole posting and the result is 0.

#include "core/accounting/transaction.h"

#include <QString>

#include <optional>

class DBPERM;
class QWidget;

// What the handler chose and did: 0 refused, failed or nothing to do; 1 done.
// The record takes the handler's results even when an enclosing transaction
// later fails: callers from outside work on a copy (ExecuteTransaction).
// `previous` is the row as it was before an edit (code and amount), default
// when the caller has none.
int DispatchTransaction(DBPERM* db, QWidget* parent, TRANSACTION* t, const TRANSACTION& previous);

// Rewrites the row with the balance moved by the change of code and amount
// from `previous`; t->balance becomes previous.balance plus that change.
// 0 when a statement failed.
int ChangeTransactionCode(DBPERM* db, QWidget* parent, const TRANSACTION& previous, TRANSACTION* t);

// Files, rewrites or adds the row (by ACTION_FUTURE, ACTION_EDIT, ACTION_ADD). False when a
// statement failed or the posting was refused: nothing is written then.
bool PostTenantTransaction(DBPERM* db, TRANSACTION* t);

// Deletes the row `id` with its balance reversed and archived: the row's
// stored (signed) amount, 0 when there is no such row; refused when the
// stored row is locked; nothing when a statement failed. Nothing is written
// unless it was deleted.
struct Deleted {
    double amount = 0.0;
    bool refused = false;
};
std::optional<Deleted> DeleteTenantTransaction(DBPERM* db, QWidget* parent, long id);

// Reads the stored row `t->ID` with its running balance; false when there is
// none. `parent` owns the wait indicator the read may show.
bool LoadTenantTransaction(DBPERM* db, TRANSACTION* t, QWidget* parent = nullptr);

// The rate (percent) of the tax row a charge of `code` to `tenant` posted with
// "Charge Taxes" adds: the province's default tax; 0 when the code carries no
// tax or the province has none.
double chargedTaxPercent(DBPERM* db, int tenant, int code, int systemId);

// Whether the server runs the ledger's bookkeeping routines (version 5 on).
bool serverRunsRoutines(const QString& serverVersion);

// The accounting period of `date`: its month, or the next when "end_of_month"
// is set and the day is past it.
COleDateTime accountingPeriod(DBPERM* db, const COleDateTime& date);

// The message shown, once the posting has been undone, when its accounting
// lines could not be written for lack of default accounts; `missing` is the
// sentence naming the account (empty when none was named).
QString accountingDefaultsMessage(const QString& missing = QString());

// The refusal of a typed deposit number that a deposit of the company already
// has; `added` names what was to go into it ("this transaction").
QString depositTakenMessage(const QString& number, const QString& added);
