/*
 * Takes the server's named lock first and then polls for the lease until it is claimed, fails or
 * the deadline passes.
 */
#include "modules/Onvarda/upgrade_lock.h"

#include "core/db/dbperm.h"

#include <QThread>

namespace ht::onvarda {
namespace {

constexpr int kRetryMilliseconds = 100;

}  // namespace

QString UpgradeLock::lockName(const QString& database)
{
    return SessionNamedLock::forDatabase(database, QStringLiteral(".schema_upgrade"));
}

UpgradeLock::UpgradeLock(DBPERM& session, int timeoutSeconds)
    : m_deadline(qint64(timeoutSeconds) * 1000), m_lock(session, lockName(session.GetDatabase()), timeoutSeconds),
      m_lease(session)
{
    if (!m_lock.acquired())
        return;
    for (;;) {
        // Tried at least once, even when the named lock used up the time. With a 10-second
        // timeout, 4 seconds spent there leave 6 for retries.
        const UpgradeLease::Claim claim = m_lease.tryClaim();
        if (claim != UpgradeLease::Claim::Busy || m_deadline.hasExpired())
            return;
        QThread::msleep(kRetryMilliseconds);
    }
}

}  // namespace ht::onvarda
