/*
 * Turns a note's HTML document into the bytes of a zip package and back: an index page, the
 * pictures it shows and, when a layout is given, the page setup. Saving stores each picture under
 * its entry name and has the index page refer to it with a file prefix. Loading gathers everything
 * before it touches the caller's objects, then settles the picture names, inserts the HTML and
 * renames its images to match.
 */
#include "controls/documents/document_package.h"

#include "controls/documents/html_document.h"
#include "core/text/number.h"
#include "platform/zip_package.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ht {

namespace {

const QString kPackageFilePrefix = QStringLiteral("file:///");
const QByteArray kPackageIndex = QByteArrayLiteral("index.html");
const QByteArray kPackagePageSetup = QByteArrayLiteral("pagesetup.xml");

// The picture names of the document's images, in order, each once.
std::vector<QString> packageImageNames(const QTextDocument& document)
{
    std::vector<QString> names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    return names;
}

// Calls `visit` with a cursor selecting each picture from `from` on.
void packageForEachImage(QTextDocument& document, int from, const std::function<void(QTextCursor&)>& visit)
{
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments that end at or before the start are left out: with from 10, one at 8 of
            // length 2 is passed over, one at 10 of length 1 is visited.
            if (!fragment.isValid() || fragment.position() + fragment.length() <= from
                || !fragment.charFormat().isImageFormat())
                continue;
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            // The walk goes on from the same iterator afterwards, so a visitor changes formats
            // only; adding or removing text would shift the positions.
            visit(cursor);
        }
    }
}

void packageRenameImages(QTextDocument& document, int from, const std::function<QString(const QString&)>& rename)
{
    packageForEachImage(document, from, [&](QTextCursor& cursor) {
        QTextImageFormat image = cursor.charFormat().toImageFormat();
        const QString name = rename(image.name());
        if (name == image.name())
            return;
        image.setName(name);
        cursor.setCharFormat(image);
    });
}

// One byte per character; characters above U+00FF become numeric character references.
QByteArray packageLatin1(const QString& html)
{
    QByteArray bytes;
    bytes.reserve(html.size());
    // Going by code points makes a surrogate pair one reference: U+1F600 is written as the number
    // 128512, while U+00E9 stays the single byte E9.
    for (const char32_t c : html.toUcs4()) {
        if (c <= 0xFF)
            bytes.append(char(c));
        else
            bytes.append("&#" + QByteArray::number(uint(c)) + ';');
    }
    return bytes;
}

}  // namespace

QByteArray DocumentPackage::indexHtml(const HtmlDocument& document)
{
    // The names are changed in a copy owned here, so the caller's document stays as it is. An
    // image without an entry name keeps its reference.
    std::unique_ptr<HtmlDocument> copy(document.copy());
    packageRenameImages(*copy, 0, [&](const QString& name) {
        const QString entry = document.pictureName(name);
        return entry.isEmpty() ? name : kPackageFilePrefix + entry;
    });
    QString html = copy->toHtml();
    // toHtml declares UTF-8, but the bytes returned are Latin-1; without this change a reader
    // would misread characters such as U+00E9.
    html.replace(QLatin1String("<meta charset=\"utf-8\" />"), QLatin1String("<meta charset=\"iso-8859-1\" />"));
    return packageLatin1(html);
}

QByteArray DocumentPackage::save(const HtmlDocument& document, const NotePageLayout* layout)
{
    try {
        ZipPackage zip{QByteArray()};
        // Only the document's own pictures, each once, in the order they appear.
        for (const QString& source : packageImageNames(document)) {
            const QString entry = document.pictureName(source);
            // A picture without an entry name is not packed, in step with indexHtml, which leaves
            // its reference unchanged.
            if (!entry.isEmpty())
                zip.add(entry.toUtf8(), document.pictures().at(entry));
        }
        zip.add(kPackageIndex, indexHtml(document));
        if (layout)
            zip.add(kPackagePageSetup, pageSetupXml(*layout));
        return zip.close();
    } catch (const ZipError&) {
        return QByteArray();
    }
}

