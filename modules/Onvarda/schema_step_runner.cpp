#include "modules/Onvarda/schema_step_runner.h"

#include "core/db/dbperm.h"
#include "core/db/sql_script.h"
#include "core/records/sql_values.h"
#include "core/text/string_printf.h"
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
    QStringList statements;
    for (const char* name : {"version", "version3"}) {
        QString sql;
        StringPrintf(sql, QString::fromLatin1("UPDATE options set value=%s where name=%s"), ht::sqlText(version),
                     ht::sqlText(QString::fromLatin1(name)));
        statements << sql;
    }
    return statements;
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
    const int count = int(statements.size());
    first = std::clamp(first, 0, count);
    SessionVariables variables = SessionVariables::fromText(savedVariables.value_or(QString()));
    if (first == 0) {
        // The step counts as started before anything runs: its probe must not
        // be asked again once its first statements may have satisfied it.
        if (!m_log.recordProgress(step.script, step.version, 0, variables.toText()))
            return Result::Stopped;
    } else if (!rebuildConnectionState(statements.mid(0, first), variables, savedVariables.has_value())) {
        return Result::Stopped;
    }

    // The statements run in pieces of one group (see StatementGroup), each
    // piece followed by one record: data statements inside one transaction
    // with their record, so that a piece cut off by a lost connection is
    // undone as a whole and runs again whole; schema statements without one,
    // as each commits by itself anyway.
    int done = first;
    int aloneUntil = -1;  // after a piece lost its transaction, its statements run one by one up to here
    while (done < count) {
        const StatementGroup group = done <= aloneUntil ? StatementGroup::Alone : groupOf(statements.at(done));
        const bool transaction = group != StatementGroup::Schema;
        if (transaction && !runQuick(QString::fromLatin1("START TRANSACTION")))
            return Result::Stopped;
        int next = done;
        bool stopped = false;
        bool transactionLost = false;
        QStringList assigned;
        do {
            if (m_hook && !m_hook(step.script, next)) {
                stopped = true;
                break;
            }
            const QString& statement = statements.at(next);
            m_session.PerformQuickQuery(statement);
            // A failing statement is skipped, as ever; a lost connection ends the run.
            if (m_session.ConnectError())
                return Result::Stopped;
            const bool failed = m_session.LastError() != 0;
            m_session.GetResult(statement);
            assigned += assignedVariables(statement);
            ++next;
            // A deadlock rolls back the whole transaction, not only the statement.
            if (failed && group == StatementGroup::Data && !transactionOpen()) {
                if (m_session.ConnectError())
                    return Result::Stopped;
                transactionLost = true;
                break;
            }
        } while (group != StatementGroup::Alone && next < count && groupOf(statements.at(next)) == group);

        if (transactionLost) {
            // The piece's statements left nothing behind: they run again, one
            // by one, the failed one included. (Should the question itself
            // have failed, the rollback makes the answer true.)
            runQuick(QString::fromLatin1("ROLLBACK"));
            aloneUntil = next - 1;
            continue;
        }
        if (next == done) {
            // Stopped before the piece's first statement: the last record stands.
            if (transaction)
                runQuick(QString::fromLatin1("ROLLBACK"));
            return Result::Stopped;
        }
        const bool written = (assigned.isEmpty() || variables.capture(m_session, assigned)) &&
                             (next == count ? m_log.recordFinished(step.script, step.version, next, variables.toText())
                                            : m_log.recordProgress(step.script, step.version, next, variables.toText()));
        if (!written || (transaction && !runQuick(QString::fromLatin1("COMMIT")))) {
            if (transaction)
                runQuick(QString::fromLatin1("ROLLBACK"));
            return Result::Stopped;
        }
        if (stopped)
            return Result::Stopped;
        done = next;
    }
    if (first == count)
        return m_log.recordFinished(step.script, step.version, count, variables.toText()) ? Result::Done
                                                                                           : Result::Stopped;
    return Result::Done;
}

bool SchemaStepRunner::rebuildConnectionState(const QStringList& finished, const SessionVariables& variables,
                                              bool variablesSaved)
{
    // A new connection: temporary tables, session settings and user
    // variables of the finished statements are rebuilt for the statements
    // still to come. Variables get the values they had, which statements
    // run again might compute differently from today's data; only a log
    // written before it kept them makes those statements run again.
    const QString restore = variables.restoreStatement();
    if (!restoreVariables(restore))
        return false;
    const auto replay =
        connectionStateStatements(finished, variablesSaved ? UserVariables::Restored : UserVariables::Replayed);
    bool replayAssigned = false;
    for (const QString& statement : replay) {
        m_session.PerformQuickQuery(statement);
        if (m_session.ConnectError())
            return false;
        m_session.GetResult(statement);
        replayAssigned = replayAssigned || !assignedVariables(statement).isEmpty();
    }
    // A rebuilt temporary table may have moved a variable ("@n := @n + 1").
    return !replayAssigned || restoreVariables(restore);
}

StatementGroup SchemaStepRunner::groupOf(const QString& statement)
{
    const StatementGroup group = statementGroup(statement);
    // Variables are read back after a piece; a statement that commits by
    // itself cannot wait for that.
    if (group == StatementGroup::Schema && !assignedVariables(statement).isEmpty())
        return StatementGroup::Alone;
    return group;
}

bool SchemaStepRunner::transactionOpen()
{
    const QString sql = QString::fromLatin1("SELECT @@in_transaction");
    m_session.PerformQuickQuery(sql);
    if (m_session.LastError() != 0)
        return false;
    return m_session.GetResult(sql).GetNextRow()(0).intVal() == 1;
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
