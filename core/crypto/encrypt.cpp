#include "core/crypto/encrypt.h"

#include "core/crypto/user_key.h"

#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr char kVersion = 1;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* bytes(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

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
    QByteArray nonce(kNonceSize, '\0');
    if (RAND_bytes(bytes(nonce), kNonceSize) != 1)
        return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray cipher(plain.size() + kTagSize, '\0');
    int length = 0, finalLength = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(m_key), bytes(nonce)) != 1
        || EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(context), int(context.size())) != 1
        || EVP_EncryptUpdate(ctx.get(), bytes(cipher), &length, bytes(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), bytes(cipher) + length, &finalLength) != 1)
        return std::nullopt;
    length += finalLength;
    QByteArray tag(kTagSize, '\0');
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1)
        return std::nullopt;
    cipher.truncate(length);
    return QByteArray(1, kVersion) + nonce + cipher + tag;
}

std::optional<QByteArray> CEncrypt::Decrypt(const QByteArray& sealed, const QByteArray& context) const
{
    if (!status() || sealed.size() < 1 + kNonceSize + kTagSize || sealed[0] != kVersion)
        return std::nullopt;
    const QByteArray nonce = sealed.mid(1, kNonceSize);
    const QByteArray cipher = sealed.mid(1 + kNonceSize, sealed.size() - 1 - kNonceSize - kTagSize);
    QByteArray tag = sealed.right(kTagSize);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray plain(cipher.size() + kTagSize, '\0');
    int length = 0, finalLength = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(m_key), bytes(nonce)) != 1
        || EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytes(context), int(context.size())) != 1
        || EVP_DecryptUpdate(ctx.get(), bytes(plain), &length, bytes(cipher), int(cipher.size())) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + length, &finalLength) != 1) {
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        return std::nullopt;
    }
    plain.truncate(length + finalLength);
    return plain;
}
