/*
 * Checks how a filled form is recorded as a Notes row, with or without its files. Flag 1 asks for
 * the files to be kept as a zip archive in the row's body; flag 2 puts the row under TableID 5001
 * instead of 5000. The call returns the new row's ID when the files were kept and 0 otherwise,
 * even if a row was written, so the tests look up the last row themselves.
 */
#include "core/util/temp_directory.h"
#include "modules/Pelmira/forms/save_form_note.h"
#include "platform/zip_package.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace {

// Bytes beyond 0x7F, a quote and a zero: any text road would change them.
const QByteArray kStamp("%PDF stamp \xFF\xFE' \x00 end", 20);
// No length is needed here, as neither this text nor kForm holds a zero; kStamp states its 20
// bytes because the zero would end it early.
const QByteArray kFdf("%FDF-1.2\r\n<< /V (\xE9t\xE9)/T (a)>>\r\n");
const QByteArray kForm("%PDF form \x80\x81\x82\xC3");

class SaveFormNoteTest : public ht::test::SqlSessionTest {
protected:
    // The hash is a fixed text, not worked out from the blank form; the tests only expect to find
    // it again in options.txt.
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        files.stamp = write("stamp_ab12.pdf", kStamp);
        files.fdf = write("form_cd34.fdf", kFdf);
        files.formPdf = write("blank_ef56.pdf", kForm);
        files.formHash = "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12";
    }
    // Gives the full path. The file closes when this returns, so its bytes are written out before
    // the code under test reads them.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    struct Note {
        int tableId = 0;
        int recordId = 0;
        QString description;
        QByteArray body;
    };
    // Gives nothing unless exactly one row has the ID. The body travels as hex digits, so its
    // zeros and high bytes survive being read as text.
    std::optional<Note> note(int id)
    {
        const auto found =
            rows(QString("SELECT TableID, RecordID, Description, HEX(Note) FROM Notes WHERE ID = %1").arg(id));
        if (found.size() != 1)
            return std::nullopt;
        return Note{found[0][0].toInt(), found[0][1].toInt(), found[0][2], QByteArray::fromHex(found[0][3].toLatin1())};
    }
    int lastNote() { return value("SELECT IFNULL(MAX(ID), 0) FROM Notes").toInt(); }

    // The files of one filled form.
    struct FormFiles {
        QString stamp;
        QString fdf;
        QString formPdf;
        QString formHash;
    };
    // The hash goes before the blank form's path in the call, the reverse of their order in
    // FormFiles, and both are plain strings, so a swap would still compile. The last argument is
    // the FDF's name without its folder.
    int saveNote(int flags, const QString& record, const QString& formName, const FormFiles& given)
    {
        return pelmira::SaveFormNote(&session, flags, record, formName, given.stamp, given.fdf, given.formHash,
                                     given.formPdf, QFileInfo(given.fdf).fileName());
    }

    QTemporaryDir folder;
    FormFiles files;
    ht::test::ScriptedPrompts prompts;
};

