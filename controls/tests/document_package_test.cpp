/*
 * Tests the zip package in which a document is kept: index.html for the text, the pictures as
 * entries beside it, and pagesetup.xml for the page layout. One test saves from an editor, stores
 * the bytes in a Notes row and loads them into a second editor. The others load hand-made packages
 * straight into an ht::HtmlDocument and compare its text, pictures and layout with what was there
 * before. Together they fix the rules of loading: replace or append, take pictures from the
 * package alone, and change nothing when a package is refused.
 */
#include "controls/documents/document_package.h"
#include "controls/documents/html_document.h"
#include "controls/documents/html_edit_ctrl_ex.h"
#include "core/records/sql_values.h"
#include "core/util/temp_directory.h"
#include "platform/zip_package.h"
#include "tests/support/any_name_zip.h"
#include "tests/support/session_test.h"
#include "tests/support/test_picture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextImageFormat>
#include <gtest/gtest.h>

using ht::test::SessionTest;

namespace {

QByteArray packageTestPng(Qt::GlobalColor colour, int width) { return ht::test::pngBytes(width, 10, colour); }

// The names of the pictures the document shows, in order.
QStringList packageTestImages(QTextDocument& document)
{
    QStringList names;
    // Images are found through the character format of each text fragment, so the names come in
    // reading order.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                names << it.fragment().charFormat().toImageFormat().name();
        }
    }
    return names;
}

// The picture each image shows, as bytes of the document's own, "" when it shows none.
QList<int> packageTestWidths(ht::HtmlDocument& document)
{
    // Widths stand in for the pictures. The tests give different pictures different widths, so
    // {30, 50} tells both which pictures were found and in what order, and 0 marks a name that
    // resolves to nothing.
    QList<int> widths;
    for (const QString& name : packageTestImages(document)) {
        const QVariant image = document.resource(QTextDocument::ImageResource, QUrl(name));
        widths << (image.isNull() ? 0 : image.value<QImage>().width());
    }
    return widths;
}

// Entry names are taken as given, so a test can build packages with names such as "../evil.png".
QByteArray packageTestZip(const ht::test::ZipMembers& entries) { return ht::test::zipWithAnyNames(entries); }

// Every file under `folder`, relative to it.
QStringList packageTestFiles(const QString& folder)
{
    // The listing is one level deep and sorted by name, so two listings of an unchanged folder
    // compare equal. Folders and hidden names count as entries too.
    QStringList files;
    QDir dir(folder);
    for (const QString& f : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        files << f;
    return files;
}

}  // namespace

// Gives the round trip its database session; the tests of the DocumentPackage suite run without
// one.
class DocumentPackageTest : public SessionTest {};

