/*
 * Drives the occupants list and its person editor against a real SQL session, from loading a
 * tenancy to writing it back. A test builds a list on a small host page, loads it by tenancy and
 * mode, and sends it commands; the frame records the requests the list makes, and the tests open
 * editors from them by hand. What an editor saves goes back into the list's held persons, and
 * reaches the tables when the list is written. The fixture seeds the same rows before a test
 * starts, and tests that loop put changed rows back or leave them unwritten. Questions the list
 * asks are answered from a queue, so an answer has to be queued before the command that asks.
 */
#include "controls/db_cbox.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/people/people_hosts.h"
#include "controls/people/person_edit.h"
#include "controls/people/tenant_people.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/records/property_sql.h"
#include "core/tests/plugins/recorded_call.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/cell_tip.h"
#include "tests/support/menu_script.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"
#include "tests/support/test_modules.h"
#include "tests/support/test_note.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ht::test::SqlSessionTest;

// A tenant file page: the unit its screen shows.
class OccupantsTestHost : public QWidget, public ht::OccupantsHost {
public:
    // The layout installs itself on the widget it is given as parent. makeList adds the list
    // through layout(), which would be null without this line.
    explicit OccupantsTestHost(int unitId) : m_unitId(unitId) { new QVBoxLayout(this); }
    // The list takes its unit from here: a host made for unit 10 gives a list whose unitId() is
    // 10, and its new persons get that unit.
    int occupantsUnitId() override { return m_unitId; }

private:
    int m_unitId;
};

namespace {

// Builds the menu afresh at every call, so the texts reflect the selection, mode and read-only
// state of that moment. A submenu counts by its title alone. The strings are copies and outlive
// the menu, which goes on return.
QStringList occupantsMenuTexts(CTenantPeople& list)
{
    QMenu menu;
    list.buildContextMenu(menu);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << action->text();
    return texts;
}

}  // namespace

// Unit 10 of property 3 is let to tenancy 50 (Jane Doe, primary, and John
// Doe); Pat Poe is pending for unit 11.
class TenantPeopleTest : public SqlSessionTest {
protected:
    // The base class goes first because the session and the database used below come from it.
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        session.listPerms[ht::kPropertiesList] = {QStringLiteral("0"), 1};  // every property
        // Old rows are deleted before the fixed IDs are inserted, so rows left by an earlier test
        // can't clash with them. Pat's TenantID of -11 is unit 11 negated, the form a pending
        // person's unit takes. The one note has RecordID 2, which is John, so counts of his notes
        // start from 1.
        db().execAll({
            QStringLiteral("DELETE FROM apts"),
            QStringLiteral("DELETE FROM tenantinfo"),
            QStringLiteral("DELETE FROM tenant_unit"),
            QStringLiteral("DELETE FROM people"),
            QStringLiteral("DELETE FROM notes"),
            QStringLiteral("DELETE FROM buildings"),
            QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (3, 'Elm Court')"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (10, '1', 3, 50), "
                           "(11, '2', 3, NULL)"),
            QStringLiteral("INSERT INTO tenantinfo (ID, AptID, MovedIn, MoveOut) VALUES (50, 10, 1, NULL)"),
            QStringLiteral("INSERT INTO people (ID, LastName, FirstName, Type, TenantID, PhoneNumber, Charge) VALUES "
                           "(1, 'Doe', 'Jane', 'Primary', 50, '6135550100', 450), "
                           "(2, 'Doe', 'John', 'Occupant', 50, '', 0), "
                           "(4, 'Poe', 'Pat', 'Pending', -11, '', 0)"),
            QStringLiteral("INSERT INTO notes (TableID, RecordID, Description) VALUES (13, 2, 'has a cat')"),
        });
    }

    // The list on a host page that shows `unitId`.
    CTenantPeople* makeList(int unitId, int mode)
    {
        // Replacing the host destroys the former page together with the list on it. A list pointer
        // from an earlier call is therefore dead once this line has run, as are the persons
        // reached through it.
        host = std::make_unique<OccupantsTestHost>(unitId);
        auto* list = new CTenantPeople(host.get());
        host->layout()->addWidget(list);
        // Init comes before any SetData and fixes the mode, which decides the columns, menu and
        // remembered widths; tests that only look at those load no persons at all.
        list->Init(&session, mode);
        return list;
    }

    // The person editor the frame opens for request `r`, set up as the frame does.
    std::unique_ptr<CPersonEdit> openEditor(const EXPORTMENU& r)
    {
        // The caller owns the editor, while the person it works on belongs to the list that made
        // the request. Destroying the editor takes it off the list's count of open editors.
        auto view = std::make_unique<CPersonEdit>();
        // The request comes first, as it carries the record to edit; the session hint follows
        // without one.
        view->OnUpdate(ht::ViewInterface::OpenedHint, &session, &r);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        return view;
    }

    // Making a row current also selects it, and the commands act on the selected row.
    void select(CTenantPeople& list, int row) { list.setCurrentItem(list.topLevelItem(row)); }

    // Whether each row shows the odd rows' tint as the list draws it now (nothing selected), seen right of the
    // first name in its cell.
    static std::vector<bool> tintedRows(CTenantPeople& list)
    {
        // A selected row is drawn in the highlight colour, which would cover the tint being looked
        // for.
        list.clearSelection();
        // The picture is taken from the drawn widget, so the host must have been sized and shown
        // first; otherwise the rows have no proper place to be read from.
        const QImage shown = list.viewport()->grab().toImage();
        std::vector<bool> tinted;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            // Column 1 is the first name. The sample point lies 4 pixels in from the cell's right
            // edge at half height, where short names such as Jane leave bare background. A long
            // name could reach it and spoil the comparison.
            const QRect cell = list.visualRect(list.model()->index(row, 1));
            tinted.push_back(shown.pixelColor(cell.right() - 4, cell.center().y()) == CTenantPeople::kOddRowColour);
        }
        return tinted;
    }

    // Keeps the requests of the whole test in order, across several lists. Loops that count
    // requests or use fixed indexes clear it at the start of a pass; others read the last one.
    ht::test::RecordingHostFrame frame;
    // Owns the list through Qt's parent and child rule, so resetting it is how a test makes the
    // list go. Declared after the frame, it is destroyed before it.
    std::unique_ptr<OccupantsTestHost> host;
};

