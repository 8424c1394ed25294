// The word processor as the user works in it: opened on a note by NotesData
// for its owner, saved, renamed, closed with its question, and its commands.

#include "controls/documents/document_package.h"
#include "controls/documents/html_document.h"
#include "controls/documents/html_edit_ctrl_ex.h"
#include "controls/documents/send_email_dlg.h"
#include "controls/tests/rename_script.h"
#include "core/util/temp_directory.h"
#include "modules/Notes/notes_form_view.h"
#include "modules/Notes/tests/notes_test_support.h"
#include "modules/Notes/tests/print_hook.h"
#include "platform/settings_store.h"
#include "tests/support/local_http_server.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

using notes::test::NotesSessionTest;
using notes::test::ScriptedOwner;
using notes::test::packageOf;

namespace {


}  // namespace

// Tests open a note with open(), drive the view through OnCommand, editor calls or sent events,
// then compare what the recorders caught: owner for what the view tells its owner, frame for what
// it asks of the frame, prompts for the questions and messages. The recorders add up during a
// test, so one that checks several steps counts from a known start or clears in between.
class WordProcessorTest : public NotesSessionTest {
protected:
    // Opens the note through the module as a notes list does; the view shown on it.
    CNotesFormView* open(NOTESINFO& note)
    {
        // The entry point is fetched from the module by its key instead of being called directly,
        // so the way a caller reaches the word processor is tested as well.
        const auto notesData = module.get(ht::notes::kNotesData);
        EXPECT_NE(nullptr, notesData);
        // Counted before the call, so a second note opened in the same test is judged by its own
        // view. Anything but exactly one new view gives null, and so does a view of another type
        // below; callers assert on the result before using it.
        const std::size_t before = frame.views.size();
        EXPECT_EQ(0, notesData(&owner, &note, &session, 0));
        if (frame.views.size() != before + 1)
            return nullptr;
        auto* view = dynamic_cast<CNotesFormView*>(frame.views.back().data());
        return view;
    }
    // Builds a note that carries its own content. The ID keeps its default, and such a note counts
    // as not yet stored: the sending commands refuse it.
    NOTESINFO letter(const QString& description, const QString& html)
    {
        NOTESINFO note;
        note.Description = description;
        note.data = packageOf(html);
        // The length has to agree with the data; a note opened with -1 and no data shows its
        // stored content instead.
        note.dataLength = int(note.data.size());
        note.TableID = 12;
        return note;
    }

    // Its address goes to the module in open(). Googletest builds a new fixture for each test, so
    // the recorded editors and saves start out empty.
    ScriptedOwner owner;
};

// The view shows the note's text and description, tells its owner it is open and
// shows the Editor context when the frame makes it the active view.
TEST_F(WordProcessorTest, OpensTheNoteForItsOwnerWithTheEditorContext)
{
    NOTESINFO note = letter(QStringLiteral("Welcome letter"), QStringLiteral("<p>Dear tenant</p>"));
    CNotesFormView* view = open(note);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(QStringLiteral("Welcome letter"), view->descriptionLabel()->text());
    EXPECT_EQ(QStringLiteral("Dear tenant"), view->editor()->toPlainText());
    ASSERT_EQ(1u, owner.editors.size());
    EXPECT_EQ(view, owner.editors[0].data());
    EXPECT_FALSE(view->isModified());
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("Word Processor"), frame.requests[0].panel);
    // Pointers are compared: the request carries the caller's own note, not a copy. Save writes
    // into that same object, which is why tests read the result from their local note.
    EXPECT_EQ(&note, frame.requests[0].note);
    EXPECT_TRUE(frame.requests[0].view_lock);

    // Called by hand in place of the frame's activation. The check below looks for one entry among
    // the recorded calls, so other calls around it do no harm.
    view->FillList(nullptr);
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("showContextCategory 32824")));
    ht::test::saveScreenshot(view->window(), QStringLiteral("word_processor"));
}

