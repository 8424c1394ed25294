/*
 * Takes one request from database row to a filled form that is noted, printed or opened. The
 * tenancy row picks the template, and an FDF file is started for the data. fillFormFields writes
 * its direct fields into that file at once and collects the rest in a map, which the user may add
 * to before it is written as well. The template's PDF is then saved to a temporary file, and the
 * FDF is finished with that file's name. Steps that fail tell the user and end the filling before
 * any note is saved.
 */
#include "modules/Pelmira/forms/legal_form_filling.h"

#include "controls/documents/print_start.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/pdf/fdf_writer.h"
#include "core/pdf/launch_acrobat.h"
#include "core/records/sql_statement.h"
#include "core/util/temp_file.h"
#include "modules/Pelmira/forms/arrears_fields.h"
#include "modules/Pelmira/forms/fields_catalogue.h"
#include "modules/Pelmira/forms/form_fields_dialog.h"
#include "modules/Pelmira/forms/legal_form_clock.h"
#include "modules/Pelmira/forms/legal_form_query.h"
#include "modules/Pelmira/forms/save_form_note.h"
#include "modules/Pelmira/forms/signature_stamp.h"
#include "platform/prompt_service.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace pelmira {

namespace {

// The property's id: the tenancy query's second "ID" column.
constexpr int kPropertyColumn = 37;

QString tr(const char* text) { return QCoreApplication::translate("LegalForm", text); }

void say(QWidget* parent, const QString& text, ht::PromptIcon icon = ht::PromptIcon::Warning)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, icon, parent);
}

// The direct fields go straight into the FDF file.
class FdfDirectFields : public DirectFields {
public:
    // Keeps a reference, so the writer must outlive this object.
    explicit FdfDirectFields(ht::FdfWriter& writer) : m_writer(writer) {}
    void addField(const QString& name, const QString& value) override { m_writer.addField(name, value); }
    void addState(const QString& name, const QByteArray& state, bool blankAfterState) override
    {
        m_writer.addState(name, state, blankAfterState);
    }
    void addSignature(const QString& stampFileName) override { m_writer.addSignature(stampFileName); }

private:
    ht::FdfWriter& m_writer;
};

// The landlord's applications (L1 to L9) name two tenants; more go on a schedule.
bool namesTwoParties(const QString& form) { return form.size() == 2 && form.startsWith(QLatin1Char('L')); }

}  // namespace

