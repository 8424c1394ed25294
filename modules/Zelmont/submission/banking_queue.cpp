/*
 * Reads the queued direct payments into memory, checks them and writes corrections back to
 * direct_banking. loadQueue turns each row of batch 0 into an item, deciphers the counterparty's
 * details on worker threads and sorts the result by ListPlace. checkItem looks at one item without
 * the database. The store functions each write one group of columns for one row, and
 * storeCounterparty seals its four texts again before they go back. proposeBatch works from the
 * settings and the company's own rows, apart from the loaded items.
 */
#include "modules/Zelmont/submission/banking_queue.h"

#include "core/crypto/bank_field_cipher.h"
#include "core/crypto/shared_runs.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <numeric>
#include <utility>

namespace ht::zelmont {

namespace {

// Rows worth a thread of their own when their details are opened.
constexpr size_t kRowsPerThread = 256;

// Both account numbers pass through here on loading, so the length checks count no dashes:
// "123-4567" becomes "1234567", 7 characters.
QString withoutDashes(QString account) { return account.remove(QLatin1Char('-')); }

// An item's place in the list: debits first, then by name, compared byte by byte as the server compares a
// deciphered name (capitals before small letters, accented letters after both).
class ListPlace {
public:
    // The name is converted to UTF-8 once per item, so the many comparisons of a sort convert
    // nothing.
    explicit ListPlace(const BANKINGITEM& item) : m_debit(isDebitKind(item.recordtype)), m_name(item.name.toUtf8()) {}

