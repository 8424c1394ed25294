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

// The kinds as the temporary table of ticks keeps them.
int kindNumber(ReconcileItemKind kind)
{
    switch (kind) {
    case ReconcileItemKind::LedgerLine: return 0;
    case ReconcileItemKind::Deposit: return 1;
    case ReconcileItemKind::TenantTransaction: return 2;
    case ReconcileItemKind::TenantGroup: return 3;
    }
    return 0;
}

bool hasAmount(double amount) { return std::fabs(amount) > 0.005; }

bool lacksAccount(const ReconcileAdjustment& adjustment)
{
    return adjustment.amount != 0.0 && adjustment.accountId <= 0;
}

// The saved work of one statement: its dated rows and the undated ones.
ht::SqlFragment savedWorkOf(const ReconcileStatement& statement)
{
    return ht::sql("companyid = ? AND chartid = ? AND (recon_date IS NULL OR recon_date = '0000-00-00' OR "
                   "recon_date = ?)",
                   statement.companyId, statement.bankAccountId, ht::date(statement.statementDate));
}

}  // namespace reconcile_finish

QString reconcileRefusalText(ReconcileRefusal refusal)
{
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
    return QStringLiteral(
               "Report Name=Reconciled Entries;HT_CompanyList=%1;HT_AccountList=%2;HT_Date_Start_Date=%3-%4-1;"
               "HT_Date_End_Date=%5")
        .arg(statement.companyId)
        .arg(statement.bankAccountId)
        .arg(day.GetYear())
        .arg(day.GetMonth(), 2, 10, QLatin1Char('0'))
        .arg(day.Format(QStringLiteral("%Y-%m-%d")));
}

ReconcileFinish::ReconcileFinish(DBPERM& session) : m_session(session) {}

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
    return std::fabs(statement.difference) > 0.005;
}

ReconcileFinish::Outcome ReconcileFinish::finish(const ReconcileStatement& statement,
                                                 const std::vector<ReconcileTick>& ticks,
                                                 const std::function<bool()>& confirmDifference)
{
    m_journalId = 0;
    m_refusal = refusal(statement);
    if (m_refusal != ReconcileRefusal::None)
        return Outcome::Refused;
    if (differenceToConfirm(statement) && !(confirmDifference && confirmDifference()))
        return Outcome::Declined;

    const COleDateTime period = ht::documentPeriod(&m_session, statement.statementDate);
    // The adjustments' entry takes a journal number: an attempt that lost to
    // another client's commit of the same number is run again whole.
    const bool finished = ht::retryingConflicts(m_session, [&](ht::TransactionScope& scope) {
        return bookAdjustments(scope, statement, period) && markTicked(scope, statement, ticks)
            && scope.run(ht::sql("DELETE FROM recon_save WHERE ?", reconcile_finish::savedWorkOf(statement)))
            && scope.run(ht::sql("DELETE FROM recon_adj WHERE ?", reconcile_finish::savedWorkOf(statement)));
    });
    if (!finished) {
        m_journalId = 0;
        return Outcome::Failed;
    }
    return Outcome::Finished;
}

bool ReconcileFinish::bookAdjustments(ht::TransactionScope& scope, const ReconcileStatement& statement,
                                      const COleDateTime& period)
{
    const ReconcileAdjustments& adjustments = statement.adjustments;
    if (!reconcile_finish::hasAmount(adjustments.interest.amount)
        && !reconcile_finish::hasAmount(adjustments.serviceCharge.amount)
        && !reconcile_finish::hasAmount(adjustments.bankError.amount))
        return true;

    const int number = ht::nextNumber(scope, ht::NumberSeries::Journal, ht::sql("companyid = ?", statement.companyId));
    if (number == 0)
        return false;
    const ht::SqlDate day = ht::date(statement.statementDate);
    const ht::SqlDate month = ht::date(period);
    if (!scope.run(ht::sql("INSERT INTO generalledger (itemnumber, `date`, memo, period, companyid, buildingid) "
                           "SELECT ?, ?, 'Bank Reconciliation', ?, id, buildingid FROM companies WHERE id = ?",
                           QString::number(number), day, month, statement.companyId)))
        return false;
    // No company row: no header, and no lines under another entry's id.
    if (m_session.GetAffectedRows() != 1)
        return false;
    const int entryId = m_session.LastInsertID();
    if (entryId <= 0)
        return false;

    // Each adjustment: the bank account's line, then the adjustment account's.
    const struct {
        const ReconcileAdjustment& adjustment;
        const char* description;
        int bankSign;
    } pairs[] = {
        {adjustments.interest, "interest earned", 1},
        {adjustments.serviceCharge, "bank service charges", -1},
        {adjustments.bankError, "bank error", -1},
    };
    std::vector<ht::SqlFragment> lines;
    const auto addLine = [&](int accountId, double amount, const char* description) {
        // The header's property: the company's, as the header took it.
        lines.push_back(ht::sql("(?, ?, ?, ?, 4, 2, ?, ?, ?, (SELECT buildingid FROM companies WHERE id = ?), "
                                "SUBSTRING_INDEX(SYSTEM_USER(),'@',1), ?)",
                                entryId, accountId, ht::money(amount), QString::fromLatin1(description), day,
                                statement.companyId, month, statement.companyId, day));
    };
    for (const auto& pair : pairs) {
        if (!reconcile_finish::hasAmount(pair.adjustment.amount))
            continue;
        addLine(statement.bankAccountId, pair.bankSign * pair.adjustment.amount, pair.description);
        addLine(pair.adjustment.accountId, -pair.bankSign * pair.adjustment.amount, pair.description);
    }
    if (!scope.run(ht::sql("INSERT INTO expenseentry (recordid, chartid, amount, description, recordtype, reconciled, "
                           "`date`, companyid, period, buildingid, changedby, reconcile_date) VALUES ?",
                           ht::joined(lines, ", "))))
        return false;
    scope.onCommit([this, entryId] { m_journalId = entryId; });
    return true;
}

