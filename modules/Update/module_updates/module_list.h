#pragma once
// The modules the update service offers, with the version it publishes for
// each and the version installed on this machine. The service's list file
// ("modules.xml", plain text despite its name) holds one module name a line.

#include "core/update/module_version.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace update {

// Failures of a run the user started are told; those of the start-up's run
// only where the service failed, and never that it could not be found.
enum class Asker { StartUp, User };

struct ListedNames {
    QStringList names;    // in file order
    QStringList refused;  // lines that are no module name, as they stand
};

// The names of a list file: its first 4096 bytes, one name a line (LF); a CR
// stays part of its line, empty lines give nothing, and a line over 499
// characters ends the list. Names that fail the check are refused.
ListedNames parseModuleList(const QByteArray& file);

struct ModuleList {
    std::vector<ModuleVersion> modules;  // by name, case-sensitive
    QStringList refused;                 // what the service sent that was not used, as the user is told it
    bool reached = false;                // the list itself came
};

// Asks the service for its list, then each listed module for its version (a
// version that cannot be read or is no number leaves `latest` 0, so the
// module is not updated); the installed version is the settings store's.
ModuleList GetModuleList(Asker asker);

// A text from the service as a message shows it: quoted, its control characters written out.
QString shownServiceText(const QString& text);

}  // namespace update
