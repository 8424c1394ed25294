// Saved legal forms opened through NotesData: the archive unpacked into the
// temporary folder, the blank form fetched by hash or by the form's name, and
// the filled form handed to the PDF view.

#include "core/util/temp_directory.h"
#include "modules/Notes/saved_form.h"
#include "modules/Notes/tests/notes_test_support.h"
#include "platform/zip_package.h"
#include "tests/support/recording_stand_in.h"

#include <QFile>

#include <gtest/gtest.h>

using notes::test::NotesSessionTest;
using notes::test::ScriptedOwner;

namespace {

// The name goes into the PDF string as it is, so pass none with a backslash or an unbalanced
// parenthesis. The test builds the expected FDF with the same call, which makes the unpacked file
// comparable byte for byte.
QByteArray fdfNaming(const QString& form)
{
    return "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [\n]/F (" + form.toUtf8()
        + ")>>\n>>\nendobj\ntrailer\n"
          "<< /Root 1 0 R >>\n%%EOF\n";
}

// A file that cannot be opened reads as empty bytes, so a missing file fails a comparison with
// expected content instead of ending the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class SavedFormTest : public NotesSessionTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before its module is asked for the function. A failed ASSERT
        // in SetUp makes gtest skip the test body, so the tests may call notesData without
        // checking it.
        NotesSessionTest::SetUp();
        notesData = module.get(ht::notes::kNotesData);
        ASSERT_TRUE(notesData);
        ASSERT_TRUE(pelmira);
        // File names are appended to this path directly, so it has to end with a separator.
        temp = GetTempDirectory();
    }

    // A saved form as the legal forms keep one: the FDF named by the comment,
    // with `extra` members beside it.
    static QByteArray archive(const QString& fdfName, const QString& form,
                              const std::vector<std::pair<QByteArray, QByteArray>>& extra)
    {
        // The FDF's name is written twice, as the archive's comment and as the member's name. The
        // two must agree for the form to open; a later test makes them differ.
        ht::ZipPackage package{QByteArray()};
        package.setComment(fdfName.toUtf8());
        package.add(fdfName.toUtf8(), fdfNaming(form));
        for (const auto& [name, bytes] : extra)
            package.add(name, bytes);
        return package.close();
    }

    int storeForm(int tableId, const QString& description, const QByteArray& archive)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns an int.
        EXPECT_NE(0,
                  session.PerformQuery(ht::sql("INSERT INTO Notes (TableID, RecordID, Description, Note) VALUES "
                                               "(?, 3, ?, ?)",
                                               tableId, description, archive),
                                       nullptr, 1));
        return session.LastInsertID();
    }

    NotesDataFn notesData = nullptr;
    ScriptedOwner owner;
    // Takes the place of the PDF view and records the calls made to it, so a test can check paths
    // and arguments without a viewer.
    ht::test::RecordingStandIn pelmira{QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira")};
    QString temp;
};

