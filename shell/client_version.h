#pragma once
// The client's version: what the schema upgrade compares and the About box shows.

#include <QString>

namespace ht::shell {

inline QString clientVersionMajor() { return QStringLiteral("3"); }
inline QString clientVersionMinor() { return QStringLiteral("00"); }
inline QString clientVersionRevision() { return QStringLiteral("36"); }

}  // namespace ht::shell
