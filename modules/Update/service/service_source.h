#pragma once
// The update service over the network: texts from its HTTP address (the
// setting "UpdateServiceUrl"), folders and files from its anonymous FTP
// server (the setting "UpdateFtpUrl"). Each request is a bounded call of its own.

#include "modules/Update/service/update_source.h"

namespace ht::update {

class ServiceSource : public UpdateSource {
public:
    Transfer get(const QString& path) override;
    Transfer list(const QString& folder, const QString& extension, const QString& password,
                  std::vector<RemoteFile>* files) override;
    Transfer retrieve(const QString& path, const QString& password, qint64 maxBytes) override;
    QString ftpHost() const override;
};

}  // namespace ht::update
