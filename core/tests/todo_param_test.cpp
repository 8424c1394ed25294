#include "core/db/dbperm.h"
#include "core/property/todo_param.h"
#include "tests/support/message_texts.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

using ht::test::SessionTest;

namespace {

class TodoParamTest : public SessionTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the lines below use the session and the database it
        // provides.
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // The trigger goes first: a failure test leaves it in the database, where it would refuse
        // inserts in the tests that follow. The tables are emptied because the tests count and
        // compare whole tables.
        db().execAll({
            QStringLiteral("DROP TRIGGER IF EXISTS refuse_log"),
            QStringLiteral("DELETE FROM futureitems"),
            QStringLiteral("DELETE FROM bills"),
            QStringLiteral("DELETE FROM workorder_log"),
            QStringLiteral("DELETE FROM appliance_work_order"),
            QStringLiteral("DELETE FROM work_order_inventories"),
            QStringLiteral("DELETE FROM notes WHERE TableID = 10007"),
            QStringLiteral("DELETE FROM bonuses_tenant"),
        });
    }

    // The text is appended after FROM, so it may carry a WHERE clause. The count comes back as
    // text, which is why it is compared with strings such as "1".
    QString count(const QString& from) { return db().value(QStringLiteral("SELECT COUNT(*) FROM ") + from); }

    // A work order with three appliances (one left out), two inventory lines,
    // two log lines and a note, toggled done.
    static TODOPARAM workOrder()
    {
        TODOPARAM item;
        item.Type = QString::fromLatin1(TODOPARAM::kWorkOrder);
        item.Description = QStringLiteral("Leaking tap in 1A");
        item.Date = COleDateTime(2024, 4, 2, 0, 0, 0);
        item.DueDate = COleDateTime(2024, 4, 5, 0, 0, 0);
        item.Done = 1;
        // This mark, not Done alone, goes with the "Marked Done" log line; the save clears it, so
        // a second save adds no second line.
        item.doneChanged = true;
        // The quotes here and in the texts below must come back unchanged, which fails if a value
        // is put into a statement unescaped.
        item.bill.RefNumber = QStringLiteral("WO-7 'A'");
        item.bill.Reported = COleDateTime(2024, 4, 1, 9, 30, 0);  // stored as the day
        item.bill.Completed = ht::nullDate();
        item.bill.access_notes = QStringLiteral("Key at the desk");
        for (const int id : {21, 22, 23}) {
            APPLIANCES a;
            a.PutID(id);
            // Number 22 stays in the list but is excluded, so only 21 and 23 may be linked.
            a.excluded = id == 22;
            item.bill.appliances.push_back(a);
        }
        item.bill.appliancesChanged = true;
        InventoryLine washer;
        washer.inventory_id = 9;
        washer.quantity = 2;
        washer.unit_price = 0.35;
        washer.description = QStringLiteral("Washers 'rubber'");
        washer.changed = true;
        // The copy takes over quantity, price and the changed mark, so this line is written too.
        InventoryLine tape = washer;
        tape.inventory_id = 10;
        tape.description = QStringLiteral("Tape");
        item.bill.inventories = {washer, tape};
        LogEntry called;
        called.entry = QStringLiteral("Tenant called");
        LogEntry visited;
        visited.entry = QStringLiteral("Plumber's visit");
        item.bill.log = {called, visited};
        NOTESINFO note;
        note.Description = QStringLiteral("Parts");
        note.data = "two washers";
        note.dataLength = int(note.data.size());
        note.changed = 1;
        item.bill.notes = {note};
        return item;
    }

    ht::test::ScriptedPrompts prompts;
};

