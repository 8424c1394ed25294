#include "controls/notes/notes_list.h"
#include "core/tests/plugins/recorded_call.h"
#include "tests/support/cell_tip.h"
#include "tests/support/locale_scope.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"

#include <QMenu>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <memory>

using ht::test::SessionTest;

namespace {

// Reads the column from the top row down, so comparing the result checks the sort order as well as
// the content. An empty list gives an empty result.
QStringList notesListColumn(CNotesList& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        texts << list.topLevelItem(row)->text(column);
    return texts;
}

// Builds the menu without showing it and renders each action as its label, "=" and its data, so
// "&Open=32771" pins both the wording and the command id. A separator would show up as a bare "=".
QStringList notesListMenu(CNotesList& list)
{
    QMenu menu;
    list.buildContextMenu(menu);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << action->text() + QLatin1Char('=') + action->data().toString();
    return texts;
}

// A host with merge fields of its own.
class NotesListHost : public QWidget, public ht::MergeDataSource {
public:
    // Leaves a mark in the fields and returns 7, a value that is easily told from the 0 expected
    // when nobody supplies fields.
    int OnGetData(ht::FieldMap& fields, QMenu*) override
    {
        fields.insert(QStringLiteral("Host"), QStringLiteral("yes"));
        return 7;
    }
};

}  // namespace

// The notes module is played by a test module that records its calls and
// changes the notes as each test scripts it.
class NotesListTest : public SessionTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the session and the database used below come from it.
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // Entry 0 holds property ids and entry 1 unit ids, as the tenancy test shows. With this
        // setting the notes of both test properties are listed.
        session.listPerms[0] = {QStringLiteral("0"), 1};
        notesModule.emplace();
        // A failed ASSERT in SetUp keeps the test body from running, so the pointers taken below
        // are never used without a module.
        ASSERT_TRUE(*notesModule);
        calls = &notesModule->calls();
        // Tests look at the number of calls and at the last one, so each starts with an empty
        // record and a default script.
        calls->clear();
        script = &notesModule->script();
        *script = NotesStandInScript();
        save = notesModule->save();
        // Tests insert rows with fixed ids and count whole tables, so a leftover row would clash
        // with an insert or falsify a count.
        db().execAll({QStringLiteral("DELETE FROM notes"), QStringLiteral("DELETE FROM tenantinfo"),
                      QStringLiteral("DELETE FROM apts"), QStringLiteral("DELETE FROM buildings"),
                      QStringLiteral("DELETE FROM people"), QStringLiteral("DELETE FROM batches"),
                      QStringLiteral("DELETE FROM messages_notes")});
    }
    void TearDown() override
    {
        notesModule.reset();
        SessionTest::TearDown();
    }

    // Stores a note with the compressed body 'body'. The description goes into the statement
    // unescaped, so it must not contain a single quote. It is filled in together with the date by
    // one arg call, so a text such as "%5" inside the description is not mistaken for a place
    // marker.
    void addNote(int id, int table, int record, const QString& description, const QString& lastChange)
    {
        db().exec(QStringLiteral("INSERT INTO notes (ID, TableID, RecordID, Description, Note, LastChange) "
                                 "VALUES (%1, %2, %3, '%4', COMPRESS('body'), '%5')")
                      .arg(id)
                      .arg(table)
                      .arg(record)
                      .arg(description, lastChange));
    }

    // Two properties, a unit in each, a tenancy in each with its primary person.
    void addTenancies()
    {
        // Tenancy 100 leads through unit 11 to North, with Norr and a balance of 12.5; tenancy 200
        // leads through unit 21 to South, with Sud and 0. The second person in tenancy 200 is
        // there to catch a join that does not keep to the primary person, since that would list
        // the tenancy's notes twice.
        db().execAll({QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (1, 'North'), (2, 'South')"),
                      QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (11, 'N1', 1), (21, 'S1', 2)"),
                      QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (100, 11, 12.5), "
                                     "(200, 21, 0)"),
                      QStringLiteral("INSERT INTO people (TenantID, LastName, Type) VALUES (100, 'Norr', "
                                     "'Primary'), (200, 'Sud', 'Primary'), (200, 'Other', 'Child')")});
    }

    // Held as an optional so that it can be created after the base SetUp and destroyed before the
    // base TearDown.
    std::optional<ht::test::NotesStandIn> notesModule;
    std::vector<RecordedCall>* calls = nullptr;
    NotesStandInScript* script = nullptr;
    // Plays the user saving in an open editor: it takes the editor widget, a description and a
    // body.
    NotesStandInSaveFn save = nullptr;
    ht::test::ScriptedPrompts prompts;
};

