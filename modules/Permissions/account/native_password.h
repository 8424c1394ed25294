#pragma once
// A password as the server keeps it: the client computes the digest, so the
// password itself never travels in a statement nor lands in a log.

#include <QString>

namespace ht::permissions {

// The server's native form: "*" and the upper-case hex of SHA-1 of the SHA-1
// of the password's UTF-8 bytes (for IDENTIFIED BY PASSWORD).
QString nativePasswordHash(const QString& password);
// The hosted service's form of the same digest: lower-case hex, no "*".
QString servicePasswordDigest(const QString& password);

}  // namespace ht::permissions
