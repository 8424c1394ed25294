#pragma once
// Schema version texts ("2.08.47") and the numbers they are compared by.

#include <QString>

class DBPERM;

namespace ht::onvarda {

// The text with every "." removed, read as a decimal integer: "2.08.47" is 20847.
int versionNumber(const QString& version);

// The number of a stored `db_version`: its digits, with a "0" put after the
// first one unless there are exactly five ("3.0.35" is 30035, "2.8.4" is 2084);
// an empty text is 0.
int storedVersionNumber(const QString& dbVersion);

// The running client's version, "major.minor.revision", from the session's settings.
QString clientVersion(const DBPERM& session);

}  // namespace ht::onvarda