TEST_F(NotesListTest, QueriesByRecordAndOrder)
{
    // Dates rise with the ids while the descriptions sort differently (a, b, c, unsaved), so the
    // two orders cannot be confused. Note 5 has record 5 but another table id, and must not appear
    // in any case.
    addNote(1, 8, 5, QStringLiteral("b first"), QStringLiteral("2024-01-01 10:00:00"));
    addNote(2, 8, 5, QStringLiteral("c second"), QStringLiteral("2024-02-01 10:00:00"));
    addNote(3, 8, 6, QStringLiteral("a other"), QStringLiteral("2024-03-01 10:00:00"));
    addNote(4, 8, -5, QStringLiteral("unsaved"), QStringLiteral("2024-04-01 10:00:00"));
    addNote(5, 9, 5, QStringLiteral("other table"), QStringLiteral("2024-05-01 10:00:00"));
    // Order 0 lists the newest first and order 1 sorts by description. Records 0 and -1 both list
    // the whole table, while -5 is an ordinary key that finds just the note stored under it, so a
    // test for "negative" would not do as the sign for "all records".
    struct Case {
        int record;
        int order;
        QStringList shown;  // top to bottom
    } cases[] = {
        {5, 0, {QStringLiteral("c second"), QStringLiteral("b first")}},
        {5, 1, {QStringLiteral("b first"), QStringLiteral("c second")}},
        {0,
         0,
         {QStringLiteral("unsaved"), QStringLiteral("a other"), QStringLiteral("c second"), QStringLiteral("b first")}},
        {-1,
         1,
         {QStringLiteral("a other"), QStringLiteral("b first"), QStringLiteral("c second"), QStringLiteral("unsaved")}},
        {-5, 0, {QStringLiteral("unsaved")}},
        {7, 0, {}},
    };
    for (const Case& c : cases) {
        CNotesList list;
        list.SetData(8, c.record, &session, c.order);
        EXPECT_EQ(c.shown, notesListColumn(list, 1)) << c.record << " " << c.order;
        EXPECT_EQ(2, list.columnCount());
        EXPECT_EQ(8, list.GetTableID());
        EXPECT_EQ(c.record, list.GetRecordID());
    }
}

