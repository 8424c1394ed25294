/*
 * Hashes a password twice with SHA-1 and writes the result as hex in the two forms callers need.
 */
#include "modules/Permissions/account/native_password.h"

#include <QByteArray>

#include <openssl/evp.h>

namespace ht::permissions {

namespace {

QByteArray sha1(const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &size, EVP_sha1(), nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(digest), int(size));
}

// The second pass takes the first digest's 20 raw bytes, not its hex text; hashing the hex would
// give a different value.
QByteArray doubleDigest(const QString& password) { return sha1(sha1(password.toUtf8())); }

}  // namespace

QString nativePasswordHash(const QString& password)
{
    return QLatin1Char('*') + QString::fromLatin1(doubleDigest(password).toHex().toUpper());
}

QString servicePasswordDigest(const QString& password) { return QString::fromLatin1(doubleDigest(password).toHex()); }

}  // namespace ht::permissions
