/*
 * Works out the program, data and runtime folders; the latter two are created on each request. The
 * data folder can be replaced by an override, which a mutex guards because callers may be on
 * different threads.
 */
#include "platform/app_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace ht {
namespace {
QMutex g_foldersMutex;
QString g_appDataOverride;
}  // namespace

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object: the folder of the executable.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString appDataFolder()
{
    QString folder;
    {
        // Held only for the copy, so the disk work below runs unlocked.
        QMutexLocker lock(&g_foldersMutex);
        folder = g_appDataOverride;
    }
    // An empty override means the standard location.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Habitrack");
    QDir().mkpath(folder);
    return folder;
}

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/habitrack-")
            + qEnvironmentVariable("USER", QStringLiteral("user"));
    folder += QStringLiteral("/habitrack");
    QDir().mkpath(folder);
    // mkpath leaves an existing folder's permissions alone, so they are set on every call.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

void setAppDataFolderOverride(const QString& folder)
{
    QMutexLocker lock(&g_foldersMutex);
    g_appDataOverride = folder;
}

}  // namespace ht
