#include "core/db/dbperm_query_log.h"

#include "platform/app_folders.h"
#include "platform/settings_store.h"

#include <QDateTime>
#include <QFile>

namespace ht {

bool QueryLog::enabled()
{
    // Read for every statement: the log follows the setting however it was
    // changed, by this program or another.
    return SettingsStore::readDword(SettingsStore::optionsKey(), QStringLiteral("DebugMode")).value_or(0) != 0;
}

void QueryLog::append(const QString& line)
{
    // Opened and closed for every line so that the file is complete even if
    // the program ends abruptly.
    QFile file(appDataFolder() + QStringLiteral("/ht.log"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8());
    file.write("\n");
}

QString QueryLog::timeStamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

}  // namespace ht