TEST_F(TenantPeopleTest, LoadsTheTenancyWithNotesAndShowsItsColumns)
{
    CTenantPeople* list = makeList(10, 1);
    // The spy is set up before the load so that it catches the load's own signal: one for the
    // whole tenancy, not one per person.
    QSignalSpy changed(list, &CTenantPeople::occupantsChanged);
    list->SetData(50, &session, 1);
    ASSERT_EQ(2, list->topLevelItemCount());
    EXPECT_EQ(1, changed.count());
    EXPECT_EQ(10, list->unitId());
    QTreeWidgetItem* jane = list->topLevelItem(0);
    EXPECT_EQ(QStringLiteral("Doe Jane Primary"), jane->text(0) + ' ' + jane->text(1) + ' ' + jane->text(5));
    // The stored digits 6135550100 are shown formatted, and the trailing space is part of the
    // cell's text.
    EXPECT_EQ(QStringLiteral("(613) 555-0100 "), jane->text(3));
    EXPECT_EQ(QStringLiteral("450.00"), jane->text(8));
    // Person 1 of the list is John, ID 2, the record the seeded note belongs to. The notes come
    // with the load, without an editor being opened.
    ASSERT_EQ(1u, list->persons()[1].notes.size());
    EXPECT_EQ(QStringLiteral("has a cat"), list->persons()[1].notes[0].Description);

    // The primary tenant in bold blue whatever its row; other odd rows tinted.
    EXPECT_TRUE(jane->font(0).bold());
    EXPECT_EQ(CTenantPeople::kPrimaryColour, jane->foreground(4).color());
    PEOPLEINFO primary;
    ASSERT_EQ(1, list->GetPrimary(primary));
    EXPECT_EQ(1, primary.ID);

    // A size and a visible window are needed before the rows can be drawn and sampled. Jane on row
    // 0 is plain and John on row 1 is tinted.
    host->resize(640, 200);
    host->show();
    EXPECT_EQ((std::vector<bool>{false, true}), tintedRows(*list));
    ht::test::saveScreenshot(host.get(), QStringLiteral("occupants_list"));
}

// The bands follow the rows as they stand: a person removed leaves every other row tinted, not two alike side by
// side; the primary tenant is never tinted.
TEST_F(TenantPeopleTest, RowsAreTintedByWhereTheyStandAfterARemoval)
{
    db().exec(QStringLiteral("INSERT INTO people (ID, LastName, FirstName, Type, TenantID) VALUES "
                             "(5, 'Roe', 'Ann', 'Occupant', 50), (6, 'Roe', 'Bo', 'Occupant', 50)"));
    CTenantPeople* list = makeList(10, 1);
    list->SetData(50, &session, 1);
    host->resize(640, 200);
    host->show();
    // Reads the names from the rows and not from persons(), which still holds a removed person.
    const auto firstNames = [list] {
        QStringList names;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            names << list->topLevelItem(row)->text(1);
        return names;
    };
    // Checking the order first ties the tints that follow to names: John on row 1 and Bo on row 3
    // are tinted.
    ASSERT_EQ((QStringList{"Jane", "John", "Ann", "Bo"}), firstNames());
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), tintedRows(*list));
    select(*list, 1);
    prompts.answerNext(ht::IDYES);
    list->OnCommand(CTenantPeople::kDelete);
    ASSERT_EQ((QStringList{"Jane", "Ann", "Bo"}), firstNames());
    // With John gone, Ann moves from row 2 to row 1 and gains the tint, while Bo moves from row 3
    // to row 2 and loses it. Tints fixed at load would give false, false, true here.
    EXPECT_EQ((std::vector<bool>{false, true, false}), tintedRows(*list));
    // The primary tenant on an odd row stays plain.
    db().exec(QStringLiteral("UPDATE people SET Type = IF(ID = 2, 'Primary', 'Occupant') WHERE TenantID = 50"));
    // John's removal was held in memory and not written, so loading again brings him back. He is
    // now the primary tenant on row 1 and stays plain, which leaves Bo on row 3 as the one tinted
    // row.
    list->SetData(50, &session, 1);
    ASSERT_EQ((QStringList{"Jane", "John", "Ann", "Bo"}), firstNames());
    EXPECT_EQ((std::vector<bool>{false, false, false, true}), tintedRows(*list));
}

// At a width of 30 the formatted number doesn't fit, and the tip has to give the cell's text
// unshortened, trailing space included.
TEST_F(TenantPeopleTest, APhoneTooLongForItsColumnShowsWholeInATip)
{
    CTenantPeople* list = makeList(10, 1);
    list->SetData(50, &session, 1);
    list->setShownWidth(3, 30);
    host->resize(640, 200);
    host->show();
    EXPECT_EQ(QStringLiteral("(613) 555-0100 "), cellTip(list, 0, 3));
}

