#pragma once
// The client's version: what the schema upgrade compares and the About box
// shows. Its one source is the project's version (the root CMakeLists.txt).

#include "ht_client_version.h"

#include <QString>

namespace ht::shell {

inline QString clientVersionMajor() { return QStringLiteral(HT_CLIENT_VERSION_MAJOR); }
inline QString clientVersionMinor() { return QStringLiteral(HT_CLIENT_VERSION_MINOR); }
inline QString clientVersionRevision() { return QStringLiteral(HT_CLIENT_VERSION_REVISION); }
inline QString clientVersion() { return QStringLiteral(HT_CLIENT_VERSION); }

}  // namespace ht::shell
