/*
 * Prints a PDF by rendering each page to a picture and painting it over a whole sheet. The printer
 * gets its name, full-page mode and first page size before setUp lets the hook or the dialog
 * adjust or refuse it, and painting begins only after that.
 */
#include "modules/Pelmira/view/pdf_printing.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

namespace pelmira {
namespace {

// Pages are drawn as pictures of this resolution: sharp on paper, a few megabytes a page.
constexpr double kDotsPerInch = 200.0;

SetUpPrinter& printerHook()
{
    // Built on first use and shared by setPrinterHook and setUp; while it is empty, setUp falls
    // back to the dialog or the default printer.
    static SetUpPrinter hook;
    return hook;
}

bool setUp(QPrinter& printer, bool prompt, QWidget* parent)
{
    if (printerHook())
        return printerHook()(printer, prompt);
    if (!prompt)
        return true;
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

void setPrinterHook(SetUpPrinter hook) { printerHook() = std::move(hook); }

bool printPdf(const QString& path, bool prompt, QWidget* parent)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Form"));
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(document.pagePointSize(0), QPageSize::Point));
    if (!setUp(printer, prompt, parent))
        return false;
    // Declared after the printer, so an early return destroys the painter first, while its device
    // still exists.
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QSizeF points = document.pagePointSize(page);
        if (page > 0) {
            // The new size has to be set before newPage(), which starts the sheet with it; the
            // first page got its size before begin().
            printer.setPageSize(QPageSize(points, QPageSize::Point));
            if (!printer.newPage())
                return false;
        }
        // PDF sizes are in points, 72 to an inch: an A4 page of 595 x 842 points becomes 1653 x
        // 2339 pixels.
        const QSize pixels = (points * kDotsPerInch / 72.0).toSize();
        const QImage picture = document.render(page, pixels);
        if (picture.isNull())
            return false;
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(painter.device()->width(), painter.device()->height())),
                          picture);
    }
    return painter.end();
}

}  // namespace pelmira