TEST_F(TodoParamTest, WorkOrderSavedTwiceKeepsOneCopyOfEach)
{
    TODOPARAM item = workOrder();
    ASSERT_TRUE(item.WriteData(&session, nullptr));
    ASSERT_GT(item.ID, 0);
    EXPECT_GT(item.bill.ID, 0);
    EXPECT_EQ(item.ID, item.bill.TodoID);
    EXPECT_FALSE(item.doneChanged);
    // The appliance links are written again at the next save, from the same list.
    EXPECT_TRUE(item.bill.appliancesChanged);
    // The save puts the new row ids back into the entries, in list order; those ids let the next
    // save tell stored entries from new ones.
    EXPECT_GT(item.bill.log[1].id, item.bill.log[0].id);
    EXPECT_GT(item.bill.inventories[0].id, 0);

    // Holds the item by reference and is run after each of the three saves with the same
    // expectations, so a row written twice or lost shows up at the save that did it.
    const auto expectStored = [&](const char* when) {
        SCOPED_TRACE(when);
        const QString id = QString::number(item.ID);
        EXPECT_EQ(QStringLiteral("1"), count(QStringLiteral("futureitems")));
        // Reported went in as 9:30 and is expected at midnight. IFNULL turns a missing value into
        // the text 'NULL', which keeps it apart from an empty string.
        EXPECT_EQ((std::vector<QStringList>{
                      {id, "2024-04-01 00:00:00", "NULL", "WO-7 'A'", "NULL", "Key at the desk"}}),
                  db().rows(QStringLiteral("SELECT TodoID, Reported, IFNULL(Completed, 'NULL'), RefNumber, "
                                           "IFNULL(JobID, 'NULL'), access_notes FROM bills")));
        // Three lines stay three after every save: the one for the done mark, then the two entries
        // in the order of the list.
        EXPECT_EQ((std::vector<QStringList>{{"Marked Done", session.GetUser(), id},
                                            {"Tenant called", session.GetUser(), id},
                                            {"Plumber's visit", session.GetUser(), id}}),
                  db().rows(QStringLiteral("SELECT entry, username, todoid FROM workorder_log ORDER BY id")));
        EXPECT_EQ((std::vector<QStringList>{{"21", id}, {"23", id}}),
                  db().rows(QStringLiteral("SELECT appliance_id, work_id FROM appliance_work_order ORDER BY "
                                           "appliance_id")));
        EXPECT_EQ(QStringLiteral("2"), count(QStringLiteral("work_order_inventories WHERE work_order_id = ") + id));
        EXPECT_EQ(QStringLiteral("1"), count(QStringLiteral("notes WHERE TableID = 10007 AND RecordID = ") + id));
    };
    expectStored("first save");
    ASSERT_TRUE(item.WriteData(&session, nullptr));
    expectStored("second save");

    // A changed stored line replaces its row under the same id.
    item.bill.inventories[0].quantity = 5;
    item.bill.inventories[0].changed = true;
    ASSERT_TRUE(item.WriteData(&session, nullptr));
    // Ordering by id and comparing with the ids in the object shows that the changed line kept its
    // own and the untouched line was left alone.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(item.bill.inventories[0].id), "5.00", "Washers 'rubber'"},
                                        {QString::number(item.bill.inventories[1].id), "2.00", "Tape"}}),
              db().rows(QStringLiteral("SELECT id, quantity, description FROM work_order_inventories ORDER BY id")));
    expectStored("a line changed");
}

TEST_F(TodoParamTest, FailedStatementStoresNothing)
{
    recordProblemReports();
    // The insert into the log is refused, so the save fails partway and what it had written to
    // other tables has to be undone.
    db().exec(QStringLiteral("CREATE TRIGGER refuse_log BEFORE INSERT ON workorder_log FOR EACH ROW BEGIN SIGNAL "
                             "SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END"));
    TODOPARAM item = workOrder();
    EXPECT_FALSE(item.WriteData(&session, nullptr));
    // The ids are back at 0 and the change marks are still set, so the object reads as unsaved and
    // a later save would write it in full.
    EXPECT_EQ(0, item.ID);
    EXPECT_EQ(0, item.bill.ID);
    EXPECT_TRUE(item.doneChanged);
    EXPECT_TRUE(item.bill.inventories[0].changed);
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("futureitems")));
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("bills")));
    // One failed save is reported once, not once for each table it touches.
    EXPECT_EQ(1, problemReports().size());
}

