#pragma once
// AES-256-GCM over one value, for the settings store's sealed values and the
// bank fields: the cipher text with its 16-byte tag after it. `associated` is
// authenticated along without being enciphered (a version, a context), so a
// value does not open where it was not written.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace ht {

inline constexpr int kAesGcmNonceSize = 12;
inline constexpr int kAesGcmTagSize = 16;

std::optional<QByteArray> sealAesGcm(const QByteArray& key, const QByteArray& nonce, const QByteArray& associated,
                                     const QByteArray& plain);
// Nothing when the tag does not hold (another key, a changed byte).
std::optional<QByteArray> openAesGcm(const QByteArray& key, const QByteArray& nonce, const QByteArray& associated,
                                     const QByteArray& sealed);

// Opens the many values sealed under one key (a bank file's thousands of
// fields): the key is set up once, each value gives only its nonce. As
// openAesGcm, value by value; one thread at a time.
class AesGcmOpener {
public:
    // A key of any other size than 32 bytes opens nothing.
    explicit AesGcmOpener(const QByteArray& key);
    ~AesGcmOpener();
    AesGcmOpener(const AesGcmOpener&) = delete;
    AesGcmOpener& operator=(const AesGcmOpener&) = delete;

    std::optional<QByteArray> open(QByteArrayView nonce, QByteArrayView associated, QByteArrayView sealed) const;
    // As open, into `plain`, which has room for the sealed text without its tag: the length opened, or -1 (with
    // `plain` wiped). For those that open thousands of values and keep no bytes of them.
    qsizetype openInto(QByteArrayView nonce, QByteArrayView associated, QByteArrayView sealed, char* plain) const;

private:
    EVP_CIPHER_CTX* m_ctx = nullptr;  // null: no key
    mutable qsizetype m_nonceSize = kAesGcmNonceSize;
};

// `count` random bytes from the system's source; empty when it failed.
QByteArray randomBytes(int count);

// Non-empty text of hexadecimal digits of either case.
bool isHexText(const QString& text);

}  // namespace ht
