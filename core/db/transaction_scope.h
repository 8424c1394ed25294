#pragma once
// One transaction on the session, for statements that stand or fall together.
//
//   ht::TransactionScope scope(*db);
//   if (!scope.run(update) || !record.WriteData())
//       return false;             // the destructor rolls back
//   return scope.commit();
//
// The scope holds the connection's turn from its start until its transaction
// ends (the outermost commit or rollback, or a joined scope's own commit), so
// no other thread's statement lands inside it; it never runs a statement
// through the wait dialog. Nothing may wait for the user while the turn is
// held (platform/user_wait_guard.h): ask before the scope, show after commit(). A scope opened while another is open on the session joins it:
// only the outermost commits, and a failure in any of them (a failed
// statement, fail(), a joined scope left without commit) fails the whole.
// When the connection is lost or made anew after the transaction began, the
// transaction is gone: the scope fails and no further statement of it runs.
// A statement that fails while the scope is open fails it, whichever way it
// was sent (run, select, or the session's own calls), unless the caller named
// that very error as expected.
//
// What a save changes in memory (new ids, `changed` flags, cached settings)
// must follow the transaction: queue it with onCommit, and what undoes a
// change already made with onRollback. Both run once, when the outermost
// scope ends: commit hooks in order after COMMIT succeeded, rollback hooks in
// reverse order otherwise. whenCommitted runs at once when no scope is open.

#include "core/db/connection_turn.h"
#include "core/db/result_set.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class DBPERM;

namespace ht {

class SqlFragment;

class TransactionScope {
public:
    explicit TransactionScope(DBPERM& session);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    // Runs a statement in the transaction; false (and the transaction failed)
    // when it failed or the transaction is already failed.
    bool run(const QString& statement);
    // The result of a SELECT in the transaction; an empty set on failure,
    // which fails the transaction.
    CResultSet select(const QString& statement);
    // Whether `table` still holds the row `id`, locked until the transaction
    // ends: a stored record is written only while it is there, so that one
    // another user deleted meanwhile is not written again under its id. False
    // when the row is gone (the transaction stands) or the select failed (it
    // is failed).
    bool lockStoredRow(const SqlFragment& table, int id);
    // The outermost scope commits; a joined one only answers for the whole.
    // False, after rolling back, when the transaction failed.
    bool commit();
    void fail();
    // Not failed so far.
    bool ok() const;

    DBPERM& session() const { return m_session; }

    void onCommit(std::function<void()> hook);
    void onRollback(std::function<void()> hook);
    // Runs a statement whose failure the caller expects and the transaction
    // survives (the server undoes that statement alone): false when it failed.
    // It still fails the transaction when the connection went or the server
    // ended the transaction (a deadlock).
    static bool runMayFail(DBPERM& session, const QString& statement);
    // Queues `hook` on the scope open on `session`, or runs it now.
    static void whenCommitted(DBPERM& session, std::function<void()> hook);

    // The caller runs the whole transaction again when it fails with a
    // deadlock (core/db/conflict_retry.h): such a failure is not reported as a problem.
    void retryConflicts() { m_outer->m_retriesConflicts = true; }
    bool retriesConflicts() const { return m_outer->m_retriesConflicts; }
    // Whether a transaction scope is open on the session (in any thread).
    static bool isOpen(const DBPERM& session);

    // Takes the server's named lock `name` until the transaction ends; false
    // (and the transaction failed) when it is not had within `seconds`.
    bool holdNamedLock(const QString& name, int seconds);

private:
    bool connectionKept() const;
    bool checkStatement();
    void finish(bool commitIt);
    void runHooks(bool committed);

    DBPERM& m_session;
    std::optional<ConnectionTurn> m_turn{std::in_place};  // until the transaction ends
    TransactionScope* m_outer = nullptr;  // the outermost scope; this for itself
    unsigned m_generation = 0;
    bool m_failed = false;  // outermost only: the whole transaction
    bool m_finished = false;
    bool m_retriesConflicts = false;  // outermost only
    QStringList m_namedLocks;  // outermost only
    std::vector<std::function<void()>> m_commitHooks;    // outermost only
    std::vector<std::function<void()>> m_rollbackHooks;  // outermost only
};

}  // namespace ht
