/*
 * Writes the installer's bytes to a new temporary file, makes that file executable and starts it,
 * stopping at the first step that fails.
 */
#include "modules/Update/installer_start.h"

#include "core/util/temp_file.h"

#include <QFile>
#include <QProcess>

namespace update {

QString startInstaller(const QByteArray& installer, const QStringList& arguments)
{
    const ht::NewFile file = ht::makeTempFile(QStringLiteral("habitrack-installer-"), QString(), installer);
    if (!file.ok())
        return QStringLiteral("Habitrack could not write the installer: %1").arg(file.error);
    if (!QFile::setPermissions(file.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return QStringLiteral("Habitrack could not make the installer %1 runnable.").arg(file.path);
    // An empty result says only that the installer started, not that it succeeded. The file is
    // left in place, as the installer runs from it.
    if (!QProcess::startDetached(file.path, arguments))
        return QStringLiteral("Habitrack could not start the installer %1.").arg(file.path);
    return QString();
}

}  // namespace update
