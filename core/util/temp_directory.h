#pragma once
// The program's own temporary folder: private to the user and to this run of
// the program, "<temp>/Habitrac-<user>-<pid>/", made with owner-only rights on
// the first call. Every call returns the same path, ending in '/', and makes
// the folder again if something removed it.

#include <QString>

QString GetTempDirectory();

namespace ht {

// Makes `wanted` an owner-only folder, or takes it over when it is already
// the user's own real folder (not a link). When it is anything else, a fresh
// owner-only folder with a unique name beside it is made instead. Returns the
// folder with a trailing '/', or an empty text when nothing could be made.
QString makePrivateFolder(const QString& wanted);

}  // namespace ht