    bool operator<(const ListPlace& other) const
    {
        // Where one is a debit and the other is not, the debit is the smaller: m_debit is then
        // true here and false in the other.
        if (m_debit != other.m_debit)
            return m_debit;
        return m_name < other.m_name;
    }

private:
    bool m_debit;
    QByteArray m_name;
};

// Any result but 0 from PerformQuery counts as success.
bool run(DBPERM& session, const SqlFragment& statement) { return session.PerformQuery(statement, nullptr, 1) != 0; }

}  // namespace

// The rows arrive in id order, are filled in parallel, and are then put into list order by moving
// each item once.
std::vector<BANKINGITEM> loadQueue(DBPERM& session, const CBankFieldCipher& cipher, int companyId, QueueShow show,
                                   int* unreadable, QStringList* storedAmounts)
{
    SqlConditions more;
    if (companyId > 0)
        more.add(sql("company_id = ?", companyId));
    // QueueShow::All adds no condition, so every record type is listed.
    if (show == QueueShow::Credits)
        more.add(trustedSql("recordtype IN (1, 2)"));
    else if (show == QueueShow::Debits)
        more.add(trustedSql("recordtype IN (0, 3)"));
    // The ? after "batch_id = 0" takes the optional conditions, each led by its own AND. For
    // company 7 and credits the clause reads: batch_id = 0 AND company_id = 7 AND recordtype IN
    // (1, 2).
    CResultSet rows = session.MakeResultSet(
        sql("SELECT id, recordtype, recordid, amount, post_date, cust_branch, cust_account, cust_institution, name, "
            "ref_id, batch_id, branch, account, institution, sundry FROM direct_banking WHERE batch_id = 0? ORDER BY "
            "id",
            more.andEach()));
    std::vector<CRow> read;
    // A negative row count is raised to 0 first; cast to size_t it would ask for an enormous
    // reserve.
    read.reserve(size_t(std::max(rows.GetRowCount(), 0)));
    while (CRow row = rows.GetNextRow())
        read.push_back(std::move(row));
    // The rows now live in `read`, so the result set is released before the slow deciphering
    // begins.
    rows.Reset();
    std::vector<BANKINGITEM> items(read.size());
    std::vector<QString> amounts(read.size());
    // Char and not bool: vector<bool> packs its flags into shared words, and threads writing
    // neighbouring rows would race on them.
    std::vector<char> refused(read.size(), 0);
    // The rows are read on threads of their own, shared out over the cores: opening the counterparty's details is
    // dear, and a queue holds thousands. Meanwhile this thread reads the dates, whose reading falls back on the
    // locale's forms for text not in the server's own; each side writes its own members of the items.
    std::future<void> reading = std::async(std::launch::async, [&read, &items, &amounts, &refused, &cipher] {
        ht::shareOutOverCores(read.size(), kRowsPerThread, [&](size_t first, size_t end) {
            // One reader for each share of rows, so the threads do not use a reader in common.
            const BankFieldReader reader(cipher);
            for (size_t r = first; r < end; ++r) {
                const CRow& row = read[r];
                BANKINGITEM& item = items[r];
                const auto opened = [&](int column) {
                    BankFieldText text = reader.decipher(row(column).str());
                    // An item whose details do not all open keeps empty ones where they did not.
                    refused[r] |= text.refused() ? 1 : 0;
                    // A returned member is not moved by itself; without std::move the text would
                    // be copied.
                    return std::move(text.text);
                };
                item.id = row(0).intVal();
                item.recordtype = row(1).intVal();
                item.recordid = row(2).intVal();
                amounts[r] = row(3).str();
                // The item takes the absolute value, while amounts[r] keeps the text with its
                // sign: "-125.50" gives 125.50 here and stays "-125.50" for storedAmounts.
                item.amount = std::fabs(CNumber::parseDouble(amounts[r]));
                item.cust_branch = opened(5);
                item.cust_account = withoutDashes(opened(6));
                item.cust_institution = opened(7);
                item.name = opened(8);
                item.ref_id = row(9).str();
                item.batch_id = row(10).intVal();
                item.branch = row(11).str();
                item.account = withoutDashes(row(12).str());
                item.institution = row(13).str();
                item.sundry = row(14).str();
            }
        });
    });
    for (size_t r = 0; r < read.size(); ++r)
        items[r].post_date.ParseDateTime(read[r](4).str());
    // Waits for the workers and passes on an exception from them. `read` and the other members of
    // the items must not be touched before this.
    reading.get();
    read.clear();
    // Each flag is 0 or 1 however many of the four details failed, so this counts items and not
    // fields.
    const int refusedItems = int(std::count(refused.begin(), refused.end(), 1));
    // Sorted here: the names are sealed in the table. Their places are sorted, and each item moved once.
    std::vector<ListPlace> places;
    places.reserve(items.size());
    for (const BANKINGITEM& item : items)
        places.emplace_back(item);
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Stable, so items of the same kind and name stay in the id order of the query.
    std::stable_sort(order.begin(), order.end(),
                     [&places](size_t first, size_t second) { return places[first] < places[second]; });
    std::vector<BANKINGITEM> sorted;
    sorted.reserve(items.size());
    if (storedAmounts)
        storedAmounts->clear();
    // Items and amounts are taken by the same index, which keeps storedAmounts[k] the amount of
    // the k-th returned item.
    for (const size_t at : order) {
        sorted.push_back(std::move(items[at]));
        if (storedAmounts)
            *storedAmounts << amounts[at];
    }
    items = std::move(sorted);
    if (unreadable)
        *unreadable = refusedItems;
    return items;
}

// Three sources in turn: the settings, then the company's row, then its own queue rows. With 41 in
// bank_eft_batch and no company chosen, the proposal is "42".
BatchProposal proposeBatch(DBPERM& session, int companyId)
{
    BatchProposal proposal{QString::number(CNumber::parseInt(session.options.value(QStringLiteral("bank_eft_batch"))) + 1),
                           session.options.value(QStringLiteral("banking_customerno"))};
    if (companyId <= 0)
        return proposal;
    CResultSet company = session.MakeResultSet(
        sql("SELECT batch + 1, customerno FROM companies_direct_bankings WHERE company_id = ?", companyId));
    // A row replaces both proposals, even with an empty batch; the next step fills that one in.
    if (const CRow row = company.GetNextRow()) {
        proposal.batch = row(0).str();
        proposal.customer = row(1).str();
    }
    if (proposal.batch.isEmpty()) {
        // The + 0 orders by number even if batch_id is text, so 100 comes before 99. A company
        // with nothing but queued rows gets 0 + 1 = 1, the same as one with no rows.
        CResultSet sent = session.MakeResultSet(
            sql("SELECT batch_id + 1 FROM direct_banking WHERE company_id = ? ORDER BY batch_id + 0 DESC LIMIT 1",
                companyId));
        const CRow row = sent.GetNextRow();
        proposal.batch = row ? row(0).str() : QStringLiteral("1");
    }
    return proposal;
}

ItemCheck checkItem(const BANKINGITEM& item)
{
    ItemCheck check;
    // Judged by length alone, after trimming in the name's case, so a name of spaces counts as
    // blank.
    check.accountsSet = item.cust_institution.size() == 3 && item.institution.size() == 3 && item.branch.size() == 5
        && item.cust_branch.size() == 5 && item.account.size() > 3 && item.cust_account.size() > 3
        && !item.name.trimmed().isEmpty();
    // One arg() call: chained calls would read a "%3" typed in a name as a place for the next value.
    const auto line = [&](bool broken, const char* rule, const QString& value) {
        // For a name "Smith" and institution "12" the line reads: Smith: Institution must be three
        // digits, but is 2 digits: '12'.
        if (broken)
            check.errors += QStringLiteral("%1: %2, but is %3 digits: '%4'\n")
                                .arg(item.name, QLatin1String(rule), QString::number(value.size()), value);
    };
    line(item.cust_institution.size() != 3, "Institution must be three digits", item.cust_institution);
    line(item.institution.size() != 3, "Your institution must be three digits", item.institution);
    line(item.cust_branch.size() != 5, "Branch must be five digits", item.cust_branch);
    line(item.branch.size() != 5, "Your branch must be five digits", item.branch);
    line(item.cust_account.size() < 3, "Account must be at least three digits", item.cust_account);
    line(item.account.size() < 3, "Your account must be at least three digits", item.account);
    if (item.name.trimmed().isEmpty())
        check.errors += QStringLiteral("%1: You cannot have a blank name\n").arg(item.name);
    return check;
}

StoreResult storeCounterparty(DBPERM& session, const CBankFieldCipher& cipher, const BANKINGITEM& item)
{
    // All four are sealed before the transaction opens, so a detail that does not fit costs no
    // database work and leaves the row untouched.
    const auto account = cipher.encipher(item.cust_account, kQueuedFieldWidth);
    const auto branch = cipher.encipher(item.cust_branch, kQueuedFieldWidth);
    const auto institution = cipher.encipher(item.cust_institution, kQueuedFieldWidth);
    const auto name = cipher.encipher(item.name, kQueuedFieldWidth);
    if (!account || !branch || !institution || !name)
        return StoreResult::TooLong;
    TransactionScope scope(session);
    // A false answer can also mean that the key could not be read; the state of the scope tells
    // the two apart.
    if (!cipher.keyIsCurrent(scope))
        return scope.ok() ? StoreResult::KeyChanged : StoreResult::Failed;
    // The commit is tried after a successful update, and Stored needs both to succeed.
    return scope.run(sql("UPDATE direct_banking SET cust_account = ?, cust_branch = ?, cust_institution = ?, name = ? "
                         "WHERE id = ?",
                         *account, *branch, *institution, *name, item.id))
            && scope.commit()
        ? StoreResult::Stored
        : StoreResult::Failed;
}

// The user's own account is kept in plain text: loadQueue reads these three columns without the
// cipher, so they must not be sealed here.
bool storeOwnAccount(DBPERM& session, const BANKINGITEM& item)
{
    return run(session, sql("UPDATE direct_banking SET account = ?, branch = ?, institution = ? WHERE id = ?",
                                    item.account, item.branch, item.institution, item.id));
}

bool storeAmount(DBPERM& session, int id, double amount)
{
    return run(session, sql("UPDATE direct_banking SET amount = ? WHERE id = ?", money(amount), id));
}

bool storeDate(DBPERM& session, int id, const COleDateTime& date)
{
    return run(session, sql("UPDATE direct_banking SET post_date = ? WHERE id = ?", ht::date(date), id));
}

bool deleteQueued(DBPERM& session, const std::vector<int>& ids)
{
    // An empty list would leave IN () in the statement, which is not valid SQL.
    if (ids.empty())
        return true;
    // The batch condition spares an item that was given a batch number after the list was loaded.
    return run(session, sql("DELETE FROM direct_banking WHERE batch_id = 0 AND id IN (?)", ht::idList(ids)));
}

}  // namespace ht::zelmont
