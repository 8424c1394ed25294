/*
 * Turns a list of payments into numbered, printed and marked cheques, with the print placed
 * between two separate transactions. printChequeRun drives the order: numberChequeRun fills
 * `printing`, chequeRunRequests turns that list into request texts, reportPrintStarted sends them,
 * and fileChequeRun marks what was printed. Both transactions lock and reread a payment before
 * writing to it and compare its number with the one the run knows, so a payment changed elsewhere
 * lands in `moved` instead of being overwritten. One ChequeRunResult carries the lists from step
 * to step.
 */
#include "modules/accounting/payables/print_cheques_run.h"

#include "controls/documents/print_start.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/property/batch.h"
#include "core/records/sql_statement.h"
#include "platform/prompt_service.h"

#include <QObject>
#include <QStringList>

#include <set>
#include <utility>

namespace accounting {
namespace {

constexpr int kChequeRunBatch = 2;

// A bank account's counter, per company: (company, account).
using CounterKey = std::pair<int, int>;

QString joinedIds(const std::vector<int>& ids)
{
    QStringList texts;
    for (const int id : ids)
        texts << QString::number(id);
    return texts.join(QStringLiteral(", "));
}

void tellRun(const QString& text, QWidget* parent)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
}

// Silent on an empty list, so callers pass what they have without testing it first.
void tellMoved(const std::vector<int>& moved, QWidget* parent)
{
    if (!moved.empty())
        tellRun(QObject::tr("%n payment(s) changed since the list was read and were left out: they were printed "
                            "or numbered elsewhere, or deleted.",
                            nullptr, int(moved.size())),
                parent);
}

// The counter's next number as the run starts on it: the typed start for the
// chosen account, else the stored counter, else 1.
qint64 firstNumber(ht::TransactionScope& scope, const ChequeRun& run, const CounterKey& key, bool* stored)
{
    // FOR UPDATE holds the counter row until the transaction ends, so a second run on the same
    // account waits instead of reading the same number. With several matching rows the lowest id
    // supplies the number.
    CResultSet counter = scope.select(
        ht::sql("SELECT current_cheque FROM bank_information WHERE companyid = ? AND account_id = ? AND person_type = ? "
                "ORDER BY id LIMIT 1 FOR UPDATE",
                key.first, key.second, kCompanyBankDetails));
    const CRow row = counter.GetNextRow();
    *stored = bool(row);
    const qint64 number = row ? qint64(row(0).longVal()) : 1;
    counter.Reset();
    // The typed start replaces the stored number after the row was read, because `stored` must
    // still tell whether the counter is later updated or inserted. With 105 stored and 200 typed,
    // the first cheque tries 200; other accounts in the run keep their own counters.
    if (run.startNumber && run.accountId > 0 && key.second == run.accountId)
        return *run.startNumber;
    return number;
}

}  // namespace

