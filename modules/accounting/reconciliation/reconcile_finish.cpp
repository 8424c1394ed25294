/*
 * Turns a bank statement and its ticked items into ledger changes and puts the message boxes
 * around that. A finish first makes the checks that write nothing: the refusal, then the question
 * about a difference. The writing runs as one unit that can be repeated, in which the adjustments'
 * entry, the marks on the ticked items and the removal of the saved work follow each other, and a
 * step that returns false stops the rest. The id of a new entry reaches the object on commit. The
 * report is offered last, when the books are already written.
 */
#include "modules/accounting/reconciliation/reconcile_finish.h"

#include "core/accounting/accounting_month.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/reports/reports_exports.h"
#include "modules/accounting/frame/are_you_sure.h"
#include "platform/prompt_service.h"

#include <cmath>

namespace accounting {

// Named, not anonymous: the module's files share unity batches.
namespace reconcile_finish {

// Half a cent is the floor for booking: 0.01 counts, 0.004 does not. The sign plays no part, so a
// negative adjustment is booked as well.
bool hasAmount(double amount) { return std::fabs(amount) > 0.005; }

// A nonzero amount needs an account even below the floor of hasAmount: 0.003 without one is
// refused, although it would add no lines. Because this is checked before the write,
// bookAdjustments can use the account ids as they are.
bool lacksAccount(const ReconcileAdjustment& adjustment)
{
    return adjustment.amount != 0.0 && adjustment.accountId <= 0;
}

// The saved work of one statement: its dated rows and the undated ones.
ht::SqlFragment savedWorkOf(const ReconcileStatement& statement)
{
    // The parentheses around the date tests are needed because AND binds tighter than OR in SQL.
    // Without them the deletes in finish would also take rows of other companies and accounts that
    // carry this date or the zero date. Work saved for another real date stays.
    return ht::sql("companyid = ? AND chartid = ? AND (recon_date IS NULL OR recon_date = '0000-00-00' OR "
                   "recon_date = ?)",
                   statement.companyId, statement.bankAccountId, ht::date(statement.statementDate));
}

}  // namespace reconcile_finish

QString reconcileRefusalText(ReconcileRefusal refusal)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point at
    // a refusal added without its text.
    switch (refusal) {
    case ReconcileRefusal::None: break;
    case ReconcileRefusal::BankAccount: return QStringLiteral("You must select a bank account to reconcile.");
    case ReconcileRefusal::ServiceChargeAccount:
        return QStringLiteral("You must select an account for your service charges.");
    case ReconcileRefusal::InterestAccount: return QStringLiteral("You must select an account for your interest.");
    case ReconcileRefusal::BankErrorAccount: return QStringLiteral("You must select an account for your bank error.");
    }
    return QString();
}

QString reconcileDifferenceQuestion()
{
    return QStringLiteral(
        "The cleared balance and your ending balance do not match up. Are you sure you would like to continue?");
}

QString reconcileFailedText()
{
    return QStringLiteral("The reconciliation could not be finished; nothing of it was written. Please try again.");
}

QString reconciledEntriesReport(const ReconcileStatement& statement)
{
    const COleDateTime& day = statement.statementDate;
    // The range runs from the first of the statement's month to the statement day itself, not to
    // the end of the month. A statement of 20 March 2024 gives a start of 2024-03-1 and an end of
    // 2024-03-20: the month is padded to two digits, the first day is a plain 1.
    return QStringLiteral(
               "Report Name=Reconciled Entries;HT_CompanyList=%1;HT_AccountList=%2;HT_Date_Start_Date=%3-%4-1;"
               "HT_Date_End_Date=%5")
        .arg(statement.companyId)
        .arg(statement.bankAccountId)
        .arg(day.GetYear())
        .arg(day.GetMonth(), 2, 10, QLatin1Char('0'))
        .arg(day.Format(QStringLiteral("%Y-%m-%d")));
}

// The session is held by reference and has to outlive this object.
ReconcileFinish::ReconcileFinish(DBPERM& session) : m_session(session) {}

// Returns at the first check that fails, so a statement lacking both its bank account and its
// interest account is refused for the bank account first, and for the interest account on the next
// try. Being static and without queries, it can be asked at any time.
ReconcileRefusal ReconcileFinish::refusal(const ReconcileStatement& statement)
{
    if (statement.bankAccountId <= 0)
        return ReconcileRefusal::BankAccount;
    if (reconcile_finish::lacksAccount(statement.adjustments.serviceCharge))
        return ReconcileRefusal::ServiceChargeAccount;
    if (reconcile_finish::lacksAccount(statement.adjustments.interest))
        return ReconcileRefusal::InterestAccount;
    if (reconcile_finish::lacksAccount(statement.adjustments.bankError))
        return ReconcileRefusal::BankErrorAccount;
    return ReconcileRefusal::None;
}

