/*
 * Makes a stamp file from the picture in a building's Signature column: the bytes are read,
 * decoded to pixels, wrapped in a PDF and written out last, so an earlier failure leaves no file
 * behind. Each step that yields nothing ends in an empty path.
 */
#include "modules/Pelmira/forms/signature_stamp.h"

#include "core/db/dbperm.h"
#include "core/image/picture_pixels.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "core/util/temp_file.h"
#include "modules/Pelmira/forms/stamp_pdf.h"
#include "platform/prompt_service.h"

namespace pelmira {

QString MakeSignatureStamp(const QString& buildingId, DBPERM* session, QWidget* parent)
{
    if (!session)
        return {};
    CResultSet result =
        session->MakeResultSet(ht::sql("SELECT Signature FROM buildings WHERE ID = ?", CNumber::parseInt(buildingId)),
                               parent);
    const CRow row = result.GetNextRow();
    // A building that does not exist and one with an empty signature are treated alike.
    // SavedFormArchive::addStamp takes the empty path as no stamp.
    if (!row || row.GetLength(0) == 0)
        return {};
    const std::optional<ht::PicturePixels> picture = ht::decodePixels(row.GetMBS(0));
    if (!picture)
        return {};
    const QByteArray pdf = stampPdf(*picture);
    if (pdf.isEmpty())
        return {};
    const ht::NewFile made = ht::makeLetterNamedTempFile(QStringLiteral(".pdf"), pdf);
    // Here a usable signature exists but would be missing from the form, so the user is told.
    if (!made.ok()) {
        ht::PromptService::show(QStringLiteral("The signature cannot be put on the form.\n%1").arg(made.error),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
        return {};
    }
    return made.path;
}

}  // namespace pelmira
