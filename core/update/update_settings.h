#pragma once
// Where updates come from and what checks them: settings of the Options key,
// each with its default, and the version of each installed module kept under
// the settings store's "Modules\<name>" key.

#include <QByteArray>
#include <QString>

#include <optional>

namespace ht::update {

// The update service's HTTP address ("UpdateServiceUrl"), without a final '/'.
QString serviceUrl();
// The update service's anonymous FTP address ("UpdateFtpUrl"), without a final '/'.
QString ftpUrl();
// The maker's web site, named to the user ("MakerWebSite"), without a final '/'.
QString makerWebSite();
// The anonymous FTP passwords: for the legal-form folders and the report
// downloads ("UpdateFtpPassword"), and for the report-folder listings
// ("UpdateFtpListingPassword").
QString ftpPassword();
QString ftpListingPassword();

// The Ed25519 public key that every download is checked with: the setting
// "UpdatePublicKey", base64 of the key's 32 bytes. Empty when it is not set.
QByteArray publicKeyBase64();
void setPublicKeyBase64(const QByteArray& key);

// A module's installed version: "Modules\<name>" "Version" (DWORD).
std::optional<quint32> installedModuleVersion(const QString& module);
void setInstalledModuleVersion(const QString& module, quint32 version);

}  // namespace ht::update
