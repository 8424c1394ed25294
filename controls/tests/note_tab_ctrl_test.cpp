#include "controls/gridkit/grid_ctrl.h"
#include "controls/notes/note_sets.h"
#include "controls/notes/note_tab.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "controls/notes/template_button.h"
#include "core/tests/plugins/recorded_call.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"
#include "tests/support/screenshot.h"

#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using ht::test::SessionTest;

namespace {

// Reads column 1, the description in an ordinary notes list, from the top row down. A batch's list
// has other columns, so its test reads the cells itself.
QStringList notesShown(const CNotesList* list)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(1);
    return texts;
}

QStringList noteTabsShown(CNoteTabCtrl& tabs) { return notesShown(tabs.GetListCtrl()); }

// A record editor with merge fields that hosts the notes tabs.
class NoteTabHost : public QDialog, public ht::MergeDataSource {
public:
    NoteTabHost()
    {
        auto* layout = new QVBoxLayout(this);
        // The host owns the tabs and is a merge-data source, so requests for merge fields from the
        // list can reach it.
        tabs = new CNoteTabCtrl(this);
        layout->addWidget(tabs);
    }
    int OnGetData(ht::FieldMap& fields, QMenu*) override
    {
        fields.insert(QStringLiteral("Tenant"), QStringLiteral("Ada"));
        return 1;
    }
    CNoteTabCtrl* tabs;
};

}  // namespace

class NoteTabCtrlTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        notesModule.emplace();
        ASSERT_TRUE(*notesModule);
        calls = &notesModule->calls();
        calls->clear();
        script = &notesModule->script();
        *script = NotesStandInScript();
        save = notesModule->save();
        resetNotes();
    }
    // Record 100 has two notes under table id 8 and one under 11; record 101 has one that must not
    // appear for 100. "note b" is the newer, so lists show it above "note a". Tests that repeat
    // their body call this again to start each round alike.
    void resetNotes()
    {
        db().exec(QStringLiteral("DELETE FROM notes"));
        db().exec(QStringLiteral("INSERT INTO notes (TableID, RecordID, Description, Note, LastChange) VALUES "
                                 "(8, 100, 'note a', COMPRESS('x'), '2024-01-01'), "
                                 "(8, 100, 'note b', COMPRESS('x'), '2024-02-01'), "
                                 "(11, 100, 'incident', COMPRESS('x'), '2024-01-01'), "
                                 "(8, 101, 'elsewhere', COMPRESS('x'), '2024-01-01')"));
    }
    void TearDown() override
    {
        // Released before the session is taken down, in the reverse order of SetUp. The raw
        // pointers below are of no use after this.
        notesModule.reset();
        SessionTest::TearDown();
    }

    // Optional, so that it is created in SetUp after the base class has done its part, not
    // together with the fixture.
    std::optional<ht::test::NotesStandIn> notesModule;
    std::vector<RecordedCall>* calls = nullptr;
    NotesStandInScript* script = nullptr;
    NotesStandInSaveFn save = nullptr;

    // Opens an editor that stays open: on the selected note, or on a new one.
    QWidget* openEditor(CNoteTabCtrl& tabs, int row)
    {
        // The editor stays open and its call gives 0, so no result has reached the note yet; the
        // test delivers one later through save.
        script->openEditor = true;
        script->result = 0;
        CNotesList* list = tabs.GetListCtrl();
        if (row < 0) {
            list->clearSelection();
            tabs.NewNote();
        } else {
            list->setCurrentItem(list->topLevelItem(row));
            tabs.EditNote();
        }
        // The call just made is the last one recorded, and its frame is the window that save needs
        // to tell which editor is answering.
        return calls->back().frame;
    }
    // Covers each table id of the record in the order of insertion, so an updated note keeps its
    // place and a new one comes last.
    std::vector<QStringList> notesOf(int record)
    {
        return db().rows(
            QStringLiteral("SELECT TableID, Description FROM notes WHERE RecordID = %1 ORDER BY ID").arg(record));
    }
};

