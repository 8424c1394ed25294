#include "controls/documents/pdf_print.h"

#include "platform/user_wait_guard.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

namespace ht {

namespace {

PdfPrint::Hooks& pdfPrintHooks()
{
    static PdfPrint::Hooks hooks;
    return hooks;
}

std::function<bool(QPrinter&)>& printDialogHook()
{
    static std::function<bool(QPrinter&)> dialog;
    return dialog;
}

// Pages are drawn as pictures at no more than this resolution: sharp on paper,
// bounded in memory.
constexpr int kLargestDpi = 300;

void tell(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
}

}  // namespace

void PdfPrint::setHooks(Hooks hooks) { pdfPrintHooks() = std::move(hooks); }

void PdfPrint::setPrintDialog(std::function<bool(QPrinter&)> dialog) { printDialogHook() = std::move(dialog); }

bool PdfPrint::print(const QString& path, QString* problem) { return printPdf(path, nullptr, false, problem); }

bool PdfPrint::printWithDialog(const QString& path, QWidget* parent, QString* problem)
{
    return printPdf(path, parent, true, problem);
}

bool PdfPrint::printPdf(const QString& path, QWidget* dialogParent, bool withDialog, QString* problem)
{
    if (!UserWaitGuard::mayWait(QStringLiteral("printing a PDF document"))) {
        tell(problem, QStringLiteral("Nothing can be printed while the database is in use."));
        return false;
    }
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1) {
        tell(problem, QStringLiteral("\"%1\" is no PDF document that can be read.").arg(path));
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Habitrack Report"));
    printer.setFullPage(true);
    if (const auto& hook = pdfPrintHooks().setUpPrinter; hook && !hook(printer))
        return true;
    if (withDialog) {
        const auto& dialogHook = printDialogHook();
        const bool accepted = dialogHook ? dialogHook(printer)
                                         : QPrintDialog(&printer, dialogParent).exec() == QDialog::Accepted;
        if (!accepted)
            return false;
    }

    QPainter painter;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QSizeF points = document.pagePointSize(page);
        printer.setPageSize(QPageSize(points, QPageSize::Point));
        printer.setPageOrientation(points.width() > points.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (page == 0 ? !painter.begin(&printer) : !printer.newPage()) {
            tell(problem, printer.printerName().isEmpty()
                              ? QStringLiteral("No default printer is set up.")
                              : QStringLiteral("The printer \"%1\" cannot be used.").arg(printer.printerName()));
            return false;
        }
        const int dpi = std::min(printer.resolution(), kLargestDpi);
        const QSize pixels = (points * dpi / 72.0).toSize();
        const QImage image = document.render(page, pixels);
        const QRect target = painter.viewport();
        painter.drawImage(QRect(target.topLeft(), target.size()), image);
    }
    painter.end();
    return true;
}

}  // namespace ht
