#pragma once
// The exports of the Onvarda module (Onvarda.so), as the program binds them by name.

#include "core/accounting/default_accounts_export.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_export.h"

#include <QString>

class DBPERM;
class QWidget;
namespace ht {
class RibbonBar;
}

namespace ht::onvarda {

// The plug-in protocol's menu call: the upgrade wizard's entry, for a user who
// may change the accounting settings while the accounting is not integrated;
// returns the next free command id.
using GetMenuItemsFn = int (*)(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId);
inline constexpr ModuleExport<GetMenuItemsFn> kGetMenuItems{"HT_GetMenuItems"};

// Registers the program for "habitrack:" links and report packages with the
// user's desktop, then brings the database up to the client's schema; called
// once per start, right after login. Never stops the start-up: always 0.
using StartupBlockFn = int (*)(DBPERM* session, QWidget* mainWindow);
inline constexpr ModuleExport<StartupBlockFn> kOnStartupBlock{"OnStartupBlock"};

// One step of the schema table (probe, version, script), with the upgrade's lock and log. Always 0.
using RunSchemaStepFn = int (*)(QString probe, QString version, QString script, DBPERM* session);
inline constexpr ModuleExport<RunSchemaStepFn> kRunSchemaStep{"RunSchemaStep"};

// Stores the settings map's `db_version` in the `options` table.
using WriteDbVersionFn = void (*)(DBPERM* session);
inline constexpr ModuleExport<WriteDbVersionFn> kWriteDbVersion{"WriteDbVersion"};

// Shows the upgrade wizard to integrated accounting modally.
using UpgradeWizardFn = void (*)(DBPERM* session, QWidget* parent);
inline constexpr ModuleExport<UpgradeWizardFn> kUpgradeWizard{"UpgradeWizard"};

// Writes the default chart of accounts of a company; bound by name by the
// upgrade wizard's Finish and by a new company's set-up, which declares it.
inline constexpr const auto& kCreateDefaultAccounts = ht::kOnvardaCreateDefaultAccounts;

}  // namespace ht::onvarda
