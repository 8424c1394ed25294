/*
 * Stores the unfinished work of a reconciliation and reads it back. save(), ticks() and
 * adjustments() all choose their rows through keptForStatement(), so a save deletes just what a
 * read for the same statement would have returned. Ticks read back go into a SavedTicks, which
 * sorts them into two sets as they are added and is then asked row by row whether a list row was
 * ticked.
 */
#include "modules/accounting/reconciliation/reconcile_progress.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

namespace accounting {

namespace {

// The rows kept for the statement: its own and the undated ones of older saves.
ht::SqlFragment keptForStatement(int companyId, int accountId, const COleDateTime& statementDate)
{
    // A NULL date and the zero date both count as undated. Without a valid statement date these
    // are the only rows matched.
    const ht::SqlFragment dates = statementDate.GetStatus() == COleDateTime::valid
        ? ht::sql("recon_date is null or recon_date='0000-00-00' or recon_date = ?", ht::date(statementDate))
        : ht::sql("recon_date is null or recon_date='0000-00-00'");
    // The brackets hold the OR chain together. AND binds tighter, so without them the deletes in
    // save() would reach other companies and accounts through the later date tests.
    return ht::sql(" companyid = ? AND chartid = ? AND (?)", companyId, accountId, dates);
}

// An account of 0 is stored as -1 and read back as -1, so test for a positive id, not for 0.
int adjustmentAccountOrNone(int accountId) { return accountId > 0 ? accountId : -1; }

}  // namespace

// The kind is not stored, so a tenant row's is worked out from its ids: record 12 with item 12 is
// a single transaction, record 12 with item 7 is group 7. For other record types the flag is
// false, as it is in ticks().
void SavedTicks::add(int recordId, int recordType, int itemId)
{
    if (itemId == 0)
        m_records.insert({recordId, recordType});
    else
        m_items.insert({itemId, recordType, recordType == 10 && recordId == itemId});
}

bool SavedTicks::ticks(const ReconcileRow& row) const
{
    // A match by record id ignores the item id, so it ticks every row of that record and type.
    if (m_records.contains({row.recordId, row.recordType}))
        return true;
    // A group and a single tenant transaction may share a number.
    const bool single = row.kind == ReconcileItemKind::TenantTransaction;
    return m_items.contains({row.itemId, row.recordType, single});
}

ReconcileProgress::ReconcileProgress(DBPERM& session) : m_session(session) {}

bool ReconcileProgress::save(int companyId, int accountId, const COleDateTime& statementDate,
                             const ReconcileAdjustments& adjustments, const std::vector<ReconcileTick>& ticks)
{
    if (accountId <= 0)
        return false;
    // The undated rows are deleted too; what is written below takes their place under the
    // statement date.
    const ht::SqlFragment kept = keptForStatement(companyId, accountId, statementDate);
    ht::TransactionScope scope(m_session);
    scope.run(ht::sql("DELETE FROM recon_save WHERE ?", kept));
    scope.run(ht::sql("DELETE FROM recon_adj WHERE ?", kept));
    // Written even when all amounts are 0, so adjustments() then returns a value and not nothing.
    scope.run(ht::sql("REPLACE INTO recon_adj (companyid,chartid,recon_date, service,service_id,interest,interest_id,"
                      "err,err_id) VALUES (?,?,?,?,?,?,?,?,?)",
                      companyId, accountId, ht::date(statementDate), ht::money(adjustments.serviceCharge.amount),
                      adjustmentAccountOrNone(adjustments.serviceCharge.accountId),
                      ht::money(adjustments.interest.amount), adjustmentAccountOrNone(adjustments.interest.accountId),
                      ht::money(adjustments.bankError.amount),
                      adjustmentAccountOrNone(adjustments.bankError.accountId)));
    // An INSERT needs at least one row of values. With no ticks the deletes above still stand,
    // which clears the earlier ones.
    if (!ticks.empty()) {
        std::vector<ht::SqlFragment> rows;
        for (const ReconcileTick& tick : ticks)
            rows.push_back(ht::sql("(?, ?, ?, ?, ?, ?)", companyId, accountId, tick.recordType, tick.recordId,
                                   tick.itemId, ht::date(statementDate)));
        scope.run(
            ht::sql("INSERT INTO recon_save (companyid,chartid,recordtype,recordid,expenseid,recon_date) VALUES ?",
                    ht::joined(rows, ", ")));
    }
    return scope.commit();
}

SavedTicks ReconcileProgress::ticks(int companyId, int accountId, const COleDateTime& statementDate)
{
    SavedTicks saved;
    // Makes the read reach the server, so a save made since the same query last ran is seen.
    m_session.ForgetLastQuery();
    CResultSet result =
        m_session.MakeResultSet(ht::sql("SELECT recordid, recordtype, expenseid from recon_save WHERE ?",
                                        keptForStatement(companyId, accountId, statementDate)));
    while (const CRow row = result.GetNextRow())
        saved.add(row("recordid").intVal(), row("recordtype").intVal(), row("expenseid").intVal());
    return saved;
}

std::optional<ReconcileAdjustments> ReconcileProgress::adjustments(int companyId, int accountId,
                                                                   const COleDateTime& statementDate)
{
    m_session.ForgetLastQuery();
    CResultSet result = m_session.MakeResultSet(
        ht::sql("SELECT service,service_id,interest,interest_id,err,err_id from recon_adj WHERE ?",
                keptForStatement(companyId, accountId, statementDate)));
    std::optional<ReconcileAdjustments> kept;
    // The last row wins.
    while (const CRow row = result.GetNextRow()) {
        ReconcileAdjustments read;
        // The braces fill amount and accountId in the order the struct declares them.
        read.serviceCharge = {row("service").doubleVal(), row("service_id").intVal()};
        read.interest = {row("interest").doubleVal(), row("interest_id").intVal()};
        read.bankError = {row("err").doubleVal(), row("err_id").intVal()};
        kept = read;
    }
    return kept;
}

}  // namespace accounting