void fillLegalForm(const LegalFormRequest& request)
{
    DBPERM* session = request.session;
    QWidget* parent = request.parent;
    // Read once and handed to both the tenancy query and the fields, so a filling that runs past
    // midnight keeps one date.
    const COleDateTime today = formsNow();

    CResultSet tenancies = queryTenancy(session, parent, request.form, request.record, request.recordIsTenancy, today);
    const CRow tenancy = tenancies.GetNextRow();
    if (!tenancy) {
        say(parent, tr("Problem with %1").arg(request.record), ht::PromptIcon::None);
        return;
    }
    const int tenancyId = tenancy("ID").intVal();
    const int legalId = tenancy("legal_id").intVal();
    const QString legalName = tenancy("legal_name").str();

    // Only the form asked for is filled: without it (no form of the kind in
    // the property's province, or one without its PDF) no file is written.
    CResultSet templates =
        session->MakeResultSet(ht::sql("SELECT PDFFile,sha1(PDFFILE) as sha FROM LegalForms WHERE id= ?", legalId),
                               parent);
    const CRow formTemplate = templates.GetNextRow();
    // Column 0 is PDFFile; its length here and its bytes further down are read by position, so it
    // must stay first in the SELECT.
    if (!formTemplate || formTemplate.GetLength(0) == 0) {
        say(parent,
            !formTemplate ? tr("There is no legal form of this kind for the property's province, so none was filled.")
                          : tr("The form %1 has no PDF in the database, so it could not be filled.").arg(legalName));
        return;
    }

    // Each filling's files get names of their own, so a second filling never
    // overwrites one a view is still reading.
    QString error;
    // Made before the fields are worked out, because the direct ones are written to it as they are
    // produced.
    const std::unique_ptr<ht::FdfWriter> writer = ht::FdfWriter::createInTempFolder(&error);
    if (!writer) {
        say(parent, tr("The legal form could not be filled: its data file could not be made.\n%1").arg(error));
        return;
    }

    QStringList occupants;
    GetLeaseOccupants(session, tenancyId, &occupants);
    // The property's id is taken by position because the row has two columns named "ID", and the
    // name is used above for the tenancy's. Adding or moving columns in the tenancy query means
    // changing kPropertyColumn.
    const QString stampPath = MakeSignatureStamp(tenancy(kPropertyColumn).str(), session, parent);

    FieldMap fields;
    FdfDirectFields direct(*writer);
    FormFieldInput input;
    input.session = session;
    input.parent = parent;
    input.tenancy = tenancy;
    input.formName = legalName;
    input.today = today;
    input.occupants = occupants.join(QLatin1String(", "));
    // The fields get the bare file name, while the note saved later gets the full path.
    input.stampFileName = stampPath.isEmpty() ? QString() : QFileInfo(stampPath).fileName();
    const FormFieldOutcome outcome = fillFormFields(input, fields, direct);
    // Direct fields may already be in the FDF by now, but it is left unfinished and no note is
    // saved.
    if (outcome.arrearsFailed)
        return say(parent, arrearsFailureText());
    // This is a reminder, not a failure: the filling goes on after it.
    if (outcome.leaseParties > 2 && namesTwoParties(legalName))
        say(parent,
            tr("You must also print out the report 'Schedule of Parties' as there are more than two tenants in the "
               "unit."),
            ht::PromptIcon::None);
    // Must come before the extra fields are asked for: what the user types there keeps its case,
    // and names already in the map keep the values from the filling.
    uppercaseFieldValues(fields);
    if (!askFormFields(session, parent, legalName, tenancy("Province").intVal(), fields))
        return say(parent, formFieldsFailureText());
    for (const auto& [name, value] : fields)
        writer->addField(name, value);

    const ht::NewFile formPdf = ht::makeLetterNamedTempFile(QStringLiteral(".pdf"), formTemplate.GetMBS(0));
    if (!formPdf.ok()) {
        say(parent,
            tr("The form %1 could not be filled: its PDF could not be written.\n%2").arg(legalName, formPdf.error));
        return;
    }
    // The FDF names its PDF by file name alone, so the PDF has to be written first.
    if (!writer->finish(QFileInfo(formPdf.path).fileName())) {
        say(parent, tr("The form %1 could not be filled: its data file could not be written.").arg(legalName));
        return;
    }

    // Shared by both ways out below, since printing saves the note after the launch and opening
    // saves it before.
    const auto saveNote = [&] {
        return SaveFormNote(session, request.logFlags, QString::number(tenancyId), legalName, stampPath, writer->path(),
                            formTemplate("sha").str(), formPdf.path, QFileInfo(writer->path()).fileName(), parent);
    };
    // A print request with no copies skips this block: the note is saved below and nothing is
    // launched.
    if (request.action == QLatin1String("print") && request.copies > 0) {
        // A printed form is noted once its print started, never for a print
        // that did not: that print told why; a form that never reached the
        // printer is told here.
        const ht::PrintRun printing;
        const ht::PrintWatch watch;
        // A stopped run skips the copies still to come.
        for (int copy = 0; copy < request.copies && !printing.stopped(); ++copy)
            LaunchAcrobat(writer->path(), 0, 0, parent, QString());
        // There are three outcomes: all started, so the form is noted; some did not start, so
        // nothing more is said; or neither, which is reported here.
        if (watch.allStarted())
            saveNote();
        else if (watch.notStarted() == 0)
            say(parent, tr("The form %1 could not be printed, so it was not noted.").arg(legalName));
        return;
    }
    // Saved before the form is opened because the launch needs the note's id; the printing
    // launches above pass 0 instead.
    const int noteId = saveNote();
    // An action other than "open" ends here, with the form noted but not shown.
    if (request.action != QLatin1String("open"))
        return;
    for (int copy = 0; copy < request.copies; ++copy)
        LaunchAcrobat(writer->path(), 1, noteId, parent, QString());
}

}  // namespace pelmira
