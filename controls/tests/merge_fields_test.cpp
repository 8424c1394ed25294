/*
 * Merges values into an editor's letter, where a field is written <<[name]>>, and checks the text,
 * format and pictures that result. The values sit in m_map, which a test fills itself or leaves to
 * Initialize, which asks a merge-data source among the owner's parents. ReplaceData then works
 * through the document and tells whether it replaced anything. Map first, ReplaceData second is
 * the order these tests rely on, since a name with no entry leaves its field standing. Two further
 * tests cover the helpers that make a signature's picture file and file a menu entry's value.
 */
#include "controls/documents/html_document.h"
#include "controls/documents/html_edit_ctrl_ex.h"
#include "controls/documents/merge_fields.h"
#include "core/util/temp_directory.h"
#include "tests/support/locale_scope.h"
#include "tests/support/test_picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A record editor that answers the merge request with one tenant's fields.
class MergeTestEditor : public QWidget, public ht::MergeDataSource {
public:
    // Fills in what the later checks need: a name with markup characters, an amount with a
    // thousands separator, and a date key of the owner's own that the added date keys must leave
    // alone. The menu may be null, and the 1 returned is what Initialize hands back.
    int OnGetData(ht::FieldMap& fields, QMenu* menu) override
    {
        ++requests;
        fields.insert(QStringLiteral("Tenant Name"), QStringLiteral("Alpha <Tenant> & Co"));
        fields.insert(QStringLiteral("Rent"), QStringLiteral("1,250.00"));
        fields.insert(QStringLiteral("Date(yyyy)"), QStringLiteral("owner's year"));
        fields.insert(QStringLiteral("MENU_30001"), QStringLiteral("<<[Tenant Name]>>"));
        if (menu)
            menu->addAction(QStringLiteral("Tenant Name"))->setData(30001);
        return 1;
    }
    int requests = 0;
};

QByteArray mergeTestPng() { return ht::test::pngBytes(40, 20, Qt::darkGreen); }

}  // namespace

// Every form of field, with the caret left at the end of the letter and in its
// middle: fields before the caret are merged as well.
TEST(MergeFields, ReplacesEveryFormOverTheWholeDocument)
{
    // The expected texts depend on the locale: "15,000.00", "March" and "06/01/2015" are the en_US
    // forms.
    ht::test::UserLocale english(QStringLiteral("en_US"));
    const QDate today = QDate::currentDate();
    // Inner fields go first: <<[D0<<[Rent]>>*12]>> becomes 1,250.00*12 and then 15,000.00. Month
    // numbers above 12 wrap, so 14 gives February, while 0 leaves the field. D0 and D3 both come
    // out with two decimals here. The last member is true as soon as one field was replaced, even
    // if others stay.
    const struct {
        const char* text;
        QString merged;
        bool replaced;
    } cases[] = {
        {"Dear <<[tenant name]>>,", "Dear Alpha,", true},
        {"<<[D0<<[Rent]>>*12]>>", "15,000.00", true},
        {"<<[2*3.5]>> and <<[Nothing Known]>>", "7.00 and <<[Nothing Known]>>", true},
        {"<<[MonthName(3)]>> <<[MonthName(14)]>> <<[MonthName(0)]>>", "March February <<[MonthName(0)]>>", true},
        {"<<[MonthName(<<[Month]>>)]>>", "May", true},
        {"<<[MonthName( 3.00)]>> <<[MonthName(4th)]>> <<[MonthName(x)]>>", "March April <<[MonthName(x)]>>", true},
        {"<<[Date(yyyy-MM-dd)]>>", today.toString(QStringLiteral("yyyy-MM-dd")), true},
        {"<<[Date(2015-06-01)]>>", "06/01/2015", true},
        {"<<[date(2015-06-01)]>>", "06/01/2015", true},  // a date is taken whatever the case of its name
        // Month names and date pictures only as written with capitals.
        {"<<[monthname(3)]>> <<[MONTHNAME(4)]>> <<[date(yyyy)]>>",
         "<<[monthname(3)]>> <<[MONTHNAME(4)]>> <<[date(yyyy)]>>", false},
        {"<<[D3 1/3]>> <<[Dx 1]>>", "0.33 <<[Dx 1]>>", true},
        {"<<[d1 5*2]>>", "<<[d1 5*2]>>", false},  // only a capital D names the decimals
        {"<<[Rent]>>, <<[Rent", "1,250.00, <<[Rent", true},
        {"<<[Picture Signature]>>", "<<[Picture Signature]>>", false},
        {"A letter without fields.", "A letter without fields.", false},
    };
    // The keys differ in case from the "tenant name" of the first text, so the lookup has to
    // ignore case. "Nothing Known" and "Picture Signature" are left out on purpose: their fields
    // must stay as written.
    const ht::FieldMap fields{{QStringLiteral("Tenant Name"), QStringLiteral("Alpha")},
                              {QStringLiteral("Rent"), QStringLiteral("1,250.00")},
                              {QStringLiteral("Month"), QStringLiteral("5")}};
    for (const auto& c : cases) {
        for (const bool caretInMiddle : {false, true}) {
            CHtmlEditCtrlEx editor;
            editor.setPlainText(QString::fromLatin1(c.text));
            QTextCursor caret(editor.document());
            // characterCount() includes the closing paragraph mark, so one less is the last
            // position a cursor can take.
            caret.setPosition(caretInMiddle ? editor.document()->characterCount() / 2
                                            : editor.document()->characterCount() - 1);
            editor.setTextCursor(caret);
            editor.m_WebBrowserPrint.m_map = fields;
            EXPECT_EQ(editor.m_WebBrowserPrint.ReplaceData(), c.replaced) << c.text;
            EXPECT_EQ(editor.toPlainText(), c.merged) << c.text << (caretInMiddle ? " (caret in the middle)" : "");
        }
    }
}