bool ReconcileFinish::differenceToConfirm(const ReconcileStatement& statement)
{
    // The difference is used as the caller gives it and is not worked out again from the ticks.
    // The tolerance absorbs the rounding of summed doubles: 0.000001 passes without a question,
    // while 0.01 and -0.01 both ask.
    return std::fabs(statement.difference) > 0.005;
}

ReconcileFinish::Outcome ReconcileFinish::finish(const ReconcileStatement& statement,
                                                 const std::vector<ReconcileTick>& ticks,
                                                 const std::function<bool()>& confirmDifference)
{
    // Cleared first, so that a refused or declined finish does not still report the entry of an
    // earlier one on the same object.
    m_journalId = 0;
    m_refusal = refusal(statement);
    if (m_refusal != ReconcileRefusal::None)
        return Outcome::Refused;
    // The callback is tested before it is called, since calling an empty std::function throws. The
    // question comes before the transaction opens, so no transaction waits on the user's answer.
    if (differenceToConfirm(statement) && !(confirmDifference && confirmDifference()))
        return Outcome::Declined;

    // Worked out once, outside the repeated part, so each attempt books into the same period.
    const COleDateTime period = ht::documentPeriod(&m_session, statement.statementDate);
    // The adjustments' entry takes a journal number: an attempt that lost to
    // another client's commit of the same number is run again whole.
    const bool finished = ht::retryingConflicts(m_session, [&](ht::TransactionScope& scope) {
        // The && chain stops at the first step that fails, and the whole lambda then reports
        // failure. The saved work goes last, after the entry and the marks have been written.
        // Since an attempt may run again from the top, nothing in here may leave a trace outside
        // the transaction.
        return bookAdjustments(scope, statement, period) && markTicked(scope, statement, ticks)
            && scope.run(ht::sql("DELETE FROM recon_save WHERE ?", reconcile_finish::savedWorkOf(statement)))
            && scope.run(ht::sql("DELETE FROM recon_adj WHERE ?", reconcile_finish::savedWorkOf(statement)));
    });
    if (!finished) {
        // A failed finish reports no entry, whatever the commit callback in bookAdjustments has
        // set.
        m_journalId = 0;
        return Outcome::Failed;
    }
    return Outcome::Finished;
}

// Writes one header in generalledger and, for each adjustment with an amount, two lines in
// expenseentry that cancel each other. It must run inside the transaction of finish, because the
// number, the header and the lines are only of use together.
bool ReconcileFinish::bookAdjustments(ht::TransactionScope& scope, const ReconcileStatement& statement,
                                      const COleDateTime& period)
{
    const ReconcileAdjustments& adjustments = statement.adjustments;
    // Nothing to book is a success: no number is taken, no empty entry appears and journalId stays
    // 0.
    if (!reconcile_finish::hasAmount(adjustments.interest.amount)
        && !reconcile_finish::hasAmount(adjustments.serviceCharge.amount)
        && !reconcile_finish::hasAmount(adjustments.bankError.amount))
        return true;

    // Asked for inside the attempt, so a repeat after a conflict fetches a number anew instead of
    // reusing the one that collided. A result of 0 is treated as a failure.
    const int number = ht::nextNumber(scope, ht::NumberSeries::Journal, ht::sql("companyid = ?", statement.companyId));
    if (number == 0)
        return false;
    const ht::SqlDate day = ht::date(statement.statementDate);
    const ht::SqlDate month = ht::date(period);
    // Selecting from companies instead of giving plain values lets the header take the company's
    // buildingid in the same statement.
    if (!scope.run(ht::sql("INSERT INTO generalledger (itemnumber, `date`, memo, period, companyid, buildingid) "
                           "SELECT ?, ?, 'Bank Reconciliation', ?, id, buildingid FROM companies WHERE id = ?",
                           QString::number(number), day, month, statement.companyId)))
        return false;
    // No company row: no header, and no lines under another entry's id.
    if (m_session.GetAffectedRows() != 1)
        return false;
    // Has to be read before another insert runs on this session, since the lines below hang on
    // this id.
    const int entryId = m_session.LastInsertID();
    if (entryId <= 0)
        return false;

    // Each adjustment: the bank account's line, then the adjustment account's.
    const struct {
        // A reference into the statement, not a copy; the table lives no longer than this call, so
        // it stays valid.
        const ReconcileAdjustment& adjustment;
        const char* description;
        // The sign of the bank account's line; the other account gets the opposite. Interest of
        // 12.50 puts +12.50 on the bank and -12.50 on the interest account, a charge of 8.00 puts
        // -8.00 on the bank and +8.00 on its account. A bank error works like a charge, so a
        // negative one raises the bank balance.
        int bankSign;
    } pairs[] = {
        {adjustments.interest, "interest earned", 1},
        {adjustments.serviceCharge, "bank service charges", -1},
        {adjustments.bankError, "bank error", -1},
    };
    std::vector<ht::SqlFragment> lines;
    const auto addLine = [&](int accountId, double amount, const char* description) {
        // The values follow the column list of the INSERT below, so both have to change together:
        // the fixed 4 is the recordtype and the fixed 2 the reconciled state. The statement day is
        // used twice, as the line's date and as its reconcile_date. SUBSTRING_INDEX keeps the user
        // name before the @.
        lines.push_back(ht::sql("(?, ?, ?, ?, 4, 2, ?, ?, ?, SUBSTRING_INDEX(SYSTEM_USER(),'@',1), ?)", entryId,
                                accountId, ht::money(amount), QString::fromLatin1(description), day,
                                statement.companyId, month, day));
    };
    for (const auto& pair : pairs) {
        if (!reconcile_finish::hasAmount(pair.adjustment.amount))
            continue;
        addLine(statement.bankAccountId, pair.bankSign * pair.adjustment.amount, pair.description);
        addLine(pair.adjustment.accountId, -pair.bankSign * pair.adjustment.amount, pair.description);
    }
    // The list is never empty here: the early return above tests the same three amounts with the
    // same hasAmount, and VALUES without a row would be a syntax error.
    if (!scope.run(ht::sql("INSERT INTO expenseentry (recordid,chartid,amount,description,recordtype,reconciled,"
                           "`date`,companyid,period,changedby,reconcile_date) VALUES ?",
                           ht::joined(lines, ", ")))
        // The lines take the header's property.
        || !scope.run(ht::sql("UPDATE expenseentry e,generalledger g set e.buildingid=g.buildingid where "
                              "e.recordid=g.id and recordtype=4 and g.id=?",
                              entryId)))
        return false;
    // Held back until the commit, so the id of an attempt that was rolled back is never reported.
    scope.onCommit([this, entryId] { m_journalId = entryId; });
    return true;
}

