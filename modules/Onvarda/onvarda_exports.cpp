// The exports of the Onvarda module that the main program binds by name.

#include "modules/Onvarda/onvarda_exports.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "modules/Onvarda/default_accounts.h"
#include "modules/Onvarda/onvarda_ribbon.h"
#include "modules/Onvarda/schema_step_runner.h"
#include "modules/Onvarda/schema_upgrade_log.h"
#include "modules/Onvarda/startup_upgrade.h"
#include "modules/Onvarda/upgrade_lock.h"
#include "modules/Onvarda/wizard/upgrade_parent.h"
#include "platform/desktop_entry.h"

namespace {

// No exception may leave an export: the caller is not C++ that could catch it.
// The message is not logged, as it may carry a statement with its values.
template <typename Body>
void guarded(const char* name, Body body) noexcept
{
    try {
        body();
    } catch (...) {
        qWarning("Onvarda: %s ended by an unexpected error", name);
    }
}

}  // namespace

// The upgrade wizard, for a database whose accounting is not integrated yet.
HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    int next = nextId;
    guarded("HT_GetMenuItems", [&] { next = ht::onvarda::addRibbonEntries(session, ribbon, commands, nextId); });
    return next;
}

// Registers the program with the user's desktop, then brings the database up
// to the client's schema; called once per start, right after login. Never
// stops the start-up: always 0.
HT_MODULE_EXPORT int OnStartupBlock(DBPERM* session, QWidget* /*mainWindow*/)
{
    // The one place the program is registered, links and report packages
    // alike; rewritten at every start, so that a moved program folder is picked up.
    guarded("OnStartupBlock", [] { ht::DesktopEntry::registerProgram(); });
    if (!session)
        return 0;
    guarded("OnStartupBlock", [&] { ht::onvarda::runStartupUpgrade(*session); });
    return 0;
}

// One step of the schema table, with the upgrade's lock and log. Always 0.
HT_MODULE_EXPORT int RunSchemaStep(QString probe, QString version, QString script, DBPERM* session)
{
    if (!session)
        return 0;
    guarded("RunSchemaStep", [&] {
        ht::onvarda::UpgradeLock lock(*session, 600);
        if (!lock.acquired())
            return;
        ht::onvarda::SchemaUpgradeLog log(*session);
        if (!log.load())
            return;
        ht::onvarda::SchemaStepRunner runner(*session, log, ht::onvarda::defaultScriptsFolder());
        runner.run({script, version, probe});
    });
    return 0;
}

// Stores the settings map's `db_version` in the `options` table.
HT_MODULE_EXPORT void WriteDbVersion(DBPERM* session)
{
    if (session)
        guarded("WriteDbVersion", [&] { ht::onvarda::writeDbVersion(*session); });
}

// Shows the upgrade wizard to integrated accounting modally, to a user who may
// change the accounting settings.
HT_MODULE_EXPORT void UpgradeWizard(DBPERM* session, QWidget* parent)
{
    if (session && ht::hasRight(session, ht::Right::AccountingSettings))
        guarded("UpgradeWizard", [&] { ht::onvarda::runUpgradeWizard(*session, parent); });
}

// Writes the default chart of accounts of a company; the window and the last
// argument are not used.
HT_MODULE_EXPORT void CreateDefaultAccounts(DBPERM* session, QWidget* /*window*/, int companyId, int /*unused*/)
{
    if (session)
        guarded("CreateDefaultAccounts", [&] { ht::onvarda::createDefaultAccounts(*session, companyId); });
}

HT_CHECK_EXPORT(ht::onvarda::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::onvarda::kUpgradeWizard, UpgradeWizard);
HT_CHECK_EXPORT(ht::onvarda::kOnStartupBlock, OnStartupBlock);
HT_CHECK_EXPORT(ht::onvarda::kRunSchemaStep, RunSchemaStep);
HT_CHECK_EXPORT(ht::onvarda::kWriteDbVersion, WriteDbVersion);
HT_CHECK_EXPORT(ht::onvarda::kCreateDefaultAccounts, CreateDefaultAccounts);
