/*
 * Keeps settings values as the hexadecimal text of CEncrypt's sealed bytes. Both functions build
 * the same key path and context from section and entry, so what EncryptRegistry stores opens in
 * DecryptRegistry only under that same pair.
 */
#include "core/crypto/registry_crypt.h"

#include "core/crypto/aes_gcm.h"
#include "core/crypto/encrypt.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <openssl/crypto.h>

namespace {

// The longest value the login ever saved: 256 bytes of cipher room.
constexpr int kMaxPlainBytes = 255;

QString sectionKey(const QString& section) { return ht::SettingsStore::rootKey() + QLatin1Char('\\') + section; }

// A value opens only at the place it was written to.
QByteArray contextOf(const QString& section, const QString& entry)
{
    return (sectionKey(section) + QLatin1Char('\n') + entry).toUtf8();
}

bool isHex(const QString& text) { return text.size() % 2 == 0 && ht::isHexText(text); }

}  // namespace

extern "C" bool EncryptRegistry(QString section, QString entry, QString value)
{
    CEncrypt crypt;
    if (!crypt.status())
        return false;
    QByteArray plain = value.toUtf8();
    std::optional<QByteArray> sealed;
    // Measured in UTF-8 bytes, not characters: 128 letters "é" make 256 bytes and leave sealed
    // empty, which ends in the message below.
    if (plain.size() <= kMaxPlainBytes)
        sealed = crypt.Encrypt(plain, contextOf(section, entry));
    // Wiped before the outcome is tested, so the refused path clears it too.
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    if (!sealed) {
        ht::PromptService::show(QStringLiteral("Can't encrypt"));
        return false;
    }
    ht::SettingsStore::writeString(sectionKey(section), entry, QString::fromLatin1(sealed->toHex()));
    return true;
}

extern "C" QString DecryptRegistry(QString section, QString entry)
{
    const std::optional<QString> stored = ht::SettingsStore::readString(sectionKey(section), entry);
    if (!stored || !isHex(*stored))
        return QString();
    // Reading makes no secret: a new one could not open what is already stored. Without one,
    // Decrypt gives nullopt.
    CEncrypt crypt(false);
    std::optional<QByteArray> plain = crypt.Decrypt(QByteArray::fromHex(stored->toLatin1()), contextOf(section, entry));
    if (!plain)
        return QString();
    // Decoded first, since the wipe overwrites the bytes.
    const QString value = QString::fromUtf8(*plain);
    OPENSSL_cleanse(plain->data(), size_t(plain->size()));
    return value;
}
