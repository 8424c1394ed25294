/*
 * Shows a PDF or a form filled from its FDF, and prints, saves, copies or mails it. load() fills
 * the template into a temporary file, opens the result as a FormDocument and lends it to the
 * FormPages, which edit it in place. The commands then work on that one document, and each first
 * ends any typing so that text still in an open editor is included. Saving goes from the
 * document's values to the FDF, from there to an archive and into the note, stopping at the first
 * step that fails.
 */
#include "modules/Pelmira/view/pdf_view.h"

#include "controls/documents/i_mapi.h"
#include "controls/documents/pdf_location.h"
#include "controls/documents/pdf_print.h"
#include "core/menu/export_menu.h"
#include "core/util/temp_directory.h"
#include "modules/Pelmira/view/fallback_font.h"
#include "modules/Pelmira/view/form_document.h"
#include "modules/Pelmira/view/form_filler.h"
#include "modules/Pelmira/view/form_note.h"
#include "modules/Pelmira/view/form_pages.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kAttachment = QStringLiteral("attachment.pdf");

void tell(QWidget* parent, const QString& text)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
}

// A form's fields drawn without the font for what their own fonts lack: said once a run.
void tellFallbackFontMissingOnce(QWidget* parent)
{
    static bool told = false;
    const QString problem = pelmira::fallbackFontProblem();
    // The flag is set only when there is a problem to tell, as || stops at an empty one; a form
    // opened earlier without trouble does not use up the single message.
    if (problem.isEmpty() || std::exchange(told, true))
        return;
    tell(parent, problem);
}

}  // namespace

CPDFView::CPDFView(QWidget* parent) : QWidget(parent), m_pages(new pelmira::FormPages(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

CPDFView::~CPDFView()
{
    // The pages show the document: they let go of it first.
    m_pages->setDocument(nullptr);
}

void CPDFView::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == SessionHint) {
        m_session = session;
    } else if (hint == OpenedHint && entry) {
        // The menu entry's general fields are reused here: building_id carries the mode and
        // record_id the number of the note.
        load(entry->string_arg, entry->stamp_file, entry->fdf_file, entry->building_id, entry->record_id);
    }
}

void CPDFView::load(const QString& pdf, const QString& stamp, const QString& fdf, int mode, int noteId)
{
    // The pages hold a plain pointer to the document, so they have to let go of it before reset()
    // destroys it.
    m_pages->setDocument(nullptr);
    m_form.reset();
    m_pdf = pdf;
    m_stamp = stamp;
    m_fdf = fdf;
    m_mode = mode;
    m_noteId = noteId;
    // Stays false when there is no FDF, or when it cannot be read or filled in; `shown` then
    // remains the PDF as given, and shownPdf() treats it like a plain one.
    m_filled = false;
    QString shown = pdf;
    if (!fdf.isEmpty()) {
        const ht::FdfData values = ht::readFdf(fdf);
        if (!values.opened) {
            tell(this, QStringLiteral("The form data %1 cannot be read; the form is shown empty.").arg(fdf));
        } else {
            // The filled form goes into the view's own temporary directory, so the template is not
            // overwritten and the file goes away with the view.
            const pelmira::FormFiles files{pdf, stamp, m_files.filePath(QStringLiteral("filled.pdf"))};
            const QString error = pelmira::fillForm(files, values);
            if (error.isEmpty()) {
                shown = files.filledPdf;
                m_filled = true;
            } else {
                tell(this, QStringLiteral("The form %1 cannot be filled: %2").arg(pdf, error));
            }
        }
    }
    QString error;
    m_form = pelmira::FormDocument::open(shown, m_filled, &error);
    if (!m_form)
        tell(this, QStringLiteral("%1 cannot be shown.").arg(shown));
    else if (!m_form->widgets().empty())
        tellFallbackFontMissingOnce(this);
    m_pages->setDocument(m_form.get());

    // Only the review mode keeps the window. The printing modes run on to closeViewWindow() even
    // when the form could not be opened or printed, and nothing of the view is used after that
    // call.
    if (mode == Review)
        return;
    // A form that cannot be made ready to print has been told.
    const QString printable = shownPdf();
    if (!printable.isEmpty()) {
        QString problem;
        const bool printed = mode == PrintWithDialog
            ? ht::PdfPrint::printWithDialog(printable, this, &problem, documentName())
            : ht::PdfPrint::print(printable, &problem, documentName());
        // A cancelled print dialog tells no problem.
        if (!printed && !problem.isEmpty())
            tell(this, problem);
    }
    ht::closeViewWindow(this);
}

