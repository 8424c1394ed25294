#include "core/db/dbperm.h"

#include "core/db/connection_turn.h"
#include "core/db/dbperm_query_log.h"
#include "core/db/dbperm_statement.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/query/query_dialog.h"
#include "core/records/sql_statement.h"
#include "core/support/report_problem.h"
#include "core/text/string_printf.h"
#include "platform/machine_lock.h"
#include "platform/prompt_service.h"

#include <QElapsedTimer>
#include <atomic>

namespace {

constexpr int kHandshakeError = 1043;
constexpr int kMaxReconnects = 3;

// Connection failures met in a row, shared by every session and thread.
std::atomic<int> g_reconnectCounter{0};

const ht::SqlFragment kSetNames = ht::sql("SET NAMES 'utf8mb4'");
const QString kLostConnection = QStringLiteral(
    "You have lost connection to the Habitrack server, and Habitrack cannot reconnect. Habitrack may now crash.");
const QString kReconnected = QStringLiteral(
    "Habitrack has reconnected to the database sucessfully. Hopefully things will run smoothly! If you receive any "
    "error messages, please exit and reenter Habitrack.");

// CR_UNKNOWN_ERROR of the client library: a statement given up on without an
// error of its own.
constexpr int kStatementNotRun = 2000;
const QString kStatementNotRunMessage = QStringLiteral("The statement was not run");
const QString kTransactionLostMessage =
    QStringLiteral("The statement was not run: its transaction was lost with the connection");

double secondsSince(const QElapsedTimer& clock) { return double(clock.elapsed()) / 1000.0; }

// Statement texts outlive the call: a module's literal text would dangle once
// the module is unloaded, so the session keeps its own copy.
QString ownCopy(const QString& text) { return QString(text.constData(), text.size()); }

}  // namespace

ht::MachineLock& DBPERM::ConnectionLock() { return ht::MachineLock::named(QStringLiteral("DB Connection")); }

bool DBPERM::UseLastQuery() const { return options.value(QStringLiteral("use_last_query")) != QLatin1String("0"); }

int DBPERM::LastError()
{
    if (m_givenUpError != 0)
        return m_givenUpError;
    return connection ? connection->LastError() : -1;
}

QString DBPERM::LastErrorMessage()
{
    if (m_givenUpError != 0)
        return m_givenUpMessage;
    return connection ? connection->LastErrorMessage() : QStringLiteral("No Connection Set");
}

int DBPERM::GiveUpStatement(int error, const QString& message)
{
    // A connector that lost its error on the way still must not read as success.
    m_givenUpError = error != 0 ? error : kStatementNotRun;
    m_givenUpMessage = message.isEmpty() ? kStatementNotRunMessage : message;
    return 0;
}

int DBPERM::RunQuery(const QString& text, int tolerated)
{
    if (!connection)
        return 0;
    // Every statement of every thread and process of the program takes its
    // turn; re-entrant, because a reconnect runs statements while holding it.
    ht::ConnectionTurn turn;
    // A new statement: the one given up on before no longer speaks for LastError.
    m_givenUpError = 0;
    m_givenUpMessage.clear();
    // Holding the turn, an open transaction is this thread's. Once its
    // connection is gone, what it would write lands outside any transaction.
    if (m_transaction.load() && m_transactionGeneration != m_connectionGeneration)
        return GiveUpStatement(kStatementNotRun, kTransactionLostMessage);

    const bool log = ht::QueryLog::enabled();
    QElapsedTimer clock;
    clock.start();
    if (log) {
        QString line;
        StringPrintf(line, QStringLiteral("%s: query '%s' started."), ht::QueryLog::timeStamp(), text.left(50));
        ht::QueryLog::append(line);
    }

    int status = connection->Query(text.toUtf8(), tolerated);

    if (log) {
        QString line;
        StringPrintf(line, QStringLiteral("%s: query '%s' took %2.3f seconds."), ht::QueryLog::timeStamp(),
                     text.left(50), secondsSince(clock));
        ht::QueryLog::append(line);
    }

    if (connection->LastError() == kHandshakeError) {
        // The statement is not sent again; the caller sees its failure, also
        // after the reconnect's own statements succeeded.
        const QString message = connection->LastErrorMessage();
        const QString password = connection->GetPassword();
        const QString database = connection->GetDatabase();
        connection->Close();
        Connect(host, user, password, database);
        return GiveUpStatement(kHandshakeError, message);
    }

    CResultSet result;
    if (LastError() == 0) {
        result = CreateResult();
        // A statement can fail after it was accepted: while its rows are sent
        // (on a cluster, a conflicting commit of another node aborts the
        // transaction then) or in a procedure's later results. The server has
        // rolled the transaction back by then; what follows must not run as
        // if it were still open.
        if (LastError() == 0)
            connection->FinishStatement();
        if (LastError() != 0) {
            result = CResultSet();
            status = 0;
        }
    }

    const int error = LastError();
    // A failed statement fails the open transaction however it was sent, so no
    // save can read its way past it; only an error the caller named as
    // expected, or a statement sent as one that may fail, leaves it whole.
    if (error != 0 && tolerated != error && !m_failureAllowed)
        if (ht::TransactionScope* open = m_transaction.load())
            open->fail();
    if (error != 0 && tolerated != 0 && tolerated != error)
        throw QueryFailure{status};
    if (error != 0 && tolerated == 0)
        return status;

    const ht::ResultKind kind = ht::pendingResultKind(text);
    if (kind == ht::ResultKind::Always || (kind == ht::ResultKind::Select && !result.IsEmptyResult()))
        pendingResults.push_back({ownCopy(text), std::move(result)});
    return status;
}