TEST(MergeFields, ValuesAreTextAndKeepTheFieldsFormat)
{
    CHtmlEditCtrlEx editor;
    // The brackets are escaped so that the field arrives as bold text and is not parsed as a tag.
    editor.setHtml(QStringLiteral("<p>Dear <b>&lt;&lt;[Tenant Name]&gt;&gt;</b>, welcome</p>"));
    editor.m_WebBrowserPrint.m_map.insert(QStringLiteral("Tenant Name"), QStringLiteral("<i>Alpha</i> & Co"));
    ASSERT_TRUE(editor.m_WebBrowserPrint.ReplaceData());
    EXPECT_EQ(editor.toPlainText(), "Dear <i>Alpha</i> & Co, welcome");
    QTextCursor name(editor.document());
    // "Dear " takes positions 0 to 4, so the value starts at 5. charFormat() describes the
    // character before the cursor, here the one at 6.
    name.setPosition(7);  // inside the merged value
    EXPECT_EQ(name.charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(name.charFormat().fontItalic());
    // The value's own tags come out escaped, which shows that they went in as characters and not
    // as HTML.
    EXPECT_TRUE(editor.toHtml().contains("&lt;i&gt;Alpha&lt;/i&gt; &amp; Co"));
}

// Each field replaced is one step of the editor's undo: Undo takes back the last one only.
TEST(MergeFields, UndoTakesBackOneReplacement)
{
    CHtmlEditCtrlEx editor;
    editor.setPlainText(QStringLiteral("<<[A]>> and <<[B]>>"));
    editor.m_WebBrowserPrint.m_map = {{QStringLiteral("A"), QStringLiteral("1")},
                                      {QStringLiteral("B"), QStringLiteral("2")}};
    ASSERT_TRUE(editor.m_WebBrowserPrint.ReplaceData());
    ASSERT_EQ(editor.toPlainText(), "1 and 2");
    // Fields are replaced from the front, so the last step is B's and A's value stays.
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), "1 and <<[B]>>");
}

