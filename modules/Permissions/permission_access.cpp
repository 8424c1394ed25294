/*
 * Answers who may edit permissions and on which server, from the session's rights, its host and
 * the stored options, and supplies the text shown when editing is refused.
 */
#include "modules/Permissions/permission_access.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/update/update_settings.h"
#include "platform/settings_store.h"

namespace ht::permissions {

namespace {

QString optionSetting(const char* name)
{
    // A setting that is not there reads as an empty string.
    return SettingsStore::readString(SettingsStore::optionsKey(), QString::fromLatin1(name)).value_or(QString());
}

}  // namespace

bool mayEditPermissions(const DBPERM* session) { return hasRight(session, Right::EditPermissions); }

bool onHostedService(DBPERM& session) { return session.IsHostedServiceHost(session.GetHost()); }

bool onFirstHostedHost(DBPERM& session)
{
    const QString first = optionSetting("HostedServiceHost1");
    // Without the first test a missing setting would match a session whose host is empty. The
    // comparison is exact, including case.
    return !first.isEmpty() && first == session.GetHost();
}

QString hostedServiceRefusal()
{
    return QStringLiteral("You cannot edit permissions through the Windows client on Porvantix Online. To edit "
                          "permissions, please go to ")
        + ht::update::makerWebSite()
        + QStringLiteral(" and log in on the top.");
}

}  // namespace ht::permissions
