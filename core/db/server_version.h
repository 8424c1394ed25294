#pragma once
// Database server versions compared part by part as numbers, so 10.5.9 comes
// after 5.1.73 and 10.11.19 after 10.5.9.

#include <QString>

namespace ht {

// Below 0 when `version` is older than `other`, 0 when the same, above 0 when
// newer. Each leading dot-separated number counts; whatever follows them
// ("-MariaDB-log") is left out, and a missing part counts as 0.
int compareVersions(const QString& version, const QString& other);

}  // namespace ht
