/*
 * Decides whether a server text points at the hosted service, trying the whole text first and then
 * the host of each node parsed from it.
 */
#include "core/db/hosted_service.h"

#include "core/db/host_list.h"
#include "platform/settings_store.h"

namespace ht {
namespace {

bool isOneOfTheHosts(const QString& name)
{
    for (const char* setting : {"HostedServiceHost1", "HostedServiceHost2"}) {
        const QString host =
            SettingsStore::readString(SettingsStore::optionsKey(), QString::fromLatin1(setting)).value_or(QString());
        // Without the empty check, an unset setting would match the empty host that an empty text
        // parses to.
        if (!host.isEmpty() && host == name)
            return true;
    }
    return false;
}

}  // namespace

bool isHostedHost(const QString& server)
{
    if (isOneOfTheHosts(server))
        return true;
    for (const DatabaseNode& node : parseHostList(server).nodes)
        if (isOneOfTheHosts(node.host))
            return true;
    return false;
}

}  // namespace ht
