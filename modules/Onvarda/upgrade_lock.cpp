#include "modules/Onvarda/upgrade_lock.h"

#include "core/db/dbperm.h"

namespace ht::onvarda {

QString UpgradeLock::lockName(const QString& database)
{
    return SessionNamedLock::forDatabase(database, QStringLiteral(".schema_upgrade"));
}

UpgradeLock::UpgradeLock(DBPERM& session, int timeoutSeconds)
    : m_lock(session, lockName(session.GetDatabase()), timeoutSeconds)
{
}

}  // namespace ht::onvarda
