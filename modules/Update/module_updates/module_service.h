#pragma once
// The module updates' requests to the update service (its address is the
// setting "UpdateServiceUrl") and how their failures are told.

#include "platform/http_client.h"

#include <QString>

#include <functional>

namespace update {

// A GET of `path` (from "/") on the update service, refused past `maxBody`;
// stopped when `cancelled` says so.
ht::HttpClient::Fetched fetchModuleFile(const QString& path, qint64 maxBody, bool noCache = false,
                                        std::function<bool()> cancelled = {});

// "/modules/<name>/<file>", the name percent-encoded.
QString modulePath(const QString& name, const QString& file);

// The failure's text (at most 500 characters) followed by `suffix`, in a message box; nothing when
// the service's host could not be found or the request timed out.
void tellServiceFailure(const ht::HttpClient::Fetched& fetched, const QString& suffix);

}  // namespace update
