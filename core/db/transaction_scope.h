#pragma once
// One transaction on the session, for statements that stand or fall together.
//
//   ht::TransactionScope scope(*db);
//   if (!scope.run(update) || !record.WriteData())
//       return false;             // the destructor rolls back
//   return scope.commit();
//
// The scope holds the connection's turn for its whole span, so no other
// thread's statement lands inside it; it never runs a statement through the
// wait dialog. A scope opened while another is open on the session joins it:
// only the outermost commits, and a failure in any of them (a failed
// statement, fail(), a joined scope left without commit) fails the whole.
// When the connection is lost or made anew after the transaction began, the
// transaction is gone: the scope fails and no further statement of it runs.

#include "core/db/connection_turn.h"
#include "core/db/result_set.h"

#include <QString>
#include <QStringList>

class DBPERM;

namespace ht {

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
    // The outermost scope commits; a joined one only answers for the whole.
    // False, after rolling back, when the transaction failed.
    bool commit();
    void fail();
    // Not failed so far.
    bool ok() const;

    DBPERM& session() const { return m_session; }

    // Takes the server's named lock `name` until the transaction ends; false
    // (and the transaction failed) when it is not had within `seconds`.
    bool holdNamedLock(const QString& name, int seconds);

private:
    bool connectionKept() const;
    bool checkStatement();
    void finish(bool commitIt);

    DBPERM& m_session;
    ConnectionTurn m_turn;
    TransactionScope* m_outer = nullptr;  // the outermost scope; this for itself
    unsigned m_generation = 0;
    bool m_failed = false;  // outermost only: the whole transaction
    bool m_finished = false;
    QStringList m_namedLocks;  // outermost only
};

}  // namespace ht