// Each editor works on a copy of its own: saving the first of two open
// persons never overwrites the second, in either order.
TEST_F(TenantPeopleTest, TwoOpenEditorsSaveToTheirOwnPersonsInEitherOrder)
{
    for (const bool firstSavesFirst : {true, false}) {
        // The frame outlives the pass, so the first pass's two requests would otherwise be counted
        // in the second.
        frame.requests.clear();
        CTenantPeople* list = makeList(10, 1);
        list->SetData(50, &session, 1);
        select(*list, 0);
        list->OnCommand(CTenantPeople::kEdit);
        select(*list, 1);
        list->OnCommand(CTenantPeople::kEdit);
        ASSERT_EQ(2u, frame.requests.size());
        const EXPORTMENU& request = frame.requests[0];
        EXPECT_EQ(6, request.call_type);
        EXPECT_EQ(&CPersonEdit::kViewClass, request.view_class);
        EXPECT_EQ(QStringLiteral("Edit Occupant"), request.panel);
        EXPECT_TRUE(request.view_lock);
        ASSERT_NE(nullptr, request.record);
        // Different record pointers mean that the two editors don't share a working copy, which is
        // what lets them save in either order.
        EXPECT_NE(request.record, frame.requests[1].record);

        std::unique_ptr<CPersonEdit> first = openEditor(frame.requests[0]);
        std::unique_ptr<CPersonEdit> second = openEditor(frame.requests[1]);
        // The count follows the editors that are open, and it falls back to 0 below when they are
        // destroyed.
        EXPECT_EQ(2, list->openEditorCount());
        EXPECT_EQ(QStringLiteral("Jane"), first->firstNameEdit()->text());
        EXPECT_EQ(QStringLiteral("John"), second->firstNameEdit()->text());
        first->firstNameEdit()->setText(QStringLiteral("Janet"));
        second->firstNameEdit()->setText(QStringLiteral("Johnny"));
        if (firstSavesFirst) {
            first->OnOK();
            second->OnOK();
        } else {
            second->OnOK();
            first->OnOK();
        }
        EXPECT_EQ(QStringLiteral("Janet"), list->topLevelItem(0)->text(1));
        EXPECT_EQ(QStringLiteral("Johnny"), list->topLevelItem(1)->text(1));
        // OK changes the held person and marks it; the table gets the new name from WriteData
        // further down.
        EXPECT_TRUE(list->persons()[0].modified);
        // Saving puts the person back whole, so an edit of the name alone must not lose the notes
        // that came with it.
        EXPECT_EQ(QStringLiteral("has a cat"), list->persons()[1].notes.at(0).Description);

        EXPECT_TRUE(list->WriteData());
        // The second write has nothing new to store. If it treated the loaded note as new, the
        // count for RecordID 2 below would be 2 and not 1.
        EXPECT_TRUE(list->WriteData());
        EXPECT_EQ(QStringLiteral("Janet,Johnny"),
                  value(QStringLiteral("SELECT GROUP_CONCAT(FirstName ORDER BY ID) FROM people WHERE TenantID = 50")));
        EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE RecordID = 2")));
        // The editors are destroyed while the list still exists, so that its count can be read
        // afterwards.
        second.reset();
        first.reset();
        EXPECT_EQ(0, list->openEditorCount());
        host.reset();
        // The names were really written, so they are put back for the second pass, which expects
        // to load Jane and John again.
        db().exec(QStringLiteral("UPDATE people SET FirstName = IF(ID = 1, 'Jane', 'John') WHERE ID IN (1, 2)"));
    }
}

