#include "core/db/transaction_scope.h"

#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

namespace ht {

TransactionScope::TransactionScope(DBPERM& session) : m_session(session)
{
    // With the turn held, a scope open on the session is this thread's.
    if (TransactionScope* open = m_session.m_transaction.load()) {
        m_outer = open;
        return;
    }
    m_outer = this;
    m_generation = m_session.ConnectionGeneration();
    m_session.PerformQuery(sql("START TRANSACTION"), nullptr, 1);
    m_failed = m_session.LastError() != 0;
    if (m_session.ConnectionGeneration() != m_generation) {
        // The connection was made anew on the way in. What the caller set up
        // on the old one (session variables, temporary tables) went with it,
        // so the transaction is lost before it began: none of its statements
        // runs, and the new connection is left outside any transaction.
        if (!m_failed)
            m_session.PerformQuickQuery(sql("ROLLBACK"));
        m_failed = true;
    }
    m_session.m_transactionGeneration = m_generation;
    m_session.m_transaction = this;
}

TransactionScope::~TransactionScope()
{
    if (m_finished)
        return;
    if (m_outer != this)
        m_outer->m_failed = true;
    else
        finish(false);
}

bool TransactionScope::isOpen(const DBPERM& session) { return session.m_transaction.load() != nullptr; }

bool TransactionScope::ok() const { return !m_outer->m_failed && connectionKept(); }

void TransactionScope::fail() { m_outer->m_failed = true; }

bool TransactionScope::connectionKept() const { return m_session.ConnectionGeneration() == m_outer->m_generation; }

bool TransactionScope::checkStatement()
{
    if (m_session.LastError() != 0 || !connectionKept())
        fail();
    return ok();
}

bool TransactionScope::run(const QString& statement)
{
    if (!ok()) {
        fail();
        return false;
    }
    m_session.PerformQuery(statement, nullptr, 1);
    return checkStatement();
}

CResultSet TransactionScope::select(const QString& statement)
{
    if (!ok()) {
        fail();
        return CResultSet();
    }
    CResultSet result = m_session.MakeResultSet(statement, nullptr);
    if (!checkStatement())
        return CResultSet();
    return result;
}

bool TransactionScope::lockStoredRow(const SqlFragment& table, int id)
{
    CResultSet stored = select(sql("SELECT ID FROM ? WHERE ID = ? FOR UPDATE", table, id));
    return ok() && stored.GetNextRow();
}

void TransactionScope::onCommit(std::function<void()> hook) { m_outer->m_commitHooks.push_back(std::move(hook)); }

void TransactionScope::onRollback(std::function<void()> hook) { m_outer->m_rollbackHooks.push_back(std::move(hook)); }

void TransactionScope::whenCommitted(DBPERM& session, std::function<void()> hook)
{
    {
        ConnectionTurn turn;
        // With the turn held, a scope open on the session is this thread's.
        if (TransactionScope* open = session.m_transaction.load()) {
            open->onCommit(std::move(hook));
            return;
        }
    }
    // Outside the turn: the hook may ask the user.
    hook();
}

bool TransactionScope::runMayFail(DBPERM& session, const QString& statement)
{
    ConnectionTurn turn;
    session.m_failureAllowed = true;
    session.PerformQuickQuery(statement);
    session.m_failureAllowed = false;
    const int error = session.LastError();
    // A deadlock rolls the whole transaction back on the server.
    if (error == kDeadlockError || session.ConnectError())
        if (TransactionScope* open = session.m_transaction.load())
            open->fail();
    return error == 0;
}

void TransactionScope::runHooks(bool committed)
{
    // Taken out first: a hook may open a scope of its own.
    std::vector<std::function<void()>> commitHooks = std::move(m_commitHooks);
    std::vector<std::function<void()>> rollbackHooks = std::move(m_rollbackHooks);
    m_commitHooks.clear();
    m_rollbackHooks.clear();
    if (committed) {
        for (const auto& hook : commitHooks)
            hook();
    } else {
        for (auto hook = rollbackHooks.rbegin(); hook != rollbackHooks.rend(); ++hook)
            (*hook)();
    }
}

bool TransactionScope::holdNamedLock(const QString& name, int seconds)
{
    if (m_outer->m_namedLocks.contains(name))
        return ok();
    CResultSet result = select(sql("SELECT GET_LOCK(?, ?)", name, seconds));
    CRow row = result ? result.GetNextRow() : CRow();
    if (!row || row(0).longVal() != 1) {
        fail();
        return false;
    }
    m_outer->m_namedLocks.append(name);
    return true;
}

bool TransactionScope::commit()
{
    if (m_finished)
        return false;
    if (m_outer != this) {
        m_finished = true;
        const bool whole = ok();
        m_turn.reset();
        return whole;
    }
    finish(ok());
    return !m_failed;
}

void TransactionScope::finish(bool commitIt)
{
    m_finished = true;
    if (!connectionKept()) {
        // The server ended the transaction with its connection; the named
        // locks went with it.
        m_failed = true;
        m_session.m_transaction = nullptr;
        m_turn.reset();
        runHooks(false);
        return;
    }
    // The caller still reads the error that failed the transaction (a
    // duplicate key, say), not that of the rollback or a lock's release.
    int error = commitIt ? 0 : m_session.LastError();
    QString message = error != 0 ? m_session.LastErrorMessage() : QString();
    // Never run again on a new connection: that would commit nothing and say so.
    if (commitIt) {
        m_session.PerformQuickQuery(sql("COMMIT"));
        if (m_session.LastError() != 0 || !connectionKept()) {
            m_failed = true;
            // A cluster refuses a commit that lost to another node's (a deadlock): the caller reads that.
            if (connectionKept()) {
                error = m_session.LastError();
                message = m_session.LastErrorMessage();
            }
        }
    }
    if (!commitIt || m_failed) {
        m_failed = true;
        m_session.PerformQuickQuery(sql("ROLLBACK"));
    }
    m_session.m_transaction = nullptr;
    if (connectionKept())
        for (const QString& name : std::as_const(m_namedLocks))
            m_session.PerformQuickQuery(sql("DO RELEASE_LOCK(?)", name));
    m_namedLocks.clear();
    if (error != 0)
        m_session.GiveUpStatement(error, message);
    // The transaction has ended: its hooks may ask the user.
    m_turn.reset();
    runHooks(!m_failed);
}

}  // namespace ht
