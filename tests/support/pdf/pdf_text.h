#pragma once
// The text of a PDF as QtPdf reads it, for tests and the system driver to
// look for what a report or form shows.

#include <QRectF>
#include <QString>

class QPdfDocument;

namespace ht::test {

// Every page's text, each followed by a line feed.
QString pdfText(QPdfDocument& document);
// The same of the file at `path`; a text naming the path when it cannot be loaded.
QString pdfText(const QString& path);
// Where `text` first shows on page `page` of the file at `path`, in points
// from the page's top left corner; empty when it does not show there.
QRectF pdfTextBounds(const QString& path, const QString& text, int page = 0);

}  // namespace ht::test