TEST_F(SavedFormTest, TheFilledFormOpensWithItsBlankForm)
{
    // The cached file is stored compressed while the cases expect the plain bytes, so the module
    // has to uncompress it. The bytes 0x80 and 0xff are not valid UTF-8 and would be damaged if
    // the file passed through a text conversion.
    ASSERT_NE(0,
              session.PerformQuery(ht::sql("REPLACE INTO legalform_cache SET file_hash = ?, file = COMPRESS(?)",
                                           QStringLiteral("a1b2c3"), QByteArray("%PDF cached\x80\xff")),
                                   nullptr, 1));
    // The stored bytes end with the form's own name, which shows which row was fetched. The module
    // gets that name from the note's description: "Form N4'B sent. (saved)" has to lead to the row
    // N4'B, quote included.
    for (const char* name : {"N4", "N4'B"})
        ASSERT_NE(0,
                  session.PerformQuery(ht::sql("INSERT INTO legalforms SET PDFName = ?, PDFFile = ?",
                                               QString::fromUtf8(name), QByteArray("%PDF stored as ") + name),
                                       nullptr, 1));
    const struct {
        const char* name;
        int tableId;  // as the list knows it; 0 reads it from the row
        const char* description;
        QString form;  // the blank form's file, as the FDF names it
        std::vector<std::pair<QByteArray, QByteArray>> members;
        QByteArray formBytes;  // what the PDF view finds in the form's file
        QString fallback;      // the name "options.txt" gives, if any
    } cases[] = {
        {"from the form cache by hash",
         5000,
         "Form N4 sent. (saved)",
         "cached_1.pdf",
         {{"options.txt", "a1b2c3\ncached_1.pdf\n"}, {"stamp_1.pdf", "%PDF stamp"}},
         "%PDF cached\x80\xff",
         "cached_1.pdf"},
        {"from the legal forms by name when the cache lacks it",
         5001,
         "Form N4 sent. (saved)",
         "named_2.pdf",
         {{"options.txt", "ffffff\r\nnamed_2.pdf\r\n"}},
         "%PDF stored as N4",
         "named_2.pdf"},
        {"quotes in the hash and the form's name",
         0,
         "Form N4'B sent. (saved)",
         "quoted_3.pdf",
         {{"options.txt", "ff'ff\nquoted_3.pdf\n"}},
         "%PDF stored as N4'B",
         "quoted_3.pdf"},
        {"without options.txt the archive holds the form",
         5000,
         "Form N4 sent. (saved)",
         "held_4.pdf",
         {{"held_4.pdf", "%PDF held"}},
         "%PDF held",
         QString()},
        {"a second line leaving the folder keeps only its name",
         5000,
         "Form N4 sent. (saved)",
         "escaped_5.pdf",
         {{"options.txt", "a1b2c3\n../escaped_5.pdf\n"}},
         "%PDF cached\x80\xff",
         "escaped_5.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files from an earlier run would falsify the checks below: an old blank form could pass
        // for a fetched one, and an old copy in the parent folder would look like an escape from
        // the temporary folder.
        QFile::remove(temp + c.form);
        QFile::remove(temp + QStringLiteral("../") + c.form);
        const QString fdfName = c.form + QStringLiteral(".fdf");
        // The row needs a real table even where the case says 0. In the quotes case the row gets
        // 5000 while the note keeps 0, so the module can learn the table only from the row.
        const int id = storeForm(c.tableId ? c.tableId : 5000, QString::fromUtf8(c.description),
                                 archive(fdfName, c.form, c.members));
        NOTESINFO note;
        note.ID = id;
        note.TableID = c.tableId;
        // A length of -1 says the content is not held in the note, so it is read from the row by
        // ID.
        note.dataLength = -1;
        // Both recorders live through the whole loop. Without clearing them the second case would
        // find two calls instead of one.
        prompts.clear();
        pelmira.calls().clear();

        EXPECT_EQ(0, notesData(&owner, &note, &session, 0));
        const std::vector<RecordedCall>& calls = pelmira.calls();
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(QStringLiteral("ShowPDF"), calls[0].function);
        EXPECT_EQ((QStringList{temp + c.form, QString(), temp + fdfName}), calls[0].texts);
        EXPECT_EQ(1, calls[0].mode);
        EXPECT_EQ(id, calls[0].recordId);
        // The content tells where the form came from: the cache, the legal forms or the archive
        // itself.
        EXPECT_EQ(c.formBytes, readFile(temp + c.form));
        EXPECT_EQ(fdfNaming(c.form), readFile(temp + fdfName));
        // Matters for the case whose second line is "../escaped_5.pdf": the file must land in the
        // temporary folder and not one level up.
        EXPECT_FALSE(QFile::exists(temp + QStringLiteral("../") + c.form));
        EXPECT_TRUE(frame.views.empty());
        EXPECT_TRUE(prompts.texts().isEmpty());
    }
}

// Each content is tried twice, once read from its row and once held in the note. Both calls still
// return 0, and neither the PDF view nor a prompt appears.
TEST_F(SavedFormTest, EmptyBrokenOrOutsideContentShowsNothing)
{
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"empty content", QByteArray()},
        {"no archive", QByteArray("not a zip archive")},
        {"an FDF named outside the folder",
         [] {
             // The member's name equals the comment's without its "../", so cutting the path down
             // to a bare name would find the FDF. The comment must be refused instead, unlike the
             // second line of options.txt, which is cut down.
             ht::ZipPackage package{QByteArray()};
             package.setComment("../outside.fdf");
             package.add("outside.fdf", fdfNaming(QStringLiteral("n4.pdf")));
             return package.close();
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NOTESINFO loaded;
        loaded.ID = storeForm(5000, QStringLiteral("Form N4 sent. (saved)"), c.content);
        loaded.TableID = 5000;
        loaded.dataLength = -1;
        // This note carries its bytes and their length and has no ID set, so no row is involved.
        NOTESINFO held;
        held.TableID = 5001;
        held.data = c.content;
        held.dataLength = int(c.content.size());
        for (NOTESINFO* note : {&loaded, &held})
            EXPECT_EQ(0, notesData(&owner, note, &session, 0));
        EXPECT_TRUE(pelmira.calls().empty());
        EXPECT_TRUE(prompts.texts().isEmpty());
    }
}

// The name is what follows the last slash or backslash of the second line, without the line end:
// "C:\forms\N4.pdf" gives "N4.pdf". A missing second line, a trailing slash or ".." gives an empty
// name. Qt treats a null and an empty string as equal, so the cases do not tell them apart.
TEST(SavedFormName, IsTheSecondLinesBareName)
{
    const struct {
        QByteArray options;
        QString name;
    } cases[] = {
        {"h\nN4.pdf\n", "N4.pdf"},
        {"h\r\nN4.pdf\r\n", "N4.pdf"},
        {"h\n../../N4.pdf", "N4.pdf"},
        {"h\n/tmp/N4.pdf", "N4.pdf"},
        {"h\nC:\\forms\\N4.pdf", "N4.pdf"},
        {"h\n..", QString()},
        {"h\nforms/", QString()},
        {"h\n", QString()},
        {"h", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, notes::savedFormName(c.options)) << c.options.toStdString();
}
