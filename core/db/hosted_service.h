#pragma once
// The hosted service: a database on one of its two hosts (the settings
// "HostedServiceHost1" and "HostedServiceHost2" of the Options key) is hosted;
// every other database is on an office's own server.

#include <QString>

namespace ht {

// True when `server` is one of the hosted service's hosts, compared whole and
// case-sensitive; an unset host matches nothing.
bool isHostedHost(const QString& server);

}  // namespace ht