TEST_F(NotesListTest, TenantLevelListsJoinTheTenancyAndHonourPropertyRights)
{
    addTenancies();
    addNote(1, 5000, 100, QStringLiteral("Form N4"), QStringLiteral("2024-03-01 10:00:00"));
    addNote(2, 5000, 200, QStringLiteral("Form Eviction"), QStringLiteral("2024-03-02 10:00:00"));
    // Tenancy 999 does not exist, so the join drops this note and two rows remain.
    addNote(3, 5000, 999, QStringLiteral("no tenancy"), QStringLiteral("2024-03-03 10:00:00"));
    CNotesList list;
    list.SetData(5000, 0, &session, 0);
    ASSERT_EQ(7, list.columnCount());
    EXPECT_EQ(QStringLiteral("Property"), list.headerItem()->text(0));
    // The order is newest first, so South (2 March) stands above North (1 March).
    EXPECT_EQ(QStringList({QStringLiteral("South"), QStringLiteral("North")}), notesListColumn(list, 0));
    EXPECT_EQ(QStringList({QStringLiteral("Sud"), QStringLiteral("Norr")}), notesListColumn(list, 2));
    EXPECT_EQ(QStringList({QStringLiteral("0.00"), QStringLiteral("12.50")}), notesListColumn(list, 3));

    // A user permitted property 2 only, or unit 11 only.
    session.listPerms[0] = {QStringLiteral("2"), 0};
    // The id -1 matches no unit, which leaves the decision to the property entry. Property 2
    // admits tenancy 200 and so the eviction form. The next case turns this round with unit 11,
    // which shows that a match in either entry is enough.
    session.listPerms[1] = {QStringLiteral("-1"), 0};
    list.SetData(5000, 0, &session, 0);
    EXPECT_EQ(QStringList({QStringLiteral("Form Eviction")}), notesListColumn(list, 6));
    session.listPerms[0] = {QStringLiteral("-1"), 0};
    session.listPerms[1] = {QStringLiteral("11"), 0};
    list.SetData(5000, 0, &session, 0);
    EXPECT_EQ(QStringList({QStringLiteral("Form N4")}), notesListColumn(list, 6));

    // Back to a plain table id: the extra columns go.
    list.SetData(8, 0, &session, 0);
    EXPECT_EQ(2, list.columnCount());
}

// The tenancy columns come and go in front of "Date" and "Description", which keep the widths the user gave them.
TEST_F(NotesListTest, DateAndDescriptionKeepTheirWidthsAsTheTenancyColumnsComeAndGo)
{
    CNotesList list;
    list.SetData(8, 0, &session, 0);
    // Widths unlike each other and unlikely as defaults, so a width that lands on the wrong column
    // is noticed.
    list.setColumnWidth(0, 111);
    list.setColumnWidth(1, 333);
    // Five columns are put in front, so "Date" moves from 0 to 5 and "Description" from 1 to 6,
    // and their widths must move with them.
    list.SetData(5000, 0, &session, 0);
    ASSERT_EQ(7, list.columnCount());
    EXPECT_EQ(QStringLiteral("Date"), list.headerItem()->text(5));
    EXPECT_EQ(111, list.columnWidth(5));
    EXPECT_EQ(333, list.columnWidth(6));
    // Changed while the tenancy columns are present, to prove that the way back carries the
    // current width (222) and not the one remembered from before (333).
    list.setColumnWidth(6, 222);
    list.SetData(8, 0, &session, 0);
    ASSERT_EQ(2, list.columnCount());
    EXPECT_EQ(QStringLiteral("Date"), list.headerItem()->text(0));
    EXPECT_EQ(111, list.columnWidth(0));
    EXPECT_EQ(222, list.columnWidth(1));
}