TEST_F(NoteTabCtrlTest, TabsLoadSwitchAndShowTheHostsPages)
{
    NoteTabHost host;
    CNoteTabCtrl& tabs = *host.tabs;
    QListWidget workOrders;
    workOrders.addItem(QStringLiteral("fix the sink"));
    // A place of -1 appends. Incidents is added last but at place 1, so the final order is Notes,
    // Incidents, Work Orders, Forms, Attachments, and the cases below use those positions.
    tabs.AddTab(-1, QStringLiteral("Notes"), 8);
    tabs.AddOtherTab(-1, QStringLiteral("Work Orders"), &workOrders);
    tabs.AddTab(-1, QStringLiteral("Forms"), 5000);
    tabs.AddTab(-1, QStringLiteral("Attachments"), 10000);
    tabs.AddTab(1, QStringLiteral("Incidents"), 11);
    QSignalSpy initialised(&tabs, &CNoteTabCtrl::initialised);
    host.resize(500, 300);
    host.show();
    tabs.Init(&session, 100);
    // One load tells its listeners once, however many tabs there are.
    EXPECT_EQ(1, initialised.count());
    ASSERT_EQ(5, tabs.tabBar()->count());
    EXPECT_EQ(QStringLiteral("Incidents"), tabs.tabBar()->tabText(1));
    EXPECT_EQ(0, tabs.tabBar()->currentIndex());
    EXPECT_EQ(QStringList({QStringLiteral("note b"), QStringLiteral("note a")}), noteTabsShown(tabs));
    EXPECT_TRUE(tabs.button()->isVisible());
    EXPECT_TRUE(tabs.button()->listMenuItems());

    // What each notes tab shows once it is in front: its notes, whether the button is visible and
    // lists templates, and the table id the list takes over. The last case returns to the first
    // tab, which must show its notes again after the others have used the same list.
    struct Case {
        int tab;
        QStringList shown;
        bool button;
        bool templates;
        int tableId;
    } cases[] = {
        {1, {QStringLiteral("incident")}, true, true, 11},
        {3, {}, false, false, 5000},
        {4, {}, true, false, 10000},
        {0, {QStringLiteral("note b"), QStringLiteral("note a")}, true, true, 8},
    };
    for (const Case& c : cases) {
        tabs.tabBar()->setCurrentIndex(c.tab);
        EXPECT_EQ(c.shown, noteTabsShown(tabs)) << c.tab;
        EXPECT_EQ(c.button, tabs.button()->isVisible()) << c.tab;
        EXPECT_EQ(c.templates, tabs.button()->listMenuItems()) << c.tab;
        EXPECT_EQ(c.tableId, tabs.GetListCtrl()->GetTableID()) << c.tab;
        EXPECT_EQ(100, tabs.GetListCtrl()->GetRecordID()) << c.tab;
    }
    tabs.tabBar()->setCurrentIndex(2);
    // With the host's own page in front, both the button and the notes list give way to it.
    EXPECT_FALSE(tabs.button()->isVisible());
    EXPECT_TRUE(workOrders.isVisible());
    EXPECT_FALSE(tabs.GetListCtrl()->isVisible());

    // Letters from the list ask the host for merge fields.
    ht::FieldMap fields;
    EXPECT_EQ(1, tabs.GetListCtrl()->OnGetData(fields, nullptr));
    EXPECT_EQ(QStringLiteral("Ada"), fields.value(QStringLiteral("Tenant")));

    tabs.tabBar()->setCurrentIndex(0);
    ht::test::saveScreenshot(&host, QStringLiteral("notes_tabs"));
}

