#pragma once
// Numbers taken as "largest + 1" (batch, journal, deposit, invoice numbers).
//
//   ht::TransactionScope scope(*db);
//   const int batch = ht::nextNumber(scope, ht::trustedSql("journal"), ht::trustedSql("Batch"));
//   if (batch == 0 || !scope.run(insertWithBatch))
//       return false;
//   return scope.commit();
//
// The number is read under the server's lock named after the table and
// column, held until the transaction ends, with a locking read that sees what
// others committed: another client taking a number of the same column waits
// until this transaction has written its number and ended, so two clients
// never get the same one.

#include "core/records/sql_fragment.h"

#include <QString>

namespace ht {

class TransactionScope;

// The largest `column` of the rows of `table` that meet `condition` (all rows
// when empty), plus 1; 1 when there is none. 0, with the transaction failed,
// when the lock or the read failed.
int nextNumber(TransactionScope& scope, const SqlFragment& table, const SqlFragment& column,
               const SqlFragment& condition = SqlFragment());

// The name of the server lock for numbers of `table` and `column`.
QString nextNumberLockName(const SqlFragment& table, const SqlFragment& column);

}  // namespace ht
