#pragma once
// The text of a PDF as QtPdf reads it, for tests and the system driver to
// look for what a report or form shows.

#include <QString>

class QPdfDocument;

namespace ht::test {

// Every page's text, each followed by a line feed.
QString pdfText(QPdfDocument& document);
// The same of the file at `path`; a text naming the path when it cannot be loaded.
QString pdfText(const QString& path);

}  // namespace ht::test