TEST(MergeFields, SignaturePictureBecomesTheDocumentsOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sign.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mergeTestPng());
    // Closing flushes the bytes, so the merge finds a complete picture under the path.
    file.close();

    CHtmlEditCtrlEx editor;
    editor.setPlainText(QStringLiteral("Yours, <<[Picture Signature]>> Manager"));
    // For this field the map's value is the path of a picture file, not text to insert.
    editor.m_WebBrowserPrint.m_map.insert(QStringLiteral("Picture Signature"), path);
    ASSERT_TRUE(editor.m_WebBrowserPrint.ReplaceData());
    auto* document = editor.m_WebBrowserPrint.GetDocument();
    ASSERT_EQ(document->pictures().size(), 1u);
    const QString entry = document->pictures().begin()->first;
    QTextCursor at(editor.document());
    // "Yours, " is seven characters long, so the picture is the character at 7 and the cursor
    // after it, at 8, reports its format.
    at.setPosition(8);
    const QTextImageFormat image = at.charFormat().toImageFormat();
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.name(), entry);
    // The test picture is 40 pixels wide, so 120 is a width the merge sets, not the picture's own.
    EXPECT_EQ(image.width(), 120);
    // The name in the text must resolve to an image through the document itself, under the same
    // name as its entry in pictures().
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl(entry)).isNull());
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Yours, ") + QChar::ObjectReplacementCharacter + " Manager");

    // A web address is never fetched: the field stays.
    CHtmlEditCtrlEx other;
    other.setPlainText(QStringLiteral("<<[Picture Signature]>>"));
    other.m_WebBrowserPrint.m_map.insert(QStringLiteral("Picture Signature"),
                                         QStringLiteral("http://127.0.0.1:9/s.png"));
    EXPECT_FALSE(other.m_WebBrowserPrint.ReplaceData());
    EXPECT_EQ(other.toPlainText(), "<<[Picture Signature]>>");

    // No signature: the field goes, as every field with an empty value does.
    CHtmlEditCtrlEx unsigned_;
    unsigned_.setPlainText(QStringLiteral("Yours, <<[picture signature]>> Manager"));
    // An empty value differs from a missing key: the field is removed and counts as replaced. The
    // spaces on both sides stay, hence the two before "Manager".
    unsigned_.m_WebBrowserPrint.m_map.insert(QStringLiteral("Picture Signature"), QString());
    EXPECT_TRUE(unsigned_.m_WebBrowserPrint.ReplaceData());
    EXPECT_EQ(unsigned_.toPlainText(), "Yours,  Manager");
}

// A stored signature becomes a JPEG file of the run's temporary folder, and the file of the stored bytes
// it was made from stays beside it; no bytes make no file, and bytes that are no picture give no path.
TEST(MergeFields, SignaturePictureFileIsAJpegCopy)
{
    const struct {
        const char* what;
        QByteArray bytes;
        // Tells whether a path is returned, not whether files appear: bytes that are no picture
        // give no path but still leave files behind.
        bool file;
    } cases[] = {
        {"none", QByteArray(), false},
        {"not a picture", QByteArray("not a picture at all"), false},
        {"a PNG", mergeTestPng(), true},
    };
    const QDir folder(GetTempDirectory());
    // Names are compared before and after each call, so picture files already in the shared folder
    // don't disturb the count.
    const auto pictureFiles = [&folder] {
        const QStringList names = folder.entryList({QStringLiteral("img*")}, QDir::Files);
        return QSet<QString>(names.begin(), names.end());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QSet<QString> before = pictureFiles();
        const QString path = ht::SignaturePictureFile(c.bytes);
        EXPECT_EQ(c.file, !path.isEmpty());
        const QSet<QString> made = pictureFiles() - before;
        // Bytes of either kind make two files, a picture or not; empty bytes make none.
        EXPECT_EQ(c.bytes.isEmpty() ? 0 : 2, made.size());
        bool storedBytesKept = false;
        for (const QString& name : made) {
            QFile file(folder.filePath(name));
            // One of the new files must hold the bytes unchanged. For the PNG that can't be the
            // JPEG copy, so it is the second file.
            storedBytesKept |= file.open(QIODevice::ReadOnly) && file.readAll() == c.bytes;
            // The returned file is kept for the checks below and removed at the end of the round.
            if (folder.filePath(name) != path)
                file.remove();
        }
        EXPECT_EQ(!c.bytes.isEmpty(), storedBytesKept);
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        EXPECT_EQ(QDir(GetTempDirectory()).absolutePath(), info.absolutePath());
        EXPECT_TRUE(info.fileName().startsWith(QLatin1String("img")));
        QImageReader reader(path);
        EXPECT_EQ(QByteArray("jpeg"), reader.format());
        EXPECT_EQ(QSize(40, 20), reader.size());
        QFile::remove(path);
    }
}