ChequeRunResult numberChequeRun(DBPERM& session, const ChequeRun& run)
{
    ChequeRunResult result;
    if (run.cheques.empty())
        return result;
    // The counters take numbers: an attempt that lost to another client's
    // commit of the same numbers is run again whole.
    const bool numbered = ht::retryingConflicts(session, [&](ht::TransactionScope& scope) {
        // A retried attempt starts from a blank result; otherwise numbers and left-out payments of
        // the lost attempt would stay in the lists.
        result = ChequeRunResult();
        // The next number per account is kept in memory while the loop runs, so a counter is read
        // once per attempt and written back once after the loop.
        std::map<CounterKey, qint64> next;
        std::set<CounterKey> withoutCounter;
        for (const ListedCheque& listed : run.cheques) {
            // A payment whose unique_cheque is null reads as having an empty number, which is how
            // the list shows one without a cheque number. The fourth column is true for a payment
            // that has a unique_cheque and is marked printed.
            CResultSet stored = scope.select(
                ht::sql("SELECT ChartID, CompanyID, IF(unique_cheque IS NULL, '', ItemNumber), unique_cheque IS "
                        "NOT NULL AND printed <> 0 FROM payments WHERE ID = ? FOR UPDATE",
                        listed.paymentId));
            const CRow row = stored.GetNextRow();
            stored.Reset();
            // A failed read also gives no row. Testing the scope first keeps a database error from
            // being counted as a deleted payment.
            if (!scope.ok())
                break;
            // Printed or numbered elsewhere since the list was read, or gone.
            if (!row || row(2).str() != listed.number || row(3).boolVal()) {
                result.moved.push_back(listed.paymentId);
                continue;
            }
            if (listed.number.isEmpty()) {
                // The key comes from the stored payment, not from the run's chosen company or
                // account, so one run can number cheques of several accounts. The select returns
                // account then company, the reverse of the key's order.
                const CounterKey key{row(1).intVal(), row(0).intVal()};
                auto counter = next.find(key);
                if (counter == next.end()) {
                    bool hasRow = false;
                    counter = next.emplace(key, firstNumber(scope, run, key, &hasRow)).first;
                    if (!hasRow)
                        withoutCounter.insert(key);
                }
                // A number the account already used moves on to the next one;
                // any other refusal ends the run.
                while (scope.ok()) {
                    // The number is used up before it is tried, so a refused one is not tried
                    // twice. With the counter at 105 and 105 already taken, 105 goes to
                    // `passedOver`, 106 is assigned and the counter is left at 107.
                    const qint64 number = counter->second++;
                    if (ht::TransactionScope::runMayFail(
                            session, ht::sql("UPDATE payments SET ItemNumber = ? WHERE ID = ?", QString::number(number),
                                             listed.paymentId))) {
                        result.numbered[listed.paymentId] = number;
                        break;
                    }
                    // The error is read right after the refused update, before another statement
                    // on the session could replace it. A duplicate key keeps the loop going;
                    // failing the scope ends it.
                    if (session.LastError() != ht::kDuplicateKeyError)
                        scope.fail();
                    else
                        result.passedOver.push_back(number);
                }
            }
            if (!scope.ok())
                break;
            // A payment that already had a number is missing from `numbered` and goes to print
            // under the number the list showed.
            const auto given = result.numbered.find(listed.paymentId);
            result.printing.push_back(
                {listed.paymentId, given == result.numbered.end() ? listed.number : QString::number(given->second)});
        }
        // Each counter keeps the next number to use.
        for (const auto& [key, number] : next) {
            if (!scope.ok())
                break;
            // An account without a counter row gets one here. Its first run starts at 1, so after
            // one cheque the inserted row holds 2.
            if (withoutCounter.count(key))
                scope.run(ht::sql("INSERT INTO bank_information (account_id, companyid, person_type, current_cheque) "
                                  "VALUES (?, ?, ?, ?)",
                                  key.second, key.first, kCompanyBankDetails, number));
            else
                scope.run(ht::sql("UPDATE bank_information SET current_cheque = ? WHERE companyid = ? AND "
                                  "account_id = ? AND person_type = ?",
                                  number, key.first, key.second, kCompanyBankDetails));
        }
        return scope.ok();
    });
    if (!numbered) {
        // A fresh result goes back on failure, because the lists filled by the last attempt
        // describe writes that were not kept.
        ChequeRunResult failed;
        failed.outcome = ChequeRunResult::Outcome::Failed;
        return failed;
    }
    // The outcome is still the initial NothingToDo here, even when numbers were given; a filled
    // `printing` is what tells the caller to go on.
    return result;
}

bool fileChequeRun(DBPERM& session, ChequeRunResult& result)
{
    // Both lists stay local until the transaction has succeeded, so a retry or a failure leaves
    // the caller's result as it was.
    std::vector<int> filed;
    std::vector<int> moved;
    // The run's batch takes a number: an attempt that lost to another client's commit is run again whole.
    const bool done = ht::retryingConflicts(session, [&](ht::TransactionScope& scope) {
        filed.clear();
        moved.clear();
        for (const ListedCheque& cheque : result.printing) {
            // The comparison is now with the number the cheque was printed under, including one
            // given a moment ago by numberChequeRun.
            CResultSet stored = scope.select(
                ht::sql("SELECT IFNULL(ItemNumber, ''), unique_cheque IS NOT NULL AND printed <> 0 FROM payments "
                        "WHERE ID = ? FOR UPDATE",
                        cheque.paymentId));
            const CRow row = stored.GetNextRow();
            stored.Reset();
            if (!scope.ok())
                break;
            // Printed or renumbered elsewhere since it was numbered, or gone.
            if (!row || row(0).str() != cheque.number || row(1).boolVal()) {
                moved.push_back(cheque.paymentId);
                continue;
            }
            if (!scope.run(ht::sql("UPDATE payments SET printed = 1 WHERE ID = ?", cheque.paymentId)))
                break;
            filed.push_back(cheque.paymentId);
        }
        // With every cheque left out there is no batch to create, and the empty transaction still
        // counts as done; the outcome then becomes NothingToDo.
        return scope.ok() && (filed.empty() || batch::CreateBatches(&session, filed, kChequeRunBatch));
    });
    if (!done)
        return false;
    result.filed = filed;
    // Appended behind the payments left out while numbering; printChequeRun relies on this order
    // to tell the user about the new ones alone.
    result.moved.insert(result.moved.end(), moved.begin(), moved.end());
    result.outcome = filed.empty() ? ChequeRunResult::Outcome::NothingToDo : ChequeRunResult::Outcome::Filed;
    return true;
}