// The list's persons change in memory only once the file's save is stored: a
// save rolled back by a later statement is written whole by the next, and a
// note written twice is stored once.
TEST_F(TenantPeopleTest, ASaveRolledBackIsWrittenWholeByTheNext)
{
    recordProblemReports();
    CTenantPeople* list = makeList(10, 1);
    list->SetData(50, &session, 1);
    // Sets the tenancy that persons are written under; Kim, who has no row yet, is later looked up
    // by TenantID 50.
    list->SetTenantID(50);
    select(*list, 1);
    list->OnCommand(CTenantPeople::kEdit);
    {
        std::unique_ptr<CPersonEdit> john = openEditor(frame.requests.back());
        john->firstNameEdit()->setText(QStringLiteral("Johnny"));
        std::vector<NOTESINFO> notes;
        // The notes already in the tabs are read first, so that the set handed back holds the
        // stored note as well as the new one. John then has two, one of them not yet stored.
        john->notesTabs()->GetData(notes, 0);
        notes.push_back(ht::test::newTextNote(QStringLiteral("has a dog too")));
        john->notesTabs()->CopyData(notes, 0);
        john->OnOK();
    }
    // Clearing the selection leaves Qt's current item on John's row. That kEdit still opens a new
    // person shows that the list goes by the selection and not by the current item.
    list->clearSelection();
    list->OnCommand(CTenantPeople::kEdit);
    {
        std::unique_ptr<CPersonEdit> kim = openEditor(frame.requests.back());
        kim->lastNameEdit()->setText(QStringLiteral("Roe"));
        kim->firstNameEdit()->setText(QStringLiteral("Kim"));
        kim->OnOK();
    }
    // Ordering by ID puts Kim last, since that row is inserted after the seeded ones.
    auto people = [this] {
        return value(QStringLiteral("SELECT GROUP_CONCAT(FirstName ORDER BY ID) FROM people WHERE TenantID = 50"));
    };
    auto notesOfJohn = [this] { return value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE RecordID = 2")); };

    // The file's save: the people are written, then a later statement of it fails.
    failOn(QStringLiteral("tenantinfo"), QStringLiteral("UPDATE"));
    {
        // WriteData joins the open transaction. It succeeds by itself, because the failure is set
        // on tenantinfo and not on people; the failed statement then makes commit refuse, and the
        // people's rows are rolled back with it.
        ht::TransactionScope save(session);
        EXPECT_TRUE(list->WriteData());
        EXPECT_FALSE(save.run(QStringLiteral("UPDATE tenantinfo SET MovedIn = 1 WHERE ID = 50")));
        EXPECT_FALSE(save.commit());
    }
    // One failed statement gives one report; the refused commit doesn't add a second.
    EXPECT_EQ(1, problemReports().size());
    // Johnny, Kim and the second note are all gone from the tables, though the list had already
    // reported them written. It has to keep them as unsaved until a commit succeeds.
    EXPECT_EQ(QStringLiteral("Jane,John"), people());
    EXPECT_EQ(QStringLiteral("1"), notesOfJohn());
    clearFailures();

    // Saved again, and once more: everything once.
    for (int save = 0; save < 2; ++save) {
        // Pass 0 stores everything that was rolled back. Pass 1 must leave the tables as they are:
        // a list that hadn't learnt that Kim and the note are stored would insert them again,
        // giving Kim twice and three notes.
        SCOPED_TRACE(save);
        ht::TransactionScope scope(session);
        EXPECT_TRUE(list->WriteData());
        EXPECT_TRUE(scope.run(QStringLiteral("UPDATE tenantinfo SET MovedIn = 1 WHERE ID = 50")));
        ASSERT_TRUE(scope.commit());
        EXPECT_EQ(QStringLiteral("Jane,Johnny,Kim"), people());
        EXPECT_EQ(QStringLiteral("2"), notesOfJohn());
    }
    // The marks are down after the committed saves, for the changed John and the added Kim alike.
    EXPECT_FALSE(list->persons()[1].modified);
    EXPECT_FALSE(list->persons()[2].modified);

    // Edited and saved once more, the note stored before is not stored again.
    select(*list, 1);
    // The editor now starts from a person whose second note has been stored since it was typed.
    // Saving a new name writes John again, and the note count must stay at 2.
    list->OnCommand(CTenantPeople::kEdit);
    {
        std::unique_ptr<CPersonEdit> john = openEditor(frame.requests.back());
        john->firstNameEdit()->setText(QStringLiteral("Jon"));
        john->OnOK();
    }
    ht::TransactionScope scope(session);
    EXPECT_TRUE(list->WriteData());
    ASSERT_TRUE(scope.commit());
    EXPECT_EQ(QStringLiteral("Jane,Jon,Kim"), people());
    EXPECT_EQ(QStringLiteral("2"), notesOfJohn());
}

// The list owns what its editors work on: when it goes, they let go and close.
TEST_F(TenantPeopleTest, ClosesItsEditorsWhenItGoes)
{
    CTenantPeople* list = makeList(10, 1);
    list->SetData(50, &session, 1);
    select(*list, 1);
    list->OnCommand(CTenantPeople::kEdit);
    ASSERT_EQ(1u, frame.requests.size());
    // The test owns this editor, so it lives on after the list and can be questioned about what it
    // did when the list went.
    std::unique_ptr<CPersonEdit> view = openEditor(frame.requests[0]);
    QSignalSpy closed(view.get(), &CPersonEdit::closeRequested);
    // Destroying the host destroys the list and the person the editor was working on.
    host.reset();
    EXPECT_EQ(1, closed.count());
    // The pointer must be cleared, not just the window asked to close: the frame may close it
    // later, and a button pressed in between would reach a person that no longer exists.
    EXPECT_EQ(nullptr, view->person());
    // Typing, OK and Cancel without a person must do nothing, and John keeps his stored name.
    view->lastNameEdit()->setText(QStringLiteral("After"));
    view->OnOK();
    view->OnCancel();
    EXPECT_EQ(QStringLiteral("Doe"), value(QStringLiteral("SELECT LastName FROM people WHERE ID = 2")));
}

// The Add Occupant panel in its document window, as the frame holds it: OK and
// Cancel close the window; OK saves a person without a name too.
TEST_F(TenantPeopleTest, AddOccupantPanelClosesOnOkAndCancel)
{
    // The expected last names are joined by commas, so an empty name shows as a trailing comma:
    // "Doe,Doe," is three rows. The last case keeps a single space as typed, untrimmed, and Cancel
    // leaves the two Does alone.
    const struct {
        const char* lastName;
        const char* firstName;
        bool ok;
        const char* listed;
    } cases[] = {
        {"Roe", "Kim", true, "Doe,Doe,Roe"},
        {"", "Kim", true, "Doe,Doe,"},
        {"Roe", "Kim", false, "Doe,Doe"},
        {" ", "", true, "Doe,Doe, "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lastName) + "/" + c.firstName + (c.ok ? " OK" : " Cancel"));
        // The added persons are not written, so loading the tenancy again starts the next case
        // from the same two rows.
        CTenantPeople* list = makeList(10, 1);
        list->SetData(50, &session, 1);
        list->clearSelection();
        list->OnCommand(CTenantPeople::kEdit);
        ASSERT_EQ(QStringLiteral("Add Occupant"), frame.requests.back().panel);

        QMdiArea documents;
        auto* view = new CPersonEdit;
        // The window takes ownership of the editor. QPointer turns null when the window is
        // deleted, which is how the closing is checked below.
        QPointer<QMdiSubWindow> window = documents.addSubWindow(view);
        // Without this attribute closing would merely hide the window, and the pointer would stay
        // set.
        window->setAttribute(Qt::WA_DeleteOnClose);
        view->OnUpdate(ht::ViewInterface::OpenedHint, &session, &frame.requests.back());
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        documents.show();
        window->show();

        // Drops what earlier cases left, so that the check below sees just the prompts of this
        // click.
        prompts.clear();
        view->lastNameEdit()->setText(QString::fromLatin1(c.lastName));
        view->firstNameEdit()->setText(QString::fromLatin1(c.firstName));
        QTest::mouseClick(c.ok ? view->okButton() : view->cancelButton(), Qt::LeftButton);
        // Posted events are delivered first, as closing may be among them. Deletions put off with
        // deleteLater need the explicit call that follows, because no event loop is running here
        // to carry them out.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_TRUE(window.isNull());
        // OK must not ask about or complain of a missing name, even when both names are blank.
        EXPECT_TRUE(prompts.texts().isEmpty());
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        EXPECT_EQ(QString::fromLatin1(c.listed), names.join(u','));
    }
}