// The notes read as stored only once the work order is: a save refused at
// its second note leaves both to be written, and the next save writes both.
TEST_F(TodoParamTest, NotesOfAFailedSaveAreAllWrittenByTheNext)
{
    recordProblemReports();
    // Only the note called "second" is refused, so the first is accepted and must then be undone.
    // The trigger has the name that SetUp drops, so it is cleared even when this test stops early.
    db().exec(QStringLiteral("CREATE TRIGGER refuse_log BEFORE INSERT ON notes FOR EACH ROW BEGIN IF NEW.Description = "
                             "'second' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END"));
    TODOPARAM item = workOrder();
    // Copied before the first note is renamed; it brings the data and the changed mark with it.
    NOTESINFO second = item.bill.notes[0];
    item.bill.notes[0].Description = QStringLiteral("first");
    second.Description = QStringLiteral("second");
    item.bill.notes.push_back(second);
    EXPECT_FALSE(item.WriteData(&session, nullptr));
    // The first note is gone as well, although its own insert was accepted.
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("notes WHERE TableID = 10007")));
    for (const NOTESINFO& note : item.bill.notes) {
        EXPECT_EQ(0, note.ID) << note.Description.toStdString();
        EXPECT_EQ(1, note.changed) << note.Description.toStdString();
    }
    EXPECT_EQ(1, problemReports().size());

    // Nothing but the trigger changes before the retry: the same object is saved again, with the
    // marks the failure left in it.
    db().exec(QStringLiteral("DROP TRIGGER refuse_log"));
    ASSERT_TRUE(item.WriteData(&session, nullptr));
    EXPECT_EQ((std::vector<QStringList>{{QString::number(item.bill.notes[0].ID), "first"},
                                        {QString::number(item.bill.notes[1].ID), "second"}}),
              db().rows(QStringLiteral("SELECT ID, Description FROM notes WHERE TableID = 10007 AND RecordID = %1 "
                                       "ORDER BY ID")
                            .arg(item.ID)));
    EXPECT_EQ(0, item.bill.notes[1].changed);
}