TEST_F(NotesListTest, PrintBatchAndPendingFormsFilters)
{
    addTenancies();
    addNote(1, 5001, 100, QStringLiteral("Form N4 notice"), QStringLiteral("2024-03-01 10:00:00"));
    addNote(2, 5001, 200, QStringLiteral("Form Eviction order"), QStringLiteral("2024-03-05 10:00:00"));
    addNote(3, 5001, 200, QStringLiteral("Form Other"), QStringLiteral("2024-03-10 10:00:00"));
    // Only rows of batch 40 with record type 4 name notes to show, here 1 and 3. Note 2 appears
    // under another record type and in another batch, so it turns up if either condition is
    // dropped.
    db().exec(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (40, 4, 1), (40, 4, 3), "
                             "(40, 3, 2), (41, 4, 2)"));
    CNotesList list;
    // With table id 7 the record argument is the batch id, and the rows get the tenancy columns,
    // so the description is in column 6.
    list.SetData(7, 40, &session, 0);
    EXPECT_EQ(QStringList({QStringLiteral("Form Other"), QStringLiteral("Form N4 notice")}), notesListColumn(list, 6));

    // The pending-forms list's filter: two descriptions as alternatives, a property and dates.
    NOTESFILTER filter;
    filter.table_id = 5001;
    // The two alternatives, "Form Eviction" and "Form N4", are joined by the text between them,
    // which callers must write exactly like this. The outer wildcards are left to the list.
    filter.description = QStringLiteral("Form Eviction%' OR description LIKE '%Form N4");
    list.SetFilter(filter);
    // This overload takes its conditions from the stored filter, so SetFilter has to come before
    // it.
    list.SetData(&session);
    EXPECT_EQ(QStringList({QStringLiteral("Form Eviction order"), QStringLiteral("Form N4 notice")}),
              notesListColumn(list, 6));
    // An empty description sets no condition. Property 2 leaves notes 2 and 3, and the start date
    // of 6 March then removes note 2, dated the 5th.
    filter.description.clear();
    filter.building_id = 2;
    filter.date_from = COleDateTime(2024, 3, 6, 0, 0, 0);
    list.SetFilter(filter);
    list.SetData(&session);
    EXPECT_EQ(QStringList({QStringLiteral("Form Other")}), notesListColumn(list, 6));
    filter.building_id = 0;
    filter.date_from = ht::nullDate();
    // The end date is midnight of 5 March, yet the note of 10:00 that day is expected: the last
    // day counts in full. Property 0 and the null date switch their conditions off.
    filter.date_to = COleDateTime(2024, 3, 5, 0, 0, 0);
    list.SetFilter(filter);
    list.SetData(&session);
    EXPECT_EQ(QStringList({QStringLiteral("Form Eviction order"), QStringLiteral("Form N4 notice")}),
              notesListColumn(list, 6));
}

// Each alternative of the description filter is plain text: quotes and
// pattern characters match only themselves and never change the statement.
TEST_F(NotesListTest, DescriptionFilterTextsAreMatchedAsTheyStand)
{
    addTenancies();
    addNote(1, 5001, 100, QStringLiteral("50%_off sale"), QStringLiteral("2024-03-01 10:00:00"));
    // Bait for pattern matching: if "%" and "_" in "50%_off sale" acted as wildcards, they would
    // stand for "0" and the space, and this note would match as well.
    addNote(2, 5001, 200, QStringLiteral("500 off sale"), QStringLiteral("2024-03-05 10:00:00"));
    addNote(3, 5001, 200, QStringLiteral("Form N4 notice"), QStringLiteral("2024-03-10 10:00:00"));
    // The second and third texts contain quotes and a condition that is true for every row. Taken
    // as plain text they occur in no description, so nothing is shown. The last one is split at
    // the joining text into "%_off sale" and "Form N4".
    const struct {
        QString description;
        QStringList shown;
    } cases[] = {
        {QStringLiteral("50%_off sale"), {QStringLiteral("50%_off sale")}},
        {QStringLiteral("x') OR 1=1 OR ('"), {}},
        {QStringLiteral("\\' OR 1=1 #"), {}},
        {QStringLiteral("%_off sale%' OR description LIKE '%Form N4"),
         {QStringLiteral("50%_off sale"), QStringLiteral("Form N4 notice")}},
    };
    for (const auto& c : cases) {
        NOTESFILTER filter;
        filter.table_id = 5001;
        filter.description = c.description;
        CNotesList list;
        list.SetFilter(filter);
        list.SetData(&session);
        QStringList shown = notesListColumn(list, 6);
        // The list shows the newest first, while the expected texts are written in sorted order.
        shown.sort();
        EXPECT_EQ(c.shown, shown) << c.description.toStdString();
    }
}

