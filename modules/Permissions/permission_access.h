#pragma once
// Who may work on the program's users: the right to edit permissions, and
// not on the hosted service, whose users are edited on the maker's web site.

#include <QString>

class DBPERM;

namespace ht::permissions {

// Whether the session's user holds the right to edit permissions.
bool mayEditPermissions(const DBPERM* session);

// The session's server is one of the hosted service's database hosts.
bool onHostedService(DBPERM& session);
// The session's server is the hosted service's first database host: the
// rights editor works on the second one, as on a server of one's own.
bool onFirstHostedHost(DBPERM& session);

// What the user is told on the hosted service.
QString hostedServiceRefusal();

}  // namespace ht::permissions
