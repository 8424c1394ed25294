/*
 * Unpacks a zip package in two passes, first checking the names and then writing the entries, and
 * returns the path of the main file. Failures are thrown as ZipError; one in the second pass
 * leaves the entries written so far in the folder.
 */
#include "modules/Reports/launch/report_package.h"

#include "platform/zip_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ht::reports {

QString unpackReportPackage(const QByteArray& bytes, const QString& folder)
{
    ZipPackage package(bytes);
    const QByteArray main = package.comment();
    if (!ZipPackage::isSafeName(main))
        throw ZipError("unsafe main file name " + main.toStdString());
    // Names are checked before anything is written: a package made to do harm leaves no file behind.
    const QList<QByteArray> names = package.names();
    for (const QByteArray& name : names)
        if (!ZipPackage::isSafeName(name))
            throw ZipError("unsafe entry name " + name.toStdString());
    const QDir root(folder);
    for (const QByteArray& name : names) {
        const QString path = root.filePath(QString::fromUtf8(name));
        // A name ending in a slash is a folder entry, with no content to write.
        if (name.endsWith('/')) {
            if (!QDir().mkpath(path))
                throw ZipError("cannot make the folder " + path.toStdString());
            continue;
        }
        // Read in full before the file is opened, so an entry that cannot be read leaves no empty
        // file.
        const QByteArray data = package.read(name);
        QFile file(path);
        // An archive need not list its folders, so the file's own is made first. The flush brings
        // out write errors that buffering would hide.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(data) != data.size() || !file.flush())
            throw ZipError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    }
    return root.filePath(QString::fromUtf8(main));
}

}  // namespace ht::reports