// Cancel on a stored person leaves the list untouched; a new person comes back
// added, and a second save in its editor changes it rather than adding it again.
TEST_F(TenantPeopleTest, CancelKeepsTheListAndANewPersonIsAddedOnce)
{
    CTenantPeople* list = makeList(10, 1);
    list->SetData(50, &session, 1);
    select(*list, 1);
    list->OnCommand(CTenantPeople::kEdit);
    {
        std::unique_ptr<CPersonEdit> view = openEditor(frame.requests.back());
        view->lastNameEdit()->setText(QStringLiteral("Gone"));
        view->OnCancel();
    }
    // The cancelled text must show neither in the row nor in the held person's modified mark.
    EXPECT_EQ(QStringLiteral("Doe"), list->topLevelItem(1)->text(0));
    EXPECT_FALSE(list->persons()[1].modified);

    list->clearSelection();
    list->OnCommand(CTenantPeople::kEdit);  // no row: a new person
    EXPECT_EQ(QStringLiteral("Add Occupant"), frame.requests.back().panel);
    // This editor stays open over two saves. The first adds the person; the second has to find the
    // one it added, so the list ends with three rows and "Newer", not four rows.
    std::unique_ptr<CPersonEdit> view = openEditor(frame.requests.back());
    view->lastNameEdit()->setText(QStringLiteral("New"));
    view->OnOK();
    view->lastNameEdit()->setText(QStringLiteral("Newer"));
    view->OnOK();
    ASSERT_EQ(3, list->topLevelItemCount());
    EXPECT_EQ(QStringLiteral("Newer"), list->topLevelItem(2)->text(0));
}

// The tenancy column is written as the mode says: the tenancy, the unit
// applied for (negative) for a pending list, nothing for a list without tenancy.
TEST_F(TenantPeopleTest, WriteFlagsByMode)
{
    // In the second case unit 11 gives a stored tenancy of -11, and in the third there is no
    // tenancy to store, so 0 is read back. The unit of a case goes to the host page, the id to the
    // load and the tenancy to SetTenantID.
    const struct {
        int mode;
        int id;
        int unit;
        int tenancy;
        const char* tenantId;
    } cases[] = {
        {1, 50, 10, 50, "50"},
        {8, 11, 11, 0, "-11"},
        {1, 0, 10, 0, "0"},
    };
    for (const auto& c : cases) {
        frame.requests.clear();
        CTenantPeople* list = makeList(c.unit, c.mode);
        list->SetData(c.id, &session, c.mode);
        list->SetTenantID(c.tenancy);
        list->NewPerson(0);
        ASSERT_EQ(1u, frame.requests.size());
        std::unique_ptr<CPersonEdit> view = openEditor(frame.requests[0]);
        view->lastNameEdit()->setText(QStringLiteral("Written"));
        if (c.mode == 8) {  // the applicant picks the unit applied for
            // The property is picked before the unit, as unit 11 belongs to property 3. The unit
            // picked is where the -11 comes from.
            view->propertyCombo()->SetCurSelData(3, 0);
            view->unitCombo()->SetCurSelData(c.unit, 0);
        }
        view->OnOK();
        EXPECT_TRUE(list->WriteData()) << c.mode;
        // IFNULL makes a missing tenancy and a stored 0 read the same, so the third case accepts
        // either.
        EXPECT_EQ(QString::fromLatin1(c.tenantId),
                  value(QStringLiteral("SELECT IFNULL(TenantID, 0) FROM people WHERE LastName = 'Written'")))
            << c.mode << ' ' << c.id;
        // A new person gets the type Pending from a pending list; from the others the type stays
        // empty, which a null QString compares equal to.
        EXPECT_EQ(c.mode == 8 ? QStringLiteral("Pending") : QString(),
                  value(QStringLiteral("SELECT Type FROM people WHERE LastName = 'Written'")));
        view.reset();
        host.reset();
        // The queries look the person up by last name, so the row must go before the next case
        // writes another with the same name.
        db().exec(QStringLiteral("DELETE FROM people WHERE LastName = 'Written'"));
    }
}

