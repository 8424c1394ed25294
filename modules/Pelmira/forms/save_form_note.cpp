/*
 * Records a sent form as a row of Notes, with the zipped files in the Note column when the flags
 * ask for them. The archive is built in memory before the transaction opens, so no file is read
 * while it runs. A failed archive costs only the files: the user is told and the note is still
 * written, without the "(saved)" mark.
 */
#include "modules/Pelmira/forms/save_form_note.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/Pelmira/forms/saved_form_archive.h"
#include "platform/prompt_service.h"

#include <optional>

namespace pelmira {
namespace {

// The files of a filled form, the blank form itself or, when the shared form
// cache holds it, "options.txt" naming it by hash; none, with the reason, when
// a file cannot be kept.
std::optional<QByteArray> formArchive(DBPERM& session, const QString& stampPath, const QString& fdfPath,
                                      const QString& formHash, const QString& formPdfPath, const QString& fdfName,
                                      QString* problem)
{
    SavedFormArchive archive(fdfName);
    if (archive.addStamp(stampPath) && archive.addFile(fdfPath)) {
        // The results of these two calls can be ignored because the archive remembers its first
        // problem, and close() then returns nothing.
        if (CNumber::parseInt(session.options.value(QStringLiteral("form_cache"))) >= 1)
            archive.addOptions(formHash.toLocal8Bit(), formPdfPath);
        else
            archive.addFile(formPdfPath);
    }
    // The problem is read only after close(), since the packing itself can still fail there.
    std::optional<QByteArray> bytes = archive.close();
    *problem = archive.problem();
    return bytes;
}

}  // namespace

int SaveFormNote(DBPERM* session, int flags, const QString& record, const QString& formName, const QString& stampPath,
                 const QString& fdfPath, const QString& formHash, const QString& formPdfPath, const QString& fdfName,
                 QWidget* parent)
{
    if (!session)
        return 0;
    std::optional<QByteArray> archive;
    // The two bits are independent: 3 keeps the files and files the note as pending, 2 files it as
    // pending without them.
    if (flags & kKeepFormFiles) {
        QString problem;
        archive = formArchive(*session, stampPath, fdfPath, formHash, formPdfPath, fdfName, &problem);
        if (!archive)
            ht::PromptService::show(
                QStringLiteral("The filled form %1 cannot be kept with its note.\n%2").arg(formName, problem),
                ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
    }
    const int tableId = (flags & kPendingForms) ? kPendingFormNotes : kTenantFileNotes;
    const QString description = QStringLiteral("Form %1 sent.").arg(formName)
        + (archive ? QStringLiteral(" (saved)") : QString());

    int id = 0;
    {
        ht::TransactionScope scope(*session);
        // The new id is read inside the transaction, straight after the insert, so that no other
        // insert on this session comes between them.
        if (scope.run(ht::sql("INSERT INTO Notes SET TableID = ?, RecordID = ?, Description = ?, Note = ?", tableId,
                              CNumber::parseInt(record), description, archive.value_or(QByteArray()))))
            id = session->LastInsertID();
        // A failed commit means the row was not kept, so its id is dropped and the message below
        // is shown.
        if (!scope.commit())
            id = 0;
    }
    if (id <= 0) {
        ht::PromptService::show(QStringLiteral("Form %1 could not be recorded in the notes.").arg(formName),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
        return 0;
    }
    // A 0 here does not mean a failed note: the note exists but carries no files.
    return archive ? id : 0;
}

}  // namespace pelmira