bool DocumentPackage::load(HtmlDocument& document, const QByteArray& bytes, bool replace, NotePageLayout* layout)
{
    QString html;
    std::map<QString, QByteArray> pictures;
    // Taken only once the whole package is read.
    std::optional<NotePageLayout> pageSetup;
    try {
        ZipPackage zip(bytes);
        if (zip.contains(kPackageIndex))
            html = QString::fromLatin1(zip.read(kPackageIndex));
        if (layout && zip.contains(kPackagePageSetup)) {
            // Starts from the caller's values: readPageSetupXml leaves them alone when the XML is
            // unusable, and writing them back then changes nothing.
            pageSetup = *layout;
            readPageSetupXml(zip.read(kPackagePageSetup), *pageSetup);
        }
        // The pictures the HTML shows, read by bare name from the package and
        // nowhere else.
        HtmlDocument probe;
        // A throwaway document parses the HTML, so the names collected are the ones the target
        // will hold after its own parse and the final renaming finds them.
        probe.setHtml(html);
        for (const QString& source : packageImageNames(probe)) {
            QString name = source;
            if (name.startsWith(kPackageFilePrefix, Qt::CaseInsensitive))
                name = name.mid(kPackageFilePrefix.size());
            const QByteArray entry = name.toUtf8();
            // The package's own two entries are not taken as pictures, even if the HTML names
            // them. An image passed over here keeps its reference.
            if (!HtmlDocument::isBareName(name) || entry == kPackageIndex || entry == kPackagePageSetup
                || !zip.contains(entry))
                continue;
            try {
                pictures[source] = zip.read(entry);
            } catch (const ZipLimitError&) {
                // Passed on to the outer handler, so that a limit overrun ends the load instead of
                // counting as one damaged picture.
                throw;
            } catch (const ZipError&) {
                // A damaged picture shows nothing; the rest of the package still loads.
            }
        }
    } catch (const ZipLimitError&) {
        // Larger than any real document: nothing of it is loaded.
        return false;
    } catch (const ZipError&) {
        // Not a package: a plain HTML file.
        html = QString::fromUtf8(bytes);
        // Bytes that are not valid UTF-8 decode to the replacement character: a lone E9 does so,
        // and the second reading as Latin-1 gives U+00E9.
        if (html.contains(QChar::ReplacementCharacter))
            html = QString::fromLatin1(bytes);
    }
    if (pageSetup)
        *layout = *pageSetup;

    // Each picture under a name of this document, so two notes never share one.
    std::map<QString, QString> names;
    for (const auto& [source, picture] : pictures) {
        QString name = source.startsWith(kPackageFilePrefix, Qt::CaseInsensitive)
            ? source.mid(kPackageFilePrefix.size())
            : source;
        // When adding to a note, a name already taken by different bytes is exchanged for a new
        // one; for photo.png the extension handed on is png. Equal bytes share the existing name.
        // When replacing, the old pictures are cleared below, so they need no check.
        if (!replace && document.pictures().count(name) && document.pictures().at(name) != picture)
            name = document.addPicture(picture, name.section(u'.', -1));
        names[source] = name;
    }
    int from = 0;
    if (replace)
        document.clearPictures();
    for (const auto& [source, picture] : pictures)
        document.setPicture(names[source], picture);
    if (replace) {
        document.setHtml(html);
    } else {
        QTextCursor end(&document);
        end.movePosition(QTextCursor::End);
        if (!document.isEmpty())
            end.insertBlock();  // the loaded HTML follows in paragraphs of its own
        // Taken after the new block: text abc ends at 3, the block moves the end to 4, and
        // renaming starts there. Images already in the note keep their names, even ones the
        // package also uses.
        from = end.position();
        end.insertHtml(html);
    }
    packageRenameImages(document, from, [&](const QString& name) {
        const auto it = names.find(name);
        return it == names.end() ? name : it->second;
    });
    return true;
}

QByteArray DocumentPackage::pageSetupXml(const NotePageLayout& layout)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version='1.0' encoding='UTF-8'"));
    writer.writeStartElement(QStringLiteral("pagelayout"));
    auto margin = [](float value) { return CNumber::toString(value, 3); };
    writer.writeTextElement(QStringLiteral("leftmargin"), margin(layout.left));
    writer.writeTextElement(QStringLiteral("rightmargin"), margin(layout.right));
    writer.writeTextElement(QStringLiteral("topmargin"), margin(layout.top));
    writer.writeTextElement(QStringLiteral("bottommargin"), margin(layout.bottom));
    writer.writeTextElement(QStringLiteral("header"), layout.header);
    writer.writeTextElement(QStringLiteral("footer"), layout.footer);
    // readPageSetupXml looks names up with letter case, so the capitals here and in Orientation
    // must agree on both sides; the order of elements is free.
    writer.writeTextElement(QStringLiteral("PaperSize"), layout.paperSize);
    writer.writeTextElement(QStringLiteral("Orientation"), QString::number(layout.orientation));
    writer.writeTextElement(QStringLiteral("paper_source"), layout.paperSource);
    writer.writeTextElement(QStringLiteral("unit_measure"), QString::number(layout.unitOfMeasure));
    writer.writeEndElement();
    return xml;
}

void DocumentPackage::readPageSetupXml(const QByteArray& xml, NotePageLayout& layout)
{
    // Collected before layout is touched, so a wrong root or broken XML changes none of its
    // fields. An element that comes twice keeps its last text.
    std::map<QString, QString> values;
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("pagelayout"))
        return;
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        // Text of nested elements is joined in; without this flag a child element would raise an
        // error and the whole setup would be dropped.
        values[name] = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    if (reader.hasError())
        return;
    // A missing element gives an empty string, so once the XML is accepted, a header it lacks
    // clears the old one instead of keeping it.
    auto text = [&](const char* name) {
        const auto it = values.find(QString::fromLatin1(name));
        return it == values.end() ? QString() : it->second;
    };
    layout.left = float(CNumber::parseDouble(text("leftmargin")));
    layout.right = float(CNumber::parseDouble(text("rightmargin")));
    layout.top = float(CNumber::parseDouble(text("topmargin")));
    layout.bottom = float(CNumber::parseDouble(text("bottommargin")));
    layout.header = text("header");
    layout.footer = text("footer");
    layout.paperSize = text("PaperSize");
    layout.unitOfMeasure = CNumber::parseInt(text("unit_measure"));
    layout.paperSource = text("paper_source");
    layout.orientation = CNumber::parseInt(text("Orientation"));
}

}  // namespace ht
