#pragma once
// A server named lock held by the session's connection beyond one
// transaction: across several transactions and what happens between them
// (a schema upgrade, a cheque printed between writing and removing it). It
// goes when the object goes, or with the connection (a client that dies or
// reconnects loses it). A lock that lasts one transaction is
// TransactionScope::holdNamedLock.
//
// The lock is asked for without waiting at the server, again and again until
// the time is up: every statement of the program runs under the machine-wide
// connection lock, so a statement that waited at the server would stop every
// other session of this machine, the lock holder's included.

#include <QString>

class DBPERM;

namespace ht {

class SessionNamedLock {
public:
    SessionNamedLock(DBPERM& session, const QString& name, int timeoutSeconds);
    ~SessionNamedLock();
    SessionNamedLock(const SessionNamedLock&) = delete;
    SessionNamedLock& operator=(const SessionNamedLock&) = delete;

    bool acquired() const { return m_acquired; }
    // True while this session's connection still holds the lock (a reconnect loses it).
    bool stillHeld();

    // The name of the lock `purpose` (".schema_upgrade") of one database: the
    // server's named locks are shared by all its databases. Names beyond the
    // server's 64 characters take a digest of the database's name.
    static QString forDatabase(const QString& database, const QString& purpose);

private:
    // 1 got it, 0 held by another connection, -1 the statement failed.
    int tryOnce();
    bool askBool(const QString& statement);

    DBPERM& m_session;
    QString m_name;
    bool m_acquired = false;
    int m_attempt = 0;
};

}  // namespace ht
