#include "modules/Pelmira/view/form_note.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Pelmira/forms/saved_form_archive.h"

namespace pelmira {
namespace {

constexpr int kFirstFormTable = 5000;
constexpr int kLastFormTable = 9999;

}  // namespace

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
