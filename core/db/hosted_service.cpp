#include "core/db/hosted_service.h"

#include "platform/settings_store.h"

namespace ht {

bool isHostedHost(const QString& server)
{
    for (const char* name : {"HostedServiceHost1", "HostedServiceHost2"}) {
        const QString host =
            SettingsStore::readString(SettingsStore::optionsKey(), QString::fromLatin1(name)).value_or(QString());
        if (!host.isEmpty() && host == server)
            return true;
    }
    return false;
}

}  // namespace ht
