/*
 * Runs a transaction body in a fresh scope for each attempt until one commits, starting over only
 * when a deadlock ends a transaction that was not already open.
 */
#include "core/db/conflict_retry.h"

#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"

#include <chrono>
#include <random>
#include <thread>

namespace ht {

namespace {

void pauseBeforeAttempt(int attempt)
{
    thread_local std::mt19937 random(std::random_device{}());
    // The upper bound grows with the losses: 1 to 10 ms after the first, 1 to 70 ms after the
    // seventh.
    std::uniform_int_distribution<int> milliseconds(1, 10 * attempt);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds(random)));
}

}  // namespace

bool retryingConflicts(DBPERM& session, const std::function<bool(TransactionScope&)>& body, int attempts)
{
    for (int attempt = 1;; ++attempt) {
        bool joined = false;
        {
            ConnectionTurn turn;
            // Asked before this attempt's own scope is made, so it tells only of a caller's
            // transaction.
            joined = TransactionScope::isOpen(session);
        }
        TransactionScope scope(session);
        if (!joined)
            scope.retryConflicts();
        if (!body(scope))
            scope.fail();
        // A failed scope rolls back here, and the session keeps the error that failed it.
        if (scope.commit())
            return true;
        if (joined || attempt >= attempts || session.LastError() != kDeadlockError)
            return false;
        pauseBeforeAttempt(attempt);
    }
}

}  // namespace ht