TEST_F(NotesListTest, ExpiresAddsTheGraceDaysToFormsThatEvictAndRowsAreTinted)
{
    // Fixes the date format to day/month/year, on which the expected texts depend.
    ht::test::UserLocale locale(QStringLiteral("en_GB"));
    addTenancies();
    addNote(1, 5000, 100, QStringLiteral("Form N4"), QStringLiteral("2024-03-01 10:00:00"));
    addNote(2, 5000, 100, QStringLiteral("A Form Late Payment notice"), QStringLiteral("2024-03-02 10:00:00"));
    addNote(3, 5000, 100, QStringLiteral("Form Form 7"), QStringLiteral("2024-03-03 10:00:00"));
    addNote(4, 5000, 100, QStringLiteral("Lease"), QStringLiteral("2024-03-04 10:00:00"));
    // Forms expire 14 days after their date, so 1 March gives 15 March. "Lease" is no form and its
    // cell stays empty.
    session.options[QStringLiteral("eviction_grace_days")] = QStringLiteral("14");
    CNotesList list;
    list.SetData(5000, 100, &session, 0);
    EXPECT_EQ(QStringList({QStringLiteral("04/03/2024"), QStringLiteral("03/03/2024"), QStringLiteral("02/03/2024"),
                           QStringLiteral("01/03/2024")}),
              notesListColumn(list, 5));
    EXPECT_EQ(QStringList({QString(), QStringLiteral("17/03/2024"), QStringLiteral("16/03/2024"),
                           QStringLiteral("15/03/2024")}),
              notesListColumn(list, 4));
    // An empty option counts as no grace days, so the form expires on its own date.
    session.options[QStringLiteral("eviction_grace_days")] = QString();
    list.SetData(5000, 100, &session, 0);
    EXPECT_EQ(QStringLiteral("01/03/2024"), list.topLevelItem(3)->text(4));

    const QColor tint(198, 207, 255);
    // Rows 0 and 2 are tinted and row 1 keeps no brush. Checking column 0 and column 6 shows that
    // the tint reaches both ends of the row.
    EXPECT_EQ(tint, list.topLevelItem(0)->background(0).color());
    EXPECT_EQ(Qt::NoBrush, list.topLevelItem(1)->background(0).style());
    EXPECT_EQ(tint, list.topLevelItem(2)->background(6).color());
}

TEST_F(NotesListTest, ADescriptionTooLongForItsColumnShowsWholeInATip)
{
    addTenancies();
    addNote(1, 5000, 100, QStringLiteral("Lease renewal for the north wing"), QStringLiteral("2024-03-01 10:00:00"));
    CNotesList list;
    list.SetData(5000, 100, &session, 0);
    ASSERT_EQ(1, list.topLevelItemCount());
    const int description = list.columnCount() - 1;
    // Forty pixels cannot hold the text, which is what makes the tip necessary. The list is sized
    // and shown before the tip is asked for, so that its cells are laid out.
    list.setColumnWidth(description, 40);
    list.resize(600, 120);
    list.show();
    EXPECT_EQ(QStringLiteral("Lease renewal for the north wing"), cellTip(&list, 0, description));
}

TEST_F(NotesListTest, ContextMenuByTableIdAndSelection)
{
    addTenancies();
    addNote(1, 8, 100, QStringLiteral("doc"), QStringLiteral("2024-01-01 10:00:00"));
    addNote(2, 10000, 100, QStringLiteral("file"), QStringLiteral("2024-01-01 10:00:00"));
    addNote(3, 5000, 100, QStringLiteral("form"), QStringLiteral("2024-01-01 10:00:00"));
    // These entries need a current row and come before those that depend on the table id.
    const QStringList rowItems = {QStringLiteral("&Open=32771"), QStringLiteral("&Delete=38001"),
                                  QStringLiteral("&Send To User=32776")};
    // "Add New Document" and "Add Attachment" share command 32773, so only the label differs.
    // Table 5000 has no entries of its own, and its menu is empty until a row is current.
    struct Case {
        int table;
        QStringList tail;
    } cases[] = {
        {8, {QStringLiteral("&Email=32777"), QStringLiteral("&Add New Document=32773")}},
        {10000, {QStringLiteral("&Add Attachment=32773")}},
        {5000, {}},
    };
    for (const Case& c : cases) {
        CNotesList list;
        list.SetData(c.table, 100, &session, 0);
        // Checked before a row is made current: SetData leaves none, so only the tail is offered.
        EXPECT_EQ(c.tail, notesListMenu(list)) << c.table;
        list.setCurrentItem(list.topLevelItem(0));
        EXPECT_EQ(rowItems + c.tail, notesListMenu(list)) << c.table;
    }
}

