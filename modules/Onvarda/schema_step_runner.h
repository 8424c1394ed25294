#pragma once
// Runs one step of the schema table: decides by the stored and the database's
// versions, the probe and the upgrade log whether the step's script runs, then
// runs its statements in order and records how far it got, so that a step is
// never run twice and a step that stopped halfway goes on where it stopped.
// Neighbouring statements of one group (StatementGroup) share one record: a
// data statement commits together with the record that covers it and never
// runs twice; a schema statement may run again when the program ends before
// the next record (the scripts allow it).

#include "modules/Onvarda/connection_state.h"
#include "modules/Onvarda/schema_steps.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DBPERM;

namespace ht::onvarda {

class SchemaUpgradeLog;
class SessionVariables;

// Called before statement `index` (from 0) of `script` runs; false stops the
// upgrade there as if the program had ended.
using StatementHook = std::function<bool(const QString& script, int index)>;

// The folder of the installed scripts: <program folder>/sql/scripts.
QString defaultScriptsFolder();

// The text of script "#NNN" (file NNN.sql of `folder`); none when it cannot be read.
std::optional<QString> loadScript(const QString& folder, const QString& script);

// A statement the database refused, and what it answered.
struct FailedStatement {
    QString statement;
    int error = 0;
    QString message;
};

class SchemaStepRunner {
public:
    enum class Result { Done, Stopped };

    SchemaStepRunner(DBPERM& session, SchemaUpgradeLog& log, QString scriptsFolder, StatementHook hook = {});

    // Stopped: the connection was lost, the log could not be written, the
    // script is missing or the hook stopped it; nothing more may run.
    Result run(const SchemaStep& step);

    // Tables (lower case) made anew, empty, in the form of a release before
    // the steps that changed them (the upgrade wizard's scripts do so). A step
    // that is done, or the finished part of one that stopped, runs again its
    // statements that define these tables, and nothing else: its data
    // statements did their work once, and its other definitions stand.
    void setRemadeTables(const QStringList& tables);

    // Runs `statements` under the log's name `script`, from where an earlier
    // run of them stopped; once they have all run they never run again. A
    // statement that fails stops the run before it counts as done and is
    // described in `failure`, so that the next run starts with it.
    Result runResumable(const QString& script, const QString& version, const QStringList& statements,
                        std::optional<FailedStatement>& failure);

private:
    QStringList versionStatements(const QString& version) const;
    // Runs the statements of `step`'s script before `upTo` (all when none) that define a remade table.
    Result redefineRemadeTables(const SchemaStep& step, std::optional<int> upTo);
    Result runUnlogged(const QStringList& statements);
    // Without `failure`, a failing statement is skipped.
    Result runLogged(const SchemaStep& step, const QStringList& statements, int first,
                     const std::optional<QString>& savedVariables, std::optional<FailedStatement>* failure = nullptr);
    // Autocommit is off from construction until restore() (which commits) or
    // destruction (which rolls back what is open).
    class AutocommitOff {
    public:
        explicit AutocommitOff(SchemaStepRunner& runner) : m_runner(runner) {}
        ~AutocommitOff();
        AutocommitOff(const AutocommitOff&) = delete;
        AutocommitOff& operator=(const AutocommitOff&) = delete;
        bool restore();

    private:
        SchemaStepRunner& m_runner;
        bool m_restored = false;
    };

    bool rebuildConnectionState(const QStringList& finished, const SessionVariables& variables, bool variablesSaved);
    static StatementGroup groupOf(const QString& statement);
    bool transactionOpen();
    bool restoreVariables(const QString& sql);
    bool runQuick(const QString& sql);

    DBPERM& m_session;
    SchemaUpgradeLog& m_log;
    QString m_scriptsFolder;
    StatementHook m_hook;
    QStringList m_remadeTables;
};

}  // namespace ht::onvarda
