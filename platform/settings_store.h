#pragma once
// Per-user settings store standing in for the registry. Keys keep their
// registry names ("Software\Habitrack Software\Habitrack 2.0\Options"), values
// their names and kinds (string or DWORD). Backed by an INI file under the
// user's configuration folder; tests point it at a temporary folder.

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

namespace ht {

class SettingsStore {
public:
    // The key under which every value of the program lives.
    static QString rootKey() { return QStringLiteral("Software\\Habitrack Software\\Habitrack 2.0"); }
    static QString optionsKey() { return rootKey() + QStringLiteral("\\Options"); }

    // Where the store keeps its file; empty means the user's standard configuration folder.
    static void setLocation(const QString& folder);
    static QString location();

    // A missing value, or one of the other kind, reads as nullopt.
    static std::optional<QString> readString(const QString& key, const QString& name);
    static std::optional<quint32> readDword(const QString& key, const QString& name);
    static void writeString(const QString& key, const QString& name, const QString& value);
    static void writeDword(const QString& key, const QString& name, quint32 value);
    // Several values of one key in one write of the file (each write above rewrites and syncs it).
    static void writeDwords(const QString& key, const QList<std::pair<QString, quint32>>& values);
    static void remove(const QString& key, const QString& name);
    static bool keyExists(const QString& key);
    // Counts the store's changes (writes, removals, a new location), so that a
    // value read often can be kept until the store changes.
    static quint64 generation();
};

}  // namespace ht
