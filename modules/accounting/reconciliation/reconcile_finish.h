#pragma once
// Finishing a bank reconciliation, without its view: the statement's
// adjustments booked as one journal entry "Bank Reconciliation" whose lines
// are reconciled at once, every ledger line of the ticked items marked
// reconciled with the statement date, the tenant payments involved locked,
// and the work saved for later for this account and date dropped. All of it
// in one transaction: a failure leaves the books as they were, so finishing
// again books nothing twice.
//
// Questions come before the write (the difference question through a
// callback), the report offer after the commit. finishReconciliation is the
// view's "&Reconcile" with its message boxes; the view moves the focus to the
// field a refusal names and closes when the finish stood.

#include "modules/accounting/reconciliation/reconcile_tick.h"
#include "platform/ole_date_time.h"

#include <QString>

#include <functional>
#include <vector>

class DBPERM;
class QWidget;
namespace ht {
class TransactionScope;
}

namespace accounting {

struct ReconcileStatement {
    int companyId = 0;
    int bankAccountId = 0;  // 0 or less: none chosen
    COleDateTime statementDate;
    ReconcileAdjustments adjustments;  // an account of 0 or less: none chosen
    double difference = 0.0;           // what the view shows as the difference
};

// The first check a finish fails, in the order they are made.
enum class ReconcileRefusal {
    None,
    BankAccount,           // no bank account chosen
    ServiceChargeAccount,  // a service charge without its account
    InterestAccount,       // interest without its account
    BankErrorAccount,      // a bank error without its account
};

// The message box text of a refusal; empty for None.
QString reconcileRefusalText(ReconcileRefusal refusal);
// Asked (caption "Are you sure?", Yes/No, No the default) when the cleared
// balance and the ending balance differ.
QString reconcileDifferenceQuestion();
// Told when the finish failed: nothing of it was written.
QString reconcileFailedText();

class ReconcileFinish {
public:
    explicit ReconcileFinish(DBPERM& session);

    static ReconcileRefusal refusal(const ReconcileStatement& statement);
    // The difference is more than half a cent either way.
    static bool differenceToConfirm(const ReconcileStatement& statement);

    enum class Outcome {
        Refused,   // a check failed (refusalMade says which); nothing written
        Declined,  // the difference question was answered No; nothing written
        Finished,  // everything stood
        Failed,    // a statement failed; nothing of the finish stands
    };
    // `confirmDifference` is asked only when differenceToConfirm; without one
    // a difference declines.
    Outcome finish(const ReconcileStatement& statement, const std::vector<ReconcileTick>& ticks,
                   const std::function<bool()>& confirmDifference = {});

    ReconcileRefusal refusalMade() const { return m_refusal; }
    // The adjustment entry of the last finish that booked one, else 0.
    int journalId() const { return m_journalId; }

private:
    bool bookAdjustments(ht::TransactionScope& scope, const ReconcileStatement& statement, const COleDateTime& period);
    bool markTicked(ht::TransactionScope& scope, const ReconcileStatement& statement,
                    const std::vector<ReconcileTick>& ticks);

    DBPERM& m_session;
    ReconcileRefusal m_refusal = ReconcileRefusal::None;
    int m_journalId = 0;
};

// The report request for the reconciled entries of the statement's month.
QString reconciledEntriesReport(const ReconcileStatement& statement);

// The view's "&Reconcile": shows a refusal, asks the difference question,
// finishes, tells a failure, and after a finish offers the report (printed
// through the Reports module). `refusal` receives the refusal made, if any.
ReconcileFinish::Outcome finishReconciliation(DBPERM& session, QWidget* parent, const ReconcileStatement& statement,
                                              const std::vector<ReconcileTick>& ticks,
                                              ReconcileRefusal* refusal = nullptr);

}  // namespace accounting
