#pragma once
// How the session classifies a statement text before and after running it.

#include <QString>

namespace ht {

// A statement whose result the session keeps for GetResult: its first ten
// characters, trimmed of spaces and tabs, begin with "select", "show" or
// "call" (letter case ignored), or it is an INSERT, REPLACE or DELETE with a
// RETURNING clause. A SELECT or RETURNING only counts when it gave a result.
enum class ResultKind { None, Select, Always };
ResultKind pendingResultKind(const QString& text);

// A statement that may be answered from the previous identical one: its first
// word is SELECT or SHOW. Statements that change data, and CALL, always run;
// so does a SELECT that locks (FOR UPDATE, LOCK IN SHARE MODE, a named lock):
// its answer must be the rows as they are now, and the lock must be taken.
bool isReusableStatement(const QString& text);

// True when the text refers to a user variable (@name) outside quoted text.
// Such variables live on one connection and are gone after a reconnect.
bool usesSessionVariable(const QString& text);

}  // namespace ht
