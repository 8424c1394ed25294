/*
 * Keeps settings and application data inside one temporary folder for an object's lifetime; the
 * destructor body replaces both locations before m_dir deletes the folder.
 */
#include "tests/support/temp_settings.h"

#include "platform/app_folders.h"
#include "platform/settings_store.h"

namespace ht::test {

TempSettings::TempSettings()
{
    SettingsStore::setLocation(m_dir.path() + QStringLiteral("/settings"));
    setAppDataFolderOverride(appDataFolder());
}

TempSettings::~TempSettings()
{
    SettingsStore::setLocation(QString());
    setAppDataFolderOverride(QString());
}

}  // namespace ht::test