bool ReconcileFinish::markTicked(ht::TransactionScope& scope, const ReconcileStatement& statement,
                                 const std::vector<ReconcileTick>& ticks)
{
    if (ticks.empty())
        return true;
    std::vector<ht::SqlFragment> rows;
    for (const ReconcileTick& tick : ticks)
        rows.push_back(ht::sql("(?, ?, ?)", reconcile_finish::kindNumber(tick.kind), tick.itemId, tick.recordId));
    const ht::SqlDate day = ht::date(statement.statementDate);
    // A temporary table neither commits nor is rolled back: it is dropped
    // first, so one a failed finish left behind holds no ticks of its own.
    const ht::SqlFragment drop = ht::sql("DROP TEMPORARY TABLE IF EXISTS recon_ticks");
    const bool marked = scope.run(drop)
        && scope.run(ht::sql("CREATE TEMPORARY TABLE recon_ticks (kind TINYINT NOT NULL, item_id INT NOT NULL, "
                             "record_id INT NOT NULL, KEY kind_item (kind, item_id)) ENGINE=MEMORY"))
        && scope.run(ht::sql("INSERT INTO recon_ticks (kind, item_id, record_id) VALUES ?", ht::joined(rows, ", ")))
        // A ledger line: itself when its second record id is 0, the lines of
        // its document with the same positive one, or every line of its
        // document with a negative one (the balancing lines).
        && scope.run(ht::sql(
            "UPDATE expenseentry e1 JOIN expenseentry e2 ON e1.recordid = e2.recordid AND e1.recordtype = "
            "e2.recordtype JOIN recon_ticks t ON t.kind = 0 AND t.item_id = e2.id SET e1.reconciled = ?, "
            "e1.reconcile_date = ? WHERE CASE WHEN e2.recordid2 = 0 THEN e2.id = e1.id WHEN e2.recordid2 > 0 THEN "
            "e2.recordid2 = e1.recordid2 ELSE e1.recordid2 < 0 END",
            kReconciledWithBank, day))
        // The payment itself when its balancing line is ticked.
        && scope.run(ht::sql("UPDATE payments p JOIN expenseentry e2 ON p.id = e2.recordid AND e2.recordtype = 1 AND "
                             "e2.recordid2 = -1 JOIN recon_ticks t ON t.kind = 0 AND t.item_id = e2.id "
                             "SET p.reconciled = ?, p.reconcile_date = ?",
                             kReconciledWithBank, day))
        // A deposit: the tenant payments deposited in it and its own lines.
        && scope.run(ht::sql("UPDATE expenseentry e JOIN recon_ticks t ON t.kind = 1 AND e.recordid2 = t.item_id AND "
                             "e.recordtype = 10 SET e.reconciled = ?, e.reconcile_date = ?",
                             kReconciledWithBank, day))
        && scope.run(ht::sql("UPDATE expenseentry e JOIN recon_ticks t ON t.kind = 1 AND e.recordid = t.item_id AND "
                             "e.recordtype = 6 SET e.reconciled = ?, e.reconcile_date = ?",
                             kReconciledWithBank, day))
        && scope.run(ht::sql("UPDATE tenanthistory th JOIN recon_ticks t ON t.kind = 1 AND th.depositid = "
                             "t.item_id SET th.locked_edit = 1"))
        // A tenant payment on its own.
        && scope.run(ht::sql("UPDATE expenseentry e JOIN recon_ticks t ON t.kind = 2 AND e.recordid = t.item_id AND "
                             "e.recordtype = 10 SET e.reconciled = ?, e.reconcile_date = ?",
                             kReconciledWithBank, day))
        && scope.run(ht::sql("UPDATE tenanthistory th JOIN recon_ticks t ON t.kind = 2 AND th.id = t.item_id "
                             "SET th.locked_edit = 1"))
        // A group of tenant payments: every payment of the group.
        && scope.run(ht::sql("UPDATE expenseentry e JOIN tenanthistory_group member ON e.recordid = "
                             "member.tenanthistory_id AND e.recordtype = 10 JOIN tenanthistory_group tg ON tg.id = "
                             "member.id JOIN recon_ticks t ON t.kind = 3 AND tg.id = t.item_id AND "
                             "tg.tenanthistory_id = t.record_id SET e.reconciled = ?, e.reconcile_date = ?",
                             kReconciledWithBank, day))
        && scope.run(ht::sql("UPDATE tenanthistory th JOIN tenanthistory_group member ON member.tenanthistory_id "
                             "= th.id JOIN tenanthistory_group tg ON tg.id = member.id JOIN recon_ticks t ON "
                             "t.kind = 3 AND tg.id = t.item_id AND tg.tenanthistory_id = t.record_id SET "
                             "th.locked_edit = 1"))
        && scope.run(drop);
    return marked;
}

ReconcileFinish::Outcome finishReconciliation(DBPERM& session, QWidget* parent, const ReconcileStatement& statement,
                                              const std::vector<ReconcileTick>& ticks, ReconcileRefusal* refusal)
{
    ReconcileFinish finish(session);
    const auto outcome = finish.finish(statement, ticks, [parent] {
        return areYouSure(parent, reconcileDifferenceQuestion(), ht::PromptIcon::Warning);
    });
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
