/*
 * Stores tagged strings in an INI file, one group per registry key. Typed reads and writes convert
 * from and to the tagged text and go through readRaw and writeRaw; each access opens its own
 * QSettings under g_mutex. That mutex also guards the folder, and every change raises
 * g_generation, which callers can compare to know when a kept value is out of date.
 */
#include "platform/settings_store.h"

#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>

namespace ht {
namespace {

QMutex g_mutex;
QString g_location;
std::atomic<quint64> g_generation{0};

// Call with g_mutex held: it reads g_location and does not lock by itself. The folder is created
// here, even for a read.
QString storeFile()
{
    QString folder = g_location;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Habitrack");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/registry.ini");
}

// Registry paths use backslashes; QSettings groups use slashes, and it
// escapes the rest itself.
QString groupOf(const QString& key)
{
    QString g = key;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return g;
}

// Values carry their registry kind so that a DWORD never reads as a string.
constexpr auto kStringTag = "sz:";
// The number 5 is kept as dword:5, the text 5 as sz:5.
constexpr auto kDwordTag = "dword:";

}  // namespace

void SettingsStore::setLocation(const QString& folder)
{
    QMutexLocker lock(&g_mutex);
    g_location = folder;
    ++g_generation;
}

QString SettingsStore::location()
{
    QMutexLocker lock(&g_mutex);
    return g_location;
}

static std::optional<QString> readRaw(const QString& key, const QString& name)
{
    QMutexLocker lock(&g_mutex);
    QSettings s(storeFile(), QSettings::IniFormat);
    s.beginGroup(groupOf(key));
    if (!s.contains(name))
        return std::nullopt;
    return s.value(name).toString();
}

static void writeRaw(const QString& key, const QList<std::pair<QString, QString>>& values)
{
    QMutexLocker lock(&g_mutex);
    QSettings s(storeFile(), QSettings::IniFormat);
    s.beginGroup(groupOf(key));
    for (const auto& [name, value] : values)
        s.setValue(name, value);
    s.sync();
    // Raised after the sync and once per batch, however many values it holds.
    ++g_generation;
}

std::optional<QString> SettingsStore::readString(const QString& key, const QString& name)
{
    auto raw = readRaw(key, name);
    if (!raw || !raw->startsWith(QLatin1String(kStringTag)))
        return std::nullopt;
    return raw->mid(int(strlen(kStringTag)));
}

std::optional<quint32> SettingsStore::readDword(const QString& key, const QString& name)
{
    auto raw = readRaw(key, name);
    if (!raw || !raw->startsWith(QLatin1String(kDwordTag)))
        return std::nullopt;
    bool ok = false;
    // toUInt refuses text that is not a number or exceeds 32 bits, so dword:12 reads as 12 and
    // dword:x as nullopt.
    const quint32 v = raw->mid(int(strlen(kDwordTag))).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

void SettingsStore::writeString(const QString& key, const QString& name, const QString& value)
{
    writeRaw(key, {{name, QLatin1String(kStringTag) + value}});
}

void SettingsStore::writeDword(const QString& key, const QString& name, quint32 value)
{
    writeDwords(key, {{name, value}});
}

void SettingsStore::writeDwords(const QString& key, const QList<std::pair<QString, quint32>>& values)
{
    QList<std::pair<QString, QString>> tagged;
    tagged.reserve(values.size());
    for (const auto& [name, value] : values)
        tagged.append({name, QLatin1String(kDwordTag) + QString::number(value)});
    writeRaw(key, tagged);
}

void SettingsStore::remove(const QString& key, const QString& name)
{
    QMutexLocker lock(&g_mutex);
    QSettings s(storeFile(), QSettings::IniFormat);
    s.beginGroup(groupOf(key));
    s.remove(name);
    s.sync();
    ++g_generation;
}

// Read without the mutex, as the counter is atomic. A caller keeping a value should take this
// number before reading it, or a write in between goes unnoticed.
quint64 SettingsStore::generation() { return g_generation; }

// The top group is looked up first, and the lambda runs only if it is there. allKeys includes
// subgroups, so a key counts as existing even when only a subkey holds values.
bool SettingsStore::keyExists(const QString& key)
{
    QMutexLocker lock(&g_mutex);
    QSettings s(storeFile(), QSettings::IniFormat);
    return s.childGroups().contains(groupOf(key).section(QLatin1Char('/'), 0, 0)) && [&] {
        s.beginGroup(groupOf(key));
        return !s.allKeys().isEmpty();
    }();
}

}  // namespace ht
