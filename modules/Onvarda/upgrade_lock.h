#pragma once
// The database-wide lock that lets one client at a time upgrade a database:
// the server's named lock "<database>.schema_upgrade", held by the session's
// connection while alive.
//
// The lock is asked for without waiting at the server, again and again until
// the time is up: every statement of the program runs under the machine-wide
// connection lock, so a statement that waited at the server would stop every
// other session of this machine, the lock holder's included.

#include <QString>

class DBPERM;

namespace ht::onvarda {

class UpgradeLock {
public:
    UpgradeLock(DBPERM& session, int timeoutSeconds);
    ~UpgradeLock();
    UpgradeLock(const UpgradeLock&) = delete;
    UpgradeLock& operator=(const UpgradeLock&) = delete;

    bool acquired() const { return m_acquired; }
    // True while this session's connection still holds the lock (a reconnect loses it).
    bool stillHeld();

    // The lock's name for a database; names beyond the server's 64 characters are shortened by a digest.
    static QString lockName(const QString& database);

private:
    // 1 got it, 0 held by another connection, -1 the statement failed.
    int tryOnce();
    bool askBool(const QString& sql);

    DBPERM& m_session;
    QString m_name;
    bool m_acquired = false;
    int m_attempt = 0;
};

}  // namespace ht::onvarda