// Ctrl+P prints with the print dialog, and as every key it marks the letter changed.
TEST_F(WordProcessorTest, CtrlPPrintsWithTheDialogAndMarksTheLetterChanged)
{
    NOTESINFO note = letter(QStringLiteral("Welcome letter"), QStringLiteral("<p>Dear tenant</p>"));
    CNotesFormView* view = open(note);
    ASSERT_NE(nullptr, view);
    ASSERT_FALSE(view->isModified());
    // In place before the key is sent, because sendEvent delivers the press at once and the
    // printing has to reach the hook.
    notes::test::PrintHook hook;
    // The combination's own press counts, not only the Ctrl pressed before it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
    QApplication::sendEvent(view->editor(), &press);
    // One entry, and it is true: a single press prints once, with the dialog asked for.
    EXPECT_EQ(QList<bool>{true}, hook.prompts);
    EXPECT_TRUE(view->isModified());
    // The press carries the control character 0x10 as its text, and the letter must not take it
    // in.
    EXPECT_EQ(QStringLiteral("Dear tenant"), view->editor()->toPlainText());
}

// A letter goes into the editor from the note itself: no copy of it is left
// in the temporary folder, however many letters a run opens.
TEST_F(WordProcessorTest, OpeningANoteLeavesNothingInTheTemporaryFolder)
{
    const QDir temporary(GetTempDirectory());
    // Hidden files are listed too, so a leftover cannot escape notice by its attributes.
    // Subfolders are not part of the comparison.
    const QStringList before = temporary.entryList(QDir::Files | QDir::Hidden);
    NOTESINFO note = letter(QStringLiteral("Welcome letter"), QStringLiteral("<p>Dear tenant</p>"));
    CNotesFormView* view = open(note);
    ASSERT_NE(nullptr, view);
    // Shows that the content really arrived; an unchanged folder would prove nothing if the letter
    // had stayed blank.
    EXPECT_EQ(QStringLiteral("Dear tenant"), view->editor()->toPlainText());
    EXPECT_EQ(before, temporary.entryList(QDir::Files | QDir::Hidden));
}

TEST_F(WordProcessorTest, AnEmptyDescriptionIsAskedForBeforeAnythingElse)
{
    // Set up before open(), since the question comes while the note is being opened and the script
    // has to answer it then.
    ht::test::RenameScript rename({QStringLiteral("Parking reminder")});
    NOTESINFO note = letter(QString(), QStringLiteral("<p>Text</p>"));
    CNotesFormView* view = open(note);
    ASSERT_NE(nullptr, view);
    // The list holds one empty string: the question came once and offered the note's empty
    // description as the starting text.
    EXPECT_EQ(QStringList{QString()}, rename.offered);
    EXPECT_EQ(QStringLiteral("Parking reminder"), view->descriptionLabel()->text());
    EXPECT_TRUE(view->isModified());
    EXPECT_TRUE(owner.saves.empty());  // the description reaches the note on Save
    // Up to here the new description lives in the view, shown in its label and counted as a
    // change. Save is the step that copies it into the note and tells the owner.
    view->OnCommand(CNotesFormView::kSave);
    ASSERT_EQ(1u, owner.saves.size());
    EXPECT_EQ(QStringLiteral("Parking reminder"), note.Description);
}

