#include "core/db/dbperm_query_log.h"

#include "platform/app_folders.h"
#include "platform/settings_store.h"

#include <QDateTime>
#include <QFile>

#include <atomic>

namespace ht {

bool QueryLog::enabled()
{
    // Every statement asks; the settings file is read again only after the store changed.
    // The generation (plus one, so that 0 means nothing read yet) and the answer in one word.
    static std::atomic<quint64> cached{0};
    const quint64 generation = SettingsStore::generation() + 1;
    const quint64 known = cached.load();
    if (known >> 1 == generation)
        return known & 1;
    const bool on =
        SettingsStore::readDword(SettingsStore::optionsKey(), QStringLiteral("DebugMode")).value_or(0) != 0;
    cached.store(generation << 1 | quint64(on));
    return on;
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
