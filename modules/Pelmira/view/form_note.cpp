/*
 * Turns a form's values into an FDF file, packs that file into an archive with the signature stamp
 * and the template's hash, and stores the archive's bytes in a row of notes. Each step feeds the
 * next: the archive is built from the FDF on disk, so writeFormData has to succeed before
 * savedFormArchive runs. These two explain a failure through `error`, writeFormNote only by
 * returning false.
 */
#include "modules/Pelmira/view/form_note.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/pdf/fdf_writer.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Pelmira/forms/saved_form_archive.h"

#include <QFileInfo>
#include <QSaveFile>

namespace pelmira {
namespace {

// A state's name in PDF syntax: a byte that is no regular character of a name goes as "#" and its hexadecimal.
QByteArray pdfName(const QString& state)
{
    QByteArray name;
    for (const char byte : state.toUtf8()) {
        // A plain char may be signed, so a byte such as 0xC3 could be negative without the cast.
        // "é" becomes "#C3#A9", a space "#20", and a line feed's single digit is padded to "#0A".
        const auto code = static_cast<unsigned char>(byte);
        if (code > 0x20 && code < 0x7F && !QByteArrayView("()<>[]{}/%#").contains(byte))
            name += byte;
        else
            name += '#' + QByteArray::number(code, 16).rightJustified(2, '0').toUpper();
    }
    return name;
}

}  // namespace

bool writeFormData(const QString& fdfPath, const std::vector<ht::FdfField>& values, const QString& stampPdf,
                   const QString& formPdf, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so every
    // early return leaves an earlier FDF in place.
    QSaveFile file(fdfPath);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("The form data %1 cannot be written: %2").arg(fdfPath, file.errorString());
        return false;
    }
    ht::FdfWriter writer(file);
    for (const ht::FdfField& value : values) {
        if (value.isState)
            writer.addState(value.name, pdfName(value.value));
        else
            writer.addField(value.name, value.value);
    }
    if (!stampPdf.isEmpty())
        writer.addSignature(QFileInfo(stampPdf).fileName());
    if (!writer.finish(QFileInfo(formPdf).fileName()) || !file.commit()) {
        *error = QStringLiteral("The form data %1 cannot be written: %2").arg(fdfPath, file.errorString());
        return false;
    }
    return true;
}

QByteArray savedFormArchive(const QString& templatePdf, const QString& stampPdf, const QString& fdfPath,
                            QString* error)
{
    // The template itself stays out: the note names it by its hash.
    const std::optional<QByteArray> hash = fileSha1(templatePdf);
    if (!hash) {
        *error = QStringLiteral("The form %1 cannot be read.").arg(templatePdf);
        return {};
    }
    SavedFormArchive archive(fdfPath);
    if (archive.addStamp(stampPdf)) {
        archive.addOptions(*hash, templatePdf);
        archive.addFile(fdfPath);
    }
    const std::optional<QByteArray> bytes = archive.close();
    if (!bytes) {
        *error = QStringLiteral("The form cannot be saved: %1").arg(archive.problem());
        return {};
    }
    return *bytes;
}

bool writeFormNote(DBPERM& session, int noteId, const QByteArray& archive)
{
    ht::TransactionScope scope(session);
    // An UPDATE that matches no row is not an error in SQL, so the note is looked up first; FOR
    // UPDATE keeps it from being deleted before the write.
    const CRow row = scope.select(ht::sql("SELECT ID FROM notes WHERE ID = ? FOR UPDATE", noteId)).GetNextRow();
    if (!scope.ok() || row.IsEmpty())
        return false;
    return scope.run(ht::sql("UPDATE notes SET Note = ?, LastChange = LastChange WHERE ID = ?", archive, noteId)) &&
           scope.commit();
}

}  // namespace pelmira
