/*
 * Prints, previews, fills and stores the letter held in a text editor that the caller supplies.
 * Nearly every operation first asks GetDocument() for the document and answers false without one;
 * printing and previewing also need the note, whose NoteHeader holds the page layout. For merging,
 * Initialize() collects the field values into m_map and ReplaceData() then puts them into the
 * text. Direct prints and those from the preview share printDocument(), so both start through
 * PrintStart.
 */
#include "controls/documents/web_browser_print.h"

#include "controls/documents/document_package.h"
#include "controls/documents/document_paginator.h"
#include "controls/documents/html_document.h"
#include "controls/documents/merge_fields.h"
#include "controls/documents/print_start.h"
#include "platform/user_wait_guard.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextImageFormat>


namespace {

// One set of hooks serves all instances; it is created on first use, and setHooks() replaces it as
// a whole.
CWebBrowserPrint::Hooks& webPrintHooks()
{
    static CWebBrowserPrint::Hooks hooks;
    return hooks;
}

}  // namespace

CWebBrowserPrint::CWebBrowserPrint() = default;
CWebBrowserPrint::~CWebBrowserPrint() = default;

void CWebBrowserPrint::setHooks(Hooks hooks) { webPrintHooks() = std::move(hooks); }

void CWebBrowserPrint::SetWebBrowser(QTextEdit* browser) { m_browser = browser; }

QTextEdit* CWebBrowserPrint::GetWebBrowser() const { return m_browser; }

ht::HtmlDocument* CWebBrowserPrint::GetDocument() const
{
    // Null without an editor, and also when the editor holds another kind of document. A non-null
    // answer thus proves that m_browser is set, which the methods below rely on.
    return m_browser ? qobject_cast<ht::HtmlDocument*>(m_browser->document()) : nullptr;
}

bool CWebBrowserPrint::Print(bool noPrompt) { return printDocument(!noPrompt, m_browser); }

bool CWebBrowserPrint::printDocument(bool withDialog, QWidget* parent)
{
    ht::HtmlDocument* document = GetDocument();
    if (!document || !m_pNote)
        return false;
    QString title = m_pNote->Description;
    // The title falls back from the note's description to the document's own title, and then to a
    // fixed name.
    if (title.isEmpty())
        title = document->metaInformation(QTextDocument::DocumentTitle);
    ht::PrintStart print({title.isEmpty() ? QStringLiteral("Habitrack Document") : title, parent, withDialog});
    QPrinter& printer = print.printer();
    // The spooler shows every letter under one job name; the title still names the PDF and the messages.
    printer.setDocName(QStringLiteral("Porvantix Document"));
    // Layout and paper source have to be set before begin(), which starts the print with them.
    ht::DocumentPaginator::setUpPrinter(printer, m_pNote->NoteHeader);
    // The bin is this print's own: the user's default printer keeps its settings.
    printer.setPaperSource(m_pNote->NoteHeader.paperSource == QLatin1String("Manual") ? QPrinter::Manual
                                                                                       : QPrinter::Auto);
    // The status ends at "complete" even when the print did not start; only the return value tells
    // whether it did.
    m_printStatus = QStringLiteral("printing");
    // The painter is valid only after a successful begin(), so nothing is painted on a No.
    const bool started = print.begin() != ht::PrintStarted::No;
    if (started)
        ht::DocumentPaginator::paint(*document, print, m_pNote->NoteHeader);
    m_printStatus = QStringLiteral("complete");
    return started;
}

bool CWebBrowserPrint::PrintPreview()
{
    // The wait check comes last, so it is asked only when there is something to preview. The
    // dialog blocks until it is closed, hence the question.
    ht::HtmlDocument* document = GetDocument();
    if (!document || !m_pNote || !ht::UserWaitGuard::mayWait(QStringLiteral("a print preview")))
        return false;
    // This printer serves the preview alone; a print from the dialog gets another one from
    // printDocument().
    QPrinter printer(QPrinter::HighResolution);
    ht::DocumentPaginator::setUpPrinter(printer, m_pNote->NoteHeader);
    QPrintPreviewDialog dialog(&printer, m_browser);
    // The lambda keeps its own copy of the layout, so each repaint of the preview uses the layout
    // it was opened with.
    const NotePageLayout layout = m_pNote->NoteHeader;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [document, layout](QPrinter* target) {
        ht::DocumentPaginator::paint(*document, *target, layout);
    });
    // The preview's Print prints as every print does (the printer dialog, the
    // job's name, a PDF file in place of a missing printer), on the note's
    // layout; the preview's own page setup and orientation would show pages
    // that this print does not make, so they are not offered.
    for (QAction* action : dialog.findChildren<QAction*>()) {
        // The dialog gives no access to its actions, so they are found by caption. Comparing with
        // the dialog's own translations makes this work in other languages too.
        const QString text = action->text();
        if (text == QPrintPreviewDialog::tr("Print")) {
            // The dialog's own handler has to go first, or one click would run its printing as
            // well as ours.
            QObject::disconnect(action, nullptr, &dialog, nullptr);
            action->setText(QStringLiteral("Print..."));
            // The preview closes only when the print started; after a cancelled printer dialog it
            // stays open for another try.
            QObject::connect(action, &QAction::triggered, &dialog, [this, &dialog] {
                if (printDocument(true, &dialog))
                    dialog.accept();
            });
        } else if (text == QPrintPreviewDialog::tr("Page setup") || text == QPrintPreviewDialog::tr("Portrait")
                   || text == QPrintPreviewDialog::tr("Landscape")) {
            action->setVisible(false);
        }
    }
    // A hook gets the finished dialog in place of exec(), so a caller can work on it without
    // blocking. Either way the result is true, which says that a preview was made, not that
    // anything was printed.
    if (const auto& hook = webPrintHooks().showPreview)
        hook(dialog);
    else
        dialog.exec();
    return true;
}

