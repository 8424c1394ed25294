/*
 * Reads and writes update settings directly in the settings store; nothing is cached here, so a
 * changed setting counts from the next call. Options with a default pass through option(), and
 * addresses also through address(). The public key has no default, and module versions lie under a
 * key of their own for each module.
 */
#include "core/update/update_settings.h"

#include "platform/settings_store.h"

namespace ht::update {

namespace {

QString option(const char* name, const char* fallback)
{
    // A missing value and one of blanks alone both give the fallback.
    const QString value =
        SettingsStore::readString(SettingsStore::optionsKey(), QString::fromLatin1(name)).value_or(QString()).trimmed();
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

QString address(const char* name, const char* fallback)
{
    QString url = option(name, fallback);
    // Removes each final slash, so "a/b//" becomes "a/b" and callers can append "/path".
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

QString modulesKey(const QString& module) { return SettingsStore::rootKey() + QStringLiteral("\\Modules\\") + module; }

const QString kPublicKey = QStringLiteral("UpdatePublicKey");
const QString kVersion = QStringLiteral("Version");

}  // namespace

QString serviceUrl() { return address("UpdateServiceUrl", "https://update.habitrack.ca"); }
QString ftpUrl() { return address("UpdateFtpUrl", "ftp://ftp.habitrack.ca"); }
QString makerWebSite() { return address("MakerWebSite", "https://www.habitrack.ca"); }
QString ftpPassword() { return option("UpdateFtpPassword", "Qirn"); }
QString ftpListingPassword() { return option("UpdateFtpListingPassword", "qirn"); }

QByteArray publicKeyBase64()
{
    // Empty when unset, which the signature check reports as a missing key.
    return SettingsStore::readString(SettingsStore::optionsKey(), kPublicKey).value_or(QString()).trimmed().toLatin1();
}

void setPublicKeyBase64(const QByteArray& key)
{
    SettingsStore::writeString(SettingsStore::optionsKey(), kPublicKey, QString::fromLatin1(key));
}

std::optional<quint32> installedModuleVersion(const QString& module)
{
    return SettingsStore::readDword(modulesKey(module), kVersion);
}

void setInstalledModuleVersion(const QString& module, quint32 version)
{
    SettingsStore::writeDword(modulesKey(module), kVersion, version);
}

}  // namespace ht::update
