#pragma once
// The start-up upgrade: every step of the table, the form-cache migration
// between steps 10 and 11, the reports that come with the program, then the
// stored `db_version`. One client at a time
// per database: the whole run holds the database's upgrade lock.
//
// Texts that this module hands to the session are made at run time, never
// with QStringLiteral: the session keeps them (its last statement, keys and
// values of its settings) after the module is unloaded, and a literal's
// characters live in the module's own memory.

#include "modules/Onvarda/schema_step_runner.h"
#include "modules/Onvarda/schema_steps.h"
#include "modules/Onvarda/shipped_reports.h"

#include <QString>
#include <QStringList>
#include <vector>

class DBPERM;

namespace ht::onvarda {

struct StartupUpgradeOptions {
    QString scriptsFolder = defaultScriptsFolder();
    std::vector<SchemaStep> steps = startupSteps();
    int stepsBeforeFormCache = kStepsBeforeFormCache;
    int lockTimeoutSeconds = 600;
    StatementHook beforeStatement;
    QString reportsFolder = defaultShippedReportsFolder();
    // See SchemaStepRunner::setRemadeTables; with any, the steps are gone through even when none is due.
    QStringList remadeTables;
};

enum class UpgradeOutcome {
    UpToDate,   // nothing to do: no lock taken, no statement run
    Completed,  // every step, the migration and the reports ran; `db_version` is the client's
    Stopped,    // ended early (lost connection, unreadable script, log not written, hook, reports not stored)
    LockBusy,   // another client held the database's upgrade lock until the time ran out
    Failed,     // the lock or the stored settings could not be read
};

UpgradeOutcome runStartupUpgrade(DBPERM& session, const StartupUpgradeOptions& options = {});

// Stores the settings map's `db_version` in the `options` table.
void writeDbVersion(DBPERM& session);

}  // namespace ht::onvarda
