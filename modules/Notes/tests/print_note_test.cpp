// Letters printed and filed from a template by PrintNote, as the notices and
// the scheduled commands call it: merged with the owner window's fields,
// printed through the document's print hook and filed as Notes rows.

#include "controls/documents/document_package.h"
#include "controls/documents/html_document.h"
#include "controls/scheduled/future_command_runner.h"
#include "modules/Notes/notes_form_view.h"
#include "modules/Notes/tests/notes_test_support.h"
#include "modules/Notes/tests/print_hook.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/scripted_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using notes::test::NotesSessionTest;
using notes::test::ScriptedOwner;
using notes::test::packageOf;

using notes::test::PrintHook;
using notes::test::settle;

class PrintNoteTest : public NotesSessionTest {
protected:
    void SetUp() override
    {
        NotesSessionTest::SetUp();
        owner.fields.insert(QStringLiteral("First Name"), QStringLiteral("Zoë"));
        templateId = storeNote(10, -1, QStringLiteral("Rent reminder"),
                               packageOf(QStringLiteral("<p>Dear &lt;&lt;[First Name]&gt;&gt;, café</p>")));
        printNote = module.get(ht::notes::kPrintNote);
        ASSERT_NE(nullptr, printNote);
    }
    std::vector<QStringList> letters()
    {
        return rows(QStringLiteral("SELECT TableID, RecordID, Description FROM Notes WHERE ID <> ")
                    + QString::number(templateId) + QStringLiteral(" ORDER BY ID"));
    }

    ScriptedOwner owner;
    int templateId = 0;
    PrintNoteFn printNote = nullptr;
};

TEST_F(PrintNoteTest, CountsPrintAndFileAsCallersUseThem)
{
    const QStringList filed12{QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("Rent reminder")};
    const struct {
        const char* name;
        int count;
        int tableId;
        int prints;       // through the hook, none asking for the dialog
        int stillOpen;    // views left open for the user
        std::vector<QStringList> filed;
    } cases[] = {
        {"3 copies: three views, three prints, three rows", 3, 12, 3, 0, {filed12, filed12, filed12}},
        {"2 copies: each view closes after its print", 2, 29, 2, 0,
         {{"29", "7", "Rent reminder"}, {"29", "7", "Rent reminder"}}},
        {"-2 reprints once and files nothing", -2, 12, 1, 0, {}},
        {"-1 opens the merged letter and files it", -1, 12, 0, 1, {filed12}},
        {"table 20000 is filed as a tenant's letter", 1, 20000, 1, 0, {filed12}},
        {"a negative table too", 1, -3, 1, 0, {filed12}},
    };
    for (const auto& c : cases) {
        PrintHook hook;
        frame.views.clear();
        EXPECT_TRUE(printNote(&session, &owner, templateId, 7, c.count, c.tableId)) << c.name;
        settle();
        EXPECT_EQ(std::size_t(c.count < 0 ? 1 : c.count), frame.views.size()) << c.name;
        EXPECT_EQ(c.prints, hook.prompts.size()) << c.name;
        EXPECT_FALSE(hook.prompts.contains(true)) << c.name;
        EXPECT_EQ(std::size_t(c.stillOpen), frame.openViews().size()) << c.name;
        EXPECT_EQ(c.filed, letters()) << c.name;
        sql(QStringLiteral("DELETE FROM Notes WHERE ID <> ") + QString::number(templateId));
        frame.closeAll();
        settle();
    }
}

// The stored letter is the merged package, bytes above 0x7F included, and opens as it was printed.
TEST_F(PrintNoteTest, TheFiledLetterOpensAsTheMergedLetter)
{
    PrintHook hook;
    ASSERT_TRUE(printNote(&session, &owner, templateId, 7, 1, 12));
    const QString id = value(QStringLiteral("SELECT MAX(ID) FROM Notes"));
    EXPECT_EQ(id.toInt(), session.LastInsertID());
    NOTESINFO stored;
    stored.ID = id.toInt();
    stored.TableID = 12;
    stored.dataLength = -1;
    ScriptedOwner reader;
    frame.views.clear();
    EXPECT_EQ(0, module.get(ht::notes::kNotesData)(&reader, &stored, &session, 0));
    ASSERT_EQ(1u, frame.views.size());
    auto* view = dynamic_cast<CNotesFormView*>(frame.views.back().data());
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(QStringLiteral("Dear Zoë, café"), view->editor()->toPlainText());
    EXPECT_EQ(QStringLiteral("Dear Zoë, café"), notes::test::packageText(stored.data));
}

TEST_F(PrintNoteTest, NoTemplateNoLetter)
{
    PrintHook hook;
    EXPECT_FALSE(printNote(&session, &owner, 0, 7, 1, 12));
    EXPECT_FALSE(printNote(&session, &owner, 999999, 7, 1, 12));
    EXPECT_TRUE(frame.views.empty());
    EXPECT_TRUE(hook.prompts.isEmpty());
    EXPECT_TRUE(letters().empty());
}