// A letter with text beyond Latin-1, two pictures and its page layout goes
// into a Notes row and comes back whole.
TEST_F(DocumentPackageTest, RoundTripThroughANotesRow)
{
    // Mixes the kinds of character the writer must tell apart: ü, ß and ë fit in one Latin-1 byte,
    // the dash, the euro sign and the Japanese do not, and the emoji takes two UTF-16 units.
    const QString text = QStringLiteral("Grüße, Zoë — € 5 日本 😀");
    CHtmlEditCtrlEx editor;
    editor.setPlainText(text);
    // The pictures are inserted at the cursor and are expected after the text when the note is
    // read back.
    editor.moveCursor(QTextCursor::End);
    QTemporaryDir dir;
    for (const auto& [colour, width] : {std::pair{Qt::red, 30}, std::pair{Qt::blue, 50}}) {
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(width));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(packageTestPng(colour, width));
        file.close();
        ASSERT_TRUE(editor.m_WebBrowserPrint.InsertPicture(path, 0, 0));
    }
    NOTESINFO note;
    NotePageLayout& layout = note.NoteHeader;
    // 0.75 has an exact float value and needs only two decimals, so the comparisons after the trip
    // through XML text can be exact.
    layout.left = layout.right = layout.top = layout.bottom = 0.75f;
    layout.header = QStringLiteral("&w&bSeite &p von &P — ü");
    layout.footer = QStringLiteral("&u&b&d");
    layout.paperSize = QStringLiteral("Legal");
    layout.orientation = 2;
    layout.paperSource = QStringLiteral("Fach 2 ß");
    layout.unitOfMeasure = 0;
    // SaveHTMLToFile takes no layout; it reaches the note through this pointer, so the note must
    // outlive the save.
    editor.m_WebBrowserPrint.m_pNote = &note;

    const QString path = dir.filePath(QStringLiteral("note.zip"));
    ASSERT_TRUE(editor.m_WebBrowserPrint.SaveHTMLToFile(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray package = saved.readAll();

    // The format: pictures, index.html in one byte per character, the layout in UTF-8.
    ht::ZipPackage zip(package);
    const QByteArray index = zip.read("index.html");
    // The three high bytes allowed are ü, ß and ë in Latin-1. Any other byte from 0x80 up would
    // mean that a character was written raw, for instance as UTF-8, instead of as a numeric
    // reference. The cast is needed because char may be signed.
    for (const char c : index)
        EXPECT_TRUE(uchar(c) < 0x80 || uchar(c) == 0xFC || uchar(c) == 0xDF || uchar(c) == 0xEB);
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the "e" would become part of it. The emoji must be one reference, 128512, not one for
    // each half of its surrogate pair.
    EXPECT_TRUE(index.contains("Gr\xFC\xDF"
                               "e, Zo\xEB &#8212; &#8364; 5 &#26085;&#26412; &#128512;"));
    // The pictures came from p30.png and p50.png; the save numbers them afresh in document order.
    EXPECT_TRUE(index.contains("src=\"file:///img_1.png\""));
    EXPECT_TRUE(index.contains("src=\"file:///img_2.png\""));
    // The picture is packed byte for byte, not decoded and encoded again.
    EXPECT_EQ(zip.read("img_1.png"), packageTestPng(Qt::red, 30));
    const QByteArray xml = zip.read("pagesetup.xml");
    EXPECT_TRUE(xml.startsWith("<?xml version='1.0' encoding='UTF-8'?>"));
    EXPECT_TRUE(xml.contains("<leftmargin>0.750</leftmargin>"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<paper_source>Fach 2 ß</paper_source>").toUtf8()));

    // The package goes through the server's COMPRESS here and UNCOMPRESS below, so its bytes,
    // zeros included, must survive the SQL literal and both functions.
    ASSERT_EQ(session.PerformQuery(QStringLiteral("INSERT INTO Notes (TableID, RecordID, Description, Note) VALUES "
                                                  "(2, 7, 'Letter', COMPRESS(%1))")
                                       .arg(QString(ht::sqlBinary(package))),
                                   nullptr, 0),
              1);
    const QString select = QStringLiteral("SELECT UNCOMPRESS(Note) AS body FROM Notes WHERE RecordID = 7");
    session.PerformQuery(select, nullptr, 0);
    CResultSet result = session.GetResult(select);
    CRow row = result.GetNextRow();
    ASSERT_TRUE(row);
    QFile stored(dir.filePath(QStringLiteral("stored.zip")));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write(row.GetMBS(QStringLiteral("body")));
    stored.close();

    // Taken just before the load, so that only files the load itself leaves behind can make a
    // difference.
    const QStringList tempBefore = packageTestFiles(GetTempDirectory());
    CHtmlEditCtrlEx other;
    NOTESINFO storedNote;
    const NotePageLayout& back = storedNote.NoteHeader;
    other.m_WebBrowserPrint.m_pNote = &storedNote;
    ASSERT_TRUE(other.m_WebBrowserPrint.SetHTMLFromFile(stored.fileName(), true));
    // Plain text shows each picture as one object replacement character, hence two of them after
    // the text.
    EXPECT_EQ(other.toPlainText(), text + QString(2, QChar::ObjectReplacementCharacter));
    EXPECT_EQ(packageTestWidths(*other.m_WebBrowserPrint.GetDocument()), (QList<int>{30, 50}));
    EXPECT_EQ(packageTestFiles(GetTempDirectory()), tempBefore);  // nothing extracted, nothing left behind
    EXPECT_EQ(back.left, 0.75f);
    EXPECT_EQ(back.bottom, 0.75f);
    EXPECT_EQ(back.header, layout.header);
    EXPECT_EQ(back.footer, layout.footer);
    EXPECT_EQ(back.paperSize, "Legal");
    EXPECT_EQ(back.orientation, 2);
    EXPECT_EQ(back.paperSource, layout.paperSource);
    EXPECT_EQ(back.unitOfMeasure, 0);
}

TEST(DocumentPackage, LayoutCases)
{
    const QByteArray html = "<p>Body</p>";
    // No package below holds these values, so they tell a layout left alone from one that was
    // read.
    NotePageLayout untouched;
    untouched.header = QStringLiteral("keep");
    untouched.top = 2;
    // A readable pagesetup.xml sets the layout as a whole: the missing topmargin gives 0, not the
    // 2 that was there. A missing or broken one changes nothing, even though the broken one
    // already holds a header start tag and text. The body text loads in each case.
    const struct {
        const char* name;
        QByteArray package;
        float top;
        QString header;
    } cases[] = {
        {"no pagesetup.xml", packageTestZip({{"index.html", html}}), 2, "keep"},
        {"no topmargin",
         packageTestZip({{"index.html", html},
                         {"pagesetup.xml",
                          "<?xml version='1.0' encoding='UTF-8'?><pagelayout><leftmargin>1.5"
                          "</leftmargin><header>h</header></pagelayout>"}}),
         0, "h"},
        {"broken xml", packageTestZip({{"index.html", html}, {"pagesetup.xml", "<pagelayout><header>h"}}), 2, "keep"},
    };
    for (const auto& c : cases) {
        ht::HtmlDocument document;
        // A fresh copy each time, so one case cannot pass its layout on to the next.
        NotePageLayout layout = untouched;
        ht::DocumentPackage::load(document, c.package, true, &layout);
        EXPECT_EQ(document.toPlainText(), "Body") << c.name;
        EXPECT_EQ(layout.top, c.top) << c.name;
        EXPECT_EQ(layout.header, c.header) << c.name;
    }
    ht::HtmlDocument document;
    document.setHtml(QString::fromLatin1(html));
    // Without a layout to save, the package gets no pagesetup.xml, which on loading leaves the
    // reader's layout alone.
    EXPECT_FALSE(ht::ZipPackage(ht::DocumentPackage::save(document, nullptr)).contains("pagesetup.xml"));
}

TEST(DocumentPackage, PlainHtmlAppendAndReplace)
{
    ht::HtmlDocument plain;
    // Bytes that are no zip are taken as the HTML itself, here with one byte per character: \xE9
    // is é.
    ht::DocumentPackage::load(plain, "<p>Plain <b>file</b> \xE9t\xE9</p>", true, nullptr);
    EXPECT_EQ(plain.toPlainText(), QStringLiteral("Plain file été"));

    // Appending a package whose picture has the name of one the document holds:
    // each keeps its own picture.
    ht::HtmlDocument document;
    // The picture is registered before the HTML that names it, and setHtml must not drop it.
    ASSERT_TRUE(document.setPicture(QStringLiteral("img_1.png"), packageTestPng(Qt::red, 30)));
    document.setHtml(QStringLiteral("<p>Before <img src=\"img_1.png\"></p>"));
    const QByteArray package = packageTestZip({{"img_1.png", packageTestPng(Qt::blue, 50)},
                                               {"index.html", "<p>Appended <img src=\"file:///img_1.png\"></p>"}});
    // With false the package is added after the present text, as a paragraph of its own; with
    // true, as further down, it replaces the text.
    ht::DocumentPackage::load(document, package, false, nullptr);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Before \uFFFC\nAppended \uFFFC"));
    EXPECT_EQ(packageTestWidths(document), (QList<int>{30, 50}));

    // Another note open beside it with a picture of the same entry name: each shows its own.
    ht::HtmlDocument beside;
    ht::DocumentPackage::load(beside,
                              packageTestZip({{"img_1.png", packageTestPng(Qt::black, 90)},
                                              {"index.html", "<p><img src=\"file:///img_1.png\"></p>"}}),
                              true, nullptr);
    EXPECT_EQ(packageTestWidths(beside), QList<int>{90});
    EXPECT_EQ(packageTestWidths(document), (QList<int>{30, 50}));

    ht::DocumentPackage::load(document, package, true, nullptr);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Appended \uFFFC"));
    EXPECT_EQ(packageTestWidths(document), QList<int>{50});
    // The picture of the replaced text must be gone from the document, not merely unused.
    EXPECT_EQ(document.pictures().size(), 1u);
}

// Entries and picture sources that name anything outside the package: nothing
// is written, read or fetched, and a save packs only the document's own pictures.
TEST(DocumentPackage, HostileEntriesAndSources)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside.png"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This file is 70 wide and the packaged pictures are 20, so a wrong result also tells where
    // the picture came from.
    file.write(packageTestPng(Qt::green, 70));
    file.close();
    const QString cwd = QDir::currentPath();
    // Makes the relative source "outside.png" name a real file, and lets a file unpacked by its
    // relative name show up in the folder's listing.
    QDir::setCurrent(dir.path());

    // In the first four cases source and entry agree, so it is the name that rules the picture
    // out. In the next four the entry has a plain name but the source points elsewhere. Only the
    // last has both a plain name and a source that matches it.
    const struct {
        QByteArray entry;
        QByteArray source;
    } cases[] = {
        {"../evil.png", "file:///../evil.png"},   {"/tmp/abs.png", "file:////tmp/abs.png"},
        {"C:\\evil.png", "file:///C:\\evil.png"}, {"sub/evil.png", "file:///sub/evil.png"},
        {"outside.png", outside.toUtf8()},                                   // a real file named by its path
        {"x.png", "file://" + outside.toUtf8()},  {"y.png", "outside.png"},  // a real file in the current folder
        {"z.png", "http://127.0.0.1:9/z.png"},    {"good.png", "file:///good.png"},  // the package's own picture shows
    };
    for (const auto& c : cases) {
        const QStringList before = packageTestFiles(dir.path());
        const QByteArray package = packageTestZip(
            {{c.entry, packageTestPng(Qt::red, 20)}, {"index.html", "<p>x<img src=\"" + c.source + "\"></p>"}});
        ht::HtmlDocument document;
        ht::DocumentPackage::load(document, package, true, nullptr);
        const bool own = c.entry == "good.png";
        EXPECT_EQ(packageTestWidths(document), QList<int>{own ? 20 : 0}) << c.entry.data();
        EXPECT_EQ(packageTestFiles(dir.path()), before) << c.entry.data();
        ht::ZipPackage saved(ht::DocumentPackage::save(document, nullptr));
        // An entry that no image shows is not carried into the save, while the one shown keeps its
        // entry name.
        EXPECT_EQ(saved.contains(c.entry), own) << c.entry.data();
    }
    // The current folder belongs to the whole process, so later tests would inherit it.
    QDir::setCurrent(cwd);
}

// A package holding more than the zip limits allow, the way a crafted one
// makes the client unpack more than it can hold, is refused whole: the
// document and its layout stay as they were.
TEST(DocumentPackage, PackagesBeyondTheLimitsAreRefused)
{
    // One byte past what a single member may unpack to.
    const qint64 over = ht::ZipLimits().member + 1;
    const QByteArray layoutXml = "<pagelayout><header>Loaded</header></pagelayout>";
    // The layout stands after the oversized entry in one package and before it in the other. In
    // the second it could be read before the limit is met, so nothing may be applied until the
    // whole package has passed.
    const struct {
        const char* what;
        QByteArray package;
    } cases[] = {
        {"huge text", packageTestZip({{"index.html", QByteArray(over, ' ')}, {"pagesetup.xml", layoutXml}})},
        {"huge picture", packageTestZip({{"pagesetup.xml", layoutXml},
                                         {"index.html", "<p>x<img src=\"file:///a.png\"></p>"},
                                         {"a.png", QByteArray(over, '\0')}})},
    };
    for (const auto& c : cases) {
        // Repeated bytes pack down to less than 1 MiB, so the refusal has to come from the
        // unpacked size, not from the size of the package.
        ASSERT_LT(c.package.size(), 1 << 20) << c.what;
        CHtmlEditCtrlEx editor;
        editor.setPlainText(QStringLiteral("Kept"));
        NotePageLayout layout;
        layout.header = QStringLiteral("Mine");
        // This is the editor's own document, so the same check serves the direct load and the load
        // through the editor.
        ht::HtmlDocument& document = *editor.m_WebBrowserPrint.GetDocument();
        EXPECT_FALSE(ht::DocumentPackage::load(document, c.package, true, &layout)) << c.what;
        EXPECT_EQ(QStringLiteral("Kept"), document.toPlainText()) << c.what;
        EXPECT_EQ(QStringLiteral("Mine"), layout.header) << c.what;

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("note.zip"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.package);
        file.close();
        // The same package as a file: the editor must pass the refusal on to its caller, here with
        // false as its second argument.
        EXPECT_FALSE(editor.SetHTMLFromFile(path, false)) << c.what;
        EXPECT_EQ(QStringLiteral("Kept"), document.toPlainText()) << c.what;
    }
}

// A save that cannot finish leaves the file as it was and says so.
TEST(DocumentPackage, FailedSaveLeavesNothingHalfWritten)
{
    QTemporaryDir dir;
    CHtmlEditCtrlEx editor;
    editor.setPlainText(QStringLiteral("Letter"));
    EXPECT_FALSE(editor.m_WebBrowserPrint.SaveHTMLToFile(dir.path()));  // a folder
    // The save does not create the missing folder on the way.
    EXPECT_FALSE(editor.m_WebBrowserPrint.SaveHTMLToFile(dir.filePath(QStringLiteral("missing/note.zip"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/note.zip"))));
    EXPECT_FALSE(CWebBrowserPrint().SaveHTMLToFile(dir.filePath(QStringLiteral("none.zip"))));  // no document
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.zip"))));
}
