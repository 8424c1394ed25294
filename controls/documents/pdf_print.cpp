#include "controls/documents/pdf_print.h"

#include "controls/documents/print_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

namespace ht {

namespace {

// Pages are drawn as pictures at no more than this resolution: sharp on paper,
// bounded in memory.
constexpr int kLargestDpi = 300;

void tell(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
}

// Replaces `target` with a copy of `source`; the print wrote `target` as an
// empty page when it started.
bool copyOver(const QString& source, const QString& target)
{
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return true;
    QFile::remove(target);
    return QFile::copy(source, target);
}

}  // namespace

bool PdfPrint::print(const QString& path, QString* problem, const QString& title)
{
    return printPdf(path, nullptr, false, problem, title);
}

bool PdfPrint::printWithDialog(const QString& path, QWidget* parent, QString* problem, const QString& title)
{
    return printPdf(path, parent, true, problem, title);
}

bool PdfPrint::printPdf(const QString& path, QWidget* parent, bool withDialog, QString* problem, const QString& title)
{
    tell(problem, QString());
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1) {
        tell(problem, QStringLiteral("\"%1\" is no PDF document that can be read.").arg(path));
        return false;
    }
    QString pdfFile;
    {
        PrintStart print({title.isEmpty() ? QFileInfo(path).completeBaseName() : title, parent, withDialog});
        QPrinter& printer = print.printer();
        printer.setFullPage(true);
        for (int page = 0; page < document.pageCount(); ++page) {
            const QSizeF points = document.pagePointSize(page);
            printer.setPageSize(QPageSize(points, QPageSize::Point));
            printer.setPageOrientation(points.width() > points.height() ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
            if (page == 0) {
                const PrintStarted started = print.begin();
                if (started == PrintStarted::No)
                    return false;
                if (started == PrintStarted::PdfFile) {
                    // A PDF file in place of paper gets the document itself, its text and drawings
                    // as they are, rather than pictures of its pages.
                    pdfFile = printer.outputFileName();
                    break;
                }
            }
            if (page > 0 && !print.newPage()) {
                tell(problem, QStringLiteral("Printing \"%1\" stopped at page %2.").arg(path).arg(page + 1));
                return false;
            }
            QPainter& painter = print.painter();
            const int dpi = std::min(printer.resolution(), kLargestDpi);
            const QSize pixels = (points * dpi / 72.0).toSize();
            const QImage image = document.render(page, pixels);
            const QRect target = painter.viewport();
            painter.drawImage(QRect(target.topLeft(), target.size()), image);
        }
    }
    if (!pdfFile.isEmpty() && !copyOver(path, pdfFile)) {
        tell(problem, QStringLiteral("The PDF file %1 could not be written.").arg(QDir::toNativeSeparators(pdfFile)));
        return false;
    }
    return true;
}

}  // namespace ht