QString CWebBrowserPrint::GetPaperSize(unsigned long) const { return QStringLiteral("Letter"); }

QString CWebBrowserPrint::GetDefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

int CWebBrowserPrint::Initialize(QMenu* menu)
{
    int answer = 0;
    if (m_pNote) {
        // The search climbs from the owner through its parents and stops at the first window that
        // supplies merge data; windows further out are not asked. Without a note no window is
        // asked and the answer stays 0, but the date keys below are still added.
        for (QWidget* window = m_pOwner; window; window = window->parentWidget()) {
            if (auto* source = dynamic_cast<ht::MergeDataSource*>(window)) {
                answer = source->OnGetData(m_map, menu);
                break;
            }
        }
    }
    m_time = QDateTime::currentDateTime();
    ht::MergeFields::addDateKeys(m_map, m_time);
    return answer;
}

bool CWebBrowserPrint::ReplaceData()
{
    ht::HtmlDocument* document = GetDocument();
    if (!document)
        return false;
    return ht::MergeFields::replace(*document, m_map, QDateTime::currentDateTime());
}

bool CWebBrowserPrint::ReplaceSel(const QString& text, bool html)
{
    if (!GetDocument())
        return false;
    // Inserting through the editor's cursor replaces the selection, or adds at the caret when
    // nothing is selected. textCursor() returns a copy, so it must be set back for the caret to
    // end up behind the new text.
    QTextCursor cursor = m_browser->textCursor();
    if (html)
        cursor.insertHtml(text);
    else
        cursor.insertText(text);
    m_browser->setTextCursor(cursor);
    return true;
}

bool CWebBrowserPrint::InsertPicture(const QString& path, int width, int height)
{
    ht::HtmlDocument* document = GetDocument();
    if (!document)
        return false;
    QFile file(path);
    // A file that cannot be opened yields no bytes and so takes the same path as one that is not a
    // picture. The method answers true in both cases.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QTextImageFormat image;
    if (QImage::fromData(bytes).isNull()) {
        // A picture that cannot be read still takes its place, at 0 x 0; none
        // of the file's bytes go into the letter.
        image.setWidth(0);
        image.setHeight(0);
    } else {
        // The file's bytes go to the document as they were read, not as a re-encoded image. A
        // width or height of 0 or less is left unset, so only given sizes are written into the
        // format.
        image.setName(document->addPicture(bytes, QFileInfo(path).suffix()));
        if (width > 0)
            image.setWidth(width);
        if (height > 0)
            image.setHeight(height);
    }
    QTextCursor cursor = m_browser->textCursor();
    cursor.insertImage(image);
    m_browser->setTextCursor(cursor);
    return true;
}

bool CWebBrowserPrint::SaveHTMLToFile(const QString& path)
{
    ht::HtmlDocument* document = GetDocument();
    if (!document)
        return false;
    // An empty package counts as a failure, and the target file has not been touched by then.
    const QByteArray package = ht::DocumentPackage::save(*document, m_pNote ? &m_pNote->NoteHeader : nullptr);
    if (package.isEmpty())
        return false;
    // QSaveFile writes beside the target and commit() puts the result in its place, so a failed
    // write leaves an earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(package) != package.size())
        return false;
    return file.commit();
}

bool CWebBrowserPrint::SetHTMLFromFile(const QString& path, bool replace)
{
    ht::HtmlDocument* document = GetDocument();
    if (!document)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The layout is handed to load() as it is to save(), or null when there is no note.
    return ht::DocumentPackage::load(*document, file.readAll(), replace, m_pNote ? &m_pNote->NoteHeader : nullptr);
}

bool CWebBrowserPrint::GetDocumentHTML(QString& html) const
{
    const ht::HtmlDocument* document = GetDocument();
    // On false the caller's string keeps its old content.
    if (!document)
        return false;
    html = document->toHtml();
    return true;
}

bool CWebBrowserPrint::SetDocumentHTML(const QString& html)
{
    ht::HtmlDocument* document = GetDocument();
    if (!document)
        return false;
    document->setHtml(html);
    return true;
}