TEST_F(NotesListTest, DeleteAsksAndTheWriteRemovesTheRow)
{
    addNote(1, 8, 5, QStringLiteral("keep"), QStringLiteral("2024-01-01 10:00:00"));
    addNote(2, 8, 5, QStringLiteral("drop"), QStringLiteral("2024-02-01 10:00:00"));
    CNotesList list;
    list.SetData(8, 5, &session, 0);
    list.setCurrentItem(list.topLevelItem(0));
    // Answering No must leave both rows in place. The question names the row by its displayed date
    // and description, and No is also the default answer.
    prompts.answerNext(ht::IDNO);
    list.OnCommand(CNotesList::kDelete);
    ASSERT_EQ(1u, prompts.shown().size());
    const ht::PromptRequest asked = prompts.shown().front();
    EXPECT_EQ(QStringLiteral("Are you sure you want to remove %1 drop?").arg(list.topLevelItem(0)->text(0)),
              asked.text);
    EXPECT_EQ(QStringLiteral("Question!"), asked.caption);
    EXPECT_EQ(ht::PromptButtons::YesNo, asked.buttons);
    EXPECT_EQ(ht::IDNO, asked.defaultAnswer);
    EXPECT_EQ(2, list.topLevelItemCount());

    prompts.answerNext(ht::IDYES);
    list.OnCommand(CNotesList::kDelete);
    EXPECT_EQ(QStringList({QStringLiteral("keep")}), notesListColumn(list, 1));
    // The row has left the list, but the table still holds both notes: without auto-write a
    // deletion waits for WriteToDB.
    EXPECT_EQ(QStringLiteral("2"), db().value(QStringLiteral("SELECT COUNT(*) FROM notes")));
    ASSERT_TRUE(list.WriteToDB(nullptr));
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT ID FROM notes")));

    // With auto-write the removal reaches the table at once.
    list.SetAutoWrite(1);
    list.setCurrentItem(list.topLevelItem(0));
    prompts.answerNext(ht::IDYES);
    list.OnCommand(CNotesList::kDelete);
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM notes")));
}