// Each Save hands the same note to the owner, with the content of that moment.
TEST_F(WordProcessorTest, SavingTwiceTellsTheOwnerTwice)
{
    NOTESINFO note = letter(QStringLiteral("Notice"), QStringLiteral("<p>First</p>"));
    CNotesFormView* view = open(note);
    ASSERT_NE(nullptr, view);
    // Save follows the modified state: off on a freshly opened letter, on after the insertion, and
    // off again once saved.
    EXPECT_FALSE(view->isCommandEnabled(CNotesFormView::kSave));
    view->editor()->moveCursor(QTextCursor::End);
    view->editor()->insertPlainText(QStringLiteral(" draft"));
    EXPECT_TRUE(view->isCommandEnabled(CNotesFormView::kSave));
    view->OnCommand(CNotesFormView::kSave);
    EXPECT_FALSE(view->isCommandEnabled(CNotesFormView::kSave));
    // Save leaves the cursor where it was, behind " draft", so this text lands at the end and the
    // second body reads "First draft final".
    view->editor()->insertPlainText(QStringLiteral(" final"));
    view->OnCommand(CNotesFormView::kSave);

    ASSERT_EQ(2u, owner.saves.size());
    EXPECT_EQ(&note, owner.saves[0].note);
    EXPECT_EQ(&note, owner.saves[1].note);
    // Both entries point to the same note, which by now holds the second content. The first
    // content can be checked because the owner kept the body as it was at that moment.
    EXPECT_EQ(QStringLiteral("First draft"), notes::test::packageText(owner.saves[0].body));
    EXPECT_EQ(QStringLiteral("First draft final"), notes::test::packageText(owner.saves[1].body));
    // Still 1 after two saves, so it works as a flag and not as a count.
    EXPECT_EQ(1, note.changed);
    EXPECT_EQ(note.dataLength, int(note.data.size()));
}

// Text dropped into the letter with the mouse is a change like a typed one:
// Save is offered, and closing asks.
TEST_F(WordProcessorTest, TextDroppedWithTheMouseMarksTheLetterChanged)
{
    NOTESINFO note = letter(QStringLiteral("Notice"), QStringLiteral("<p>First</p>"));
    CNotesFormView* view = open(note);
    ASSERT_NE(nullptr, view);
    ASSERT_FALSE(view->isModified());
    QMimeData dragged;
    dragged.setText(QStringLiteral("Second "));
    // In a Qt scroll area, drag and mouse events arrive at the viewport, and cursorRect() is given
    // in the viewport's coordinates, so the point needs no conversion.
    QWidget* target = view->editor()->viewport();
    const QPoint at = view->editor()->cursorRect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    // The enter goes first, the order in which a real drag delivers its events.
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Length and content are checked, not the place: "First" has 5 characters and "Second " has 7,
    // so 12 are expected wherever in the word the drop lands.
    EXPECT_EQ(QStringLiteral("First").size() + dragged.text().size(), view->editor()->toPlainText().size());
    EXPECT_TRUE(view->editor()->toPlainText().contains(dragged.text())) << view->editor()->toPlainText().toStdString();
    EXPECT_TRUE(view->isModified());
    EXPECT_TRUE(view->isCommandEnabled(CNotesFormView::kSave));
}

// Runs the three answers through one sequence. The refused column is what queryClose() returns: 0
// lets the view close, 1 keeps it open.
TEST_F(WordProcessorTest, ClosingAModifiedDocumentAsksFirst)
{
    const struct {
        const char* name;
        int answer;
        int refused;
        std::size_t saves;
        bool modified;
    } cases[] = {
        {"Yes saves and closes", ht::IDYES, 0, 1, false},
        {"No closes without telling the owner", ht::IDNO, 0, 0, false},
        {"Cancel keeps it open and modified", ht::IDCANCEL, 1, 0, true},
    };
    for (const auto& c : cases) {
        // A new owner per case, so the expected number of saves counts from zero. The module is
        // called directly below because open() would pass the fixture's owner.
        ScriptedOwner caseOwner;
        NOTESINFO note = letter(QStringLiteral("Letter"), QStringLiteral("<p>Text</p>"));
        const auto notesData = module.get(ht::notes::kNotesData);
        notesData(&caseOwner, &note, &session, 0);
        auto* view = dynamic_cast<CNotesFormView*>(frame.views.back().data());
        ASSERT_NE(nullptr, view) << c.name;
        EXPECT_EQ(0, view->queryClose()) << c.name << ": unmodified closes without a question";
        EXPECT_TRUE(prompts.texts().isEmpty()) << c.name;
        view->editor()->insertPlainText(QStringLiteral("more "));
        // Queued before queryClose(), which asks its question and acts on the answer before it
        // returns.
        prompts.answerNext(c.answer);
        EXPECT_EQ(c.refused, view->queryClose()) << c.name;
        EXPECT_EQ(QStringList{QStringLiteral("Do you want to save the changes?")}, prompts.texts()) << c.name;
        EXPECT_EQ(ht::PromptButtons::YesNoCancel, prompts.shown().back().buttons) << c.name;
        EXPECT_EQ(c.saves, caseOwner.saves.size()) << c.name;
        // After No the letter no longer counts as modified although nothing was saved; after
        // Cancel it still does, so a later close would ask again.
        EXPECT_EQ(c.modified, view->isModified()) << c.name;
        // The texts pile up and each round compares the whole list, so one left over would fail
        // the next case.
        prompts.clear();
        // Closes the view while this round's note and owner still exist; both are locals that end
        // with the loop body.
        frame.closeAll();
    }
}

