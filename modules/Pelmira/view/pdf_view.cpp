#include "modules/Pelmira/view/pdf_view.h"

#include "controls/documents/i_mapi.h"
#include "controls/documents/pdf_print.h"
#include "core/menu/export_menu.h"
#include "core/util/temp_directory.h"
#include "modules/Pelmira/view/form_filler.h"
#include "modules/Pelmira/view/form_note.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"

#include <QFile>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

namespace {

const QString kAttachment = QStringLiteral("attachment.pdf");

void tell(QWidget* parent, const QString& text)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
}

}  // namespace

CPDFView::CPDFView(QWidget* parent) : QWidget(parent), m_document(new QPdfDocument(this)), m_view(new QPdfView(this))
{
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    // Fitted to its width, a page whose height is close to the window's would
    // bring the vertical scroll bar, narrow the page, lose the bar, widen the
    // page again, and so on without end: the bar stays.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

CPDFView::~CPDFView() = default;

void CPDFView::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == SessionHint) {
        m_session = session;
    } else if (hint == OpenedHint && entry) {
        load(entry->string_arg, entry->stamp_file, entry->fdf_file, entry->building_id, entry->record_id);
    }
}

void CPDFView::load(const QString& pdf, const QString& stamp, const QString& fdf, int mode, int noteId)
{
    m_pdf = pdf;
    m_stamp = stamp;
    m_fdf = fdf;
    m_mode = mode;
    m_noteId = noteId;
    m_filled = pdf;
    m_shown = pdf;
    if (!fdf.isEmpty()) {
        const ht::FdfData values = ht::readFdf(fdf);
        if (!values.opened) {
            tell(this, QStringLiteral("The form data %1 cannot be read; the form is shown empty.").arg(fdf));
        } else {
            const pelmira::FormFiles files{pdf, stamp, m_files.filePath(QStringLiteral("filled.pdf")),
                                           m_files.filePath(QStringLiteral("flat.pdf"))};
            const QString error = pelmira::fillForm(files, values);
            if (error.isEmpty()) {
                m_filled = files.filledPdf;
                m_shown = files.flatPdf;
            } else {
                tell(this, QStringLiteral("The form %1 cannot be filled: %2").arg(pdf, error));
            }
        }
    }
    if (m_document->load(m_shown) != QPdfDocument::Error::None)
        tell(this, QStringLiteral("%1 cannot be shown.").arg(m_shown));

    if (mode == Review)
        return;
    if (m_document->status() == QPdfDocument::Status::Ready) {
        QString problem;
        const bool printed = mode == PrintWithDialog ? ht::PdfPrint::printWithDialog(m_shown, this, &problem)
                                                     : ht::PdfPrint::print(m_shown, &problem);
        // A cancelled print dialog tells no problem.
        if (!printed && !problem.isEmpty())
            tell(this, problem);
    }
    ht::closeViewWindow(this);
}

bool CPDFView::isCommandEnabled(int id) const
{
    switch (id) {
    case SaveCommand: return m_noteId > 0 && m_session && !m_fdf.isEmpty();
    case SaveCopyCommand:
    case SendMailCommand: return !m_filled.isEmpty();
    default: return false;
    }
}

bool CPDFView::OnCommand(int id)
{
    if (!isCommandEnabled(id))
        return false;
    switch (id) {
    case SaveCommand: save(); return true;
    case SaveCopyCommand: saveCopyAs(); return true;
    case SendMailCommand: sendByMail(); return true;
    default: return false;
    }
}

bool CPDFView::save()
{
    if (!isCommandEnabled(SaveCommand))
        return false;
    QString error;
    const QByteArray archive = pelmira::savedFormArchive(m_pdf, m_stamp, m_fdf, &error);
    if (archive.isEmpty()) {
        tell(this, error);
        return false;
    }
    if (!pelmira::writeFormNote(*m_session, m_noteId, archive)) {
        tell(this, QStringLiteral("The form could not be saved: its note is gone or holds no saved form."));
        return false;
    }
    return true;
}

bool CPDFView::copyFilledTo(const QString& path)
{
    QFile::remove(path);
    if (QFile::copy(m_filled, path))
        return true;
    tell(this, QStringLiteral("The form could not be written to %1.").arg(path));
    return false;
}

bool CPDFView::saveCopyAs()
{
    const QString path = ht::FileChooser::saveFile(this, QStringLiteral("Save a copy as"), QStringLiteral("form.pdf"),
                                                   QStringLiteral("PDF files (*.pdf);;All files (*)"));
    return !path.isEmpty() && copyFilledTo(path);
}

bool CPDFView::sendByMail()
{
    const QString path = GetTempDirectory() + kAttachment;
    if (!copyFilledTo(path))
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