TEST_F(NotesListTest, OpenNewAndTemplatesGoThroughTheNotesModule)
{
    addNote(1, 10000, 5, QStringLiteral("scan"), QStringLiteral("2024-01-01 10:00:00"));
    CNotesList list;
    list.SetData(10000, 5, &session, 0);

    // An attachment changed in the module's dialog comes back in place.
    script->description = QStringLiteral("scan 2");
    script->body = QByteArray("new bytes");
    list.setCurrentItem(list.topLevelItem(0));
    list.OnCommand(CNotesList::kOpen);
    ASSERT_EQ(1u, calls->size());
    EXPECT_EQ(QStringLiteral("NotesData"), calls->back().function);
    EXPECT_EQ(QStringList({QStringLiteral("scan"), QStringLiteral("-1"), QStringLiteral("1")}), calls->back().texts);
    EXPECT_EQ(5, calls->back().recordId);
    EXPECT_EQ(QStringLiteral("scan 2"), list.topLevelItem(0)->text(1));
    // An edited note takes today's date in its row.
    EXPECT_EQ(CNotesList::today(), list.topLevelItem(0)->text(0));

    // New: a blank note; templates: the module's NoteFromTemplate; -1 a blank note.
    script->description = QStringLiteral("made");
    list.OnCommand(CNotesList::kNew);
    EXPECT_EQ(QStringList({QStringLiteral(""), QStringLiteral("0"), QStringLiteral("0")}), calls->back().texts);
    EXPECT_EQ(2, list.topLevelItemCount());
    EXPECT_EQ(1, list.OnAddTemplate(33));
    EXPECT_EQ(QStringLiteral("NoteFromTemplate"), calls->back().function);
    EXPECT_EQ(33, calls->back().mode);
    EXPECT_EQ(1, list.OnAddTemplate(-1));
    EXPECT_EQ(QStringLiteral("NotesData"), calls->back().function);
    EXPECT_EQ(4, list.topLevelItemCount());
    // A result of 0 means that no note came back. Neither command may then add a row, so the count
    // stays at 4: one loaded, one from New and two from OnAddTemplate.
    script->result = 0;
    EXPECT_EQ(0, list.OnAddTemplate(33));
    list.OnCommand(CNotesList::kNew);
    EXPECT_EQ(4, list.topLevelItemCount());

    // Auto-write is off here, so this one call has to store the edited note and the three added
    // ones.
    ASSERT_TRUE(list.WriteToDB(&session));
    EXPECT_EQ(QStringLiteral("4"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE TableID = 10000 AND "
                                        "RecordID = 5")));
    // Every note took the module's body (attachments are stored as they are).
    EXPECT_EQ(QStringLiteral("4"), db().value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE Note = 'new bytes'")));

    // A form whose body was never saved is told.
    script->result = 2;
    script->emptyBody = true;
    list.setCurrentItem(list.topLevelItem(0));
    list.OnCommand(CNotesList::kOpen);
    EXPECT_EQ(QStringList({QStringLiteral("There is no data to show. If you are trying to load a previously "
                                          "generated form, the form may have not been saved.")}),
              prompts.texts());
}

TEST_F(NotesListTest, WithoutTheNotesModuleCommandsEndWithoutEffect)
{
    addNote(1, 8, 5, QStringLiteral("doc"), QStringLiteral("2024-01-01 10:00:00"));
    ht::test::setModuleStandIn(QStringLiteral("Notes"), QStringLiteral("ht_test_no_such_module"));
    CNotesList list;
    // With auto-write on, a row added by mistake would reach the table too and show in the count.
    list.SetAutoWrite(1);
    list.SetData(8, 5, &session, 0);
    list.OnCommand(CNotesList::kNew);
    EXPECT_EQ(0, list.OnAddTemplate(12));
    list.setCurrentItem(list.topLevelItem(0));
    list.OnCommand(CNotesList::kOpen);
    list.OnCommand(CNotesList::kSendToUser);
    EXPECT_EQ(1, list.topLevelItemCount());
    EXPECT_TRUE(calls->empty());
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM notes")));
    // And with the module there but without the export.
    ht::test::setModuleStandIn(QStringLiteral("Notes"), QStringLiteral("ht_test_plugin"));
    list.OnCommand(CNotesList::kNew);
    EXPECT_EQ(1, list.topLevelItemCount());
}

