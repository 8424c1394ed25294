#pragma once
// One module the update service offers: its name, the version the service
// publishes and the version installed here (0 when none is).

#include <QString>

struct ModuleVersion {
    QString name;
    int latest = 0;
    int installed = 0;
};