TEST_F(TenantPeopleTest, RemovalAsksAndMakesThePersonInactive)
{
    CTenantPeople* list = makeList(10, 1);
    list->SetData(50, &session, 1);
    // Set up after the load, so that it counts removals alone. The refused one sends no signal,
    // which is why two are expected further down.
    QSignalSpy changed(list, &CTenantPeople::occupantsChanged);
    select(*list, 1);
    prompts.answerNext(ht::IDNO);
    list->OnCommand(CTenantPeople::kDelete);
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Are you sure you want to remove Doe John?"), prompts.texts().last());
    // No is the default answer, so pressing Enter by reflex removes nobody.
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);
    EXPECT_EQ(2, list->topLevelItemCount());

    // Held writes: with every person removed, the removals are written too.
    select(*list, 1);
    prompts.answerNext(ht::IDYES);
    list->OnCommand(CTenantPeople::kDelete);
    // With John's row gone, Jane is still on row 0 and is the last person listed.
    select(*list, 0);
    prompts.answerNext(ht::IDYES);
    list->OnCommand(CTenantPeople::kDelete);
    EXPECT_EQ(0, list->topLevelItemCount());
    EXPECT_EQ(2, changed.count());
    // The list is empty but the table still has both persons, because the removals wait for
    // WriteData. An empty list must not make that write skip its work.
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM people WHERE TenantID = 50")));
    EXPECT_TRUE(list->WriteData());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM people WHERE TenantID = 50")));
    // The written removals cleared the tenancy, so the two are found by ID to be put back.
    db().exec(QStringLiteral("UPDATE people SET TenantID = 50, Type = IF(ID = 1, 'Primary', 'Occupant') "
                             "WHERE ID IN (1, 2)"));

    // Writing at once: the person removed stays in the table, inactive.
    host.reset();
    list = makeList(10, 1);
    list->SetData(50, &session, 1);
    // With the hold off, the command itself writes the removal; no WriteData follows before the
    // table is read.
    list->holdWriteAfterRemoval = false;
    select(*list, 1);
    prompts.answerNext(ht::IDYES);
    list->OnCommand(CTenantPeople::kDelete);
    // The row is kept with type Inactive and its tenancy cleared, while Jane's row stays with
    // tenancy 50.
    EXPECT_EQ(QStringLiteral("Inactive 0"),
              value(QStringLiteral("SELECT CONCAT(Type, ' ', IFNULL(TenantID, 0)) FROM people WHERE ID = 2")));
    EXPECT_EQ(QStringLiteral("50"), value(QStringLiteral("SELECT TenantID FROM people WHERE ID = 1")));

    // A pending list warns that the removal cannot be undone.
    host.reset();
    // Loaded with id 0, mode 2 lists Pat though his unit is 11, so this pending list isn't
    // narrowed to one unit. John, now inactive, doesn't appear.
    list = makeList(0, 2);
    list->SetData(0, &session, 2);
    ASSERT_EQ(1, list->topLevelItemCount());
    select(*list, 0);
    prompts.answerNext(ht::IDNO);
    list->OnCommand(CTenantPeople::kDelete);
    EXPECT_EQ(QStringLiteral("Are you sure you want to remove Poe Pat?\nThis action cannot be undone."),
              prompts.texts().last());
}

// A row names its person's index among the held persons, removed ones included.
TEST_F(TenantPeopleTest, ARowNamesItsPersonsIndexAmongTheHeld)
{
    CTenantPeople* list = makeList(10, 1);
    list->SetData(50, &session, 1);
    ASSERT_EQ(2, list->topLevelItemCount());
    EXPECT_EQ(0, list->GetItemData(0));
    EXPECT_EQ(1, list->GetItemData(1));
    // An index before the first or past the last row gives -1, which callers must check before
    // using it on persons().
    EXPECT_EQ(-1, list->GetItemData(-1));
    EXPECT_EQ(-1, list->GetItemData(2));
    select(*list, 0);
    prompts.answerNext(ht::IDYES);
    list->OnCommand(CTenantPeople::kDelete);
    ASSERT_EQ(1, list->topLevelItemCount());
    // Jane leaves the rows but keeps index 0 among the held persons until her removal is written.
    // Row 0 is now John with index 1, so indexing persons() by row would reach Jane.
    const int index = list->GetItemData(0);
    ASSERT_EQ(1, index);
    EXPECT_EQ(list->topLevelItem(0)->text(0), list->persons()[size_t(index)].LastName);
}

// A removal the server refuses: the person stays in the table, so the list
// shows it again, and the write says it failed.
TEST_F(TenantPeopleTest, ARemovalTheServerRefusesKeepsThePersonListed)
{
    recordProblemReports();
    // Failing UPDATE is enough to stop a removal, since a removal changes the person's row and
    // doesn't delete it.
    failOn(QStringLiteral("people"), QStringLiteral("UPDATE"));
    auto stillThere = [this] { return value(QStringLiteral("SELECT TenantID FROM people WHERE ID = 2")); };
    for (const bool writeAtOnce : {true, false}) {
        SCOPED_TRACE(writeAtOnce);
        host.reset();
        CTenantPeople* list = makeList(10, 1);
        list->SetData(50, &session, 1);
        // When writing at once, the command meets the refusal itself and the row is back on its
        // return. When held, the refusal comes later, from WriteData.
        list->holdWriteAfterRemoval = !writeAtOnce;
        select(*list, 1);
        prompts.answerNext(ht::IDYES);
        list->OnCommand(CTenantPeople::kDelete);
        if (!writeAtOnce) {
            // Until the write is tried the removal looks done; the row returns only after
            // WriteData has failed.
            EXPECT_EQ(1, list->topLevelItemCount());
            EXPECT_FALSE(list->WriteData());
        }
        EXPECT_EQ(QStringLiteral("50"), stillThere());
        ASSERT_EQ(2, list->topLevelItemCount());
        EXPECT_EQ(QStringLiteral("John"), list->topLevelItem(1)->text(1));
    }
    EXPECT_FALSE(problemReports().isEmpty());
}