// Sorts the ticks by kind and marks each kind with its own statements, because the ids of the
// kinds belong to different tables. Without ticks it runs nothing and succeeds, so a statement
// with adjustments alone can be finished.
bool ReconcileFinish::markTicked(ht::TransactionScope& scope, const ReconcileStatement& statement,
                                 const std::vector<ReconcileTick>& ticks)
{
    // The deposits list first, then the cheques list, each from the top.
    std::vector<int> lineIds, depositIds, transactionIds;
    std::vector<ht::SqlFragment> groups;
    for (const bool deposits : {true, false})
        for (const ReconcileTick& tick : ticks) {
            if (tick.depositsList != deposits)
                continue;
            switch (tick.kind) {
            case ReconcileItemKind::LedgerLine: lineIds.push_back(tick.itemId); break;
            case ReconcileItemKind::Deposit: depositIds.push_back(tick.itemId); break;
            case ReconcileItemKind::TenantTransaction: transactionIds.push_back(tick.itemId); break;
            case ReconcileItemKind::TenantGroup:
                // A group is named by two ids: itemId is the group, recordId the member payment
                // its row was read by.
                groups.push_back(ht::sql("(tg.id=? AND tg.tenanthistory_id=?)", tick.itemId, tick.recordId));
                break;
            }
        }
    const ht::SqlDate day = ht::date(statement.statementDate);
    // An empty list is skipped here and below, since IN () is a syntax error in MySQL. In the
    // first statement e2 is the ticked line and e1 each line to mark: a ticked line with recordid2
    // 7 marks the lines of its document that also have 7, one with -1 marks those below 0.
    if (!lineIds.empty()) {
        const ht::SqlFragment ids = ht::idList(lineIds);
        // A ledger line: itself when its second record id is 0, the lines of
        // its document with the same positive one, or every line of its
        // document with a negative one (the balancing lines); and the payment
        // itself when its balancing line is ticked.
        if (!scope.run(ht::sql("UPDATE ExpenseEntry e1, expenseentry e2 SET e1.Reconciled = ?,e1.reconcile_date=? "
                               "WHERE e1.recordid=e2.recordid and e1.recordtype=e2.recordtype and e2.ID IN (?) and "
                               "CASE WHEN e2.recordid2=0 THEN e2.id=e1.id WHEN e2.recordid2>0 THEN "
                               "e2.recordid2=e1.recordid2 WHEN e2.recordid2<=0 THEN e1.recordid2<0 END",
                               kReconciledWithBank, day, ids))
            || !scope.run(ht::sql("UPDATE payments e1, expenseentry e2 SET e1.Reconciled = ?,e1.reconcile_date=? "
                                  "WHERE e1.id=e2.recordid and e2.recordtype=1 and e2.ID IN (?) and e2.recordid2=-1",
                                  kReconciledWithBank, day, ids)))
            return false;
    }
    // The same deposit ids are compared with three columns: recordid2 on the payments' lines of
    // type 10, recordid on the deposit's own lines of type 6, and depositid in tenanthistory.
    if (!depositIds.empty()) {
        const ht::SqlFragment ids = ht::idList(depositIds);
        // A deposit: the tenant payments deposited in it, its own lines, and
        // those payments locked.
        if (!scope.run(ht::sql("UPDATE ExpenseEntry e1 SET e1.Reconciled = ?,e1.reconcile_date=? WHERE "
                               "(e1.recordid2 IN(?) and e1.recordtype=10)",
                               kReconciledWithBank, day, ids))
            || !scope.run(ht::sql("UPDATE ExpenseEntry e1 SET e1.Reconciled = ?,e1.reconcile_date=? WHERE "
                                  "(e1.recordid IN(?) AND e1.recordtype=6)",
                                  kReconciledWithBank, day, ids))
            || !scope.run(ht::sql("UPDATE tenanthistory set locked_edit=1 where depositid in (?)", ids)))
            return false;
    }
    if (!transactionIds.empty()) {
        const ht::SqlFragment ids = ht::idList(transactionIds);
        // A tenant payment on its own.
        if (!scope.run(ht::sql("UPDATE expenseentry e SET e.reconciled=?,e.reconcile_date=? WHERE e.recordtype=10 "
                               "AND e.recordid IN (?)",
                               kReconciledWithBank, day, ids))
            || !scope.run(ht::sql("UPDATE tenanthistory set locked_edit=1 WHERE ID IN (?)", ids)))
            return false;
    }
    // Here tg is the ticked member and tg2 runs over the members of the same group, so one tick
    // reaches them all. The conditions are joined with OR, and the brackets in "AND (?)" keep that
    // OR from setting aside the joins before it.
    if (!groups.empty()) {
        const ht::SqlFragment condition = ht::joined(groups, " OR ");
        // A group of tenant payments: every payment of the group.
        if (!scope.run(ht::sql("UPDATE tenanthistory t,tenanthistory_group tg, tenanthistory_group tg2, expenseentry e "
                               "SET e.reconciled=?,e.reconcile_date=? WHERE t.id=tg.tenanthistory_id and "
                               "tg2.id=tg.id and e.recordid=tg2.tenanthistory_id and e.recordtype=10 AND (?)",
                               kReconciledWithBank, day, condition))
            // t is joined to its group as in the lines' statement: left free,
            // it crossed every ticked member with the whole tenant ledger.
            || !scope.run(ht::sql("UPDATE tenanthistory t,tenanthistory_group tg,tenanthistory_group tg2, "
                                  "tenanthistory t2 SET t2.locked_edit=1 WHERE t.id=tg.tenanthistory_id and "
                                  "tg2.tenanthistory_id=t2.id and tg2.id=tg.id AND (?)",
                                  condition)))
            return false;
    }
    return true;
}

