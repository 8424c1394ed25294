/*
 * Supplies the bank field key in two steps. bankCipherSalt reads the salt from the options table,
 * or stores a new one, in a single transaction under a named lock; bankCipherKey then derives the
 * key from password and salt and keeps it in a process-wide map. The map and the derivation
 * counter share one mutex. Either step reports failure as an empty array, and an empty salt passed
 * on gives an empty key.
 */
#include "core/crypto/bank_cipher_key.h"

#include "core/crypto/aes_gcm.h"

#include "core/db/dbperm.h"
#include "core/db/session_named_lock.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

#include <QCryptographicHash>

#include <map>
#include <mutex>
#include <openssl/evp.h>

namespace ht {

namespace {

constexpr char kSaltSetting[] = "bank_cipher_salt";
constexpr int kBankSaltSize = 16;
constexpr int kBankKeySize = 32;
constexpr int kBankIterations = 100000;
constexpr int kSaltLockSeconds = 10;

std::mutex g_keysMutex;
std::map<QByteArray, QByteArray> g_keys;  // by a digest of salt and password
int g_derivations = 0;

QByteArray storedSalt(TransactionScope& scope)
{
    // A locking read sees what another client committed, whatever this transaction saw before.
    CResultSet stored = scope.select(
        sql("SELECT value FROM options WHERE name = ? ORDER BY ID LIMIT 1 LOCK IN SHARE MODE", QString::fromLatin1(kSaltSetting)));
    const CRow row = stored.GetNextRow();
    const QByteArray salt = row ? QByteArray::fromHex(row(0).str().toLatin1()) : QByteArray();
    return salt.size() == kBankSaltSize ? salt : QByteArray();
}

}  // namespace

QByteArray bankCipherSalt(DBPERM& session)
{
    TransactionScope scope(session);
    if (!scope.holdNamedLock(SessionNamedLock::forDatabase(session.GetDatabase(), QStringLiteral(".bank_cipher_salt")),
                             kSaltLockSeconds))
        return {};
    QByteArray salt = storedSalt(scope);
    // An empty salt can also mean that the read failed; a new one is made only while the scope is
    // still in order.
    if (salt.isEmpty() && scope.ok()) {
        const QByteArray made = randomBytes(kBankSaltSize);
        if (made.isEmpty())
            return {};
        if (scope.run(sql("INSERT INTO options (name, value) VALUES (?, ?)", QString::fromLatin1(kSaltSetting),
                          QString::fromLatin1(made.toHex()))))
            salt = made;
    }
    // The salt is handed out only once the commit succeeds, so no key is derived from one that was
    // not stored.
    return scope.commit() ? salt : QByteArray();
}

QByteArray bankCipherKey(const QString& password, const QByteArray& salt)
{
    const QByteArray secret = password.toUtf8();
    if (secret.isEmpty() || salt.isEmpty())
        return {};
    // The digest serves as the map key, which keeps the password itself out of the map.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(salt);
    digest.addData(secret);
    const QByteArray name = digest.result();
    // Held through the derivation as well, so two threads asking for the same key derive it once;
    // the second waits and finds it in the map.
    std::lock_guard<std::mutex> lock(g_keysMutex);
    if (const auto known = g_keys.find(name); known != g_keys.end())
        return known->second;
    QByteArray key(kBankKeySize, '\0');
    // A failure returns before anything is stored or counted, so the next call tries again.
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), kBankIterations, EVP_sha256(), kBankKeySize,
                          reinterpret_cast<unsigned char*>(key.data()))
        != 1)
        return {};
    ++g_derivations;
    g_keys.emplace(name, key);
    return key;
}

int bankCipherKeyDerivations()
{
    std::lock_guard<std::mutex> lock(g_keysMutex);
    return g_derivations;
}

}  // namespace ht
