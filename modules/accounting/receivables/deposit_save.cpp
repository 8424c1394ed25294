/*
 * Pairs a deposit's amounts with their bank side, and stores or deletes the deposit in one
 * transaction. save() writes the row first, then stamps the entry's lines with the row's ID, date
 * and period and puts them in place of the old ones. An existing row is locked before it is
 * changed or deleted.
 */
#include "modules/accounting/receivables/deposit_save.h"

#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

#include <cstdint>

namespace accounting {

namespace {

constexpr int kDepositOwnLines = 6;
constexpr int kDepositBankLine = -1;

}  // namespace

// Each pair sums to zero: with bank account 7, a line of 100 on account 40 becomes -100 on 40,
// then 100 on 7.
std::vector<EXPENSEENTRY> depositLines(const std::vector<EXPENSEENTRY>& receiptLines,
                                       const std::vector<EXPENSEENTRY>& otherLines, int bankAccount)
{
    std::vector<EXPENSEENTRY> lines;
    const auto add = [&](const std::vector<EXPENSEENTRY>& from) {
        for (const EXPENSEENTRY& line : from) {
            EXPENSEENTRY credit = line;
            credit.amount = -line.amount;
            lines.push_back(credit);
            EXPENSEENTRY bank = line;
            bank.chartid = bankAccount;
            bank.recordid2 = kDepositBankLine;
            bank.cam = 0;
            lines.push_back(bank);
        }
    };
    add(otherLines);
    add(receiptLines);
    return lines;
}

DepositSave::DepositSave(DBPERM& session) : m_session(session) {}

DepositSave::Result DepositSave::save(DepositEntry& entry)
{
    const bool isNew = entry.header.ID < 1;
    DEPOSIT header;
    bool duplicate = false;
    // Each attempt starts again from the entry as given: what an attempt that
    // lost to another client's commit changed (a number, an ID) is gone.
    const bool saved = ht::retryingConflicts(m_session, [&](ht::TransactionScope& scope) {
        // The block may run more than once; a duplicate met by an earlier attempt must not decide
        // the last one's result.
        duplicate = false;
        header = entry.header;
        header.SetDB(&m_session);
        if (isNew)
            header.PutID(-1);
        // A proposal, checked again under the number lock as the row is written.
        if ((entry.nextNumber || header.GetName().isEmpty()) && !header.GetNextSequence())
            return false;
        header.SetExtendedData(entry.receipts, entry.checkedPayments, entry.uncheckedPayments);
        header.update_payment_dates = entry.update_payment_dates;

        if (!isNew && !scope.lockStoredRow(ht::trustedSql("deposits"), header.ID))
            return false;
        if (!header.WriteData()) {
            duplicate = m_session.LastError() == ht::kDuplicateKeyError;
            return false;
        }
        const COleDateTime period = header.PostingPeriod();
        std::vector<EXPENSEENTRY> lines;
        for (const EXPENSEENTRY& typed : entry.lines) {
            // A new deposit has its ID only once WriteData() has run, so the lines are stamped on
            // copies here, not earlier.
            EXPENSEENTRY line = typed;
            line.id = 0;
            line.recordid = header.ID;
            line.recordtype = std::int16_t(kDepositOwnLines);
            line.date = header.date;
            line.period = period;
            lines.push_back(line);
        }
        // The delete must come first: the new lines carry the same RecordID and RecordType and
        // would go with the old. With no lines, only the delete runs.
        return scope.run(ht::sql("DELETE FROM expenseentry WHERE RecordID = ? AND RecordType = ?", header.ID,
                                 kDepositOwnLines))
            && (lines.empty() || EXPENSEENTRY::WriteVector(&m_session, lines, 0));
    });
    if (!saved)
        return duplicate ? Result::Duplicate : Result::Failed;
    entry.header = header;
    return Result::Saved;
}

RemovalOutcome DepositSave::remove(int depositId)
{
    ht::TransactionScope scope(m_session);
    if (!scope.lockStoredRow(ht::trustedSql("deposits"), depositId))
        return notHeld(scope);
    DEPOSIT deposit;
    deposit.SetDB(&m_session);
    deposit.PutID(depositId);
    if (!deposit.Delete())
        scope.fail();
    return committed(scope);
}

}  // namespace accounting
