#pragma once
// The per-user folders of the program.

#include <QString>

namespace ht {

// The folder of the running program, where modules, connectors and SQL live.
QString programFolder();

// The per-user application-data folder plus "Habitrack", created when missing.
QString appDataFolder();

// A folder for lock files, private to the user.
QString runtimeFolder();

// Tests move the application-data folder into a temporary one.
void setAppDataFolderOverride(const QString& folder);

}  // namespace ht
