#pragma once
// Error numbers of the database server that the program acts on by number.

namespace ht {

inline constexpr int kDuplicateKeyError = 1062;     // ER_DUP_ENTRY: a unique key already holds the value
inline constexpr int kDeadlockError = 1213;         // ER_LOCK_DEADLOCK: the server rolled the transaction back
inline constexpr int kLockWaitTimeoutError = 1205;  // ER_LOCK_WAIT_TIMEOUT: another client held the rows too long

// A save that lost to other clients changing the same rows: a deadlock (on a
// cluster also a commit refused for another node's; ht::retryingConflicts
// runs it again) or a row lock they held past the server's wait. The user is
// told that nothing was saved; it is no problem to report.
inline bool lostToOtherClients(int error) { return error == kDeadlockError || error == kLockWaitTimeoutError; }

}  // namespace ht
