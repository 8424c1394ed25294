/*
 * Writes a dummy payment with two balancing lines, hands it to a caller-supplied print function
 * and deletes it again. The write and the removal are separate transactions, so the printing runs
 * between them with the cheque committed and readable by the report. A named server lock spans all
 * three steps, because each client uses the same payment ID. Each failure is told to the user and
 * returned as its own outcome.
 */
#include "modules/accounting/ledger/test_cheque.h"

#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/session_named_lock.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/records/sql_statement.h"
#include "core/reports/reports_exports.h"
#include "platform/prompt_service.h"

#include <QObject>

namespace accounting {
namespace {

constexpr int kTestChequeId = -1;

// The test cheque with its lines, or what a client left of one.
bool removeTestCheque(ht::TransactionScope& scope)
{
    // The LEFT JOIN still yields the payment when it has no lines, so one statement clears a
    // cheque with or without them.
    return scope.run(
        ht::sql("DELETE payments, expenseentry FROM payments LEFT JOIN expenseentry ON "
                "expenseentry.RecordType = 1 AND expenseentry.RecordID = payments.ID WHERE payments.ID = ?",
                kTestChequeId));
}

bool writeTestCheque(DBPERM& session, int company)
{
    ht::TransactionScope scope(session);
    // Must come before the two steps below: it frees the fixed ID for the insert, and keeps a
    // leftover cheque's number out of the maximum.
    removeTestCheque(scope);
    const ht::SqlFragment bank = ht::sql("(SELECT bankid FROM companies WHERE ID = ?)", company);
    // Item numbers are text: "12A" counts as 12.
    scope.run(ht::sql("SELECT IFNULL(MAX(ItemNumber + 0), 0) INTO @max_item FROM payments WHERE CompanyID = ? AND "
                      "ChartID = ?",
                      company, bank));
    // With 12 as the highest number the cheque gets 13; on an account without payments IFNULL
    // gives 0 and the cheque gets 1.
    scope.run(ht::sql("INSERT INTO payments SET ID = ?, Name = 'VOID', `Date` = '2000-01-01', period = '2000-01-01', "
                      "ItemNumber = @max_item + 1, CompanyID = ?, Memo = 'VOID', Address = ?, ChartID = ?",
                      kTestChequeId, company, QStringLiteral("333 VOID Street\nVOID, VD\nV0I3D3"), bank));
    // The lines of 1000 and -1000 add up to zero, and take their dates, account and company from
    // the payment just inserted.
    scope.run(
        ht::sql("INSERT INTO expenseentry (Amount, `date`, period, RecordType, RecordID, RecordID2, ChartID, "
                "companyid) SELECT 1000, `Date`, period, 1, ID, 0, ChartID, CompanyID FROM payments WHERE ID = ? "
                "UNION ALL SELECT -1000, `Date`, period, 1, ID, -1, ChartID, CompanyID FROM payments WHERE ID = ?",
                kTestChequeId, kTestChequeId));
    return scope.commit();
}

void tellTestCheque(const QString& text, QWidget* parent)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
}

}  // namespace

QString testChequeLockName(const QString& database)
{
    return ht::SessionNamedLock::forDatabase(database, QStringLiteral(".test_cheque"));
}

TestChequeOutcome printTestCheque(DBPERM& session, const QString& chequeStyle,
                                  const std::function<void(const QString& parameters)>& print, QWidget* parent,
                                  int lockSeconds)
{
    ht::SessionNamedLock lock(session, testChequeLockName(session.GetDatabase()), lockSeconds);
    if (!lock.acquired()) {
        tellTestCheque(QObject::tr("A test cheque is printing elsewhere. Please try again in a moment."), parent);
        return TestChequeOutcome::Busy;
    }
    if (!writeTestCheque(session, GetCurrentCompany(&session))) {
        tellTestCheque(QObject::tr("The test cheque could not be written: nothing was printed."), parent);
        return TestChequeOutcome::NotWritten;
    }
    // For a style named "Top" the report receives "Report Name=Top;Item ID=-1;Item Type=Payment".
    print(QStringLiteral("Report Name=") + chequeStyle + QStringLiteral(";Item ID=") + QString::number(kTestChequeId)
          + QStringLiteral(";Item Type=Payment"));
    // Declared outside the block so that the transaction has ended before a message box waits for
    // the user.
    bool removed = false;
    {
        ht::TransactionScope scope(session);
        // A connection made anew has lost the lock: another client's cheque may stand under the ID now.
        if (!lock.stillHeld())
            scope.fail();
        removeTestCheque(scope);
        removed = scope.commit();
    }
    if (!removed) {
        tellTestCheque(QObject::tr("The test cheque was printed but could not be removed from the books. The next "
                                   "test cheque removes it."),
                       parent);
        return TestChequeOutcome::NotRemoved;
    }
    return TestChequeOutcome::Printed;
}

void PrintVoid(DBPERM* db, const QString& chequeStyleName, QWidget* parent)
{
    if (!db)
        return;
    const ht::BoundExport<PrintReportFn> printReport(QString::fromLatin1(ht::reports::kModule),
                                                     ht::reports::kPrintReport);
    if (!printReport)
        return;
    // The outcome is dropped because printTestCheque has told the user of failures itself.
    // Capturing by reference works as the function is called before this one returns.
    printTestCheque(
        *db, chequeStyleName, [&](const QString& parameters) { printReport(db, parent, parameters); }, parent);
}

}  // namespace accounting
