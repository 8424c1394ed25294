/*
 * Seals and opens values under one key fetched at construction and wiped at destruction. Encrypt
 * writes the layout that Decrypt takes apart, and without a key both return nullopt.
 */
#include "core/crypto/encrypt.h"

#include "core/crypto/aes_gcm.h"
#include "core/crypto/user_key.h"

#include <openssl/crypto.h>

namespace {

constexpr char kVersion = 1;
constexpr int kNonceSize = ht::kAesGcmNonceSize;
constexpr int kTagSize = ht::kAesGcmTagSize;

}  // namespace

CEncrypt::CEncrypt(bool create) : m_key(ht::userKey(create)) {}

CEncrypt::~CEncrypt()
{
    if (!m_key.isEmpty())
        OPENSSL_cleanse(m_key.data(), size_t(m_key.size()));
}

std::optional<QByteArray> CEncrypt::Encrypt(const QByteArray& plain, const QByteArray& context) const
{
    if (!status())
        return std::nullopt;
    // GCM must not see a nonce twice under one key, so each call draws a new one.
    const QByteArray nonce = ht::randomBytes(kNonceSize);
    if (nonce.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> sealed = ht::sealAesGcm(m_key, nonce, context, plain);
    if (!sealed)
        return std::nullopt;
    return QByteArray(1, kVersion) + nonce + *sealed;
}

std::optional<QByteArray> CEncrypt::Decrypt(const QByteArray& sealed, const QByteArray& context) const
{
    // The size check guards sealed[0] and the cuts below; 29 bytes, an empty plain text, is the
    // least accepted.
    if (!status() || sealed.size() < 1 + kNonceSize + kTagSize || sealed[0] != kVersion)
        return std::nullopt;
    return ht::openAesGcm(m_key, sealed.mid(1, kNonceSize), context, sealed.mid(1 + kNonceSize));
}