TEST_F(TodoParamTest, RecurringItemDoneMakesItsNextOccurrence)
{
    // One month after 31 January 2024 is cut to 29 February, and the new rule gains DAY 31 to keep
    // the day that February lacks. Two weeks after 1 March is 15 March, with COUNT going from 1 to
    // 0. A rule already at COUNT 0 makes no further item.
    const struct {
        const char* rule;
        COleDateTime date;
        QStringList next;  // Date, DueDate, Done, Recurrence, Description; empty: none
    } cases[] = {
        {"EVERY 1 MONTH",
         COleDateTime(2024, 1, 31, 0, 0, 0),
         {"2024-02-29", "2024-02-29", "0", "EVERY 1 MONTH;DAY 31", "Gutters"}},
        {"EVERY 2 WEEK;COUNT 1",
         COleDateTime(2024, 3, 1, 0, 0, 0),
         {"2024-03-15", "2024-03-15", "0", "EVERY 2 WEEK;COUNT 0", "Gutters"}},
        {"EVERY 1 DAY;COUNT 0", COleDateTime(2024, 3, 1, 0, 0, 0), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Emptied for each case, so that the later search for rows with another ID finds only what
        // this case made.
        db().exec(QStringLiteral("DELETE FROM futureitems"));
        TODOPARAM item;
        item.Type = QStringLiteral("1");
        item.Description = QStringLiteral("Gutters");
        item.Date = c.date;
        // Differs from Date on purpose: the next item's DueDate must equal its new Date, not be
        // carried over from here.
        item.DueDate = COleDateTime(2024, 12, 1, 0, 0, 0);
        item.Priority = 2;
        item.Recurrence = QString::fromLatin1(c.rule);
        item.sql = QStringLiteral("notify 'x'");
        // A new item is stored without its rule and command; the next save writes both.
        ASSERT_TRUE(item.WriteData(&session, nullptr));
        // IFNULL matters here: the rule is NULL after the first save but an empty string once the
        // item is done, and the two must not look alike.
        const QString own = QStringLiteral("SELECT IFNULL(Recurrence, 'NULL'), IFNULL(`sql`, 'NULL'), Done FROM "
                                           "futureitems WHERE ID = %1")
                                .arg(item.ID);
        EXPECT_EQ((std::vector<QStringList>{{"NULL", "NULL", "0"}}), db().rows(own));
        ASSERT_TRUE(item.WriteData(&session, nullptr));
        EXPECT_EQ((std::vector<QStringList>{{c.rule, "notify 'x'", "0"}}), db().rows(own));

        item.Done = 1;
        ASSERT_TRUE(item.WriteData(&session, nullptr));
        // The finished item gives up its rule, also when the count has run out and no next item is
        // made.
        EXPECT_TRUE(item.Recurrence.isEmpty());
        EXPECT_EQ((std::vector<QStringList>{{"", "notify 'x'", "1"}}), db().rows(own));
        const std::vector<QStringList> next = db().rows(
            QStringLiteral("SELECT `Date`, DueDate, Done, Recurrence, Description FROM futureitems WHERE ID <> %1")
                .arg(item.ID));
        // No next item means no rows at all, which is an empty vector and not a vector holding one
        // empty row.
        EXPECT_EQ(c.next.isEmpty() ? std::vector<QStringList>{} : std::vector<QStringList>{c.next}, next);
    }
    // Neither making the next item nor reaching the end of a counted series shows the user
    // anything.
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// Without the module, or with a rule it cannot read (one an older program
// wrote), the finished item keeps its rule and the user is told: the series
// never ends silently.
TEST_F(TodoParamTest, RecurringItemKeepsARuleThatGivesNoNextOccurrence)
{
    // The two cases fail for different reasons, a module that is not there and a rule it does not
    // understand, but must end the same way.
    const struct {
        const char* what;
        const char* standIn;
        const char* rule;
    } cases[] = {
        {"module missing", "ht_no_such_module", "EVERY 1 YEAR"},
        {"rule unreadable", "", "FREQ=MONTHLY;INTERVAL=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("DELETE FROM futureitems"));
        // Prompts are cleared for each case, so the count below belongs to this case alone.
        prompts.clear();
        ht::test::setModuleStandIn(QStringLiteral("recurrence"), QString::fromLatin1(c.standIn));
        TODOPARAM item;
        item.Type = QStringLiteral("1");
        item.Description = QStringLiteral("Boiler");
        item.Recurrence = QString::fromLatin1(c.rule);
        // As a new item is stored without its rule, the second save has to write both the rule and
        // the done mark.
        ASSERT_TRUE(item.WriteData(&session, nullptr));
        item.Done = 1;
        ASSERT_TRUE(item.WriteData(&session, nullptr));
        ht::test::setModuleStandIn(QStringLiteral("recurrence"), QString());
        // One message over the two saves: the first, with the item not yet done, asks for no next
        // occurrence.
        EXPECT_EQ(1, prompts.texts().size());
        EXPECT_EQ(QString::fromLatin1(c.rule), item.Recurrence);
        // A single row with its rule intact: the item is stored as done and no next one was made.
        EXPECT_EQ((std::vector<QStringList>{{c.rule, "1"}}),
                  db().rows(QStringLiteral("SELECT Recurrence, Done FROM futureitems")));
    }
}

TEST_F(TodoParamTest, BonusLinksItsTenant)
{
    // Tenant 0 stands for no tenant: the bonus is still saved, but no link row is written.
    const struct {
        int tenant;
        QString links;
    } cases[] = {{8, "1"}, {0, "0"}};
    for (const auto& c : cases) {
        db().exec(QStringLiteral("DELETE FROM bonuses_tenant"));
        TODOPARAM bonus;
        bonus.Type = QString::fromLatin1(TODOPARAM::kBonus);
        bonus.tenantid = c.tenant;
        ASSERT_TRUE(bonus.WriteData(&session, nullptr));
        EXPECT_EQ(c.links, count(QStringLiteral("bonuses_tenant WHERE futureitem_id = %1").arg(bonus.ID))) << c.tenant;
        // A bonus gets no row in bills, which a work order does.
        EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("bills")));
    }
}

}  // namespace