QString CPDFView::shownPdf()
{
    if (!m_form)
        return {};
    // Has to come before isChanged(): text still in an open editor reaches the document only here,
    // and without it a plain PDF just typed into would count as unchanged.
    m_pages->finishTyping();
    // A filled form is flattened even when nobody edited it, since m_pdf is then the empty
    // template and not what the screen shows.
    if (!m_filled && !m_form->isChanged())
        return m_pdf;
    const QString flat = m_files.filePath(QStringLiteral("shown.pdf"));
    QString error;
    if (m_form->writeFlattened(flat, &error))
        return flat;
    tell(this, QStringLiteral("The form cannot be made ready to print: %1").arg(error));
    return {};
}

bool CPDFView::isCommandEnabled(int id) const
{
    switch (id) {
    // Saving needs a note to write to, a session to write with and an FDF to hold the values, so a
    // plain PDF can be copied or mailed but not saved.
    case SaveCommand: return m_noteId > 0 && m_session && !m_fdf.isEmpty() && m_form;
    case SaveCopyCommand:
    case SendMailCommand: return m_form != nullptr;
    default: return false;
    }
}

bool CPDFView::OnCommand(int id)
{
    if (!isCommandEnabled(id))
        return false;
    switch (id) {
    // True means that the command was handled, not that it succeeded: save() and the others tell
    // their own failures, and their results are dropped here.
    case SaveCommand: save(); return true;
    case SaveCopyCommand: saveCopyAs(); return true;
    case SendMailCommand: sendByMail(); return true;
    default: return false;
    }
}

bool CPDFView::save()
{
    // Repeated here because save() can also be called directly; the check is what allows m_form
    // and m_session to be dereferenced below.
    if (!isCommandEnabled(SaveCommand))
        return false;
    m_pages->finishTyping();
    QString error;
    // The form's values as they stand now go into its FDF, which the note keeps.
    const std::optional<std::vector<ht::FdfField>> values = m_form->values(&error);
    if (!values) {
        tell(this, QStringLiteral("The form's values cannot be read: %1").arg(error));
        return false;
    }
    if (!pelmira::writeFormData(m_fdf, *values, m_stamp, m_pdf, &error)) {
        tell(this, error);
        return false;
    }
    const QByteArray archive = pelmira::savedFormArchive(m_pdf, m_stamp, m_fdf, &error);
    // Empty bytes are the sign of failure, and stopping here keeps them from replacing the note's
    // earlier archive.
    if (archive.isEmpty()) {
        tell(this, error);
        return false;
    }
    if (!pelmira::writeFormNote(*m_session, m_noteId, archive)) {
        tell(this, QStringLiteral("The form could not be saved: its note could not be written or is gone."));
        return false;
    }
    return true;
}

// Drops the folder and the last suffix only: "N4.pdf" gives "N4", "a.b.pdf" gives "a.b".
QString CPDFView::documentName() const { return QFileInfo(m_pdf).completeBaseName(); }

// Shared by saving a copy and mailing. It uses write() and not writeFlattened(), so the fields can
// still be filled in the copy.
bool CPDFView::writeCopy(const QString& path)
{
    m_pages->finishTyping();
    QString error;
    if (m_form->write(path, &error))
        return true;
    tell(this, QStringLiteral("The form could not be written to %1.").arg(path));
    return false;
}

bool CPDFView::saveCopyAs()
{
    if (!m_form)
        return false;
    // Suggested as "form" in the folder saved PDFs go to: the template's own name is a temporary one.
    const QString path =
        ht::FileChooser::saveFile(this, QString(), QDir(ht::pdfFolder()).filePath(QStringLiteral("form.pdf")),
                                  QStringLiteral("(*.pdf);;All Files (*)"), true, QStringLiteral("pdf"));
    // An empty path means the file dialog was cancelled, which returns false without a message.
    return !path.isEmpty() && writeCopy(path);
}

bool CPDFView::sendByMail()
{
    if (!m_form)
        return false;
    // The two parts are joined as they are, so the directory has to end with a separator. The name
    // is fixed, so each mailing writes to the same path.
    const QString path = GetTempDirectory() + kAttachment;
    if (!writeCopy(path))
        return false;
    CIMapi mail;
    mail.Subject(QStringLiteral("File for review"));
    mail.Attach(path, kAttachment);
    // The mail program shows the message; a failure it reports is told by Send, a missing one here.
    if (mail.Send() == 1)
        return true;
    if (!CIMapi::HasEmail())
        tell(this, QStringLiteral("No mail program is set up to send the form."));
    return false;
}
