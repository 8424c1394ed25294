/*
 * Checks a suggested path by name, then by folder, then by place, and returns the text of the
 * first check that fails.
 */
#include "tests/support/pdf/lasting_pdf.h"

#include "core/util/temp_directory.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace ht::test {

QString lastingPdfProblem(const QString& suggested, const QString& what)
{
    const QFileInfo file(suggested);
    const QString name = what + u' ' + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".pdf");
    if (!file.isAbsolute() || file.fileName() != name)
        return QStringLiteral("%1 is no path ending in \"%2\"").arg(suggested, name);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("the folder of %1 does not exist").arg(suggested);
    // Canonical paths see through symbolic links, and the closing '/' keeps /tmp from matching
    // /tmpfiles.
    const QString kept = folder.canonicalFilePath() + u'/';
    for (const QString& temporary : {QDir::tempPath(), GetTempDirectory()}) {
        const QString removed = QFileInfo(temporary).canonicalFilePath() + u'/';
        if (kept.startsWith(removed))
            return QStringLiteral("%1 lies in the temporary folder %2").arg(suggested, removed);
    }
    return {};
}

}  // namespace ht::test