// A tab of a batch's letters lists each letter with its tenancy: property, unit, last name, balance and expiry
// before the date and description.
TEST_F(NoteTabCtrlTest, ABatchsLettersShowTheirTenancies)
{
    session.listPerms[0] = {QStringLiteral("0"), 1};  // every property
    // The rows form one chain: batch 40 names note 7001, the note belongs to tenancy 7100, and the
    // tenancy leads to unit N1 in building North and to the last name Norr. The columns are
    // gathered along it.
    db().execAll({QStringLiteral("DELETE FROM batches"),
                  QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (71, 'North')"),
                  QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (711, 'N1', 71)"),
                  QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (7100, 711, 12.5)"),
                  QStringLiteral("INSERT INTO people (TenantID, LastName, Type) VALUES (7100, 'Norr', 'Primary')"),
                  QStringLiteral("INSERT INTO notes (ID, TableID, RecordID, Description, Note, LastChange) VALUES "
                                 "(7001, 5001, 7100, 'Late rent', COMPRESS('x'), '2024-03-01')"),
                  QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (40, 4, 7001)")});
    CNoteTabCtrl tabs;
    tabs.AddTab(-1, QStringLiteral("Forms"), 7);
    // For this tab the record id is the batch's, 40, and not that of a tenancy.
    tabs.Init(&session, 40);
    CNotesList* list = tabs.GetListCtrl();
    ASSERT_EQ(7, list->columnCount());
    QStringList headers;
    for (int c = 0; c < list->columnCount(); ++c)
        headers << list->headerItem()->text(c);
    EXPECT_EQ((QStringList{"Property", "Unit", "Last Name", "Balance", "Expires", "Date", "Description"}), headers);
    ASSERT_EQ(1, list->topLevelItemCount());
    // The balance is stored as 12.5 and shown with two decimals.
    EXPECT_EQ((QStringList{"North", "N1", "Norr", "12.50"}),
              (QStringList{list->topLevelItem(0)->text(0), list->topLevelItem(0)->text(1),
                           list->topLevelItem(0)->text(2), list->topLevelItem(0)->text(3)}));
    // The description has moved to column 6, behind the five tenancy columns and the date.
    EXPECT_EQ(QStringLiteral("Late rent"), list->topLevelItem(0)->text(6));
}

TEST_F(NoteTabCtrlTest, WritingTwiceInsertsEachNoteOnce)
{
    CNoteTabCtrl tabs;
    tabs.AddTab(-1, QStringLiteral("Notes"), 8);
    tabs.AddTab(-1, QStringLiteral("Incidents"), 11);
    tabs.Init(&session, 100);
    script->description = QStringLiteral("new note");
    script->body = "body";
    tabs.NewNote();
    // The note just made is not stored yet, so the change of tab has to keep it in its set while
    // the list shows the incidents.
    tabs.tabBar()->setCurrentIndex(1);
    script->description = QStringLiteral("new incident");
    tabs.NewNote();
    ASSERT_TRUE(tabs.WriteData());
    // The second write must find nothing left to insert. That works only if the first one marked
    // the notes as stored, which the last two checks look at directly.
    ASSERT_TRUE(tabs.WriteData());
    tabs.tabBar()->setCurrentIndex(0);
    ASSERT_TRUE(tabs.WriteData());
    // The pattern leaves out the fixture's own rows; each new note must appear once, under the
    // table id of its tab.
    EXPECT_EQ(std::vector<QStringList>({{QStringLiteral("8"), QStringLiteral("new note")},
                                        {QStringLiteral("11"), QStringLiteral("new incident")}}),
              db().rows(QStringLiteral("SELECT TableID, Description FROM notes WHERE Description LIKE 'new%' "
                                       "AND RecordID = 100 ORDER BY ID")));
    std::vector<NOTESINFO> incidents;
    tabs.GetData(incidents, 1);
    ASSERT_EQ(2u, incidents.size());
    // The stored incident comes first and the new one after it. An ID of 0 would mean not stored
    // yet, and a change mark left standing would have it written again.
    EXPECT_NE(0, incidents[1].ID);
    EXPECT_EQ(0, incidents[1].changed);
}

// Saving with a host's page in front writes the list's notes under the tab
// they were shown on, not under the set at the page's place.
TEST_F(NoteTabCtrlTest, SavingFromAHostsPageWritesTheListsNotesUnderTheirOwnTab)
{
    CNoteTabCtrl tabs;
    QListWidget workOrders;
    tabs.AddTab(-1, QStringLiteral("Notes"), 8);
    tabs.AddTab(-1, QStringLiteral("Incidents"), 11);
    tabs.AddOtherTab(-1, QStringLiteral("Work Orders"), &workOrders);
    tabs.Init(&session, 100);
    tabs.tabBar()->setCurrentIndex(1);
    script->description = QStringLiteral("new incident");
    script->body = "body";
    tabs.NewNote();
    // The new incident is still unsaved when the host's page comes to the front, so the write must
    // take it from the tab that was shown before.
    tabs.tabBar()->setCurrentIndex(2);
    ASSERT_TRUE(tabs.WriteData());
    EXPECT_EQ((std::vector<QStringList>{{QStringLiteral("8"), QStringLiteral("note a")},
                                        {QStringLiteral("8"), QStringLiteral("note b")},
                                        {QStringLiteral("11"), QStringLiteral("incident")},
                                        {QStringLiteral("11"), QStringLiteral("new incident")}}),
              notesOf(100));
    // The set of the first tab must still hold its own two notes, not those of the incidents the
    // list was showing. They are sorted because the order doesn't matter here.
    std::vector<NOTESINFO> notes;
    tabs.GetData(notes, 0);
    QStringList held;
    for (const NOTESINFO& note : notes)
        held << note.Description;
    held.sort();
    EXPECT_EQ((QStringList{QStringLiteral("note a"), QStringLiteral("note b")}), held);
}

TEST_F(NoteTabCtrlTest, AttachmentBytesStayAsTheyAre)
{
    CNoteTabCtrl tabs;
    tabs.AddTab(-1, QStringLiteral("Notes"), 8);
    tabs.Init(&session, 100);
    script->description = QStringLiteral("with file");
    script->body = "letter";
    tabs.NewNote();
    QByteArray bytes;
    // Each byte value from 0 to 255 once, so that a zero byte, a quote, a backslash or bytes that
    // are no valid text would show up if the data were treated as a string.
    for (int b = 0; b <= 0xFF; ++b)
        bytes.append(char(b));
    // A new note is appended, so the last index is the one just made.
    const int index = int(tabs.GetListCtrl()->notes().size()) - 1;
    // Neither note nor attachment is stored yet. The write has to give the attachment the ID that
    // its note receives, which the join below relies on.
    tabs.AddAttachmentToNote(bytes, QStringLiteral("scan.bin"), index);
    ASSERT_TRUE(tabs.WriteData());
    // An attachment is itself a row of the notes table, with its note's ID as RecordID. Comparing
    // hex keeps the check clear of text conversion, and shows that the bytes are stored as they
    // are, not compressed.
    EXPECT_EQ(QString::fromLatin1(bytes.toHex().toUpper()),
              db().value(QStringLiteral("SELECT HEX(a.Note) FROM notes a JOIN notes n ON a.RecordID = n.ID "
                                        "WHERE a.TableID = 10006 AND n.Description = 'with file'")));
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE TableID = 10006")));
}

TEST_F(NoteTabCtrlTest, ARecordNotStoredYetWritesUnderTheIdSetLater)
{
    CNoteTabCtrl tabs;
    tabs.AddTab(-1, QStringLiteral("Notes"), 8);
    tabs.Init(&session, 100);
    // Given no record, the tabs drop what they loaded for record 100 and take -1 as the id of a
    // record still to be stored.
    tabs.SetData(&session);
    EXPECT_EQ(-1, tabs.GetTenantID());
    EXPECT_TRUE(noteTabsShown(tabs).isEmpty());
    script->description = QStringLiteral("for the new record");
    script->body = "b";
    tabs.NewNote();
    // Set after the note was written but before the save: the id that counts is the one at the
    // time of WriteData.
    tabs.SetTenantID(555);
    ASSERT_TRUE(tabs.WriteData());
    EXPECT_EQ(QStringLiteral("555"),
              db().value(QStringLiteral("SELECT RecordID FROM notes WHERE Description = 'for the new record'")));

    // A host with only pages of its own has no note sets: nothing is written.
    CNoteTabCtrl others;
    QListWidget page;
    others.AddOtherTab(-1, QStringLiteral("Payments"), &page);
    others.Init(&session, 100);
    const QString before = db().value(QStringLiteral("SELECT COUNT(*) FROM notes"));
    EXPECT_TRUE(others.WriteData());
    EXPECT_EQ(before, db().value(QStringLiteral("SELECT COUNT(*) FROM notes")));
}

TEST_F(NoteTabCtrlTest, NoteSetsOrderTemplatesByDescription)
{
    // Dates and descriptions disagree on purpose: newest first would give c, a, b and x, y, while
    // descending by description gives c, b, a and y, x.
    db().exec(QStringLiteral("INSERT INTO notes (TableID, RecordID, Description, LastChange) VALUES "
                             "(15, 0, 'b', '2024-01-01'), (15, 0, 'c', '2024-03-01'), (15, 0, 'a', '2024-02-01'),"
                             "(18, 0, 'y', '2024-01-01'), (18, 0, 'x', '2024-02-01')"));
    ht::NoteSets sets;
    sets.addTab(-1, QStringLiteral("Apartment"), 15);
    sets.addTab(-1, QStringLiteral("Owner"), 18);
    // The templates lie under record 0 and are found although -1 is asked for.
    sets.load(-1, &session);
    auto descriptions = [](const std::vector<NOTESINFO>& notes) {
        QStringList texts;
        for (const NOTESINFO& note : notes)
            texts << note.Description;
        return texts;
    };
    EXPECT_EQ(QStringList({QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}), descriptions(sets.set(0)));
    EXPECT_EQ(QStringList({QStringLiteral("y"), QStringLiteral("x")}), descriptions(sets.set(1)));
}

// A grid page shown on its tab fills the page's width with its last column; the others keep theirs.
TEST_F(NoteTabCtrlTest, GridPageFillsThePageWithItsLastColumn)
{
    NoteTabHost host;
    CNoteTabCtrl& tabs = *host.tabs;
    CGridCtrl grid;
    for (const char* heading : {"Date", "Amount"})
        grid.InsertColumn(QString::fromLatin1(heading));
    grid.SetFixedRowCount(1);
    grid.InsertRow(QStringLiteral("2024-01-01"));
    // Both columns start at 60, together 120, far less than the page will offer.
    grid.SetColumnWidth(0, 60);
    grid.SetColumnWidth(1, 60);
    tabs.AddTab(-1, QStringLiteral("Notes"), 8);
    tabs.AddOtherTab(-1, QStringLiteral("Payments"), &grid);
    host.resize(500, 300);
    host.show();
    tabs.Init(&session, 100);
    tabs.tabBar()->setCurrentIndex(1);
    ASSERT_TRUE(grid.isVisible());
    EXPECT_EQ(60, grid.GetColumnWidth(0));
    // Makes sure that there is space to fill; otherwise the sum below could agree without the last
    // column having grown.
    EXPECT_GT(grid.viewport()->width(), 120);
    EXPECT_EQ(grid.viewport()->width(), grid.GetColumnWidth(0) + grid.GetColumnWidth(1));
}

// One notes page for one table id: loads by description, descending (shown from the bottom up), writes under the record id given then,
// and asks the hosts above it for merge fields.
TEST_F(NoteTabCtrlTest, NotesPageLoadsByDescriptionAndWritesUnderTheRecordGiven)
{
    // The newer note is the first by name, so an order by date would give alpha, beta where the
    // loaded order must be beta, alpha. The row under 10008 is for the second page at the end.
    db().exec(QStringLiteral("INSERT INTO notes (TableID, RecordID, Description, Note, LastChange) VALUES "
                             "(28, 7, 'alpha', COMPRESS('x'), '2024-03-01'), "
                             "(28, 7, 'beta', COMPRESS('x'), '2024-01-01'), "
                             "(10008, 7, 'a file', COMPRESS('x'), '2024-01-01')"));
    NoteTabHost host;
    auto* page = new CNoteTab(102, &session, &host);
    host.layout()->addWidget(page);
    page->SetRecordType(28);
    EXPECT_EQ(28, page->GetRecordType());
    host.show();
    // The list can be found by its object name, which is the control id written as a number.
    EXPECT_EQ(page->GetListCtrl(), page->findChild<CNotesList*>(QString::number(CNoteTab::kListId)));
    EXPECT_EQ(28, page->GetListCtrl()->GetTableID());
    // Until SetData is called the list has its table id but no record.
    EXPECT_EQ(0, page->GetListCtrl()->GetRecordID());
    page->SetData(7);
    QStringList loaded;
    // The held notes and the rows on screen run in opposite directions, so an index into one can't
    // be used for the other without turning it round.
    for (const NOTESINFO& note : page->GetListCtrl()->notes())
        loaded << note.Description;
    EXPECT_EQ(QStringList({QStringLiteral("beta"), QStringLiteral("alpha")}), loaded);
    EXPECT_EQ(QStringList({QStringLiteral("alpha"), QStringLiteral("beta")}), notesShown(page->GetListCtrl()));

    script->description = QStringLiteral("for the vendor");
    script->body = "b";
    page->GetListCtrl()->OnCommand(CNotesList::kNew);
    // Loaded for record 7 but written with 9: the new note goes under the id given here.
    ASSERT_TRUE(page->WriteData(9));
    EXPECT_EQ((std::vector<QStringList>{{"28", "9"}}),
              db().rows(QStringLiteral("SELECT TableID, RecordID FROM notes WHERE Description = 'for the vendor'")));

    ht::FieldMap fields;
    EXPECT_EQ(1, page->GetListCtrl()->OnGetData(fields, nullptr));
    EXPECT_EQ(QStringLiteral("Ada"), fields.value(QStringLiteral("Tenant")));

    // Loaded before it is first shown, the page is set up all the same and keeps what it loaded when shown.
    CNoteTab hidden(102, &session);
    hidden.SetRecordType(10008);
    hidden.SetData(7);
    hidden.show();
    EXPECT_EQ(QStringList({QStringLiteral("a file")}), notesShown(hidden.GetListCtrl()));
}

// An editor keeps its note whatever the host did meanwhile: a save of every
// tab, a change of tab (with or without auto-write); its new note is stored once.
TEST_F(NoteTabCtrlTest, AnOpenEditorSavesIntoItsOwnNoteWhateverTheHostDid)
{
    // The same result is expected with and without auto-write. "note a" is updated in place and
    // keeps its position, and the new note, though saved twice, is there once with its last text.
    const std::vector<QStringList> expected = {{"8", "note a saved"},
                                               {"8", "note b"},
                                               {"11", "incident"},
                                               {"8", "new saved again"}};
    for (const bool autoWrite : {false, true}) {
        SCOPED_TRACE(autoWrite ? "auto-write" : "held");
        resetNotes();
        CNoteTabCtrl tabs;
        tabs.AddTab(-1, QStringLiteral("Notes"), 8);
        tabs.AddTab(-1, QStringLiteral("Incidents"), 11);
        tabs.SetAutoWrite(autoWrite ? 1 : 0);
        tabs.Init(&session, 100);
        // Row 1 is "note a", because the newer "note b" is on top. Both editors are open at the
        // same time from here on.
        QWidget* ofNoteA = openEditor(tabs, 1);
        QWidget* ofNew = openEditor(tabs, -1);
        save(ofNew, QStringLiteral("new saved"), "one");
        // Stores the new note while its editor is still open. The editor's next save must
        // therefore update that row instead of inserting another.
        ASSERT_TRUE(tabs.WriteData());
        tabs.tabBar()->setCurrentIndex(1);
        // Both results now belong to notes of the tab behind, so they must go into its set and
        // leave the incidents in the list alone.
        save(ofNoteA, QStringLiteral("note a saved"), "a");
        save(ofNew, QStringLiteral("new saved again"), "two");
        EXPECT_EQ(QStringList({QStringLiteral("incident")}), noteTabsShown(tabs));
        // With auto-write the late results must reach the table without this call; otherwise they
        // are held until the next write.
        if (!autoWrite) {
            ASSERT_TRUE(tabs.WriteData());
        }
        EXPECT_EQ(expected, notesOf(100));
        // No prompt may appear, since both notes are still held and neither result is refused.
        EXPECT_TRUE(prompts.texts().isEmpty());
        tabs.tabBar()->setCurrentIndex(0);
        EXPECT_EQ(QStringList(
                      {QStringLiteral("new saved again"), QStringLiteral("note b"), QStringLiteral("note a saved")}),
                  noteTabsShown(tabs));
    }
}

// A result whose note is no longer held (another record loaded, the note
// removed) is refused and told; nothing is written anywhere.
TEST_F(NoteTabCtrlTest, AResultWhoseNoteIsGoneIsRefused)
{
    const QString refused =
        QStringLiteral("The note was removed while it was being edited; the changes were not saved.");
    // Row 1 is a stored note and -1 a new one, so the refusal is checked both with and without an
    // ID to look for.
    for (const int row : {1, -1}) {
        SCOPED_TRACE(row);
        resetNotes();
        prompts.clear();
        CNoteTabCtrl tabs;
        tabs.AddTab(-1, QStringLiteral("Notes"), 8);
        tabs.Init(&session, 100);
        QWidget* editor = openEditor(tabs, row);
        // Loading record 101 replaces the notes held for 100 while the editor is still open on one
        // of them.
        tabs.SetData(101, &session);
        save(editor, QStringLiteral("moved"), "m");
        EXPECT_EQ(QStringList({refused}), prompts.texts());
        // The refused text must not end up in a note of the record now shown.
        EXPECT_EQ(QStringList({QStringLiteral("elsewhere")}), noteTabsShown(tabs));
        ASSERT_TRUE(tabs.WriteData());
        EXPECT_EQ(QStringLiteral("0"),
                  db().value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE Description = "
                                            "'moved'")));
    }
    prompts.clear();
    CNoteTabCtrl tabs;
    tabs.AddTab(-1, QStringLiteral("Notes"), 8);
    tabs.Init(&session, 100);
    QWidget* editor = openEditor(tabs, 1);
    // Here the record stays the same and only the edited note goes: row 1 is "note a", the one the
    // editor has open.
    tabs.GetListCtrl()->DeleteNote(1);
    save(editor, QStringLiteral("after removal"), "r");
    EXPECT_EQ(QStringList({refused}), prompts.texts());
    ASSERT_TRUE(tabs.WriteData());
    // The late result doesn't bring the note back: after the write it is gone and the other two
    // are as they were.
    EXPECT_EQ((std::vector<QStringList>{{"8", "note b"}, {"11", "incident"}}), notesOf(100));
}
