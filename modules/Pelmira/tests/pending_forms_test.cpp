/*
 * Drives the pending forms view as a user would and compares its list, its prompts and the
 * database along the way. open() hands the view its menu entry and then the session; after that
 * the filters relist the forms, and the delete, move and send buttons act on the ticked rows. The
 * answer to a confirmation question is queued in prompts before the click that raises it. Steps
 * inside a test build on each other, since ticks and stored rows carry over.
 */
#include "controls/notes/notes_list.h"
#include "core/menu/export_menu.h"
#include "modules/Pelmira/pending/pending_forms.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/screenshot.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

#include <memory>

namespace {

// Elm Court (80) with Doe's unit 4, Oak Place (81) with Roe's unit 7. Pending
// forms: Doe's N4 (12) and L1 (15), Roe's N1 (13); Doe's file holds an N4 (14).
class PendingFormsTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        for (const char* table : {"Notes", "messages", "messages_notes", "sent_users"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        sql("DELETE FROM buildings WHERE ID IN (80, 81)");
        sql("DELETE FROM apts WHERE ID IN (800, 810)");
        sql("DELETE FROM tenantinfo WHERE ID IN (700, 701)");
        sql("DELETE FROM people WHERE TenantID IN (700, 701)");
        sql("DELETE FROM users WHERE UserName = 'clerk'");
        sql("INSERT INTO users (UserName) VALUES ('clerk')");
        // A form finds its property through its tenant: RecordID 700 is a tenantinfo row with
        // AptID 800, and unit 800 lies in building 80. Row 14 has TableID 5000, so it must not be
        // listed as pending.
        sql("INSERT INTO buildings (ID, Name, Province) VALUES (80, 'Elm Court', 9), (81, 'Oak Place', 9)");
        sql("INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (800, '4', 80, 700), (810, '7', 81, 701)");
        sql("INSERT INTO tenantinfo (ID, AptID) VALUES (700, 800), (701, 810)");
        sql("INSERT INTO people (TenantID, LastName, Type) VALUES (700, 'Doe', 'Primary'), (701, 'Roe', 'Primary')");
        sql("INSERT INTO Notes (ID, TableID, RecordID, Description, Note, LastChange) VALUES "
            "(12, 5001, 700, 'Form N4 sent. (saved)', 'n4', '2026-03-01 10:00:00'), "
            "(13, 5001, 701, 'Form N1 sent. (saved)', 'n1', '2026-03-05 10:00:00'), "
            "(14, 5000, 700, 'Form N4 sent.', '', '2026-02-01 10:00:00'), "
            "(15, 5001, 700, 'Form L1 sent. (saved)', 'l1', '2026-03-10 10:00:00')");
        sql(QStringLiteral("INSERT INTO sent_users (username, user_to) VALUES (%1, 'clerk')")
                .arg(QStringLiteral("'") + session.GetUser() + QStringLiteral("'")));
    }

    // The view as the frame opens it: the entry, then the session.
    std::unique_ptr<CPendingForms> open(int property = 0, int frameProperty = 0)
    {
        auto view = std::make_unique<CPendingForms>();
        EXPORTMENU entry;
        // The entry's own property wins over the frame's: 81 with 80 opens on Oak Place, 0 with 81
        // falls back to the frame's, and 0 for both chooses none.
        entry.building_id = property;
        entry.context_building_id = frameProperty;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        return view;
    }
    // Reads what the view shows, in its order, not what the database holds.
    static QStringList listed(const CPendingForms& view)
    {
        QStringList descriptions;
        for (const NOTESINFO& note : view.notesList()->notes())
            descriptions << note.Description;
        return descriptions;
    }
    // Rows are found by note ID because filters and refreshes move them. An ID that is not listed
    // ticks nothing and raises no failure here; it shows only in the checks that follow.
    static void tick(CPendingForms& view, int noteId)
    {
        CNotesList* list = view.notesList();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->noteOfRow(row)->ID == noteId)
                list->topLevelItem(row)->setCheckState(0, Qt::Checked);
    }
    // With no pending row left GROUP_CONCAT gives NULL, which the tests see as an empty string.
    QString pending() { return value("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM Notes WHERE TableID = 5001"); }

    ht::test::ScriptedPrompts prompts;
};