CResultSet DBPERM::CreateResult()
{
    CResultSet result;
    if (!connection)
        return result;
    const ResultHandle handle = connection->StoreResult();
    if (!handle)
        return result;
    const int rowCount = connection->GetRowCount(handle);
    SetRowCount(result, rowCount);
    result.ReserveRows(rowCount);
    RemoveAllColumns(result);
    for (const COLUMN& column : connection->GetFields(handle))
        AddColumn(result, column);
    std::vector<unsigned long> lengths;
    while (char** fields = connection->FetchRow(handle, lengths))
        AddRowToCache(result, fields, lengths, result.GetColumnList());
    connection->FreeResult(handle);
    return result;
}

CResultSet DBPERM::GetResult(const QString& text)
{
    // A reused statement gets the result it gave before; the result of another
    // statement (collected in between, or while this one failed) is not its own.
    if (lastQuery.lastReused && UseLastQuery() && lastQuery.resultText == lastQuery.text
        && (text.isEmpty() || text == lastQuery.text)) {
        if (!lastQuery.lastResult.IsEmptyResult())
            lastQuery.lastResult.Rewind();
        return lastQuery.lastResult;
    }

    lastQuery.lastResult = CResultSet();
    lastQuery.resultText.clear();
    const bool log = ht::QueryLog::enabled();
    QElapsedTimer clock;
    clock.start();

    auto found = pendingResults.begin();
    if (!text.isEmpty())
        while (found != pendingResults.end() && found->text != text)
            ++found;
    if (found == pendingResults.end())
        return CResultSet();

    CResultSet result = std::move(found->result);
    const QString resultText = found->text;
    pendingResults.erase(found);
    if (log) {
        QString line;
        StringPrintf(line, QStringLiteral("%s: getting result for '%s' took %2.3f seconds."), ht::QueryLog::timeStamp(),
                     lastQuery.text.left(50), secondsSince(clock));
        ht::QueryLog::append(line);
    }
    lastQuery.lastResult = result;
    lastQuery.resultText = resultText;
    return result;
}

int DBPERM::PerformQuery(const QString& text, QWidget* parent, int tolerated)
{
    return PerformQueryOnce(text, parent, tolerated, false);
}

int DBPERM::PerformQueryOnce(const QString& text, QWidget* parent, int tolerated, bool reconnected)
{
    if (!connection)
        return 0;
    if (UseLastQuery() && text == lastQuery.text && LastError() == 0 && ht::isReusableStatement(text)) {
        lastQuery.lastReused = 1;
        return lastQuery.lastReturn;
    }
    lastQuery.lastReused = 0;
    lastQuery.text = ownCopy(text);

    inQuery = true;
    int status = 0;
    try {
        // With "Show Wait Dialog" and a parent window the statement runs on
        // the wait dialog's worker, which handles its failures itself.
        // Never inside a transaction: the dialog's worker would wait for the
        // turn the transaction holds.
        if (m_transaction.load() || !CQuery::RunWithWaitDialog(this, text, parent, tolerated, status))
            status = RunQuery(text, tolerated);
    } catch (const QueryFailure&) {
        status = HandleQueryFailure(text, parent, tolerated, reconnected);
        lastQuery.lastReturn = status;
        return status;
    }
    lastQuery.lastReturn = status;
    g_reconnectCounter = 0;
    inQuery = false;
    return status;
}

