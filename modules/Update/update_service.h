#pragma once
// Requests to the update service's HTTP side: its address is the setting
// "UpdateServiceUrl"; each request is one bounded GET of its own, with the
// user agent "Habitrack/2.0".

#include "platform/http_client.h"

#include <QByteArray>
#include <QString>

namespace update {

// The service's answer to `path` (which begins with '/').
ht::HttpClient::Fetched fetchFromService(const QString& path, ht::HttpClient::Download request = {});

// A download and its check: `path` and its signature at `path` + ".sig".
struct SignedDownload {
    QByteArray bytes;      // set only when the signature checks
    QByteArray signature;  // its signature, as the ".sig" holds it
    QString failure;   // why it was not used, as the user reads it; empty when it was
    bool hostNotFound = false;
    bool unreachable = false;  // no answer came at all: the service could not be reached
    bool ok() const { return failure.isEmpty(); }
};
// Fetches the signature first, then the download (with `request`'s progress
// and cancel), and checks it; `what` names the download to the user ("the new version").
SignedDownload fetchSigned(const QString& path, const QString& what, ht::HttpClient::Download request = {});

}  // namespace update
