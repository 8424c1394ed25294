/*
 * Seals and opens single values with AES-256-GCM through OpenSSL's EVP calls. Sealing builds a
 * fresh context for each value, while AesGcmOpener keeps one context with the key already set, and
 * openAesGcm is a one-off use of it. Both opening methods end in openInto, which splits off the
 * tag, feeds the associated data and cipher text, and accepts the result only when the tag
 * verifies. The opener's context and its remembered nonce length change on every call, even though
 * the methods are const. Random bytes and a hex text check complete the set.
 */
#include "core/crypto/aes_gcm.h"

#include <algorithm>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace ht {

namespace {

using GcmContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The cipher fetched once: a lookup by name on every field costs more than the field.
const EVP_CIPHER* gcmCipher()
{
    // Initialised on the first call, safely across threads, and kept for the life of the process.
    // If the fetch fails, the built-in cipher object serves instead.
    static EVP_CIPHER* const fetched = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return fetched ? fetched : EVP_aes_256_gcm();
}

const unsigned char* gcmBytes(QByteArrayView b) { return reinterpret_cast<const unsigned char*>(b.data()); }
unsigned char* gcmBytes(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

}  // namespace

std::optional<QByteArray> sealAesGcm(const QByteArray& key, const QByteArray& nonce, const QByteArray& associated,
                                     const QByteArray& plain)
{
    GcmContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray cipher(plain.size() + kAesGcmTagSize, '\0');
    QByteArray tag(kAesGcmTagSize, '\0');
    int length = 0, finalLength = 0;
    // The key size is tested first because OpenSSL reads 32 bytes from the bare pointer. The nonce
    // length has to be set before the nonce is given, and the associated data, passed with a null
    // output, has to go in before the text. The tag exists only after the final step.
    if (key.size() != 32 || !ctx || EVP_EncryptInit_ex(ctx.get(), gcmCipher(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, gcmBytes(key), gcmBytes(nonce)) != 1
        || EVP_EncryptUpdate(ctx.get(), nullptr, &length, gcmBytes(associated), int(associated.size())) != 1
        || EVP_EncryptUpdate(ctx.get(), gcmBytes(cipher), &length, gcmBytes(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), gcmBytes(cipher) + length, &finalLength) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kAesGcmTagSize, tag.data()) != 1)
        return std::nullopt;
    // The buffer was made a tag's length larger than needed. Five plain bytes give a 21-byte
    // buffer, cut to 5 here, and the appended tag makes the result 21 bytes.
    cipher.truncate(length + finalLength);
    return cipher + tag;
}

std::optional<QByteArray> openAesGcm(const QByteArray& key, const QByteArray& nonce, const QByteArray& associated,
                                     const QByteArray& sealed)
{
    return AesGcmOpener(key).open(nonce, associated, sealed);
}

AesGcmOpener::AesGcmOpener(const QByteArray& key)
{
    // Leaves the context null, which openInto answers with -1 on each call.
    if (key.size() != 32)
        return;
    m_ctx = EVP_CIPHER_CTX_new();
    // Sets cipher, nonce length and key but no nonce, so that openInto can start each value by
    // giving the nonce alone.
    if (m_ctx && EVP_DecryptInit_ex(m_ctx, gcmCipher(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_SET_IVLEN, int(m_nonceSize), nullptr) == 1
        && EVP_DecryptInit_ex(m_ctx, nullptr, nullptr, gcmBytes(key), nullptr) == 1)
        return;
    // Nulling the pointer after the free marks the opener as unusable and keeps the destructor
    // from freeing the context twice.
    EVP_CIPHER_CTX_free(m_ctx);
    m_ctx = nullptr;
}

AesGcmOpener::~AesGcmOpener() { EVP_CIPHER_CTX_free(m_ctx); }

std::optional<QByteArray> AesGcmOpener::open(QByteArrayView nonce, QByteArrayView associated,
                                             QByteArrayView sealed) const
{
    // Sealed text shorter than a tag would give a negative size; it is held at 0 and openInto then
    // refuses the value.
    QByteArray plain(std::max<qsizetype>(sealed.size() - kAesGcmTagSize, 0), Qt::Uninitialized);
    const qsizetype length = openInto(nonce, associated, sealed, plain.data());
    if (length < 0)
        return std::nullopt;
    plain.truncate(length);
    return plain;
}

qsizetype AesGcmOpener::openInto(QByteArrayView nonce, QByteArrayView associated, QByteArrayView sealed,
                                 char* plain) const
{
    if (!m_ctx || nonce.isEmpty() || sealed.size() < kAesGcmTagSize)
        return -1;
    const QByteArrayView cipher = sealed.first(sealed.size() - kAesGcmTagSize);
    // OpenSSL takes the tag by a pointer it may write through: a copy of its own.
    unsigned char tag[kAesGcmTagSize];
    std::copy_n(gcmBytes(sealed.sliced(cipher.size())), kAesGcmTagSize, tag);
    unsigned char* const out = reinterpret_cast<unsigned char*>(plain);
    int length = 0, finalLength = 0;
    // The key stays set up: a value gives its nonce, and its length when it differs from the last one's.
    const bool nonceSized = nonce.size() == m_nonceSize
        || EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr) == 1;
    // Updated only when OpenSSL took the new length, so the member keeps matching what the context
    // holds.
    if (nonceSized)
        m_nonceSize = nonce.size();
    // The update writes plain bytes before the tag has been checked; only the final step compares
    // it. That is why a failure wipes the output, and why the caller must not use the buffer when
    // -1 comes back.
    if (!nonceSized || EVP_DecryptInit_ex(m_ctx, nullptr, nullptr, nullptr, gcmBytes(nonce)) != 1
        || EVP_DecryptUpdate(m_ctx, nullptr, &length, gcmBytes(associated), int(associated.size())) != 1
        || EVP_DecryptUpdate(m_ctx, out, &length, gcmBytes(cipher), int(cipher.size())) != 1
        || EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_SET_TAG, kAesGcmTagSize, tag) != 1
        || EVP_DecryptFinal_ex(m_ctx, out + length, &finalLength) != 1) {
        OPENSSL_cleanse(plain, size_t(cipher.size()));
        return -1;
    }
    return length + finalLength;
}

QByteArray randomBytes(int count)
{
    QByteArray made(count, '\0');
    if (count <= 0 || RAND_bytes(gcmBytes(made), count) != 1)
        return {};
    return made;
}

// An odd number of digits passes too, such as "abc", so a true result does not promise whole
// bytes.
bool isHexText(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

}  // namespace ht
