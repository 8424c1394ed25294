#pragma once
// The database-wide lock that lets one client at a time upgrade a database:
// the server's named lock "<database>.schema_upgrade", held by the session's
// connection while alive, and the database's upgrade lease (upgrade_lease.h),
// which the nodes of a cluster share where their named locks are each node's own.

#include "core/db/session_named_lock.h"
#include "modules/Onvarda/upgrade_lease.h"

#include <QDeadlineTimer>
#include <QString>

class DBPERM;

namespace ht::onvarda {

class UpgradeLock {
public:
    UpgradeLock(DBPERM& session, int timeoutSeconds);

    bool acquired() const { return m_lock.acquired() && m_lease.held(); }
    // True while this session's connection still holds the lock (a reconnect
    // loses it) and the lease is still its own.
    bool stillHeld() { return m_lock.stillHeld() && m_lease.stillHeld(); }
    // Extends the lease while the upgrade goes on; false once it is lost.
    bool renew() { return m_lease.renew(); }

    // The lock's name for a database; names beyond the server's 64 characters are shortened by a digest.
    static QString lockName(const QString& database);

private:
    // One wait for both. The lease is given back before the named lock.
    QDeadlineTimer m_deadline;
    SessionNamedLock m_lock;
    UpgradeLease m_lease;
};

}  // namespace ht::onvarda
