/*
 * Packs files into a zip in memory, one call per entry. The first failure is stored in m_problem,
 * after which add(), addOptions() and close() refuse to work, so a caller can chain calls and
 * check once at the end. Sizes are checked before a file is read, so an oversized one is never
 * loaded.
 */
#include "modules/Pelmira/forms/saved_form_archive.h"

#include "core/util/temp_directory.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace pelmira {
namespace {

// Entries are stored without their folder, so two files of the same name from different folders
// would get the same entry name.
QByteArray bareName(const QString& path) { return QFileInfo(path).fileName().toLocal8Bit(); }

}  // namespace

SavedFormArchive::SavedFormArchive(const QString& fdfPath)
{
    try {
        // A constructor has no result to return, so an error is left in m_problem and makes the
        // later calls fail.
        m_package.setComment(bareName(fdfPath));
    } catch (const ht::ZipError& error) {
        m_problem = QString::fromUtf8(error.what());
    }
}

bool SavedFormArchive::addFile(const QString& path) { return add(path, false); }

// An empty path succeeds without touching the archive, even after an earlier problem, which the
// next add or close() still reports.
bool SavedFormArchive::addStamp(const QString& path) { return path.isEmpty() || add(path, true); }

bool SavedFormArchive::addOptions(const QByteArray& formHash, const QString& formPdf)
{
    if (!m_problem.isEmpty())
        return false;
    // Written in the temporary folder and added from there; the next saved form overwrites it.
    const QString path = GetTempDirectory() + QStringLiteral("options.txt");
    QFile file(path);
    // The flush brings out an error in the buffered write here, while it can still be reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(formHash + '\n' + bareName(formPdf) + '\n') < 0 || !file.flush()) {
        m_problem = QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    // Closed first, because addFile opens the file again by its path.
    file.close();
    return addFile(path);
}

bool SavedFormArchive::add(const QString& path, bool optional)
{
    if (!m_problem.isEmpty())
        return false;
    QFile file(path);
    const qint64 size = file.size();
    // The caps count sizes before compression. A missing file has size 0, passes here and is
    // caught at the opening below. The test comes before the optional one, so a stamp that is too
    // large is a failure while an unreadable one is skipped.
    if (size > m_limits.member || m_total + size > m_limits.archive) {
        m_problem = QStringLiteral("\"%1\" is too large to keep.").arg(path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (optional)
            return true;
        m_problem = QStringLiteral("\"%1\" cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll gives back what it got even when reading breaks off, so only error() tells a partial
    // file from a whole one.
    if (file.error() != QFile::NoError) {
        if (optional)
            return true;
        m_problem = QStringLiteral("\"%1\" cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    m_total += bytes.size();
    try {
        m_package.add(bareName(path), bytes);
    } catch (const ht::ZipError& error) {
        m_problem = QString::fromUtf8(error.what());
        return false;
    }
    return true;
}

std::optional<QByteArray> SavedFormArchive::close()
{
    if (!m_problem.isEmpty())
        return std::nullopt;
    try {
        return m_package.close();
    } catch (const ht::ZipError& error) {
        m_problem = QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

std::optional<QByteArray> fileSha1(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The hash reads the open file itself and reports a read error, so a partly read file gives no
    // hash.
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result().toHex().toUpper();
}

}  // namespace pelmira
