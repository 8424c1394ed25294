#pragma once
// The saved form of letters, notes and unit documents: a zip package holding
// "index.html" (the HTML, one byte per character, characters above U+00FF as
// numeric character references, each picture's source "file:///" + its entry
// name), one entry per picture of the document, and "pagesetup.xml" (the page
// layout, UTF-8) when there is a layout. Pictures are read by bare entry name
// into the document itself: nothing of a package is ever written to disk, and
// no picture source names anything outside the package.

#include "core/people/notes_info.h"

#include <QByteArray>
#include <QString>

namespace ht {

class HtmlDocument;

class DocumentPackage {
public:
    // The package of the document, with "pagesetup.xml" when `layout` is given.
    // Empty when it could not be made.
    static QByteArray save(const HtmlDocument& document, const NotePageLayout* layout);
    // Loads a package, or a plain HTML file when `bytes` is no zip archive. With
    // `replace` the loaded HTML takes the document's place, otherwise it follows
    // the document's content. The layout changes only when the package has
    // "pagesetup.xml" and `layout` is given. A package beyond the zip limits
    // (ZipLimits) is refused: false, and the document and layout stay as they were.
    static bool load(HtmlDocument& document, const QByteArray& bytes, bool replace, NotePageLayout* layout);

    // The document's HTML as "index.html" holds it, and back.
    static QByteArray indexHtml(const HtmlDocument& document);
    static QByteArray pageSetupXml(const NotePageLayout& layout);
    static void readPageSetupXml(const QByteArray& xml, NotePageLayout& layout);
};

}  // namespace ht
