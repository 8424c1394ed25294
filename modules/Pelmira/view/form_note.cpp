#include "modules/Pelmira/view/form_note.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "platform/zip_package.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace pelmira {
namespace {

constexpr int kFirstFormTable = 5000;
constexpr int kLastFormTable = 9999;

bool readWhole(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFile::NoError;
}

QByteArray bareName(const QString& path) { return QFileInfo(path).fileName().toLocal8Bit(); }

}  // namespace

QByteArray savedFormArchive(const QString& templatePdf, const QString& stampPdf, const QString& fdfPath,
                            QString* error)
{
    QByteArray form;
    QByteArray fdf;
    if (!readWhole(templatePdf, &form)) {
        *error = QStringLiteral("The form %1 cannot be read.").arg(templatePdf);
        return {};
    }
    if (!readWhole(fdfPath, &fdf)) {
        *error = QStringLiteral("The form data %1 cannot be read.").arg(fdfPath);
        return {};
    }
    // The template itself stays out: the note names it by its hash.
    const QByteArray options = QCryptographicHash::hash(form, QCryptographicHash::Sha1).toHex().toUpper() + '\n' +
                               bareName(templatePdf) + '\n';
    try {
        ht::ZipPackage archive{QByteArray()};
        archive.setComment(bareName(fdfPath));
        QByteArray stamp;
        if (!stampPdf.isEmpty() && readWhole(stampPdf, &stamp))
            archive.add(bareName(stampPdf), stamp);
        archive.add("options.txt", options);
        archive.add(bareName(fdfPath), fdf);
        return archive.close();
    } catch (const ht::ZipError& failure) {
        *error = QStringLiteral("The form cannot be packed: %1").arg(QString::fromStdString(failure.what()));
        return {};
    }
}

bool writeFormNote(DBPERM& session, int noteId, const QByteArray& archive)
{
    ht::TransactionScope scope(session);
    const CRow row = scope.select(ht::sql("SELECT TableID FROM notes WHERE ID = ? FOR UPDATE", noteId)).GetNextRow();
    if (!scope.ok() || row.IsEmpty())
        return false;
    const long table = row(0).longVal();
    if (table < kFirstFormTable || table > kLastFormTable)
        return false;
    return scope.run(ht::sql("UPDATE notes SET Note = ?, LastChange = LastChange WHERE ID = ?", archive, noteId)) &&
           scope.commit();
}

}  // namespace pelmira
