#include "modules/accounting/receivables/distribute_cheque_save.h"

#include "controls/entry/entry_period.h"
#include "core/accounting/accounting_month.h"
#include "core/accounting/cheque_distribution.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/records/sql_statement.h"
#include "core/util/rounding.h"

#include <optional>

namespace accounting {

namespace {

constexpr int kChequeLines = 7;
constexpr int kDistributedCheque = 1;
constexpr int kBankSide = -1;
// Keeps the payment off the list of payments waiting for a deposit: the
// deposit that takes the cheque takes it.
constexpr int kPaidByCheque = -5;

// The stored cheque, locked until the save ends; false when it is gone.
bool lockCheque(ht::TransactionScope& scope, int chequeId)
{
    CResultSet stored = scope.select(
        ht::sql("SELECT ID FROM sales WHERE ID = ? AND sales_type = ? FOR UPDATE", chequeId, kDistributedCheque));
    return bool(stored.GetNextRow());
}

}  // namespace

ChequeSave::ChequeSave(DBPERM& session) : m_session(session) {}

std::vector<EXPENSEENTRY> ChequeSave::ledgerLines(const DistributedCheque& cheque, int chequeId,
                                                  const COleDateTime& period, const QString& user)
{
    const auto common = [&](EXPENSEENTRY& line) {
        line.recordid = chequeId;
        line.recordtype = kChequeLines;
        line.date = cheque.date;
        line.period = period;
        line.companyid = cheque.companyId;
        line.changedby = user;
        line.jobid = 0;
        line.id = 0;
        line.reconciled = 0;
        line.reconcile_date = COleDateTime();
        line.reconcile_date.SetStatus(COleDateTime::null);
    };
    std::vector<EXPENSEENTRY> lines;
    for (EXPENSEENTRY line : cheque.lines) {
        // The grid's empty line; a line with an amount has an account, the page saw to that.
        if (line.chartid <= 0)
            continue;
        common(line);
        line.amount = cround(line.amount, 0.01, 0);
        line.recordid2 = 0;
        lines.push_back(line);
        line.chartid = cheque.bankAccount;
        line.amount = -line.amount;
        line.recordid2 = kBankSide;
        lines.push_back(line);
    }
    EXPENSEENTRY remainder;
    common(remainder);
    remainder.chartid = cheque.bankAccount;
    remainder.amount = cround(cheque.remainder, 0.01, 0);
    remainder.recordid2 = kBankSide;
    remainder.buildingid = cheque.buildingId;
    // The remainder belongs to the cheque as a whole: its property and its unit.
    remainder.unitid = cheque.unitId;
    remainder.quantity = 1.0;
    remainder.unitprice = 0.0;
    lines.push_back(remainder);
    remainder.amount = -remainder.amount;
    lines.push_back(remainder);
    return lines;
}

ChequeSave::Result ChequeSave::save(const DistributedCheque& cheque)
{
    m_savedId = 0;
    m_postedRows.clear();
    // Bound before anything is written: without the module nothing is, and
    // the binding tells the user what could not be loaded.
    std::optional<ht::BoundExport<PayTenantTransactionFn>> pay;
    if (!cheque.payments.empty()) {
        pay.emplace(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kPayTenantTransaction,
                    ht::MissingExport::Tell);
        if (!*pay)
            return Result::Missing;
    }

    const COleDateTime period = ht::firstOfMonth(ht::entry::linePeriod(&m_session, cheque.date, cheque.postingDate));
    // The payments take numbers: an attempt that lost to another client's
    // commit of the same numbers is run again whole.
    const bool saved = ht::retryingConflicts(m_session, [&](ht::TransactionScope& scope) {
        if (cheque.id > 0 && !lockCheque(scope, cheque.id))
            return false;

        distribute_cheque record;
        record.SetDB(&m_session);
        record.PutID(cheque.id > 0 ? cheque.id : -1);
        record.PutName(cheque.customerName);
        record.itemnumber = cheque.number;
        record.memo = cheque.memo;
        record.date = cheque.date;
        record.period = period;
        record.unit.ID = cheque.unitId;
        record.unit.building.ID = cheque.buildingId;
        record.customerid = cheque.customerId;
        record.archartid = cheque.bankAccount;
        record.sales_type = kDistributedCheque;
        record.companyid = cheque.companyId;
        if (!record.WriteData() || record.ID < 1)
            return false;
        const int chequeId = record.ID;

        // The engine writes its results into the transaction it is given even when
        // the cheque is then rolled back: it posts copies, and the ids count only
        // once the whole has committed.
        std::vector<int> posted;
        for (const ChequePayment& part : cheque.payments) {
            TRANSACTION payment;
            payment.db = &m_session;
            payment.TenantID = part.tenantId;
            payment.Amount = cround(part.amount, 0.01, 0);
            payment.Type = QStringLiteral("Cheque");
            payment.date = cheque.date;
            payment.Notes = cheque.customerName;
            payment.DepositID = kPaidByCheque;
            payment.OccupantID = 0;
            payment.chequenum = cheque.number;
            payment.action = ht::transactions::ACTION_ADD;
            COleDateTime none;
            none.SetStatus(COleDateTime::null);
            if (!(*pay)(&payment, none, none, &m_session, &posted, none, nullptr))
                return false;
        }
        if (!posted.empty() && !record.WriteTenantHistory(posted))
            return false;

        std::vector<EXPENSEENTRY> lines = ledgerLines(cheque, chequeId, period, m_session.GetUser());
        if (!EXPENSEENTRY::DeletePrevious(&m_session, chequeId, kChequeLines, 0)
            || !EXPENSEENTRY::WriteVector(&m_session, lines, 0))
            return false;

        scope.onCommit([this, chequeId, posted] {
            m_savedId = chequeId;
            m_postedRows = posted;
        });
        return true;
    });
    return saved ? Result::Saved : Result::Failed;
}

RemovalOutcome ChequeSave::remove(int chequeId)
{
    ht::TransactionScope scope(m_session);
    if (chequeId < 1 || !lockCheque(scope, chequeId))
        return notHeld(scope);
    distribute_cheque record;
    record.SetDB(&m_session);
    record.PutID(chequeId);
    if (!record.Delete())
        scope.fail();
    return committed(scope);
}

}  // namespace accounting
