/*
 * Turns a saved form's archive back into files in the temporary folder and hands the one named by
 * the archive's comment to the PDF reader. When the archive holds options instead of the blank
 * form, the blank form is fetched from the database and written beside the data first. Names taken
 * from the archive are checked before they become paths.
 */
#include "modules/Notes/saved_form.h"

#include "core/db/dbperm.h"
#include "core/pdf/launch_acrobat.h"
#include "core/people/notes_info.h"
#include "core/records/sql_statement.h"
#include "core/util/temp_directory.h"
#include "platform/zip_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace notes {

namespace {

const QByteArray kOptions = "options.txt";

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // A member name may contain folders, and opening a file does not create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure, just like a file that does not open.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QList<QByteArray> linesOf(const QByteArray& text)
{
    // Splitting at the line feed and then dropping a trailing carriage return accepts both kinds
    // of line ending.
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

}  // namespace

QString savedFormName(const QByteArray& options)
{
    const QList<QByteArray> lines = linesOf(options);
    if (lines.size() < 2)
        return {};
    QByteArray name = lines[1];
    // Either slash may end the folder part: "C:\forms\x.pdf" gives "x.pdf". With neither, both
    // searches give -1 and mid(0) keeps the whole name.
    const qsizetype folder = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    name = name.mid(folder + 1);
    // What is left must still stay inside the folder ("..", a drive).
    return ht::ZipPackage::isSafeName(name) ? QString::fromUtf8(name) : QString();
}

int openSavedForm(NOTESINFO* note, DBPERM* session, QWidget* parent)
{
    if (note->dataLength == 0 || note->data.isEmpty())
        return 0;
    const QString folder = GetTempDirectory();
    QByteArray comment;
    QByteArray options;
    bool hasOptions = false;
    try {
        ht::ZipPackage package(note->data);
        comment = package.comment();
        for (const QByteArray& name : package.names()) {
            // Members whose names would leave the folder are not unpacked.
            if (!ht::ZipPackage::isSafeName(name))
                continue;
            const QByteArray bytes = package.read(name);
            if (name == kOptions) {
                options = bytes;
                hasOptions = true;
            }
            if (!writeFile(folder + QString::fromUtf8(name), bytes))
                return 0;
        }
    } catch (const ht::ZipError&) {
        return 0;
    }

    // The comment names the FDF the reader opens: a name that would leave the folder opens nothing.
    if (!ht::ZipPackage::isSafeName(comment))
        return 0;
    QString formName;
    if (hasOptions) {
        // The first line of the options is the hash and the second the file name.
        formName = savedFormName(options);
        const QString hash = QString::fromUtf8(linesOf(options).value(0));
        if (!session)
            return 0;
        // The cached form with this hash wins; without one, the form is looked up by name. A note
        // loaded by openNote arrives with "Form ", " sent." and " (saved)" already taken out of
        // its description.
        CResultSet found = session->MakeResultSet(
            ht::sql("SELECT IFNULL((SELECT UNCOMPRESS(file) from legalform_cache WHERE file_hash=?), "
                    "(SELECT pdffile FROM legalforms where pdfname=?))",
                    hash, note->Description),
            parent);
        if (!found)
            return 0;
        const CRow row = found.GetNextRow();
        const QByteArray form = row ? row.GetMBS(0) : QByteArray();
        // A form that is not found, or has no usable name, is not written, but the reader is still
        // started on the form data.
        if (!form.isEmpty() && !formName.isEmpty())
            writeFile(folder + formName, form);
    }
    LaunchAcrobat(folder + QString::fromUtf8(comment), 1, note->ID, nullptr, formName);
    return 0;
}

}  // namespace notes
