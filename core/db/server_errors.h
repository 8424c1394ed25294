#pragma once
// Error numbers of the database server that the program acts on by number.

namespace ht {

inline constexpr int kDuplicateKeyError = 1062;  // ER_DUP_ENTRY: a unique key already holds the value
inline constexpr int kDeadlockError = 1213;      // ER_LOCK_DEADLOCK: the server rolled the transaction back

}  // namespace ht
