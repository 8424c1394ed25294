/*
 * Checks Ed25519 signatures of downloaded bytes with the public key from the settings.
 * verifySignature() takes the base64 signature apart from the bytes; verifySqlFile() first splits
 * a leading signature line from the file and passes both parts on to it. The outcome is a status
 * that userText() turns into a message. The key is read and decoded anew for each check, and the
 * OpenSSL objects are freed on every way out.
 */
#include "core/update/update_signature.h"

#include "core/update/update_settings.h"

#include <openssl/evp.h>

#include <memory>

namespace ht::update {

namespace {

constexpr int kKeyBytes = 32;
constexpr int kSignatureBytes = 64;

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::unique_ptr<EVP_PKEY, PkeyFree> publicKey()
{
    // Strict decoding: by default Qt skips characters that are not base64, and a mistyped key
    // could pass as another one.
    const auto decoded =
        QByteArray::fromBase64Encoding(publicKeyBase64(), QByteArray::AbortOnBase64DecodingErrors);
    // The size is checked first because OpenSSL is told to read kKeyBytes from the pointer
    // whatever the array holds.
    if (!decoded || decoded.decoded.size() != kKeyBytes)
        return nullptr;
    const auto* raw = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    return std::unique_ptr<EVP_PKEY, PkeyFree>(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw, kKeyBytes));
}

// The signature line's text and where the bytes after it begin, or -1 when
// the file does not begin with a signature line.
struct SignatureLine {
    QByteArray text;
    qsizetype bodyStart = -1;
};

SignatureLine signatureLine(const QByteArray& file)
{
    const QByteArray prefix(kSqlSignaturePrefix);
    SignatureLine line;
    // A prefix without a line feed after it leaves bodyStart at -1, which counts as no signature
    // line.
    if (file.startsWith(prefix)) {
        const qsizetype end = file.indexOf('\n');
        if (end >= 0) {
            line.text = file.left(end);
            line.bodyStart = end + 1;
        }
    } else if (file.size() >= 2 && file.at(0) == '-' && file.at(1) == '\0') {
        // UTF-16LE: the line ends at the first LF code unit.
        for (qsizetype at = 0; at + 1 < file.size(); at += 2) {
            // Steps by whole code units, so a 0x0A byte and a zero byte from two neighbouring
            // characters are not taken for a line end.
            if (file.at(at) == '\n' && file.at(at + 1) == '\0') {
                // The length is in code units: a line feed at byte 20 gives 10 characters, and the
                // body starts at byte 22.
                line.text = QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData()), at / 2).toLatin1();
                line.bodyStart = at + 2;
                break;
            }
        }
        if (!line.text.startsWith(prefix))
            line = SignatureLine{};
    }
    // With CR LF line ends the CR belongs to the signature line, never to the signed body.
    if (line.text.endsWith('\r'))
        line.text.chop(1);
    return line;
}

}  // namespace

QString SignatureCheck::userText(const QString& what) const
{
    switch (status) {
    case SignatureStatus::Ok:
        return QString();
    case SignatureStatus::NoKey:
        return QStringLiteral("Habitrack did not use %1: no update key is set up to check it (the setting "
                              "UpdatePublicKey).")
            .arg(what);
    case SignatureStatus::Unsigned:
        return QStringLiteral("Habitrack did not use %1: it carries no signature.").arg(what);
    case SignatureStatus::Malformed:
        return QStringLiteral("Habitrack did not use %1: its signature is damaged.").arg(what);
    case SignatureStatus::BadSignature:
        return QStringLiteral("Habitrack did not use %1: its signature does not match it (it was changed, cut "
                              "short or signed by someone else).")
            .arg(what);
    }
    return QString();
}

// True only for a key that decodes and that OpenSSL accepts, not for just any stored text.
bool hasPublicKey() { return publicKey() != nullptr; }

SignatureCheck verifySignature(const QByteArray& bytes, const QByteArray& signature)
{
    // The key comes first, so without one even an unsigned download reports NoKey.
    const auto key = publicKey();
    if (!key)
        return {SignatureStatus::NoKey};
    const QByteArray text = signature.trimmed();
    if (text.isEmpty())
        return {SignatureStatus::Unsigned};
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSignatureBytes)
        return {SignatureStatus::Malformed};
    const std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so no digest is named, and the bytes are verified in a single
    // call. A failure to set up also reports NoKey.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {SignatureStatus::NoKey};
    const int verified = EVP_DigestVerify(
        context.get(), reinterpret_cast<const unsigned char*>(decoded.decoded.constData()), kSignatureBytes,
        reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    // Both a mismatch (0) and an error (negative) count as BadSignature.
    return {verified == 1 ? SignatureStatus::Ok : SignatureStatus::BadSignature};
}

SignatureCheck verifySqlFile(const QByteArray& file, QByteArray* body)
{
    // Cleared before the check, so the caller gets a body only with Ok. It must not be the same
    // object as `file`, which is read afterwards.
    if (body)
        body->clear();
    const SignatureLine line = signatureLine(file);
    // The signature covers the raw bytes after the line; a UTF-16 body stays UTF-16.
    const QByteArray after = line.bodyStart < 0 ? QByteArray() : file.mid(line.bodyStart);
    const SignatureCheck check =
        verifySignature(after, line.bodyStart < 0 ? QByteArray() : line.text.mid(qsizetype(sizeof kSqlSignaturePrefix) - 1));
    if (check.ok() && body)
        *body = after;
    return check;
}

}  // namespace ht::update
