#pragma once
// A transaction run again, whole, when it fails with a deadlock: on one
// server the rare lock cycle, on a cluster the commit that lost to another
// node's commit of the same rows (a number of a series, a tenant's balance).
//
//   const bool saved = ht::retryingConflicts(*db, [&](ht::TransactionScope& scope) {
//       const int number = ht::nextNumber(scope, ht::NumberSeries::Journal);
//       return number != 0 && scope.run(insertWith(number));
//   });
//
// `body` writes everything of the transaction each time (what it changes in
// memory follows the commit: onCommit); it returns false to give up. Inside a
// transaction already open the body runs once, joined: the outermost caller
// decides. A deadlock of a retried transaction is not reported as a problem.

#include <functional>

class DBPERM;

namespace ht {

class TransactionScope;

// Two clients that keep saving the same rows meet again at once unless they
// start again apart: a short random pause, longer after each loss, comes
// between attempts, outside any transaction.
inline constexpr int kConflictAttempts = 8;

// True once a run committed; false when the body gave up, a failure other
// than a deadlock ended it, or every attempt met a deadlock (LastError says which).
bool retryingConflicts(DBPERM& session, const std::function<bool(TransactionScope&)>& body,
                       int attempts = kConflictAttempts);

}  // namespace ht