TEST_F(TenantPeopleTest, AddPendingThroughTheTenantModule)
{
    CTenantPeople* list = makeList(10, 1);
    list->SetData(50, &session, 1);
    EXPECT_TRUE(occupantsMenuTexts(*list).contains(QStringLiteral("&Add Pending")));

    {
        // Stands in for the tenant module while this block lasts and records the calls made to it.
        const ht::test::RecordingStandIn mirolda(QStringLiteral("Mirolda"), QStringLiteral("ht_test_mirolda"));
        ASSERT_TRUE(mirolda);
        const auto pick = ht::loadFunctionAs<void (*)(int)>(mirolda.handle(), QStringLiteral("HtTestMiroldaPick"),
                                                            false);
        const std::vector<RecordedCall>& calls = mirolda.calls();
        // Nobody is picked: the module is still called once, with the list's session, the list
        // itself and mode 1, but no row is added.
        pick(0);
        list->OnCommand(CTenantPeople::kAddPending);
        EXPECT_EQ(2, list->topLevelItemCount());
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(&session, calls.back().session);
        EXPECT_EQ(list, calls.back().frame);
        EXPECT_EQ(1, calls.back().mode);
        // Now a person comes back. It becomes row 2 and is marked modified, because it has yet to
        // be written with this tenancy.
        pick(4);
        list->OnCommand(CTenantPeople::kAddPending);
        ASSERT_EQ(3, list->topLevelItemCount());
        EXPECT_EQ(QStringLiteral("Picked"), list->topLevelItem(2)->text(0));
        EXPECT_TRUE(list->persons()[2].modified);
    }

    // Without the module nothing happens; without its export only the loader's message.
    for (const char* standIn : {"ht_test_no_such_module", "ht_test_plugin"}) {
        ht::test::setModuleStandIn(QStringLiteral("Mirolda"), QString::fromLatin1(standIn));
        prompts.clear();
        list->OnCommand(CTenantPeople::kAddPending);
        EXPECT_EQ(3, list->topLevelItemCount()) << standIn;
        // A module that can't be found is passed over in silence, while one that loads without the
        // wanted function brings up one message. The list keeps its three rows both times.
        EXPECT_EQ(QLatin1String(standIn) == QLatin1String("ht_test_plugin") ? 1u : 0u, prompts.shown().size());
    }
    ht::test::setModuleStandIn(QStringLiteral("Mirolda"), QString());

    // A pending list offers no Add Pending.
    host.reset();
    list = makeList(11, 8);
    EXPECT_FALSE(occupantsMenuTexts(*list).contains(QStringLiteral("&Add Pending")));
}

TEST_F(TenantPeopleTest, ContextMenuByReadOnlyModeAndCommercialList)
{
    // 0x41 joins the commercial bit 0x40 to mode 1, so the list loads a tenancy as mode 1 does and
    // also offers Add New Commercial. With no row selected there is no Edit entry.
    CTenantPeople* list = makeList(10, 0x41);
    list->SetData(50, &session, 0x41);
    EXPECT_EQ(QStringList({QStringLiteral("&Add New Person"), QStringLiteral("&Add New Commercial"),
                           QStringLiteral("&Add Pending"), QStringLiteral("&Columns")}),
              occupantsMenuTexts(*list));
    select(*list, 0);
    EXPECT_EQ(QStringLiteral("&Edit"), occupantsMenuTexts(*list).first());
    list->OnCommand(CTenantPeople::kAddCommercial);
    ASSERT_EQ(1u, frame.requests.size());
    // The request holds its record by a base type; the cast gives null if the list sent something
    // other than a person.
    auto* commercial = dynamic_cast<PEOPLEINFO*>(frame.requests[0].record);
    ASSERT_NE(nullptr, commercial);
    EXPECT_EQ(QStringLiteral("COMMERCIAL"), commercial->SIN);
    // Masked, so other bits in the field don't disturb the check.
    EXPECT_EQ(CPersonEdit::kCommercial, commercial->reserved & CPersonEdit::kCommercial);
    EXPECT_EQ(10, commercial->unit.ID);
    // Read-only removes the adding entries and turns Edit into View. Row 0 is still selected, or
    // View wouldn't be there.
    list->SetReadOnly(1);
    EXPECT_EQ(QStringList({QStringLiteral("&View"), QStringLiteral("&Columns")}), occupantsMenuTexts(*list));
    // View uses the same command as Edit; the person sent with the request carries the read-only
    // mark to the editor.
    list->OnCommand(CTenantPeople::kEdit);
    auto* viewed = dynamic_cast<PEOPLEINFO*>(frame.requests.back().record);
    ASSERT_NE(nullptr, viewed);
    EXPECT_TRUE(viewed->readOnly);
}

