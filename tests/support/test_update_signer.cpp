/*
 * Makes an Ed25519 key pair with OpenSSL, hands its public half to the update settings and signs
 * byte arrays with the private half. Signatures and public key leave as base64 text. A failed key
 * creation, key read or signing throws std::runtime_error instead of returning a partial value.
 */
#include "tests/support/test_update_signer.h"

#include "core/update/update_settings.h"
#include "core/update/update_signature.h"

#include <QString>

#include <openssl/evp.h>

#include <stdexcept>

namespace ht::test {

void TestUpdateSigner::KeyFree::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

TestUpdateSigner::TestUpdateSigner() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
{
    if (!m_key)
        throw std::runtime_error("cannot make an Ed25519 key pair");
    install();
}

TestUpdateSigner::~TestUpdateSigner() = default;

QByteArray TestUpdateSigner::publicKeyBase64() const
{
    // An Ed25519 public key is 32 bytes; length enters as the buffer's size and leaves as the
    // bytes written.
    QByteArray raw(32, '\0');
    size_t length = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length) != 1)
        throw std::runtime_error("cannot read the public key");
    raw.resize(qsizetype(length));
    return raw.toBase64();
}

void TestUpdateSigner::install() const { update::setPublicKeyBase64(publicKeyBase64()); }

QByteArray TestUpdateSigner::sign(const QByteArray& bytes) const
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    // Ed25519 takes no separate digest, hence the null one, and needs the one-shot EVP_DigestSign;
    // its signature is 64 bytes.
    const bool signedOk = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key.get()) == 1
        && EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                          reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()))
            == 1;
    EVP_MD_CTX_free(context);
    if (!signedOk)
        throw std::runtime_error("cannot sign");
    signature.resize(qsizetype(length));
    return signature.toBase64();
}

QByteArray TestUpdateSigner::signSql(const QByteArray& body, bool utf16) const
{
    // Only body is signed, not this line, and body is appended byte for byte, so the caller passes
    // it already in the chosen encoding.
    const QString line = QString::fromLatin1(update::kSqlSignaturePrefix) + QString::fromLatin1(sign(body))
        + QLatin1Char('\n');
    if (!utf16)
        return line.toLatin1() + body;
    // size() counts 16-bit units, two bytes each.
    return QByteArray(reinterpret_cast<const char*>(line.utf16()), line.size() * 2) + body;
}

}  // namespace ht::test
