#pragma once
// Points the settings store and the application-data folder at a fresh
// temporary folder while alive.

#include <QString>
#include <QTemporaryDir>

namespace ht::test {

class TempSettings {
public:
    TempSettings();
    ~TempSettings();
    TempSettings(const TempSettings&) = delete;
    TempSettings& operator=(const TempSettings&) = delete;

    QString folder() const { return m_dir.path(); }
    QString appDataFolder() const { return m_dir.path() + QStringLiteral("/appdata"); }

private:
    QTemporaryDir m_dir;
};

}  // namespace ht::test
