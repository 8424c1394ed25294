#include "modules/Onvarda/startup_upgrade.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "modules/Onvarda/form_cache_migration.h"
#include "modules/Onvarda/schema_upgrade_log.h"
#include "modules/Onvarda/schema_version.h"
#include "modules/Onvarda/shipped_reports.h"
#include "modules/Onvarda/upgrade_lock.h"

#include <algorithm>

namespace ht::onvarda {
namespace {

const QString kDbVersion = QString::fromLatin1("db_version");
const QString kFormCacheSetting = QString::fromLatin1("form_cache");
const QString kVersion3 = QString::fromLatin1("version3");

bool stepsPending(const DBPERM& session, const std::vector<SchemaStep>& steps)
{
    const int stored = storedVersionNumber(session.options.value(kDbVersion));
    return std::any_of(steps.begin(), steps.end(),
                       [&](const SchemaStep& step) { return versionNumber(step.version) > stored; });
}

bool formCachePending(const DBPERM& session) { return CNumber::parseInt(session.options.value(kFormCacheSetting)) < 3; }

// Reads the stored value of the `options` row `name` into the settings map:
// another client may have written it since this session loaded its settings.
bool reloadSetting(DBPERM& session, const QString& name)
{
    const SqlFragment sql = ht::sql("SELECT value FROM options WHERE name=? ORDER BY ID", name);
    session.PerformQuickQuery(sql);
    if (session.LastError() != 0)
        return false;
    CResultSet result = session.GetResult(sql);
    if (result.GetRowCount() <= 0) {
        session.options.remove(name);
        return true;
    }
    CRow last;
    while (CRow row = result.GetNextRow())
        last = row;
    session.options.insert(name, last(0).str());
    return true;
}

}  // namespace

UpgradeOutcome runStartupUpgrade(DBPERM& session, const StartupUpgradeOptions& options)
{
    const QString client = clientVersion(session);
    if (options.remadeTables.isEmpty() && !stepsPending(session, options.steps)
        && session.options.value(kDbVersion) == client && !formCachePending(session))
        return UpgradeOutcome::UpToDate;

    UpgradeLock lock(session, options.lockTimeoutSeconds);
    if (!lock.acquired())
        return session.LastError() == 0 ? UpgradeOutcome::LockBusy : UpgradeOutcome::Failed;
    if (!reloadSetting(session, kDbVersion) || !reloadSetting(session, kFormCacheSetting))
        return UpgradeOutcome::Failed;

    SchemaUpgradeLog log(session);
    if (!log.load())
        return UpgradeOutcome::Failed;
    SchemaStepRunner runner(session, log, options.scriptsFolder, options.beforeStatement);
    runner.setRemadeTables(options.remadeTables);

    const size_t before = std::min(options.steps.size(), size_t(std::max(0, options.stepsBeforeFormCache)));
    // Each step first renews the lease: a client that lost it (its lease ran
    // out and another client took over) stops.
    const auto runStep = [&](size_t i) {
        return lock.renew() && runner.run(options.steps[i]) == SchemaStepRunner::Result::Done;
    };
    for (size_t i = 0; i < before; ++i)
        if (!runStep(i))
            return UpgradeOutcome::Stopped;

    FormCacheMigration(session).run();
    // A reconnect during the migration has lost the lock: another client may be at work now.
    if (!lock.stillHeld())
        return UpgradeOutcome::Stopped;

    for (size_t i = before; i < options.steps.size(); ++i)
        if (!runStep(i))
            return UpgradeOutcome::Stopped;

    // The reports the program asks for by name come with it: each client brings its own once, and the
    // version stays unwritten until they are in, so that the next start tries again.
    if (versionNumber(client) >= versionNumber(QString::fromLatin1(kShippedReportsVersion))) {
        if (!lock.renew())
            return UpgradeOutcome::Stopped;
        const ShippedReportsOutcome reports = loadShippedReports(session, options.reportsFolder);
        for (const QString& problem : reports.problems)
            qWarning("Onvarda: %s", qPrintable(problem));
        if (!reports.ok)
            return UpgradeOutcome::Stopped;
    }

    if (client != session.options.value(kDbVersion)) {
        session.options.insert(kDbVersion, client);
        writeDbVersion(session);
    }
    // The steps wrote the schema's version rows; the session read them before,
    // and what shows the server's version reads its copy.
    if (reloadSetting(session, kVersion3)) {
        session.version = session.options.value(kVersion3);
        session.options.insert(QString::fromLatin1("version"), session.version);
    }
    return UpgradeOutcome::Completed;
}

void writeDbVersion(DBPERM& session)
{
    session.PerformQuery(ht::sql("DELETE FROM options WHERE name='db_version'"), nullptr, 1);
    session.PerformQuery(ht::sql("INSERT INTO options SET name='db_version', value=?",
                                 session.options.value(kDbVersion)),
                         nullptr, 1);
}

}  // namespace ht::onvarda