// Widths are remembered per mode; a commercial list hides First Name and Home
// Phone and shows the home phone's width on Work Number.
TEST_F(TenantPeopleTest, ColumnWidthsPerModeAndCommercialLayout)
{
    {
        CTenantPeople* list = makeList(10, 1);
        // A width of 0 means the column is hidden; here columns 2, 4, 6 and 7 start that way.
        EXPECT_EQ(std::vector<int>({100, 70, 0, 110, 0, 70, 0, 0}),
                  std::vector<int>({list->shownWidth(0), list->shownWidth(1), list->shownWidth(2), list->shownWidth(3),
                                    list->shownWidth(4), list->shownWidth(5), list->shownWidth(6),
                                    list->shownWidth(7)}));
        QMenu menu;
        list->buildContextMenu(menu);
        // A column's command is kColumnToggle plus its number. SIN is column 2, and choosing it
        // brings the hidden column up at a width of 60.
        EXPECT_EQ(CTenantPeople::kColumnToggle + 2, ht::test::chooseMenuPath(menu, QStringLiteral("Columns/SIN")));
        list->OnCommand(CTenantPeople::kColumnToggle + 2);
        EXPECT_EQ(60, list->shownWidth(2));
        host.reset();
    }
    // A new list on a new page, so the 60 can't come from the first widget and must have been
    // remembered outside it.
    CTenantPeople* again = makeList(10, 1);
    EXPECT_EQ(60, again->shownWidth(2));
    // Mode 8 still hides SIN, since the change was made in mode 1. The list made before is
    // destroyed by this call, so its width had to be checked first.
    CTenantPeople* pending = makeList(11, 8);
    EXPECT_EQ(0, pending->shownWidth(2));
    CTenantPeople* commercial = makeList(10, 0x40);
    EXPECT_EQ(QStringLiteral("Company/Last Name"), commercial->headerItem()->text(0));
    EXPECT_EQ(0, commercial->shownWidth(1));
    EXPECT_EQ(0, commercial->shownWidth(3));
    // 110 is the width Home Phone has in mode 1, now found on column 7 while column 3 is hidden.
    EXPECT_EQ(110, commercial->shownWidth(7));
}

// A parent that does not say its unit gives new persons unit 0.
TEST_F(TenantPeopleTest, WithoutAHostPageNewPersonsHaveNoUnit)
{
    // Without a parent there is no host page to ask for a unit, so both the list and its new
    // persons report 0.
    CTenantPeople list;
    list.Init(&session, 1);
    EXPECT_EQ(0, list.unitId());
    list.NewPerson(0);
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(0, dynamic_cast<PEOPLEINFO*>(frame.requests[0].record)->unit.ID);
}

// An editor's person is found by its key: a removal before it leaves the
// rows on their persons, and a result whose person left the list (another
// tenancy loaded) is refused and told, never written to the tenancy shown.
TEST_F(TenantPeopleTest, ResultsGoToTheirOwnPersonOrAreRefused)
{
    // A second tenancy in a unit of its own gives the list something else to load while editors
    // are open.
    db().execAll({QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (12, '3', 3, 60)"),
                  QStringLiteral("INSERT INTO tenantinfo (ID, AptID, MovedIn) VALUES (60, 12, 1)"),
                  QStringLiteral("INSERT INTO people (ID, LastName, FirstName, Type, TenantID) VALUES "
                                 "(5, 'Roe', 'Rita', 'Primary', 60)")});
    CTenantPeople* list = makeList(10, 1);
    list->SetData(50, &session, 1);
    select(*list, 0);
    prompts.answerNext(ht::IDYES);
    list->OnCommand(CTenantPeople::kDelete);
    // Row 0 is John now, though Jane is still held before him. The editor must get the person the
    // row names, not the first one held.
    select(*list, 0);
    list->OnCommand(CTenantPeople::kEdit);
    std::unique_ptr<CPersonEdit> john = openEditor(frame.requests.back());
    EXPECT_EQ(QStringLiteral("John"), john->firstNameEdit()->text());
    list->NewPerson(0);
    std::unique_ptr<CPersonEdit> added = openEditor(frame.requests.back());

    // Loading tenancy 60 replaces the held persons while both editors are open, so neither John
    // nor the unsaved new person has a place to return to.
    list->SetData(60, &session, 1);
    john->firstNameEdit()->setText(QStringLiteral("Moved"));
    john->OnOK();
    added->lastNameEdit()->setText(QStringLiteral("Stray"));
    added->OnOK();
    // Lets any message posted for later appear before the prompts are compared.
    QCoreApplication::processEvents();
    const QString refused =
        QStringLiteral("The person was removed while it was being edited; the changes were not saved.");
    // The prompts come in order: the question about Jane's removal, then one refusal for John and
    // one for the new person.
    EXPECT_EQ(QStringList({QStringLiteral("Are you sure you want to remove Doe Jane?"), refused, refused}),
              prompts.texts());
    ASSERT_EQ(1, list->topLevelItemCount());
    EXPECT_EQ(QStringLiteral("Roe"), list->topLevelItem(0)->text(0));
    EXPECT_TRUE(list->WriteData());
    // Jane is still in tenancy 50 because her removal was never written; loading the other tenancy
    // dropped it. John keeps his stored name, and writing the list leaves Rita as she was.
    EXPECT_EQ((std::vector<QStringList>{{"1", "Jane", "50"}, {"2", "John", "50"}, {"5", "Rita", "60"}}),
              db().rows(QStringLiteral("SELECT ID, FirstName, TenantID FROM people WHERE ID IN (1, 2, 5) "
                                       "ORDER BY ID")));
    // The refused new person must not turn up under any tenancy, so the search is by name alone.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM people WHERE LastName = 'Stray'")));
}
