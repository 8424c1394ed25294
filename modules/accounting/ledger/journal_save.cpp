#include "modules/accounting/ledger/journal_save.h"

#include "controls/entry/entry_lines.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

#include <cmath>

namespace accounting {

namespace {

constexpr int kJournalLines = 4;

}  // namespace

JournalSave::JournalSave(DBPERM& session) : m_session(session) {}

bool JournalSave::writeLines(const general_journal& header, std::vector<EXPENSEENTRY> lines, const COleDateTime& date)
{
    std::vector<EXPENSEENTRY> kept;
    for (EXPENSEENTRY& line : lines) {
        // A line without an amount (the grid's blank last one) posts nothing.
        if (std::fabs(line.amount) < 0.005)
            continue;
        line.companyid = header.company.ID;
        kept.push_back(line);
    }
    return ht::entry::writeDocumentLines(
        m_session, {header.ID, kJournalLines, 0, date, header.period, header.recurring ? 1 : 0}, std::move(kept));
}

bool JournalSave::save(JournalEntry& entry)
{
    m_reverseId = 0;
    const bool isNew = entry.header.ID < 1;
    // Each attempt starts again from the entry as given: what an attempt that
    // lost to another client's commit changed (a number, an ID) is gone.
    general_journal header;
    const bool saved = ht::retryingConflicts(m_session, [&](ht::TransactionScope& scope) {
        header = entry.header;
        header.SetDB(&m_session);
        if (isNew) {
            header.PutID(-1);
            header.SetRecur(entry.recur, entry.recurrence);
        }
        // A stored entry is written only while it is still there: one another user
        // deleted meanwhile would get its lines under an id that names nothing.
        if (!isNew && !scope.lockStoredRow(header.table, header.ID))
            return false;
        if (entry.nextNumber && !header.GetNextSequence())
            return false;
        header.period = entry.postingDate;
        if (!header.WriteData() || !writeLines(header, entry.lines, header.date))
            return false;
        if (!isNew || !entry.reverse || header.recurring)
            return true;
        general_journal reversal = header;
        reversal.SetDB(&m_session);
        reversal.PutID(-1);
        const ht::SqlFragment company = header.company.ID > 0 ? ht::sql("companyid = ?", header.company.ID)
                                                              : ht::SqlFragment();
        // Taken under the number lock with the entry itself written: two clients never share one.
        const int number = ht::nextNumber(scope, ht::NumberSeries::Journal, company);
        reversal.itemnumber = QString::number(number);
        reversal.memo = QStringLiteral("Reverse of item #") + header.itemnumber;
        reversal.date = entry.reverseDate;
        // The reversal posts to the month the entry was written with, moved or not.
        reversal.period = header.postedPeriod();
        std::vector<EXPENSEENTRY> negated = entry.lines;
        for (EXPENSEENTRY& line : negated) {
            line.amount = -line.amount;
            line.id = 0;
        }
        if (number == 0 || !reversal.WriteData() || !writeLines(reversal, negated, reversal.date))
            return false;
        scope.onCommit([this, id = reversal.ID] { m_reverseId = id; });
        return true;
    });
    if (!saved)
        return false;
    entry.header = header;
    return true;
}

JournalSave::Removal JournalSave::remove(general_journal& header)
{
    header.SetDB(&m_session);
    ht::TransactionScope scope(m_session);
    // A template's lines are its own, in the extra ledger: an entry that has
    // the same id keeps its lines to itself.
    const ht::SqlFragment lines = header.recurring ? ht::trustedSql("extraexpenseentry")
                                                   : ht::trustedSql("expenseentry");
    CResultSet locked = scope.select(ht::sql("SELECT id FROM ? WHERE recordtype = ? AND recordid = ? AND "
                                             "reconciled > 0 FOR UPDATE",
                                             lines, kJournalLines, header.ID));
    if (scope.ok() && locked.GetNextRow()) {
        scope.fail();
        scope.commit();
        return Removal::Reconciled;
    }
    if (!header.Delete())
        scope.fail();
    return scope.commit() ? Removal::Removed : Removal::Failed;
}

}  // namespace accounting