// A letter that could not be filed is no success: the run stops there and says so.
TEST_F(PrintNoteTest, AFailedFilingStopsTheRunAndIsTold)
{
    PrintHook hook;
    failOn(QStringLiteral("Notes"), QStringLiteral("INSERT"));
    EXPECT_FALSE(printNote(&session, &owner, templateId, 7, 3, 12));
    EXPECT_EQ(1, hook.prompts.size());
    EXPECT_TRUE(prompts.texts().contains(
        QStringLiteral("A letter could not be filed; the letters after it were not printed.")))
        << prompts.texts().join(QStringLiteral(" | ")).toStdString();
    clearFailures();
    EXPECT_TRUE(letters().empty());
}

// A letter whose word processor could not open was never merged, and a
// printed one never tried to print: neither is filed, the user is told, and
// the copies after it are not tried.
TEST_F(PrintNoteTest, ALetterWhoseViewCouldNotOpenIsNotFiled)
{
    const struct {
        const char* name;
        int count;
        QString told;
    } cases[] = {
        {"three printed copies", 3,
         QStringLiteral("The letter \"Rent reminder\" could not be printed, so it was not filed.")},
        {"one printed copy", 1,
         QStringLiteral("The letter \"Rent reminder\" could not be printed, so it was not filed.")},
        {"the letter opened for the user", -1,
         QStringLiteral("The letter \"Rent reminder\" could not be opened, so it was not filed.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintHook hook;
        // A frame that takes the request and opens no view.
        ht::test::RecordingHostFrame refusing;
        EXPECT_FALSE(printNote(&session, &owner, templateId, 7, c.count, 12));
        settle();
        EXPECT_EQ(1u, refusing.requests.size()) << "the copies after it are not tried";
        EXPECT_TRUE(hook.prompts.isEmpty()) << "nothing was printed";
        EXPECT_TRUE(letters().empty());
        EXPECT_EQ(QStringList{c.told}, prompts.texts());
        prompts.clear();
    }
}

// With no printer installed each copy goes into the PDF file chosen in its
// place and is filed; with none chosen the user is told, nothing is filed and
// the copies after it are not tried: PrintNote answers false.
TEST_F(PrintNoteTest, WithoutAPrinterACopyIsFiledOnlyOnceItsPdfIsWritten)
{
    ht::test::ScriptedFiles files;
    QTemporaryDir dir;
    files.chooseNext(dir.filePath(QStringLiteral("first.pdf")));
    files.chooseNext(dir.filePath(QStringLiteral("second.pdf")));
    EXPECT_TRUE(printNote(&session, &owner, templateId, 7, 2, 12));
    settle();
    EXPECT_EQ((std::vector<QStringList>{{"12", "7", "Rent reminder"}, {"12", "7", "Rent reminder"}}), letters());
    for (const char* file : {"first.pdf", "second.pdf"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QLatin1String(file)))) << file;
    EXPECT_TRUE(prompts.texts().isEmpty());
    sql(QStringLiteral("DELETE FROM Notes WHERE ID <> ") + QString::number(templateId));

    files.chooseNext(QString());
    EXPECT_FALSE(printNote(&session, &owner, templateId, 7, 3, 12));
    settle();
    EXPECT_TRUE(letters().empty());
    EXPECT_EQ(QStringList{"No printer is installed and no PDF file was chosen: \"Rent reminder\" was not printed."},
              prompts.texts());
    EXPECT_EQ(3u, files.asked().size()) << "the copies after it were not tried";
    EXPECT_TRUE(frame.openViews().empty());
}

// The print's own printer takes the note's bin; a note without one prints from the automatic bin.
TEST_F(PrintNoteTest, ThePrintTakesTheNotesPaperSource)
{
    NOTESINFO note;
    note.Description = QStringLiteral("Envelope");
    note.data = packageOf(QStringLiteral("<p>To the tenant</p>"));
    note.dataLength = int(note.data.size());
    note.TableID = 12;
    module.get(ht::notes::kNotesData)(&owner, &note, &session, 0);
    auto* view = dynamic_cast<CNotesFormView*>(frame.views.back().data());
    ASSERT_NE(nullptr, view);
    PrintHook hook;
    note.NoteHeader.paperSource = QStringLiteral("Manual");
    view->OnCommand(CNotesFormView::kPrintDirect);
    note.NoteHeader.paperSource = QStringLiteral("Auto Select");
    view->OnCommand(CNotesFormView::kPrint);
    EXPECT_EQ((QList<bool>{false, true}), hook.prompts);
    EXPECT_EQ((QList<QPrinter::PaperSource>{QPrinter::Manual, QPrinter::Auto}), hook.sources);
    settle();
    EXPECT_EQ(1u, frame.openViews().size()) << "a view the user opened stays after printing";
}

// The letter a move-out leaves as a scheduled command: printed once and filed as the tenant's.
TEST_F(PrintNoteTest, AStoredPrintNoteCommandFilesTheTenantsLetter)
{
    PrintHook hook;
    FutureCommandRunner runner(&session, &owner);
    EXPECT_TRUE(runner.run(QStringLiteral("4Notes,PrintNote,%1,31,1;").arg(templateId), COleDateTime()));
    EXPECT_EQ(1, hook.prompts.size());
    EXPECT_EQ((std::vector<QStringList>{{"12", "31", "Rent reminder"}}), letters());
    EXPECT_FALSE(runner.run(QStringLiteral("4Notes,PrintNote,987654,31,1;"), COleDateTime()))
        << "a letter that was not printed is a failed command";
}
