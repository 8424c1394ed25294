#include "modules/Onvarda/schema_step_runner.h"

#include "core/db/dbperm.h"
#include "core/db/sql_script.h"
#include "modules/Onvarda/connection_state.h"
#include "modules/Onvarda/schema_upgrade_log.h"
#include "modules/Onvarda/schema_version.h"
#include "modules/Onvarda/session_variables.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>

namespace ht::onvarda {

QString defaultScriptsFolder() { return ht::programFolder() + QString::fromLatin1("/sql/scripts"); }

std::optional<QString> loadScript(const QString& folder, const QString& script)
{
    QString number = script;
    if (number.startsWith(QLatin1Char('#')))
        number.remove(0, 1);
    QFile file(QDir(folder).filePath(number + QString::fromLatin1(".sql")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

SchemaStepRunner::SchemaStepRunner(DBPERM& session, SchemaUpgradeLog& log, QString scriptsFolder, StatementHook hook)
    : m_session(session), m_log(log), m_scriptsFolder(std::move(scriptsFolder)), m_hook(std::move(hook))
{
}

SchemaStepRunner::Result SchemaStepRunner::run(const SchemaStep& step)
{
    const int number = versionNumber(step.version);
    const int stored = storedVersionNumber(m_session.options.value(QString::fromLatin1("db_version")));
    const int server = versionNumber(m_session.GetHTVersion());
    if (stored >= number)
        return Result::Done;

    const auto logged = step.script.isEmpty() ? std::nullopt : m_log.entry(step.script);
    if (logged && logged->finished)
        return Result::Done;
    // A step that started before goes on without asking its probe: its first
    // statements may already have made the probe succeed.
    const bool resuming = logged.has_value();
    if (!resuming) {
        bool failed = false;
        if (!step.probe.isEmpty()) {
            m_session.PerformQuickQuery(step.probe);
            failed = m_session.LastError() != 0;
            if (m_session.ConnectError())
                return Result::Stopped;
            m_session.GetResult(step.probe);
        }
        if (server >= number && !failed)
            return Result::Done;
    }

    QStringList statements;
    if (!step.script.isEmpty()) {
        const auto text = loadScript(m_scriptsFolder, step.script);
        if (!text) {
            qWarning("schema upgrade: script %s cannot be read from %s", qPrintable(step.script),
                     qPrintable(m_scriptsFolder));
            return Result::Stopped;
        }
        statements = splitSqlScript(*text);
    }
    if (server < number)
        statements << versionStatements(step.version);

    if (step.script.isEmpty())
        return runUnlogged(statements);
    return resuming ? runLogged(step, statements, logged->statementsDone, logged->variables)
                    : runLogged(step, statements, 0, QString());
}

QStringList SchemaStepRunner::versionStatements(const QString& version) const
{
    QString escaped = version;
    DBPERM::EscapeString(escaped);
    return {QString::fromLatin1("UPDATE options set value='%1' where name='version'").arg(escaped),
            QString::fromLatin1("UPDATE options set value='%1' where name='version3'").arg(escaped)};
}

SchemaStepRunner::Result SchemaStepRunner::runUnlogged(const QStringList& statements)
{
    for (const QString& statement : statements) {
        m_session.PerformQuickQuery(statement);
        if (m_session.ConnectError())
            return Result::Stopped;
    }
    return Result::Done;
}

SchemaStepRunner::Result SchemaStepRunner::runLogged(const SchemaStep& step, const QStringList& statements, int first,
                                                     const std::optional<QString>& savedVariables)
{
    first = std::clamp(first, 0, int(statements.size()));
    SessionVariables variables = SessionVariables::fromText(savedVariables.value_or(QString()));
    if (first == 0) {
        if (!m_log.recordProgress(step.script, step.version, 0, variables.toText()))
            return Result::Stopped;
    } else {
        // A new connection: temporary tables, session settings and user
        // variables of the finished statements are rebuilt for the statements
        // still to come. Variables get the values they had, which statements
        // run again might compute differently from today's data; only a log
        // written before it kept them makes those statements run again.
        const QString restore = variables.restoreStatement();
        if (!restoreVariables(restore))
            return Result::Stopped;
        const auto replay = connectionStateStatements(
            statements.mid(0, first), savedVariables ? UserVariables::Restored : UserVariables::Replayed);
        bool replayAssigned = false;
        for (const QString& statement : replay) {
            m_session.PerformQuickQuery(statement);
            if (m_session.ConnectError())
                return Result::Stopped;
            m_session.GetResult(statement);
            replayAssigned = replayAssigned || !assignedVariables(statement).isEmpty();
        }
        // A rebuilt temporary table may have moved a variable ("@n := @n + 1").
        if (replayAssigned && !restoreVariables(restore))
            return Result::Stopped;
    }

    for (int i = first; i < statements.size(); ++i) {
        if (m_hook && !m_hook(step.script, i))
            return Result::Stopped;
        // The statement and its record commit together; a statement that the
        // server commits by itself (DDL) is one the scripts may repeat.
        if (!runQuick(QString::fromLatin1("START TRANSACTION")))
            return Result::Stopped;
        const QString& statement = statements.at(i);
        m_session.PerformQuickQuery(statement);
        // A failing statement is skipped, as ever; a lost connection ends the run.
        if (m_session.ConnectError())
            return Result::Stopped;
        m_session.GetResult(statement);
        const QStringList assigned = assignedVariables(statement);
        if ((!assigned.isEmpty() && !variables.capture(m_session, assigned)) ||
            !m_log.recordProgress(step.script, step.version, i + 1, variables.toText()) ||
            !runQuick(QString::fromLatin1("COMMIT"))) {
            runQuick(QString::fromLatin1("ROLLBACK"));
            return Result::Stopped;
        }
    }
    return m_log.recordFinished(step.script, step.version, int(statements.size()), variables.toText())
               ? Result::Done
               : Result::Stopped;
}

bool SchemaStepRunner::restoreVariables(const QString& sql)
{
    if (sql.isEmpty())
        return true;
    m_session.PerformQuickQuery(sql);
    if (m_session.LastError() == 0)
        return true;
    // Going on without them could change data the wrong way, as a lost connection could.
    qWarning("schema upgrade: the saved user variables cannot be restored");
    return false;
}

bool SchemaStepRunner::runQuick(const QString& sql)
{
    m_session.PerformQuickQuery(sql);
    return m_session.LastError() == 0;
}

}  // namespace ht::onvarda
