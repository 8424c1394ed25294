// Notes opened by their kind through NotesData and NoteFromTemplate, as the
// notes lists call them.

#include "controls/documents/document_package.h"
#include "controls/documents/html_document.h"
#include "controls/documents/html_edit_ctrl_ex.h"
#include "modules/Notes/notes_form_view.h"
#include "modules/Notes/tests/notes_test_support.h"

#include <QLabel>

#include <gtest/gtest.h>

using notes::test::NotesSessionTest;
using notes::test::ScriptedOwner;
using notes::test::packageOf;

namespace {


}  // namespace

// Binds the two exports once for each test. The views they open land in the inherited `frame`, and
// `shown()` picks the latest of them.
class NotesDataTest : public NotesSessionTest {
protected:
    void SetUp() override
    {
        // The base goes first: it grants the rights, gives the frame its session and empties
        // Notes, all of which the tests rely on.
        NotesSessionTest::SetUp();
        notesData = module.get(ht::notes::kNotesData);
        fromTemplate = module.get(ht::notes::kNoteFromTemplate);
        // A fatal failure in SetUp keeps the test body from running, so no test calls a null
        // export.
        ASSERT_TRUE(notesData && fromTemplate);
    }
    // Null when no view was opened or the last one is of another class, so callers assert on the
    // result before using it.
    CNotesFormView* shown() const
    {
        return frame.views.empty() ? nullptr : dynamic_cast<CNotesFormView*>(frame.views.back().data());
    }

    NotesDataFn notesData = nullptr;
    NoteFromTemplateFn fromTemplate = nullptr;
    ScriptedOwner owner;
};

TEST_F(NotesDataTest, DocumentsOpenInTheWordProcessorLoadedOrNot)
{
    // The text around the title is dropped on loading: "Form Late notice sent." is expected back
    // as "Late notice".
    const int stored = storeNote(12, 4, QStringLiteral("Form Late notice sent."), packageOf("<p>Stored text</p>"));
    // An attachment is a Notes row too: its TableID is 10006 and its RecordID is the id of the
    // note it belongs to.
    sql(QStringLiteral("INSERT INTO Notes (TableID, RecordID, Description, Note) VALUES (10006, %1, 'plan.pdf', "
                       "'%PDF')")
            .arg(stored));
    // The third case has the id of the stored row but holds its own body. "Held text" and no
    // attachments show that the row was not read; a query would have brought "Stored text" and
    // plan.pdf.
    const struct {
        const char* name;
        int id;
        int tableId;
        int length;  // -1: not loaded yet
        QByteArray body;
        const char* description;
        const char* text;  // in the editor
        std::size_t attachments;
    } cases[] = {
        {"a stored document not loaded yet", stored, 12, -1, {}, "Late notice", "Stored text", 1},
        {"its kind read from the row", stored, 0, -1, {}, "Late notice", "Stored text", 1},
        {"loaded already: no query, even for an id", stored, 12, 0, packageOf("<p>Held text</p>"), "Held", "Held text",
         0},
        {"a new note with content", 0, 12, 0, packageOf("<p>New text</p>"), "New", "New text", 0},
    };
    for (const auto& c : cases) {
        NOTESINFO note;
        note.ID = c.id;
        note.TableID = c.tableId;
        // Left empty for a note not loaded yet, so the description checked below can only have
        // come from the row.
        note.Description = c.length == -1 ? QString() : QString::fromLatin1(c.description);
        note.data = c.body;
        note.dataLength = c.length == -1 ? -1 : int(c.body.size());
        frame.views.clear();
        EXPECT_EQ(0, notesData(&owner, &note, &session, 0)) << c.name;
        CNotesFormView* view = shown();
        ASSERT_NE(nullptr, view) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.description), note.Description) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.text), view->editor()->toPlainText()) << c.name;
        // The second case passes 0, so its 12 has to come from the row.
        EXPECT_EQ(12, note.TableID) << c.name;
        EXPECT_EQ(c.attachments, note.attachments.size()) << c.name;
        if (!note.attachments.empty()) {
            EXPECT_EQ(QStringLiteral("plan.pdf"), note.attachments[0].Description);
            EXPECT_EQ(QByteArray("%PDF"), note.attachments[0].data);
        }
        // The view works on `note` itself, which ends with this pass, so the view has to close
        // first.
        frame.closeAll();
    }
}

TEST_F(NotesDataTest, KindsOutsideTheWordProcessorOpenNoView)
{
    const struct {
        const char* name;
        int id;
        int tableId;
        QStringList told;
    } cases[] = {
        {"no such note", 987654, 12, {}},
        {"20000 and above is no kind", 0, 20000,
         {QStringLiteral("There was an error loading the data. Please contact Habitrack Support. Error Notes.292")}},
    };
    for (const auto& c : cases) {
        NOTESINFO note;
        note.ID = c.id;
        note.TableID = c.tableId;
        // The first case has to be looked up and is not found. The second already holds its five
        // bytes, so only its kind can stop it.
        note.dataLength = c.id ? -1 : 5;
        note.data = "bytes";
        prompts.clear();
        frame.views.clear();
        // The answer is 0 here as well as for a note that opens; only the views and the prompts
        // tell the two apart.
        EXPECT_EQ(0, notesData(&owner, &note, &session, 0)) << c.name;
        EXPECT_TRUE(frame.views.empty()) << c.name;
        EXPECT_EQ(c.told, prompts.texts()) << c.name;
    }
}

TEST_F(NotesDataTest, ANoteFromATemplateIsANewNoteWithItsContent)
{
    const int templateId = storeNote(10, -1, QStringLiteral("Welcome"), packageOf("<p>Welcome home</p>"));
    NOTESINFO note;
    note.ID = 55;  // whatever it held, the note is new now
    // The kind stays the caller's 3; the template's own 10 is not copied into the note.
    note.TableID = 3;
    EXPECT_EQ(0, fromTemplate(&owner, &note, &session, 0, templateId));
    EXPECT_EQ(0, note.ID);
    EXPECT_EQ(1, note.changed);
    EXPECT_EQ(QStringLiteral("Welcome"), note.Description);
    EXPECT_EQ(3, note.TableID);
    CNotesFormView* view = shown();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(QStringLiteral("Welcome home"), view->editor()->toPlainText());

    // Without this the view of the first call would still be listed, and the check for no view
    // would fail.
    frame.views.clear();
    NOTESINFO missing;
    EXPECT_EQ(0, fromTemplate(&owner, &missing, &session, 0, 987654));
    EXPECT_TRUE(frame.views.empty());
    // A missing template leaves the note unmarked, where the one found above set `changed` to 1.
    EXPECT_EQ(0, missing.changed);
}
