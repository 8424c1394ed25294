/*
 * Takes a server lock by polling and gives it back on destruction. The constructor repeats tryOnce
 * until the lock is had, an attempt fails or the time is up, so callers must look at acquired()
 * before relying on it. Attempts and later checks share one counter, which keeps their texts
 * apart.
 */
#include "core/db/session_named_lock.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QThread>

namespace ht {
namespace {

constexpr int kMaxLockName = 64;
constexpr int kRetryMilliseconds = 100;

}  // namespace

QString SessionNamedLock::forDatabase(const QString& database, const QString& purpose)
{
    const QString name = database + purpose;
    if (name.size() <= kMaxLockName)
        return name;
    // The hex digest takes 40 characters, which leaves 24 of the 64 for the purpose.
    return QString::fromLatin1(QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Sha1).toHex()) + purpose;
}

SessionNamedLock::SessionNamedLock(DBPERM& session, const QString& name, int timeoutSeconds)
    : m_session(session), m_name(name)
{
    const QDeadlineTimer deadline(qint64(timeoutSeconds) * 1000);
    for (;;) {
        const int got = tryOnce();
        if (got == 1) {
            m_acquired = true;
            return;
        }
        // Checked after the attempt, so a timeout of 0 still asks once.
        if (got < 0 || deadline.hasExpired())
            return;
        QThread::msleep(kRetryMilliseconds);
    }
}

SessionNamedLock::~SessionNamedLock()
{
    // A lost connection has already taken the lock with it.
    if (!m_acquired || !m_session.IsConnected())
        return;
    askBool(ht::sql("SELECT RELEASE_LOCK(?)", m_name));
}

int SessionNamedLock::tryOnce()
{
    // Each attempt's text differs: the session answers a repeated SELECT from its last result.
    const QString statement = ht::sql("SELECT GET_LOCK(?, 0), ?", m_name, ++m_attempt);
    m_session.PerformQuickQuery(statement);
    if (m_session.LastError() != 0)
        return -1;
    CResultSet result = m_session.GetResult(statement);
    const CValue got = result.GetNextRow()(0);
    // GET_LOCK answers NULL on an error, which ends the polling instead of counting as held
    // elsewhere.
    if (got.isNull())
        return -1;
    return got.intVal() == 1 ? 1 : 0;
}

bool SessionNamedLock::stillHeld()
{
    if (!m_acquired)
        return false;
    // A new connection has another CONNECTION_ID(), so a lock taken before a reconnect no longer
    // matches.
    return askBool(ht::sql("SELECT IS_USED_LOCK(?) = CONNECTION_ID(), ?", m_name, ++m_attempt));
}

bool SessionNamedLock::askBool(const QString& statement)
{
    m_session.PerformQuickQuery(statement);
    if (m_session.LastError() != 0)
        return false;
    CResultSet result = m_session.GetResult(statement);
    return result.GetNextRow()(0).intVal() == 1;
}

}  // namespace ht