std::vector<QString> chequeRunRequests(const ChequeRun& run, const ChequeRunResult& result,
                                       const QString& chequeStyle)
{
    std::vector<QString> requests;
    // No cheques means no stubs either, and printChequeRun ends the run on an empty list of
    // requests.
    if (result.printing.empty())
        return requests;
    std::vector<int> printing;
    for (const ListedCheque& cheque : result.printing)
        printing.push_back(cheque.paymentId);
    const QString ids = joinedIds(printing);
    if (run.ownerStubs)
        requests.push_back(QStringLiteral("Report Name=Owner Cheque Stub;items=") + ids);
    // Payments 12 and 15 give "Item ID=12, 15". Both texts go in through one arg call, so a
    // percent sign in the style name is not taken for a placeholder.
    requests.push_back(QStringLiteral("Report Name=%1;Item ID=%2;Item Type=Payment;order=4").arg(chequeStyle, ids));
    return requests;
}

bool reportPrintStarted(const ht::BoundExport<PrintReportFn>& print, DBPERM& session, QWidget* parent,
                        const QString& request)
{
    // The watch has to exist before the call, since it is asked afterwards about the prints
    // started in between.
    const ht::PrintWatch watch;
    print(&session, parent, request);
    return watch.allStarted();
}

ChequeRunResult printChequeRun(DBPERM& session, const ChequeRun& run, QWidget* parent)
{
    // Bound first, so a missing module is told before anything is written;
    // the cheques are numbered all the same and, never printed, stay unmarked.
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    ChequeRunResult result = numberChequeRun(session, run);
    if (result.outcome == ChequeRunResult::Outcome::Failed) {
        tellRun(QObject::tr("The cheques could not be numbered and filed: nothing was changed and nothing was "
                            "printed. Please try again."),
                parent);
        return result;
    }
    // Told once the numbers are stored: a number is always retried with the one after it.
    for (const qint64 number : result.passedOver)
        ht::PromptService::show(
            QStringLiteral("Cheque #%1 cannot be assigned. Trying again with #%2").arg(number).arg(number + 1),
            ht::PromptButtons::Ok, ht::PromptIcon::None, parent);
    tellMoved(result.moved, parent);
    const QString style = session.options.value(QStringLiteral("cheque_style_name"));
    const std::vector<QString> requests = chequeRunRequests(run, result, style);
    if (requests.empty())
        return result;

    // The cheques' request comes last; its print decides whether they are marked.
    bool printed = false;
    // Each request overwrites `printed`, so stubs that failed to print do not stop the cheques
    // from being printed and marked.
    if (print)
        for (const QString& request : requests)
            printed = reportPrintStarted(print, session, parent, request);
    if (!printed) {
        tellRun(QObject::tr("The cheques were not printed, so none was marked as printed: they keep their numbers "
                            "and stay in the list."),
                parent);
        result.outcome = ChequeRunResult::Outcome::NotPrinted;
        return result;
    }
    // The payments left out while numbering were already told; the old size marks where those left
    // out while filing begin.
    const size_t movedBefore = result.moved.size();
    if (!fileChequeRun(session, result)) {
        tellRun(QObject::tr("The cheques were printed but could not be marked as printed: they stay in the list with "
                            "their numbers."),
                parent);
        // Failed has a second meaning here: the numbers are stored and the cheques are on paper,
        // whereas after numbering it means that nothing was written.
        result.outcome = ChequeRunResult::Outcome::Failed;
        return result;
    }
    tellMoved(std::vector<int>(result.moved.begin() + qsizetype(movedBefore), result.moved.end()), parent);
    return result;
}

}  // namespace accounting
