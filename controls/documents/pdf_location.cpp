/*
 * Offers a folder and file name when a PDF is saved and keeps the folder the user picks. The
 * suggestion is built from pdfFolder, which reads back the folder that choosePdfFile stored in the
 * settings. That folder is tested by isTemporaryPath both when written and when read, so a stored
 * value that fails the test is passed over.
 */
#include "controls/documents/pdf_location.h"

#include "platform/file_chooser.h"
#include "platform/settings_store.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ht {

namespace {

const QString kFolderValue = QStringLiteral("PDF Folder");

// The path as the file system resolves it, as far as it exists.
QString resolved(const QString& path)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QStringList rest;
    // canonicalFilePath is empty for a path that does not exist, so the missing tail is set aside
    // and only the existing part is resolved. With "/tmp" linked to "/private/tmp", "/tmp/a/b.pdf"
    // gives "/private/tmp/a/b.pdf" even before "a" is made.
    while (!info.exists() && !info.isRoot() && !info.fileName().isEmpty()) {
        rest.prepend(info.fileName());
        info = QFileInfo(info.absolutePath());
    }
    const QString base = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    return rest.isEmpty() ? base : QDir(base).filePath(rest.join(QLatin1Char('/')));
}

}  // namespace

bool isTemporaryPath(const QString& path)
{
    const QString temp = resolved(QDir::tempPath());
    const QString checked = resolved(path);
    // The added slash keeps a sibling such as "/tmpfiles" from counting as inside "/tmp".
    return checked == temp || checked.startsWith(temp + QLatin1Char('/'));
}

QString pdfFolder()
{
    const QString last =
        SettingsStore::readString(SettingsStore::optionsKey(), kFolderValue).value_or(QString());
    if (!last.isEmpty() && QFileInfo(last).isDir() && !isTemporaryPath(last))
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::homePath();
}

QString suggestedPdfFile(const QString& what)
{
    QString name = what.trimmed();
    // A run of forbidden characters becomes one dash: "Units 3/\4" turns into "Units 3-4".
    name.replace(QRegularExpression(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f]+)")), QStringLiteral("-"));
    if (name.isEmpty())
        name = QStringLiteral("Habitrack");
    return QDir(pdfFolder()).filePath(name + u' ' + QDate::currentDate().toString(Qt::ISODate)
                                      + QStringLiteral(".pdf"));
}

QString choosePdfFile(QWidget* parent, const QString& caption, const QString& what, const QString& filter)
{
    const QString path = FileChooser::saveFile(parent, caption, suggestedPdfFile(what), filter);
    if (path.isEmpty())
        return path;
    const QString folder = QFileInfo(path).absolutePath();
    // A file chosen in a temporary folder is still returned; only the stored folder stays
    // unchanged.
    if (!isTemporaryPath(folder))
        SettingsStore::writeString(SettingsStore::optionsKey(), kFolderValue, folder);
    return path;
}

}  // namespace ht