// The request goes to the first merge-data source up the owner's parents; the
// date keys never replace the owner's values.
TEST(MergeFields, InitializeAsksTheOwnersWindowAndAddsDates)
{
    // The owner lies two levels below the editor, so the search has to pass a plain widget that is
    // no data source. Both children belong to the editor and go with it.
    MergeTestEditor recordEditor;
    auto* tab = new QWidget(&recordEditor);
    auto* owner = new QWidget(tab);
    NOTESINFO note;
    CHtmlEditCtrlEx editor;
    editor.m_WebBrowserPrint.m_pOwner = owner;
    QMenu menu;

    EXPECT_EQ(0, editor.m_WebBrowserPrint.Initialize(&menu));  // no note: no request
    EXPECT_EQ(recordEditor.requests, 0);
    EXPECT_FALSE(editor.m_WebBrowserPrint.m_map.contains("Tenant Name"));

    editor.m_WebBrowserPrint.m_pNote = &note;
    EXPECT_EQ(1, editor.m_WebBrowserPrint.Initialize(&menu));  // the source's answer
    EXPECT_EQ(recordEditor.requests, 1);
    EXPECT_EQ(menu.actions().size(), 1);
    const ht::FieldMap& map = editor.m_WebBrowserPrint.m_map;
    EXPECT_EQ(map.value("Tenant Name"), "Alpha <Tenant> & Co");
    EXPECT_EQ(map.value("Date(yyyy)"), "owner's year");
    // One of the added keys is built from the locale's short date format, and its value is the
    // date of m_time written in that format.
    const QString shortPicture = QLocale().dateFormat(QLocale::ShortFormat);
    EXPECT_EQ(map.value(QStringLiteral("Date(") + shortPicture + ")"),
              QLocale().toString(editor.m_WebBrowserPrint.m_time.date(), shortPicture));

    editor.setPlainText(QStringLiteral("<<[Tenant Name]>> pays <<[D2<<[Rent]>>*2]>>"));
    // Set only now, because the date checks above use the locale Initialize ran under. The sum
    // needs en_US to read 1,250.00 and to write 2,500.00.
    ht::test::UserLocale english(QStringLiteral("en_US"));
    EXPECT_TRUE(editor.m_WebBrowserPrint.ReplaceData());
    EXPECT_EQ(editor.toPlainText(), "Alpha <Tenant> & Co pays 2,500.00");
}

TEST(MergeFields, AddMenuItemFilesTheValueTwiceAndAppendsItsItem)
{
    ht::FieldMap fields;
    QMenu menu;
    menu.addAction(QStringLiteral("First"))->setData(1);
    ht::AddMenuItem(fields, &menu, 32004, QStringLiteral("Manager Postal Code"), QStringLiteral("&Postal Code"),
                    QStringLiteral("K1A 0B1"));
    // Without a menu the value is still filed, here an empty one. That is why the check below asks
    // contains(): value() would be empty for a missing key too.
    ht::AddMenuItem(fields, nullptr, 32005, QStringLiteral("Manager Email"), QStringLiteral("&Email"), QString());
    EXPECT_EQ(QStringLiteral("K1A 0B1"), fields.value(QStringLiteral("Manager Postal Code")));
    EXPECT_EQ(QStringLiteral("K1A 0B1"), fields.value(QStringLiteral("MENU_32004")));
    EXPECT_TRUE(fields.contains(QStringLiteral("MENU_32005")));
    // Each call files its value under the name and under "MENU_" plus the id, so two calls make
    // four entries.
    EXPECT_EQ(4, fields.size());
    ASSERT_EQ(2, menu.actions().size());
    EXPECT_EQ(QStringLiteral("&Postal Code"), menu.actions().last()->text());
    EXPECT_EQ(32004, menu.actions().last()->data().toInt());
}