// Every way out of here that does not run the statement ends in
// GiveUpStatement, after whatever the reconnect and the report ran: the
// caller's LastError is the error that stopped the statement, never the
// success of those.
int DBPERM::HandleQueryFailure(const QString& text, QWidget* parent, int tolerated, bool reconnected)
{
    const bool lost = ConnectError();
    const int failedError = LastError();
    const QString failedMessage = LastErrorMessage();
    if (lost && m_transaction.load() && ht::ConnectionTurn::heldByThisThread()) {
        // The transaction went with the connection: running the statement
        // again on a new one would write it on its own. The transaction fails;
        // the next statement after it reconnects.
        inQuery = false;
        return GiveUpStatement(failedError, failedMessage);
    }
    if (lost && g_reconnectCounter++ == 0) {
        PerformQuickQuery(kSetNames);
        return PerformQueryOnce(text, parent, tolerated, reconnected);
    }
    if (lost && reconnected) {
        // The statement lost the connection again right after this call
        // reconnected for it: it is the statement, not the line, so give up
        // on it instead of going round for ever. The next statement starts afresh.
        ht::tellWhenFree(kLostConnection, ht::PromptIcon::None);
        g_reconnectCounter = 0;
        inQuery = false;
        return GiveUpStatement(failedError, failedMessage);
    }
    if (lost && g_reconnectCounter < kMaxReconnects) {
        ht::tellWhenFree(kLostConnection, ht::PromptIcon::None);
        // Another node of a cluster, where the host names several.
        ConnectToNodes(host, user, connection->GetPassword(), connection->GetDatabase(), true);
        if (!connection->IsConnected()) {
            inQuery = false;
            return GiveUpStatement(failedError, failedMessage);
        }
        ht::tellWhenFree(kReconnected, ht::PromptIcon::None);
        g_reconnectCounter = 0;
        PerformQuickQuery(kSetNames);
        if (ht::usesSessionVariable(text)) {
            // The statement relies on variables of the lost connection: running
            // it on the new one would go on with them empty.
            ReportFailedStatement(text, failedMessage);
            inQuery = false;
            return GiveUpStatement(failedError, failedMessage);
        }
        return PerformQueryOnce(text, parent, tolerated, true);
    }
    if (lost) {
        ht::tellWhenFree(kLostConnection, ht::PromptIcon::None);
        inQuery = false;
        return GiveUpStatement(failedError, failedMessage);
    }
    g_reconnectCounter = 0;
    // A transaction that its caller runs again after losing to other clients is no problem to report.
    const ht::TransactionScope* open = m_transaction.load();
    if (!(ht::lostToOtherClients(failedError) && open && ht::ConnectionTurn::heldByThisThread()
          && open->retriesConflicts()))
        ReportFailedStatement(text, failedMessage);
    inQuery = false;
    return GiveUpStatement(failedError, failedMessage);
}

void DBPERM::ReportFailedStatement(const QString& text, const QString& error)
{
    // The user is asked nothing while a transaction holds its locks: the
    // report follows once it has ended (rolled back, as a failed statement
    // fails it, unless the statement was one allowed to fail).
    if (ht::TransactionScope* open = m_transaction.load(); open && ht::ConnectionTurn::heldByThisThread()) {
        const auto report = [this, text, error] { ReportFailedStatement(text, error); };
        open->onCommit(report);
        open->onRollback(report);
        return;
    }
    ht::BoundExport(QStringLiteral("Functions.dll"), ht::functions::kReportProblem, ht::MissingExport::Quiet)
        .callIfBound(this, QString(), QString(), text + QLatin1Char('\n') + error);
}

int DBPERM::PerformQuickQuery(const QString& text)
{
    if (!connection)
        return 0;
    if (UseLastQuery() && text == lastQuery.text && ht::isReusableStatement(text)) {
        lastQuery.lastReused = 1;
        return lastQuery.lastReturn;
    }
    lastQuery.lastReused = 0;
    lastQuery.text = ownCopy(text);
    lastQuery.lastReturn = RunQuery(text, 0);
    return lastQuery.lastReturn;
}

CResultSet DBPERM::MakeResultSet(const QString& text, QWidget* parent)
{
    PerformQuery(text, parent, 1);
    return GetResult(text);
}

int DBPERM::LastInsertID()
{
    if (!connection)
        return -1;
    if (connection->HasNativeInsertId())
        return connection->GetInsertId();
    CResultSet result = MakeResultSet(ht::sql("SELECT LAST_INSERT_ID()"));
    return result.GetNextRow()(0).longVal();
}