TEST_F(SaveFormNoteTest, LogOnlyWritesTheNoteWithoutFiles)
{
    for (const int flags : {0, 2}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(saveNote(flags, "41", "N4", files), 0);
        const auto written = note(lastNote());
        ASSERT_TRUE(written);
        EXPECT_EQ(written->tableId, flags == 2 ? 5001 : 5000);
        EXPECT_EQ(written->recordId, 41);
        EXPECT_EQ(written->description, "Form N4 sent.");
        EXPECT_TRUE(written->body.isEmpty());
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(SaveFormNoteTest, SavedFormKeepsItsFilesByTheFormCache)
{
    // The cache counts as on when the setting's leading number is not 0: "1.0" reads as 1, "2
    // forms" as 2. The blank form then stays out of the archive and options.txt names it instead;
    // with 0 or no setting the blank form itself goes in.
    const struct {
        const char* what;
        std::optional<QString> formCache;
        bool stamp;
        QList<QByteArray> entries;
    } cases[] = {
        {"cache missing", std::nullopt, true, {"stamp_ab12.pdf", "form_cd34.fdf", "blank_ef56.pdf"}},
        {"cache 0", QString("0"), true, {"stamp_ab12.pdf", "form_cd34.fdf", "blank_ef56.pdf"}},
        {"cache 1", QString("1"), true, {"stamp_ab12.pdf", "form_cd34.fdf", "options.txt"}},
        // Read as a number is read from the settings: its leading digits.
        {"cache 1.0", QString("1.0"), true, {"stamp_ab12.pdf", "form_cd34.fdf", "options.txt"}},
        {"cache 2 forms", QString("2 forms"), true, {"stamp_ab12.pdf", "form_cd34.fdf", "options.txt"}},
        {"no signature", QString("1"), false, {"form_cd34.fdf", "options.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first so that a case without a value really runs without the setting.
        session.options.remove("form_cache");
        if (c.formCache)
            session.options["form_cache"] = *c.formCache;
        FormFiles given = files;
        if (!c.stamp)
            given.stamp.clear();
        const int id = saveNote(3, "41", "N4", given);
        ASSERT_GT(id, 0);
        EXPECT_EQ(id, lastNote());
        const auto written = note(id);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->tableId, 5001);
        EXPECT_EQ(written->description, "Form N4 sent. (saved)");

        ht::ZipPackage archive(written->body);
        EXPECT_EQ(archive.comment(), "form_cd34.fdf");
        // The order counts as well as the names: the signature if there is one, then the FDF, then
        // the blank form or options.txt.
        EXPECT_EQ(archive.names(), c.entries);
        EXPECT_EQ(archive.read("form_cd34.fdf"), kFdf);
        if (c.stamp) {
            EXPECT_EQ(archive.read("stamp_ab12.pdf"), kStamp);
        }
        if (archive.contains("blank_ef56.pdf")) {
            EXPECT_EQ(archive.read("blank_ef56.pdf"), kForm);
        }
        if (archive.contains("options.txt")) {
            EXPECT_EQ(archive.read("options.txt"), "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12\nblank_ef56.pdf\n");
            // Written in the temporary folder, where it stays.
            QFile options(GetTempDirectory() + "options.txt");
            ASSERT_TRUE(options.open(QIODevice::ReadOnly));
            EXPECT_EQ(options.readAll(), archive.read("options.txt"));
            // Deleted so that the next case cannot pass on a file left by this one.
            QFile::remove(options.fileName());
        }
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// A quote in the form's name reaches the row as text; the id is this note's own.
TEST_F(SaveFormNoteTest, FormNameWithAQuote)
{
    sql("INSERT INTO Notes (TableID, RecordID, Description) VALUES (1, 1, 'an older note')");
    const int id = saveNote(1, "7", "L'1 \"x\" \\", files);
    ASSERT_GT(id, 0);
    const auto written = note(id);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->description, "Form L'1 \"x\" \\ sent. (saved)");
    EXPECT_EQ(written->tableId, 5000);
    EXPECT_EQ(written->recordId, 7);
}

TEST_F(SaveFormNoteTest, AFailedInsertGivesNoNoteAndIsTold)
{
    // A result of 0 can also mean a row written without files, so the last ID is compared too.
    const int before = lastNote();
    recordProblemReports();
    failOn("notes", "INSERT");
    EXPECT_EQ(saveNote(3, "41", "N4", files), 0);
    EXPECT_EQ(lastNote(), before);
    EXPECT_TRUE(prompts.texts().contains("Form N4 could not be recorded in the notes."))
        << prompts.texts().join("|").toStdString();
    EXPECT_EQ(problemReports().size(), 1);
}

// The form's own FDF cannot be kept: the note is written as sent, not saved, and the user is told.
TEST_F(SaveFormNoteTest, AFormFileThatCannotBeKeptIsTold)
{
    // files.fdf still holds the path, so the call is given a file that no longer exists.
    QFile::remove(files.fdf);
    EXPECT_EQ(saveNote(1, "41", "N1", files), 0);
    const auto written = note(lastNote());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->description, "Form N1 sent.");
    EXPECT_TRUE(written->body.isEmpty());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().at(0).startsWith("The filled form N1 cannot be kept with its note."))
        << prompts.texts().at(0).toStdString();
}

}  // namespace
