#pragma once
// A save of the ledger run whole again when its commit lost to another
// client's commit of the same rows (ht::retryingConflicts), and told once
// when every attempt lost: nothing of it was written then. Inside a
// transaction already open the body runs once and the outermost caller
// decides and tells.
//
//   TRANSACTION work;
//   const bool saved = retryingSave(*db, [&](ht::TransactionScope& scope) {
//       work = *t;                       // each attempt from the caller's record
//       return writeRows(scope, &work);
//   });
//   if (saved)
//       *t = work;

#include <QString>

#include <functional>

class DBPERM;

namespace ht {
class TransactionScope;
}

bool retryingSave(DBPERM& session, const std::function<bool(ht::TransactionScope&)>& body);

// What the user is told when every attempt lost to another client's save.
QString concurrentSaveMessage();
