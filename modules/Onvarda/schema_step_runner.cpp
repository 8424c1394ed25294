#include "modules/Onvarda/schema_step_runner.h"

#include "core/db/dbperm.h"
#include "core/db/sql_script.h"
#include "core/records/sql_statement.h"
#include "modules/Onvarda/connection_state.h"
#include "modules/Onvarda/schema_upgrade_log.h"
#include "modules/Onvarda/schema_version.h"
#include "modules/Onvarda/session_variables.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>

namespace ht::onvarda {
namespace {

// Server errors that may roll back a whole transaction.
constexpr int kLockWaitTimeout = 1205;
constexpr int kDeadlock = 1213;

}  // namespace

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
        return redefineRemadeTables(step, std::nullopt);

    const auto logged = step.script.isEmpty() ? std::nullopt : m_log.entry(step.script);
    if (logged && logged->finished)
        return redefineRemadeTables(step, std::nullopt);
    // A step that started before goes on without asking its probe: its first
    // statements may already have made the probe succeed.
    const bool resuming = logged.has_value();
    if (resuming && redefineRemadeTables(step, logged->statementsDone) == Result::Stopped)
        return Result::Stopped;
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

SchemaStepRunner::Result SchemaStepRunner::runResumable(const QString& script, const QString& version,
                                                        const QStringList& statements,
                                                        std::optional<FailedStatement>& failure)
{
    failure.reset();
    const auto logged = m_log.entry(script);
    if (logged && logged->finished)
        return Result::Done;
    const SchemaStep step{script, version, QString()};
    return logged ? runLogged(step, statements, logged->statementsDone, logged->variables, &failure)
                  : runLogged(step, statements, 0, QString(), &failure);
}

void SchemaStepRunner::setRemadeTables(const QStringList& tables)
{
    m_remadeTables.clear();
    for (const QString& table : tables)
        m_remadeTables << table.toLower();
}

SchemaStepRunner::Result SchemaStepRunner::redefineRemadeTables(const SchemaStep& step, std::optional<int> upTo)
{
    if (m_remadeTables.isEmpty() || step.script.isEmpty())
        return Result::Done;
    const auto text = loadScript(m_scriptsFolder, step.script);
    if (!text) {
        qWarning("schema upgrade: script %s cannot be read from %s", qPrintable(step.script),
                 qPrintable(m_scriptsFolder));
        return Result::Stopped;
    }
    QStringList statements = splitSqlScript(*text);
    if (upTo)
        statements = statements.mid(0, std::max(0, *upTo));
    // As when the step first ran, a definition that fails is passed over.
    for (const QString& statement : statements) {
        if (!m_remadeTables.contains(definedTable(statement)))
            continue;
        m_session.PerformQuickQuery(statement);
        if (m_session.ConnectError())
            return Result::Stopped;
        m_session.GetResult(statement);
    }
    return Result::Done;
}

QStringList SchemaStepRunner::versionStatements(const QString& version) const
{
    QStringList statements;
    for (const char* name : {"version", "version3"})
        statements << ht::sql("UPDATE options set value=? where name=?", version, QString::fromLatin1(name));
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
                                                     const std::optional<QString>& savedVariables,
                                                     std::optional<FailedStatement>* failure)
{
    const int count = int(statements.size());
    first = std::clamp(first, 0, count);
    SessionVariables variables = SessionVariables::fromText(savedVariables.value_or(QString()));
    if (first > 0 && !rebuildConnectionState(statements.mid(0, first), variables, savedVariables.has_value()))
        return Result::Stopped;

    // The statements run in pieces of one group (see StatementGroup) with
    // autocommit off, so that a piece of data statements and the record after
    // it commit together: at the implicit commit of the schema statement that
    // follows, or at an explicit one. A lost connection undoes both; the piece
    // then runs again whole. Schema statements get no record of their own:
    // each commits what came before it, and the next record covers it.
    if (!runQuick(ht::sql("SET autocommit=0")))
        return Result::Stopped;
    AutocommitOff autocommitOff(*this);
    const auto record = [&](int upTo) {
        return upTo == count ? m_log.recordFinished(step.script, step.version, upTo, variables.toText())
                             : m_log.recordProgress(step.script, step.version, upTo, variables.toText());
    };
    const auto commitRecord = [&](int upTo) { return record(upTo) && runQuick(ht::sql("COMMIT")); };
    // A step whose first statement commits by itself counts as started
    // before it: its probe must not be asked again once that statement may
    // have satisfied it. That statement's implicit commit, made before it
    // runs, commits the record (one that fails before it commits is followed
    // by a COMMIT below; a stop before it commits the record itself).
    if (first == 0 && count > 0 && groupOf(statements.at(0)) == StatementGroup::Schema && !record(0))
        return Result::Stopped;

    int done = first;
    int recorded = -1;  // the last record written by this run
    while (done < count) {
        const StatementGroup group = groupOf(statements.at(done));
        // A statement of unknown effect starts from a committed record and ends with its own.
        if (group == StatementGroup::Alone && !commitRecord(done))
            return Result::Stopped;
        int next = done;
        bool stopped = false;
        QStringList assigned;
        do {
            if (m_hook && !m_hook(step.script, next)) {
                stopped = true;
                break;
            }
            const QString& statement = statements.at(next);
            m_session.PerformQuickQuery(statement);
            // A failing statement is skipped, unless failures stop the run; a
            // lost connection ends the run.
            if (m_session.ConnectError())
                return Result::Stopped;
            const int error = m_session.LastError();
            const QString message = error != 0 ? m_session.LastErrorMessage() : QString();
            m_session.GetResult(statement);
            // A deadlock (and a lock wait timeout, when the server is set so)
            // rolls back the whole piece, not only the statement, while the
            // connection keeps what the piece did to user variables and
            // temporary tables. The next start goes on from the last record
            // on a new connection, as after a lost one.
            const bool pieceUndone = group == StatementGroup::Data
                && (error == kDeadlock || (error == kLockWaitTimeout && !transactionOpen()));
            if (error != 0 && failure) {
                *failure = FailedStatement{statement, error, message};
                if (pieceUndone)
                    return Result::Stopped;
                // What ran before it is recorded below; it is the next run's first.
                stopped = true;
                break;
            }
            assigned += assignedVariables(statement);
            ++next;
            if (pieceUndone)
                return Result::Stopped;
            // A schema statement that failed may have stopped short of its implicit commit.
            if (error != 0 && group == StatementGroup::Schema && !runQuick(ht::sql("COMMIT")))
                return Result::Stopped;
        } while (group != StatementGroup::Alone && next < count && groupOf(statements.at(next)) == group);

        if (!assigned.isEmpty() && !variables.capture(m_session, assigned))
            return Result::Stopped;
        if (stopped) {
            commitRecord(next);
            return Result::Stopped;
        }
        done = next;
        if (group == StatementGroup::Schema)
            continue;
        if (!record(done)
            || (group == StatementGroup::Alone
                && (!runQuick(ht::sql("COMMIT")) || !runQuick(ht::sql("SET autocommit=0")))))
            return Result::Stopped;
        recorded = done;
    }
    if (recorded != count && !record(count))
        return Result::Stopped;
    // Turning autocommit on commits the open piece and its record.
    return autocommitOff.restore() ? Result::Done : Result::Stopped;
}

SchemaStepRunner::AutocommitOff::~AutocommitOff()
{
    // Left early: what the last record does not cover is undone, unless the connection is gone anyway.
    if (!m_restored && !m_runner.m_session.ConnectError()) {
        m_runner.runQuick(ht::sql("ROLLBACK"));
        restore();
    }
}

bool SchemaStepRunner::AutocommitOff::restore()
{
    m_restored = true;
    return m_runner.runQuick(ht::sql("SET autocommit=1"));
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
    const auto replay = connectionStateStatements(finished,
                                                  variablesSaved ? UserVariables::Restored : UserVariables::Replayed);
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
    // A failed question counts as a closed transaction: the run stops either way.
    const ht::SqlFragment question = ht::sql("SELECT @@in_transaction");
    m_session.PerformQuickQuery(question);
    if (m_session.LastError() != 0)
        return false;
    return m_session.GetResult(question).GetNextRow()(0).intVal() == 1;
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
