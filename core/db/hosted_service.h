#pragma once
// The hosted service: a database on one of its two hosts (the settings
// "HostedServiceHost1" and "HostedServiceHost2" of the Options key) is hosted;
// every other database is on an office's own server.

#include <QString>

namespace ht {

// True when `server` is one of the hosted service's hosts, compared whole and
// case-sensitive; an unset host matches nothing. For a list of nodes
// (core/db/host_list.h) each node's host is compared, its port left out: the
// list is hosted when one of them is.
bool isHostedHost(const QString& server);

}  // namespace ht
