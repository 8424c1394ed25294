/*
 * Works out the viewer's path afresh on each call, from setting to folder to program name, without
 * testing that anything exists there.
 */
#include "core/reports/viewer_folder.h"

#include "platform/app_folders.h"
#include "platform/settings_store.h"

#include <QDir>

namespace ht {

QString viewerLocationKey() { return SettingsStore::rootKey() + QStringLiteral("\\Location"); }

QString defaultViewerFolder() { return QDir(programFolder()).filePath(QStringLiteral("Viewer")); }

QString reportViewerFolder()
{
    // A missing value and a stored empty one both become an empty string here.
    const QString stored =
        SettingsStore::readString(viewerLocationKey(), QStringLiteral("Viewer")).value_or(QString());
    return stored.isEmpty() ? defaultViewerFolder() : stored;
}

QString reportViewerProgram() { return QDir(reportViewerFolder()).filePath(QStringLiteral("htviewer")); }

}  // namespace ht
