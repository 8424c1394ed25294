#include "modules/Onvarda/upgrade_lock.h"

#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "core/text/string_printf.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QThread>

namespace ht::onvarda {
namespace {

constexpr int kMaxLockName = 64;
constexpr int kRetryMilliseconds = 100;

}  // namespace

QString UpgradeLock::lockName(const QString& database)
{
    const QString name = database + QString::fromLatin1(".schema_upgrade");
    if (name.size() <= kMaxLockName)
        return name;
    return QString::fromLatin1(QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Sha1).toHex())
        + QString::fromLatin1(".schema_upgrade");
}

UpgradeLock::UpgradeLock(DBPERM& session, int timeoutSeconds)
    : m_session(session), m_name(lockName(session.GetDatabase()))
{
    const QDeadlineTimer deadline(qint64(timeoutSeconds) * 1000);
    for (;;) {
        const int got = tryOnce();
        if (got == 1) {
            m_acquired = true;
            return;
        }
        if (got < 0 || deadline.hasExpired())
            return;
        QThread::msleep(kRetryMilliseconds);
    }
}

UpgradeLock::~UpgradeLock()
{
    if (!m_acquired || !m_session.IsConnected())
        return;
    QString sql;
    StringPrintf(sql, QString::fromLatin1("SELECT RELEASE_LOCK(%s)"), ht::sqlText(m_name));
    askBool(sql);
}

int UpgradeLock::tryOnce()
{
    // Each attempt's text differs: the session answers a repeated SELECT from its last result.
    QString sql;
    StringPrintf(sql, QString::fromLatin1("SELECT GET_LOCK(%s, 0), %s"), ht::sqlText(m_name),
                 ht::sqlNumber(++m_attempt));
    m_session.PerformQuickQuery(sql);
    if (m_session.LastError() != 0)
        return -1;
    CResultSet result = m_session.GetResult(sql);
    const CValue got = result.GetNextRow()(0);
    if (got.isNull())
        return -1;
    return got.intVal() == 1 ? 1 : 0;
}

bool UpgradeLock::stillHeld()
{
    if (!m_acquired)
        return false;
    QString sql;
    StringPrintf(sql, QString::fromLatin1("SELECT IS_USED_LOCK(%s) = CONNECTION_ID(), %s"), ht::sqlText(m_name),
                 ht::sqlNumber(++m_attempt));
    return askBool(sql);
}

bool UpgradeLock::askBool(const QString& sql)
{
    m_session.PerformQuickQuery(sql);
    if (m_session.LastError() != 0)
        return false;
    CResultSet result = m_session.GetResult(sql);
    return result.GetNextRow()(0).intVal() == 1;
}

}  // namespace ht::onvarda
