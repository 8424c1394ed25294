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

}  // namespace ht::test
