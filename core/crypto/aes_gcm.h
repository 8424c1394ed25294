#pragma once
// AES-256-GCM over one value, for the settings store's sealed values and the
// bank fields: the cipher text with its 16-byte tag after it. `associated` is
// authenticated along without being enciphered (a version, a context), so a
// value does not open where it was not written.

#include <QByteArray>
#include <QString>

#include <optional>

namespace ht {

inline constexpr int kAesGcmNonceSize = 12;
inline constexpr int kAesGcmTagSize = 16;

std::optional<QByteArray> sealAesGcm(const QByteArray& key, const QByteArray& nonce, const QByteArray& associated,
                                     const QByteArray& plain);
// Nothing when the tag does not hold (another key, a changed byte).
std::optional<QByteArray> openAesGcm(const QByteArray& key, const QByteArray& nonce, const QByteArray& associated,
                                     const QByteArray& sealed);

// `count` random bytes from the system's source; empty when it failed.
QByteArray randomBytes(int count);

// Non-empty text of hexadecimal digits of either case.
bool isHexText(const QString& text);

}  // namespace ht
