/*
 * Writes the installer's bytes to a temporary file, makes it executable for its owner and launches
 * it; the first step that fails ends the attempt with its reason in `error`.
 */
#include "modules/Update/detached_installer.h"

#include "core/util/temp_file.h"

#include <QFile>
#include <QProcess>

namespace update {

StartedInstaller startDetachedInstaller(const QByteArray& bytes, const QString& prefix)
{
    StartedInstaller started;
    const ht::NewFile file = ht::makeTempFile(prefix, QString(), bytes);
    if (!file.ok()) {
        started.error = file.error;
        return started;
    }
    // The file itself is what gets launched, so its execute permission has to be in place first.
    if (!QFile::setPermissions(file.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        started.error = QStringLiteral("\"%1\" cannot be made executable.").arg(file.path);
        return started;
    }
    if (!QProcess::startDetached(file.path, {QStringLiteral("/S")})) {
        started.error = QStringLiteral("\"%1\" could not be started.").arg(file.path);
        return started;
    }
    started.path = file.path;
    return started;
}

}  // namespace update