TEST_F(NotesListTest, TwoOpenEditorsSaveToTheirOwnRowsInEitherOrder)
{
    addNote(1, 8, 5, QStringLiteral("first"), QStringLiteral("2024-01-01 10:00:00"));
    addNote(2, 8, 5, QStringLiteral("second"), QStringLiteral("2024-02-01 10:00:00"));
    for (const bool firstSavesFirst : {true, false}) {
        // Undoes the descriptions saved by the previous round, so that both rounds start with the
        // same texts.
        db().exec(QStringLiteral("UPDATE notes SET Description = IF(ID = 1, 'first', 'second')"));
        // Held by pointer because the list has to be destroyed in mid-test.
        auto list = std::make_unique<CNotesList>();
        list->SetAutoWrite(1);
        list->SetData(8, 5, &session, 0);
        // The module opens an editor and returns 0 at once; the edited text arrives later through
        // save. The list must therefore remember for each editor which note it belongs to,
        // whatever row is current by then.
        script->openEditor = true;
        script->result = 0;
        list->setCurrentItem(list->topLevelItem(1));  // "first"
        list->OnCommand(CNotesList::kOpen);
        // Has to be read before the next command, which adds its own call to the end of the
        // record.
        QWidget* editorOfFirst = calls->back().frame;
        list->setCurrentItem(list->topLevelItem(0));  // "second"
        list->OnCommand(CNotesList::kOpen);
        QWidget* editorOfSecond = calls->back().frame;
        list->OnCommand(CNotesList::kNew);
        QWidget* editorOfNew = calls->back().frame;
        ASSERT_EQ(3, list->openEditorCount());
        if (firstSavesFirst) {
            save(editorOfFirst, QStringLiteral("first saved"), "one");
            save(editorOfSecond, QStringLiteral("second saved"), "two");
        } else {
            save(editorOfSecond, QStringLiteral("second saved"), "two");
            save(editorOfFirst, QStringLiteral("first saved"), "one");
        }
        // A new note saved twice is stored once.
        save(editorOfNew, QStringLiteral("new"), "three");
        save(editorOfNew, QStringLiteral("new again"), "four");
        EXPECT_EQ(QStringLiteral("first saved"),
                  db().value(QStringLiteral("SELECT Description FROM notes WHERE ID=1")));
        EXPECT_EQ(QStringLiteral("second saved"),
                  db().value(QStringLiteral("SELECT Description FROM notes WHERE ID=2")));
        // The second save must have updated the row made by the first, body included. Bodies under
        // table id 8 are stored compressed, unlike attachments, hence the UNCOMPRESS.
        EXPECT_EQ(QStringLiteral("four"),
                  db().value(QStringLiteral("SELECT UNCOMPRESS(Note) FROM notes WHERE Description = 'new again'")));
        EXPECT_EQ(QStringLiteral("3"), db().value(QStringLiteral("SELECT COUNT(*) FROM notes")));
        EXPECT_EQ(3, list->topLevelItemCount());

        // The list goes first: its editors are closed with it.
        QPointer<QWidget> watch = editorOfFirst;
        list.reset();
        EXPECT_TRUE(watch.isNull());
        // Removes the note added in this round, so that the next one again ends with three.
        db().exec(QStringLiteral("DELETE FROM notes WHERE ID > 2"));
    }
}

TEST_F(NotesListTest, SendToUserLinksTheMessageAndMergeFieldsComeFromTheOwner)
{
    addNote(1, 8, 5, QStringLiteral("doc"), QStringLiteral("2024-01-01 10:00:00"));
    NotesListHost host;
    // Owned by the host as its Qt child, so the test does not delete it.
    auto* list = new CNotesList(&host);
    list->SetData(8, 5, &session, 0);
    list->setCurrentItem(list->topLevelItem(0));
    // The message id the module reports after sending; the list must store it with the id of the
    // current note, giving the pair 77 and 1.
    script->lastMessageId = 77;
    list->OnCommand(CNotesList::kSendToUser);
    EXPECT_EQ(QStringLiteral("SendUserMessage"), calls->back().function);
    EXPECT_EQ(list, calls->back().frame);
    EXPECT_EQ(std::vector<QStringList>({{QStringLiteral("77"), QStringLiteral("1")}}),
              db().rows(QStringLiteral("SELECT message_id, note_id FROM messages_notes")));

    ht::FieldMap fields;
    // The list has the request answered by its parent, so both the 7 and the "Host" field come
    // from there.
    EXPECT_EQ(7, list->OnGetData(fields, nullptr));
    EXPECT_EQ(QStringLiteral("yes"), fields.value(QStringLiteral("Host")));
    // An owner window set by a tab control is asked in place of the parent.
    QWidget lonelyOwner;
    // A plain widget supplies no merge fields, so the answer is 0 although the parent could still
    // give 7.
    list->SetOwnerWindow(&lonelyOwner);
    EXPECT_EQ(0, list->OnGetData(fields, nullptr));
}
