#pragma once
// The exports of the Onvarda module (Onvarda.so), as the program binds them by name.

#include "core/modules/module_export.h"

#include <QString>

class DBPERM;
class QWidget;

namespace ht::onvarda {

// Brings the database up to the client's schema; called once per start, right
// after login. Never stops the start-up: always 0.
using StartupBlockFn = int (*)(DBPERM* session, QWidget* mainWindow);
inline constexpr ModuleExport<StartupBlockFn> kOnStartupBlock{"OnStartupBlock"};

// One step of the schema table (probe, version, script), with the upgrade's lock and log. Always 0.
using RunSchemaStepFn = int (*)(QString probe, QString version, QString script, DBPERM* session);
inline constexpr ModuleExport<RunSchemaStepFn> kRunSchemaStep{"RunSchemaStep"};

// Stores the settings map's `db_version` in the `options` table.
using WriteDbVersionFn = void (*)(DBPERM* session);
inline constexpr ModuleExport<WriteDbVersionFn> kWriteDbVersion{"WriteDbVersion"};

}  // namespace ht::onvarda
