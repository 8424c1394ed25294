#pragma once
// The database-wide lock that lets one client at a time upgrade a database:
// the server's named lock "<database>.schema_upgrade", held by the session's
// connection while alive.

#include "core/db/session_named_lock.h"

#include <QString>

class DBPERM;

namespace ht::onvarda {

class UpgradeLock {
public:
    UpgradeLock(DBPERM& session, int timeoutSeconds);

    bool acquired() const { return m_lock.acquired(); }
    // True while this session's connection still holds the lock (a reconnect loses it).
    bool stillHeld() { return m_lock.stillHeld(); }

    // The lock's name for a database; names beyond the server's 64 characters are shortened by a digest.
    static QString lockName(const QString& database);

private:
    SessionNamedLock m_lock;
};

}  // namespace ht::onvarda
