/*
 * Reads text from a PDF through QPdfDocument, opening the file anew for each call that takes a
 * path.
 */
#include "tests/support/pdf/pdf_text.h"

#include <QPdfDocument>
#include <QPdfSelection>

namespace ht::test {

QString pdfText(QPdfDocument& document)
{
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += document.getAllText(page).text() + u'\n';
    return text;
}

QString pdfText(const QString& path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return QStringLiteral("(no PDF at %1)").arg(path);
    return pdfText(document);
}

QRectF pdfTextBounds(const QString& path, const QString& text, int page)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || page < 0 || page >= document.pageCount())
        return {};
    // The position found here is passed to getSelectionAtIndex as a character index of the same
    // page, so the page text must be searched unaltered.
    const qsizetype at = document.getAllText(page).text().indexOf(text);
    if (at < 0)
        return {};
    return document.getSelectionAtIndex(page, int(at), int(text.size())).boundingRectangle();
}

}  // namespace ht::test