TEST_F(PendingFormsTest, ListsByPropertyFormTypeAndDay)
{
    const QString n4 = "Form N4 sent. (saved)", n1 = "Form N1 sent. (saved)", l1 = "Form L1 sent. (saved)";
    auto view = open();
    // No property anywhere: none chosen, every property's forms listed.
    EXPECT_EQ(-1, view->propertyBox->currentIndex());
    EXPECT_FALSE(view->fromChecked->isChecked());
    EXPECT_FALSE(view->toChecked->isChecked());
    EXPECT_TRUE(view->keepRecordBox->isChecked());
    ASSERT_EQ(1, view->userBox->count());
    EXPECT_EQ("clerk", view->userBox->itemText(0));
    EXPECT_EQ((QStringList{n4, n1, l1}), listed(*view)) << "oldest first";
    EXPECT_EQ(Qt::Unchecked, view->notesList()->topLevelItem(0)->checkState(0));

    // Both days are included: N1 dates from 2026-03-05 at 10:00 and passes with that day as "from"
    // and as "to", so the time of day must not cut it off. In the last case N4 of 1 March is too
    // early and N1 is of the wrong type, which leaves L1.
    const struct {
        const char* name;
        int formType;
        const char* from;  // empty: no day
        const char* to;
        QStringList expected;
    } cases[] = {
        {"increase", CPendingForms::IncreaseForms, "", "", {n1}},
        {"eviction", CPendingForms::EvictionForms, "", "", {n4, l1}},
        {"from", CPendingForms::AllForms, "2026-03-05", "", {n1, l1}},
        {"to", CPendingForms::AllForms, "", "2026-03-05", {n4, n1}},
        {"both", CPendingForms::EvictionForms, "2026-03-02", "2026-03-31", {l1}},
    };
    for (const auto& c : cases) {
        // Each case sets the type and both boxes, so no filter carries over. An old date may stay
        // in its field but has no effect while its box is unticked: the "to" case runs with
        // fromDate still at 2026-03-05 and lists N4 of 1 March.
        view->formTypeBox->setCurrentIndex(c.formType);
        view->fromChecked->setChecked(*c.from != 0);
        if (*c.from)
            view->fromDate->setDate(QDate::fromString(c.from, Qt::ISODate));
        view->toChecked->setChecked(*c.to != 0);
        if (*c.to)
            view->toDate->setDate(QDate::fromString(c.to, Qt::ISODate));
        EXPECT_EQ(c.expected, listed(*view)) << c.name;
    }

    // The property named by the entry, else the frame's.
    for (auto [property, frameProperty] : {std::pair{81, 80}, std::pair{0, 81}}) {
        auto shown = open(property, frameProperty);
        EXPECT_EQ("Oak Place", shown->propertyBox->currentText());
        EXPECT_EQ(QStringList{n1}, listed(*shown));
    }
    ht::test::saveScreenshot(view.get(), "pending_forms");
}

TEST_F(PendingFormsTest, TickedFormsAreDeletedMovedOrSent)
{
    auto view = open();
    // No: nothing happens.
    tick(*view, 12);
    prompts.answerNext(ht::IDNO);
    view->deleteButton->click();
    EXPECT_EQ("12,13,15", pending());

    // Form 12 is still ticked after the No, so the second question needs no new tick.
    prompts.answerNext(ht::IDYES);
    view->deleteButton->click();  // keeping a line
    EXPECT_EQ((QStringList{"Are you sure you would like to delete the selected forms?",
                           "Are you sure you would like to delete the selected forms?"}),
              prompts.texts());
    EXPECT_EQ("13,15", pending());
    // One is row 14, there from the start; the other is the line kept for form 12.
    EXPECT_EQ("Form N4 sent.,Form N4 sent.",
              value("SELECT GROUP_CONCAT(Description ORDER BY ID) FROM Notes WHERE TableID = 5000"));
    EXPECT_EQ(2, view->notesList()->topLevelItemCount()) << "refreshed";

    // Without a kept line nothing of Roe's remains, as 13 was the only row for tenant 701.
    view->keepRecordBox->setChecked(false);
    tick(*view, 13);
    prompts.answerNext(ht::IDYES);
    view->deleteButton->click();
    EXPECT_EQ("15", pending());
    EXPECT_EQ(0, value("SELECT COUNT(*) FROM Notes WHERE RecordID = 701").toInt());

    // The name goes as typed: with a blank before it, it names no user.
    prompts.clear();
    // Only form 15 is left, so this ticks one row. Neither the refused send nor the successful one
    // clears the tick, and the move below relies on it.
    view->tickAll(true);
    view->userBox->setEditText(" clerk");
    view->sendButton->click();
    EXPECT_EQ(QStringList{"The selected user is invalid. Please type in the username of a valid user."},
              prompts.texts());
    EXPECT_EQ(0, value("SELECT COUNT(*) FROM messages").toInt());

    // Sending keeps the form pending and says so once the message is stored.
    prompts.clear();
    view->userBox->setEditText("clerk");
    view->sendButton->click();
    EXPECT_EQ(QStringList{"Forms sent successfully."}, prompts.texts());
    EXPECT_EQ("15", value("SELECT GROUP_CONCAT(note_id) FROM messages_notes"));

    prompts.clear();
    prompts.answerNext(ht::IDYES);
    view->moveButton->click();
    EXPECT_EQ(QStringList{"Are you sure you would like to move the selected forms?"}, prompts.texts());
    EXPECT_EQ("", pending());
    // Moved under the same ID and with its file, unlike the line a delete keeps.
    EXPECT_EQ("l1", value("SELECT Note FROM Notes WHERE ID = 15 AND TableID = 5000"));
    EXPECT_EQ(0, view->notesList()->topLevelItemCount());

    // Nothing ticked: nothing is written, and the user hears the same.
    prompts.clear();
    view->sendButton->click();
    EXPECT_EQ(QStringList{"Forms sent successfully."}, prompts.texts());
    EXPECT_EQ(1, value("SELECT COUNT(*) FROM messages").toInt());
}

TEST_F(PendingFormsTest, AFailedDeleteKeepsTheFormsListed)
{
    auto view = open();
    view->tickAll(true);
    // Keeping a line is on by default, so this delete would also write three lines under 5000.
    // None may remain when it fails; the single row counted there is number 14.
    failOn("notes", "DELETE");
    prompts.answerNext(ht::IDYES);
    view->deleteButton->click();
    EXPECT_EQ("12,13,15", pending());
    EXPECT_EQ(1, value("SELECT COUNT(*) FROM Notes WHERE TableID = 5000").toInt()) << "no line kept";
    EXPECT_EQ(3, view->notesList()->topLevelItemCount()) << "the list shows what is stored";
    EXPECT_EQ((QStringList{"Are you sure you would like to delete the selected forms?",
                           "The selected forms could not be deleted; nothing was changed."}),
              prompts.texts());
}

}  // namespace