// The size box shows the selection's size: whole below half a point above it,
// one decimal otherwise, nothing for mixed sizes.
TEST_F(WordProcessorTest, TheSizeBoxShowsTheSelectionsSize)
{
    NOTESINFO note = letter(QStringLiteral("Sizes"), QStringLiteral("<p>abcdef</p>"));
    CNotesFormView* view = open(note);
    ASSERT_NE(nullptr, view);
    const struct {
        // One size is set on the whole text; with two, the second then goes on the last three
        // letters. 12.2 is 0.2 above 12 and shows "12", while 10.5 is exactly half a point above
        // 10 and keeps its decimal.
        std::vector<float> sizes;  // of the selection's halves
        const char* shown;
    } cases[] = {{{12.0f}, "12"}, {{10.5f}, "10.5"}, {{12.2f}, "12"}, {{10.0f, 14.0f}, ""}};
    CHtmlEditCtrlEx* editor = view->editor();
    const auto select = [editor](int from, int to) {
        QTextCursor cursor(editor->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
    };
    for (const auto& c : cases) {
        // Setting the first size on all six letters wipes out the previous round's sizes.
        select(0, 6);
        editor->SetFontSize(c.sizes.front());
        if (c.sizes.size() > 1) {
            select(3, 6);
            editor->SetFontSize(c.sizes.back());
            // Selects both halves again, "abc" at 10 and "def" at 14; with "def" alone selected
            // the box would show a single size.
            select(0, 6);
        }
        EXPECT_EQ(QString::fromLatin1(c.shown), view->fontSizeText()) << c.shown;
    }
}

TEST_F(WordProcessorTest, TableStaysDisabledAndEditingCommandsModify)
{
    NOTESINFO note = letter(QStringLiteral("Commands"), QStringLiteral("<p>bold me</p>"));
    CNotesFormView* view = open(note);
    ASSERT_NE(nullptr, view);
    EXPECT_FALSE(view->isCommandEnabled(CNotesFormView::kTable));
    EXPECT_TRUE(view->isCommandEnabled(CNotesFormView::kBold));
    view->OnCommand(CNotesFormView::kSelectAll);
    // Selecting changes nothing in the letter, but Copy just below counts as a change even though
    // the text stays the same.
    EXPECT_FALSE(view->isModified());
    view->OnCommand(CNotesFormView::kCopy);
    EXPECT_TRUE(view->isModified());
    // Cleared so that the next check sees Bold's own effect and not what Copy left behind. Bold
    // works on the selection still standing from Select All.
    view->setModified(false);
    view->OnCommand(CNotesFormView::kBold);
    EXPECT_TRUE(view->editor()->IsBold());
    EXPECT_TRUE(view->isModified());
    // An id the view does not know is reported as not handled.
    EXPECT_FALSE(view->OnCommand(12345));

    // Link marks the letter modified even when the prompt is cancelled.
    CHtmlEditCtrlEx::setLinkPrompt([](QWidget*, const QString&) { return QString(); });
    view->setModified(false);
    view->OnCommand(CNotesFormView::kLink);
    EXPECT_TRUE(view->isModified());
    // The prompt is set on the class, not on this editor, so it would stay in force for later
    // tests if it were not taken back.
    CHtmlEditCtrlEx::setLinkPrompt(nullptr);
}

// Sending needs a stored note: a new one is refused with the same words by both commands.
TEST_F(WordProcessorTest, SendToUserAndEmailRefuseANewNote)
{
    NOTESINFO note = letter(QStringLiteral("Unsaved"), QStringLiteral("<p>x</p>"));
    CNotesFormView* view = open(note);
    ASSERT_NE(nullptr, view);
    for (int command : {int(CNotesFormView::kSendToUser), int(CNotesFormView::kEmail)}) {
        // Emptied per command, so each must show the message itself, exactly once.
        prompts.clear();
        view->OnCommand(command);
        EXPECT_EQ(QStringList{QStringLiteral(
                      "This document must be saved before sending it to another user. It is also possible you must "
                      "first save this document's parent record before sending it as an attachment.")},
                  prompts.texts())
            << command;
    }
}

TEST_F(WordProcessorTest, EmailOfASavedNoteGoesToTheService)
{
    // The content goes into storage, and the note opened below carries just the ID, the TableID
    // and a length of -1. That "Hi" appears shows the view fetched the text by itself.
    const int id = storeNote(12, 4, QStringLiteral("Stored letter"), packageOf(QStringLiteral("<p>Hi</p>")));
    NOTESINFO note;
    note.ID = id;
    note.TableID = 12;
    note.dataLength = -1;
    CNotesFormView* view = open(note);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(QStringLiteral("Hi"), view->editor()->toPlainText());
    ht::test::LocalHttpServer service;
    // Points the program at the local server before the command runs.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceAddress"),
                                   service.url());
    // The command blocks while its dialog is open, so the dialog has to be filled in from inside
    // its event loop. A zero timer queued beforehand fires there. A failed ASSERT in the lambda
    // ends the lambda, not the test.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CSendEmailDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(QString(), dialog->addressEdit()->text());
        dialog->addressEdit()->setText(QStringLiteral("tenant@example.org"));
        dialog->accept();
    });
    view->OnCommand(CNotesFormView::kEmail);
    const ht::test::LocalHttpServer::Request request = service.request();
    ASSERT_TRUE(request.received);
    EXPECT_TRUE(request.head.contains(QByteArray("id=") + QByteArray::number(id))) << request.head.toStdString();
    // The address travels percent-encoded in the request head, with "@" written as %40.
    EXPECT_TRUE(request.head.contains("email=tenant%40example.org")) << request.head.toStdString();
    EXPECT_EQ(QStringList{QStringLiteral("E-mail successfully sent to tenant@example.org.")}, prompts.texts());

    // Not sent: the user is told why.
    prompts.clear();
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceAddress"), QString());
    // A single-shot timer fires once, so the second dialog needs its own.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CSendEmailDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        dialog->addressEdit()->setText(QStringLiteral("tenant@example.org"));
        dialog->accept();
    });
    // The same view sends again, now with the changed setting: the address is looked up at
    // sending, not kept from the first e-mail.
    view->OnCommand(CNotesFormView::kEmail);
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("The e-mail was not sent: no address of the hosted service is set (the setting "
                             "\"HostedServiceAddress\")."),
              prompts.shown()[0].text);
    // The failure comes as a warning, and the count above makes sure no success message is shown
    // beside it.
    EXPECT_EQ(ht::PromptIcon::Warning, prompts.shown()[0].icon);
}