ReconcileFinish::Outcome finishReconciliation(DBPERM& session, QWidget* parent, const ReconcileStatement& statement,
                                              const std::vector<ReconcileTick>& ticks, ReconcileRefusal* refusal)
{
    ReconcileFinish finish(session);
    // Runs inside finish, before the write, and only for a difference that needs confirming.
    const auto outcome = finish.finish(statement, ticks, [parent] {
        return areYouSure(parent, reconcileDifferenceQuestion(), ht::PromptIcon::Warning);
    });
    // Set for every outcome, so the caller reads None when nothing was refused and need not clear
    // its variable first.
    if (refusal)
        *refusal = finish.refusalMade();
    switch (outcome) {
    case ReconcileFinish::Outcome::Refused:
        ht::PromptService::show(reconcileRefusalText(finish.refusalMade()), ht::PromptButtons::Ok, ht::PromptIcon::None,
                                parent);
        break;
    case ReconcileFinish::Outcome::Declined: break;
    case ReconcileFinish::Outcome::Failed:
        ht::PromptService::show(reconcileFailedText(), ht::PromptButtons::Ok, ht::PromptIcon::Error, parent);
        break;
    case ReconcileFinish::Outcome::Finished:
        // The finish has been committed by now. Answering No, or a report that does not print,
        // changes neither the books nor the returned outcome.
        if (ht::PromptService::show(QStringLiteral("Would you like to print a reconciliation report now?"),
                                    ht::PromptButtons::YesNo, ht::PromptIcon::Question, parent,
                                    QStringLiteral("Print Report?"))
            == ht::IDYES) {
            const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
            print.callIfBound(&session, parent, reconciledEntriesReport(statement));
        }
        break;
    }
    return outcome;
}

}  // namespace accounting
