#include "modules/Pelmira/forms/save_form_note.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "platform/prompt_service.h"
#include "platform/zip_package.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace pelmira {
namespace {

// The files of a filled form as one archive, within the caps every package
// read back later must meet; none, with the reason, when a file cannot be
// kept. A stamp that does not exist is left out: the form has no signature.
class FormArchive {
public:
    std::optional<QByteArray> build(DBPERM& session, const FilledFormFiles& files)
    {
        try {
            ht::ZipPackage package{QByteArray()};
            package.setComment(QFileInfo(files.fdf).fileName().toUtf8());
            if (!files.stamp.isEmpty() && QFileInfo::exists(files.stamp) && !add(package, files.stamp))
                return std::nullopt;
            if (!add(package, files.fdf))
                return std::nullopt;
            // The shared form cache holds the blank form: the note names it by hash.
            if (session.options.value(QStringLiteral("form_cache")).toInt() >= 1) {
                const QByteArray options = files.formHash.toUtf8() + '\n' + QFileInfo(files.formPdf).fileName().toUtf8()
                    + '\n';
                package.add("options.txt", options);
            } else if (!add(package, files.formPdf)) {
                return std::nullopt;
            }
            return package.close();
        } catch (const ht::ZipError& error) {
            problem = QString::fromUtf8(error.what());
            return std::nullopt;
        }
    }

    QString problem;

private:
    bool add(ht::ZipPackage& package, const QString& path)
    {
        QFile file(path);
        const qint64 size = file.size();
        if (size > m_limits.member || m_total + size > m_limits.archive) {
            problem = QStringLiteral("\"%1\" is too large to keep.").arg(path);
            return false;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            problem = QStringLiteral("\"%1\" cannot be read: %2").arg(path, file.errorString());
            return false;
        }
        const QByteArray bytes = file.readAll();
        m_total += bytes.size();
        package.add(QFileInfo(path).fileName().toUtf8(), bytes);
        return true;
    }

    ht::ZipLimits m_limits;
    qint64 m_total = 0;
};

}  // namespace

int SaveFormNote(DBPERM* session, int flags, int recordId, const QString& formName, const FilledFormFiles& files,
                 QWidget* parent)
{
    if (!session)
        return 0;
    std::optional<QByteArray> archive;
    if (flags & kKeepFormFiles) {
        FormArchive builder;
        archive = builder.build(*session, files);
        if (!archive)
            ht::PromptService::show(
                QStringLiteral("The filled form %1 cannot be kept with its note.\n%2").arg(formName, builder.problem),
                ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
    }
    const int tableId = (flags & kPendingForms) ? kPendingFormNotes : kTenantFileNotes;
    const QString description = QStringLiteral("Form %1 sent.").arg(formName)
        + (archive ? QStringLiteral(" (saved)") : QString());

    int id = 0;
    {
        ht::TransactionScope scope(*session);
        if (scope.run(ht::sql("INSERT INTO Notes SET TableID = ?, RecordID = ?, Description = ?, Note = ?", tableId,
                              recordId, description, archive.value_or(QByteArray()))))
            id = session->LastInsertID();
        if (!scope.commit())
            id = 0;
    }
    if (id <= 0) {
        ht::PromptService::show(QStringLiteral("Form %1 could not be recorded in the notes.").arg(formName),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
        return 0;
    }
    return archive ? id : 0;
}

}  // namespace pelmira
