/*
 * Checks a grid of scheduled items against the database: which items a filter loads, how rows
 * look, and what running, ticking, editing, sorting and deleting them stores. A test inserts rows,
 * opens a list through load, acts on it and compares both the grid and the tables. Row 0 is the
 * header, so items start at row 1 and an empty list has a row count of 1. Some tests load two
 * lists before either acts, to show that the stored item decides and not the loaded copy.
 */
#include "controls/gridkit/grid_cell_check.h"
#include "controls/scheduled/future_list.h"
#include "controls/tests/scheduled_fixture.h"
#include "core/accounting/transaction_descriptor.h"
#include "tests/support/another_client.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace gridkit;

namespace {

// Fixture whose window, load and rowOf open a list on June 2015 and find items in it, while
// scheduledPayment makes a command that posts to tenancy 4.
class FutureListTest : public ht::test::ScheduledGridTest {
protected:
    void SetUp() override
    {
        // The base class sets up first; the deletes then leave the tables empty, because many
        // tests count or read them without a WHERE.
        ScheduledGridTest::SetUp();
        db().execAll({
            QStringLiteral("DELETE FROM futureitems"),
            QStringLiteral("DELETE FROM bills"),
            QStringLiteral("DELETE FROM workorder_log"),
            // The tenancies go with their ledger: a balance without its rows would not agree.
            QStringLiteral("DELETE FROM tenanthistory"),
            QStringLiteral("DELETE FROM tenantinfo"),
            QStringLiteral("DELETE FROM payments"),
            QStringLiteral("DELETE FROM payments_recur"),
            QStringLiteral("DELETE FROM expenseentry"),
            QStringLiteral("DELETE FROM extraexpenseentry"),
            QStringLiteral("DELETE FROM futureitems_payment"),
        });
        addRecurringAccounts();
    }

    // A filter for days of June 2015 in which -1 leaves building, person, apartment and item open.
    // The month is fixed, so toDay can be 30 at most.
    static TODOPARAM window(int fromDay = 1, int toDay = 30)
    {
        TODOPARAM filter;
        filter.Date = COleDateTime(2015, 6, fromDay, 0, 0, 0);
        filter.DueDate = COleDateTime(2015, 6, toDay, 0, 0, 0);
        filter.BuildingID = -1;
        filter.PersonID = -1;
        filter.AptID = -1;
        filter.ID = -1;
        return filter;
    }

    // The list is given the address of the session, so the session must outlive it. Attach comes
    // before SetData, which loads the rows.
    std::unique_ptr<CFutureList> load(DBPERM& s, TODOPARAM filter = window())
    {
        auto list = std::make_unique<CFutureList>(&s);
        list->Attach();
        list->SetData(filter);
        return list;
    }

    // Looks the item up by its ID, because sorting, reloading and deleting move rows. The answer
    // is -1 when the item is not in the list.
    static int rowOf(const CFutureList& list, int id)
    {
        for (int row = 1; row < list.GetRowCount(); ++row)
            if (list.GetTodo(row).ID == id)
                return row;
        return -1;
    }

    // A kind-3 item: a rent payment of tenancy 4 with a quote in its note.
    QString scheduledPayment(const QString& notes)
    {
        // The tenancy has to exist before the command is run, as the payment is posted to its
        // ledger and balance.
        tenancyToPostTo(4);
        TRANSACTION t;
        t.TenantID = 4;
        t.Code = 1;
        t.Amount = 120;
        t.Type = QStringLiteral("Cheque");
        t.date = COleDateTime(2015, 6, 1, 0, 0, 0);
        t.Notes = notes;
        // The text is not escaped for SQL: a caller that puts it between quotes in a statement
        // must double the quotes in it.
        return MakeTransaction(t);
    }
};

TEST_F(FutureListTest, FilterListsOpenOldItemsAndSearchesTermsAndIds)
{
    db().execAll({
        QStringLiteral("INSERT INTO futureitems (ID, Description, `Date`, DueDate, Done) VALUES "
                       "(1, 'Open and old', '2014-01-10', '2014-01-10', 0), "
                       "(2, 'Done and old', '2014-01-10', '2014-01-10', 1), "
                       "(3, 'Paint hall', '2015-06-10', '2015-06-10', 0), "
                       "(4, 'Fix roof', '2015-06-12', '2015-06-12', 1), "
                       "(5, 'Other''s job', '2015-06-14', '2015-06-14', 0)"),
    });
    // With no search, item 1 is listed although it lies before the window, because it is still
    // open; item 2, just as old but done, is not. Item 4 is done but lies inside the window.
    // "roof||5" gives two alternatives, the first matching the text of item 4 and the second the
    // number of item 5. The last search is taken as plain text and finds nothing.
    const struct {
        const char* search;
        std::vector<int> ids;
    } cases[] = {
        {"", {1, 3, 4, 5}},
        {"roof||5", {4, 5}},
        {"Other's", {5}},
        {"') OR 1=1 OR ('", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        TODOPARAM filter = window();
        filter.Description = QString::fromLatin1(c.search);
        const auto list = load(session, filter);
        std::vector<int> ids;
        for (int row = 1; row < list->GetRowCount(); ++row)
            ids.push_back(list->GetTodo(row).ID);
        // Compares the order of the rows as well as their number.
        EXPECT_EQ(c.ids, ids);
    }
}

TEST_F(FutureListTest, RowsShowTheItemAndTheirColours)
{
    // The colour of a due item depends on the current day, so item 1 is dated today, while the
    // dates in 2099 stay in the future.
    const QString today = COleDateTime::GetCurrentTime().Format(QStringLiteral("%Y-%m-%d"));
    db().execAll({
        QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, Done, Priority, "
                       "PercentComplete, `sql`) VALUES (1, 1, 'Due today', '")
            + today + QStringLiteral("', '") + today
            + QStringLiteral("', 0, 0, 10, '1SELECT 1;'), (2, 1, 'Done', '2015-06-02', '2015-06-03', 1, 2, 100, NULL), "
                             "(3, 1, 'Later', '2099-01-01', '2099-01-02', 0, 1, 0, NULL), "
                             "(4, 1, 'No date', NULL, '2099-01-02', 0, 1, 0, NULL), "
                             "(5, 1, 'Zero date', '0000-00-00', '2099-01-02', 0, 1, 0, NULL)"),
    });
    TODOPARAM filter = window();
    // Without the later end, the items dated 2099 would fall outside the window.
    filter.DueDate = COleDateTime(2099, 12, 31, 0, 0, 0);
    const auto list = load(session, filter);
    // The header and five items.
    ASSERT_EQ(6, list->GetRowCount());
    const int due = rowOf(*list, 1);
    const int done = rowOf(*list, 2);
    const int later = rowOf(*list, 3);
    // Item 1 is open and has a command, so column 0 holds a box to tick for running it. Item 2 is
    // done and has no command, so its cell is an ordinary read-only one.
    EXPECT_EQ(CGridCellCheck::Class(), list->GetCell(due, 0)->type);
    EXPECT_NE(CGridCellCheck::Class(), list->GetCell(done, 0)->type);
    EXPECT_TRUE(list->GetItemState(done, 0) & GVIS_READONLY);
    // Priority 0 is shown as "High"; item 2 below has priority 2, shown as "Low".
    EXPECT_EQ((QStringList{"Due today", "High", "10"}),
              (QStringList{list->GetItemText(due, 2), list->GetItemText(due, 5), list->GetItemText(due, 6)}));
    EXPECT_EQ(QStringLiteral("Low"), list->GetItemText(done, 5));
    EXPECT_TRUE(list->GetCheck(done, 3));
    // Dark red marks an item that is due, grey one that is done and black one still to come. Item
    // 2's dates are long past, yet it is grey: done comes before due.
    EXPECT_EQ(QColor(128, 0, 0), list->GetCell(due, 2)->textColor());
    EXPECT_EQ(QColor(128, 128, 128), list->GetCell(done, 2)->textColor());
    EXPECT_EQ(QColor(0, 0, 0), list->GetCell(later, 2)->textColor());
    // Without a readable date an item counts as long due.
    for (const int id : {4, 5})
        EXPECT_EQ(QColor(128, 0, 0), list->GetCell(rowOf(*list, id), 2)->textColor()) << id;
    // A done item is struck through as well.
    for (int column = 1; column <= 8; ++column) {
        EXPECT_TRUE(list->GetItemFont(done, column).strikeOut()) << column;
        EXPECT_FALSE(list->GetItemFont(due, column).strikeOut()) << column;
    }
    // The last valid row is GetRowCount() - 1; a row past it makes GetTodo throw an int.
    EXPECT_THROW(list->GetTodo(list->GetRowCount()), int);

    list->resize(700, 200);
    ht::test::saveScreenshot(list.get(), QStringLiteral("scheduled_items_list"));
}

// A work order's bill holds the days it was reported and completed, without their times.
TEST_F(FutureListTest, BillDatesAreReadAsDays)
{
    db().execAll({
        QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate) VALUES "
                       "(3, 4, 'Repair', '2015-06-10', '2015-06-10')"),
        QStringLiteral("INSERT INTO bills (TodoID, RefNumber, Reported, Completed) VALUES "
                       "(3, 'WO-3', '2015-06-10 14:30:00', '2015-06-11 09:15:20')"),
    });
    const auto list = load(session);
    ASSERT_EQ(2, list->GetRowCount());
    const TODOPARAM item = list->GetTodo(1);
    const QString format = QStringLiteral("%Y-%m-%d %H:%M:%S");
    // The stored times 14:30:00 and 09:15:20 are both gone, and only midnight of each day is left.
    EXPECT_EQ((QStringList{"2015-06-10 00:00:00", "2015-06-11 00:00:00"}),
              (QStringList{item.bill.Reported.Format(format), item.bill.Completed.Format(format)}));
}

TEST_F(FutureListTest, TwoSessionsRunOneItemOnce)
{
    ht::test::AnotherClient client;
    ASSERT_EQ(0, client.connectResult());
    DBPERM& other = client.session();
    other.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    // The second session gets every list right, so that a run that does nothing is not owed to a
    // missing permission.
    for (auto& access : other.listPerms)
        access.all = 1;
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, `sql`) VALUES "
                             "(7, 0, 'Rent', '2015-06-01', '2015-06-01', ")
              + QStringLiteral("'") + scheduledPayment(QStringLiteral("June")) + QStringLiteral("')"));
    const auto mine = load(session);
    const auto theirs = load(other);  // loaded before either runs: a stale list
    ASSERT_EQ(2, mine->GetRowCount());
    ASSERT_EQ(2, theirs->GetRowCount());
    mine->SetCheck(1, 0, true);
    theirs->SetCheck(1, 0, true);
    // true keeps the executed row in the list as a done one; false takes it out.
    mine->ExecuteAllColumns(true);
    // This list still shows a ticked box and holds the command in memory, but the stored item has
    // already been run, so nothing is posted again.
    theirs->ExecuteAllColumns(false);
    // Posted once: the payment takes 120.00 off the balance.
    EXPECT_EQ((std::vector<QStringList>{{"1", "-120.00", "June"}}), ledgerOf(4));
    EXPECT_EQ(QStringLiteral("-120.00"), balanceOf(4));
    // Running the item removes its command and marks it done, which is what the second session
    // comes up against.
    EXPECT_EQ((std::vector<QStringList>{{QString(), "1"}}),
              db().rows(QStringLiteral("SELECT `sql`, Done FROM futureitems")));
    // Kept, the executed row is done and can no longer be run.
    EXPECT_NE(CGridCellCheck::Class(), mine->GetCell(1, 0)->type);
    EXPECT_TRUE(mine->GetCheck(1, 3));
    // Only the header is left.
    EXPECT_EQ(1, theirs->GetRowCount());
}

// A command may show a window while the list is sorted or reloaded under it: the run then finishes
// the item it ran, wherever its row went, and never the row that took its place.
TEST_F(FutureListTest, RunFinishesItsOwnItemWhereverTheRowsMoved)
{
    // Item 3 starts in row 1, being the earlier one. Sorting the highest number first puts item 4
    // there, and reloading replaces the rows altogether, so a run that went on by row number would
    // finish item 4.
    const struct {
        const char* name;
        bool reload;  // else sorted by item number, the highest first
        bool keepRows;
    } cases[] = {{"sorted", false, false}, {"reloaded", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().execAll({QStringLiteral("DELETE FROM futureitems"),
                      QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, `sql`) VALUES "
                                     "(3, 1, 'Calls a module', '2015-06-10', '2015-06-10', "
                                     "'2Calls,NoSuchFunction,1,2;'), "
                                     "(4, 1, 'Not ticked', '2015-06-11', '2015-06-11', '1SELECT 1;')")});
        TODOPARAM openOnly = window();
        // Done = 1 in the filter loads open items only, so a reload during the run no longer lists
        // item 3.
        openOnly.Done = 1;
        const auto list = load(session, openOnly);
        ASSERT_EQ(3, list->GetRowCount());
        list->SetCheck(rowOf(*list, 3), 0, true);
        // The missing function is told: the list moves while the box is up.
        prompts.lookAtEach([&](const ht::PromptRequest&) {
            if (c.reload)
                list->SetData(openOnly);
            else
                list->SortItems(0, false);
        });
        // The message box comes up inside this call, so the callback above moves the rows while
        // item 3 is still being run.
        list->ExecuteAllColumns(c.keepRows);
        // The callback refers to c and list of this pass and must not be left in place when they
        // are gone.
        prompts.lookAtEach({});
        ASSERT_EQ(1u, prompts.shown().size());
        // Otherwise the next case would count this prompt as its own.
        prompts.clear();
        // One item is left in both cases, for different reasons: after the sort the run removes
        // the row of item 3, and after the reload the row is missing already, although keepRows is
        // true.
        ASSERT_EQ(2, list->GetRowCount());
        const TODOPARAM untouched = list->GetTodo(1);
        EXPECT_EQ(4, untouched.ID);
        EXPECT_EQ(QStringLiteral("1SELECT 1;"), untouched.sql);
        EXPECT_EQ(0, untouched.Done);
        EXPECT_EQ(CGridCellCheck::Class(), list->GetCell(1, 0)->type);
        EXPECT_FALSE(list->GetItemFont(1, 2).strikeOut());
        // Only the item that was run is done in the table; its neighbour is still open.
        EXPECT_EQ((std::vector<QStringList>{{"3", "1"}, {"4", "0"}}),
                  db().rows(QStringLiteral("SELECT ID, Done FROM futureitems ORDER BY ID")));
    }
}

TEST_F(FutureListTest, RecurringChequeRunsAndMovesOnToItsNextDate)
{
    db().execAll({
        QStringLiteral("INSERT INTO payments_recur (id, memo, companyid, `date`) VALUES (31, 'Cleaning', 1, "
                       "'2015-06-05')"),
        // The expense and the paying account's line, as a saved template keeps them.
        QStringLiteral("INSERT INTO extraexpenseentry (description, chartid, amount, recordid, recordtype, recordid2) "
                       "VALUES ('clean', 10, 50, 31, 1, 0), ('Cleaning', 1, -50, 31, 1, -1)"),
        QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, `sql`, Recurrence) VALUES "
                       "(8, 6, 'Cleaner''s cheque', '2015-06-05', '2015-06-05', '531;', 'EVERY 1 MONTH')"),
    });
    const auto list = load(session);
    ASSERT_EQ(2, list->GetRowCount());
    list->SetCheck(1, 0, true);
    list->ExecuteAllColumns(true);
    EXPECT_EQ((std::vector<QStringList>{{"2015-06-05", "Cleaning"}}),
              db().rows(QStringLiteral("SELECT `date`, memo FROM payments")));
    // The rule and the command move from the finished item to a new open one. The old row ends
    // with neither, so it cannot produce a second successor.
    EXPECT_EQ((std::vector<QStringList>{{"1", QString(), "", "Cleaner's cheque"},
                                        {"0", "531;", "EVERY 1 MONTH", "Cleaner's cheque"}}),
              db().rows(QStringLiteral("SELECT Done, `sql`, Recurrence, Description FROM futureitems ORDER BY ID")));
    const QString next = db().value(QStringLiteral("SELECT ID FROM futureitems WHERE ID <> 8"));
    // One month after 2015-06-05: the template itself moves on with its item.
    EXPECT_EQ(QStringLiteral("2015-07-05"), db().value(QStringLiteral("SELECT `date` FROM payments_recur")));
    // The new item is linked to the same template, payment 31.
    EXPECT_EQ(QStringLiteral("31"),
              db().value(QStringLiteral("SELECT payment_id FROM futureitems_payment WHERE "
                                        "future_id=")
                         + next));
    // The header, the finished item and its successor, which appears in the list without a reload
    // by the test.
    ASSERT_EQ(3, list->GetRowCount());
    EXPECT_EQ(next.toInt(), list->GetTodo(2).ID);
    EXPECT_TRUE(list->GetCheck(1, 3));
    EXPECT_NE(CGridCellCheck::Class(), list->GetCell(1, 0)->type);
}

TEST_F(FutureListTest, QuoteInAScheduledTransactionsNoteReachesItsNextOccurrence)
{
    const QString command = scheduledPayment(QStringLiteral("O'Brien's rent"));
    // The command is placed inside a quoted SQL value, so each quote in it is doubled; otherwise
    // the one in O'Brien would end the value early.
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, `sql`, Recurrence) "
                             "VALUES (7, 0, 'Rent', '2015-06-01', '2015-06-01', '")
              + QString(command).replace(QLatin1String("'"), QLatin1String("''"))
              + QStringLiteral("', 'EVERY 1 MONTH')"));
    const auto list = load(session);
    list->SetCheck(1, 0, true);
    list->ExecuteAllColumns(false);
    // Exactly one successor must exist, since the query below reads a single value.
    ASSERT_EQ(QStringLiteral("1"), count(QStringLiteral("futureitems WHERE ID <> 7")));
    // mid(1) drops the kind character in front of the payload, which GetTransaction does not
    // expect.
    const TRANSACTION next =
        GetTransaction(db().value(QStringLiteral("SELECT `sql` FROM futureitems WHERE ID <> 7")).mid(1));
    EXPECT_EQ(QStringLiteral("O'Brien's rent"), next.Notes);
    // The date inside the stored command moves on by the month too, not just the item's own date;
    // with the old one, the next payment would be posted to June again.
    EXPECT_EQ(QStringLiteral("2015-07-01"), next.date.Format(QStringLiteral("%Y-%m-%d")));
    EXPECT_EQ((std::vector<QStringList>{{"1", "-120.00", "O'Brien's rent"}}), ledgerOf(4));
    EXPECT_EQ(QStringLiteral("-120.00"), balanceOf(4));
}

TEST_F(FutureListTest, TickingDoneMakesOneNextOccurrence)
{
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, Recurrence) VALUES "
                             "(3, 1, 'Inspect', '2015-06-10', '2015-06-10', 'EVERY 1 WEEK')"));
    const auto list = load(session);
    // Loaded before the tick, so this copy of the item still carries the recurrence rule.
    const auto stale = load(session);
    // Column 3 is "Done", and setting it saves the item at once.
    list->SetCheck(1, 3, true);
    // The finished item gives its rule to a new one dated a week later: 2015-06-10 becomes
    // 2015-06-17.
    EXPECT_EQ((std::vector<QStringList>{{"1", "", "2015-06-10"}, {"0", "EVERY 1 WEEK", "2015-06-17"}}),
              db().rows(QStringLiteral("SELECT Done, Recurrence, `Date` FROM futureitems ORDER BY ID")));
    EXPECT_TRUE(list->GetItemFont(1, 2).strikeOut());
    // Taking the tick back does not return the rule to the item, so ticking it again makes no
    // further occurrence.
    list->SetCheck(1, 3, false);
    EXPECT_FALSE(list->GetItemFont(1, 2).strikeOut());
    list->SetCheck(1, 3, true);
    // A list loaded before the tick still holds the rule: its tick makes none either.
    stale->SetCheck(1, 3, true);
    // The finished item and its one successor, after three ticks in two lists.
    EXPECT_EQ(QStringLiteral("2"), count(QStringLiteral("futureitems")));
    // Every change of the box is logged, including the one from the stale list.
    EXPECT_EQ((std::vector<QStringList>{{"Marked Done"}, {"Marked Not Done"}, {"Marked Done"}, {"Marked Done"}}),
              db().rows(QStringLiteral("SELECT entry FROM workorder_log ORDER BY id")));
}

// A double click on the "Execute" header ticks every box, the next one clears them; each sorts by item
// number in the direction the last header click chose.
TEST_F(FutureListTest, ExecuteHeaderTicksEveryBoxAndSorts)
{
    // Item 4 has no command, so it has no box for the header to tick. Its date is the latest,
    // which makes the order by number differ from the order by date.
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, `sql`) VALUES "
                             "(3, 1, 'Third', '2015-06-10', '2015-06-10', '1SELECT 1;'), "
                             "(5, 1, 'Fifth', '2015-06-11', '2015-06-11', '1SELECT 1;'), "
                             "(4, 1, 'Fourth', '2015-06-12', '2015-06-12', NULL)"));
    const auto list = load(session);
    // Writes the item numbers in row order, with a plus behind each ticked one, as in "3+ 4 5+".
    const auto state = [&] {
        QStringList rows;
        for (int row = 1; row < list->GetRowCount(); ++row)
            rows << list->GetItemText(row, 0) + (list->GetCheck(row, 0) ? QStringLiteral("+") : QString());
        return rows.join(QLatin1Char(' '));
    };
    QHeaderView* header = list->horizontalHeader();
    // The header shows its own box, set with the rows'.
    const auto* headerBox = header->findChild<QCheckBox*>();
    ASSERT_NE(nullptr, headerBox);
    EXPECT_FALSE(headerBox->isChecked());
    // The header's signals are emitted directly in place of mouse clicks. The first click sorts
    // upwards.
    emit header->sectionClicked(0);
    EXPECT_EQ(QStringLiteral("3 4 5"), state());
    emit header->sectionDoubleClicked(0);
    EXPECT_EQ(QStringLiteral("3+ 4 5+"), state());
    EXPECT_TRUE(headerBox->isChecked());
    // The second click on the same column turns the order round, and the ticks travel with their
    // rows.
    emit header->sectionClicked(0);
    EXPECT_EQ(QStringLiteral("5+ 4 3+"), state());
    // The boxes are ticked now, so this double click clears them; the order stays downwards, as
    // the last single click left it.
    emit header->sectionDoubleClicked(0);
    EXPECT_EQ(QStringLiteral("5 4 3"), state());
    EXPECT_FALSE(headerBox->isChecked());
    // Only the "Execute" header does it, and only in an editable list.
    emit header->sectionDoubleClicked(2);
    // From here on the list is read-only, so even a double click on the right header must change
    // nothing.
    list->SetEditable(false);
    emit header->sectionDoubleClicked(0);
    EXPECT_EQ(QStringLiteral("5 4 3"), state());
}

// A text column sorts as the grid compares text, capitals first.
TEST_F(FutureListTest, TextColumnsSortAsTheGridComparesText)
{
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate) VALUES "
                             "(3, 1, 'apple', '2015-06-10', '2015-06-10'), "
                             "(4, 1, 'Banana', '2015-06-11', '2015-06-11')"));
    const auto list = load(session);
    emit list->horizontalHeader()->sectionClicked(2);
    QStringList texts;
    for (int row = 1; row < list->GetRowCount(); ++row)
        texts << list->GetItemText(row, 2);
    // By character code "B" (66) comes before "a" (97); a comparison that ignored case would put
    // "apple" first.
    EXPECT_EQ(QStringList({"Banana", "apple"}), texts);
}

// "Done" takes a click only where it would be saved: in an editable list.
TEST_F(FutureListTest, DoneBoxTakesClicksOnlyWhenEditable)
{
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, Done) VALUES "
                             "(3, 1, 'Inspect', '2015-06-10', '2015-06-10', 0)"));
    const auto list = load(session);
    const struct {
        bool editable;
        const char* done;
    } cases[] = {{false, "0"}, {true, "1"}};
    // The read-only case comes first and leaves the item open, so the second case starts from the
    // same state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editable);
        list->SetEditable(c.editable);
        // Presses the space bar on the "Done" box of row 1, going through the cell's own handling
        // of input, whereas SetCheck would set the box directly.
        CGridCellCheck::Class()->OnSpace(list.get(), 1, 3);
        EXPECT_EQ(c.editable, list->GetCheck(1, 3));
        EXPECT_EQ(QString::fromLatin1(c.done), db().value(QStringLiteral("SELECT Done FROM futureitems")));
    }
}

// Description wraps only in rows made taller than 10 pixels beyond the default.
TEST_F(FutureListTest, TallRowsWrapTheDescription)
{
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate) VALUES "
                             "(3, 1, 'A long description of the work', '2015-06-10', '2015-06-10')"));
    // 10 is the limit itself and must not wrap yet; 11 is the first value that does.
    for (const int extra : {3, 10, 11}) {
        SCOPED_TRACE(extra);
        // The extra height is given to the constructor, so this test builds its own list and does
        // not use load.
        CFutureList list(&session, extra);
        list.Attach();
        TODOPARAM filter = window();
        list.SetData(filter);
        ASSERT_EQ(2, list.GetRowCount());
        EXPECT_EQ(extra > 10, (list.GetCell(1, 2)->format() & Qt::TextWordWrap) != 0);
        EXPECT_EQ(list.GetDefaultRowHeight() + extra, list.GetRowHeight(1));
    }
}

// Whichever pointer deletes a row, its item goes with it.
TEST_F(FutureListTest, DeletingARowThroughTheGridFreesItsItem)
{
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate) VALUES "
                             "(3, 1, 'One', '2015-06-10', '2015-06-10'), (4, 1, 'Two', '2015-06-11', '2015-06-11')"));
    const auto list = load(session);
    ASSERT_EQ(2u, list->ItemCount());
    // The base class pointer is the point here: the list must notice the deletion even when it is
    // called through CGridCtrl, or its items and rows would no longer match.
    CGridCtrl* grid = list.get();
    ASSERT_TRUE(grid->DeleteRow(1));
    EXPECT_EQ(1u, list->ItemCount());
    // Item 4 has moved up into row 1 and brought its own data along.
    EXPECT_EQ(4, list->GetTodo(1).ID);
}

TEST_F(FutureListTest, InPlaceEditsAreWrittenAsValues)
{
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate) VALUES "
                             "(3, 1, 'Inspect', '2015-06-10', '2015-06-12')"));
    const auto list = load(session);
    // A percentage is stored as the number at the start of the text, with no limit to 0 to 100:
    // 150 and -5 stay as they are, "abc" becomes 0, and of the text with quotes only the 1 is
    // left. A description is stored as typed, and "Low" becomes priority 2.
    const struct {
        int column;
        const char* text;
        const char* stored;
    } cases[] = {
        {6, "42", "42"},
        {6, "150", "150"},
        {6, "abc", "0"},
        {6, "-5", "-5"},
        {6, "1', Description='x", "1"},
        {2, "Tenant's note", "Tenant's note"},
        {5, "Low", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The cell gets its new text first and the end of the edit is announced after that, so the
        // handler finds the new value in place.
        list->SetItemText(1, c.column, QString::fromLatin1(c.text));
        qintptr result = 0;
        GridNotify notify{GVN_ENDLABELEDIT, 1, c.column, QString::fromLatin1(c.text), 0};
        list->SendNotify(notify);
        (void)result;
        // Maps the grid's column number to the name of the table column: 6, 2 and otherwise 5.
        const char* column = c.column == 6 ? "PercentComplete" : (c.column == 2 ? "Description" : "Priority");
        EXPECT_EQ(QString::fromLatin1(c.stored),
                  db().value(QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM futureitems")));
    }
    EXPECT_EQ(QStringLiteral("Tenant's note"), db().value(QStringLiteral("SELECT Description FROM futureitems")));
    // A later "Todo Date" carries "End Date" with it.
    list->SetTime(1, 1, COleDateTime(2015, 6, 20, 0, 0, 0));
    // The end was 2015-06-12, before the new start of 2015-06-20, so it is moved to the same day.
    list->SendNotify(GridNotify{GVN_ENDLABELEDIT, 1, 1, QString(), 0});
    EXPECT_EQ((std::vector<QStringList>{{"2015-06-20", "2015-06-20"}}),
              db().rows(QStringLiteral("SELECT `Date`, DueDate FROM futureitems")));
}

TEST_F(FutureListTest, DeleteRunsTheItemsDeleteCommandsAfterTheRowIsGone)
{
    // The first command records how many items are left when it runs, which shows its place in the
    // order of steps. The quotes inside the commands are doubled because the whole text is one SQL
    // value.
    db().execAll({
        QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, DeleteSql) VALUES "
                       "(3, 4, 'Repair', '2015-06-10', '2015-06-10', "
                       "'1INSERT INTO workorder_log (entry, todoid) SELECT CONCAT(''left '', COUNT(*)), 3 FROM "
                       "futureitems;1INSERT INTO workorder_log (entry, todoid) VALUES (''second'', 3);')"),
        QStringLiteral("INSERT INTO bills (TodoID, RefNumber) VALUES (3, 'WO-3')"),
    });
    const auto list = load(session);
    ASSERT_EQ(2, list->GetRowCount());
    // For an item with a bill, the first column shows the bill's reference in place of the item
    // number.
    EXPECT_EQ(QStringLiteral("WO-3"), list->GetItemText(1, 0));
    // The delete command acts on the row with the focus.
    list->SetFocusCell(1, 2);
    // The answer has to be ready beforehand, because the question is asked inside OnCommand.
    prompts.answerNext(ht::IDYES);
    list->OnCommand(CFutureList::kDelete);
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Question!"), prompts.shown()[0].caption);
    EXPECT_EQ(1, list->GetRowCount());
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("bills")));
    // "left 0" means that the item was already deleted when the command counted; "second" follows
    // it in the order stored.
    EXPECT_EQ((std::vector<QStringList>{{"left 0"}, {"second"}}),
              db().rows(QStringLiteral("SELECT entry FROM workorder_log ORDER BY id")));
}

// What another client did after the list was loaded decides: the stored
// commands run, and only when this delete took the row. Its statements stand
// or fall with the delete: one that fails is told and keeps the item, its
// bill and every other statement's work undone, so the delete can be retried.
TEST_F(FutureListTest, DeleteTakesTheStoredCommandsInOneTransaction)
{
    // In every case the loaded list holds a command that would log 'listed', so that word in the
    // log would mean that the copy in memory was run. In the last case 'first' is logged before
    // the other statement fails, and the empty log shows that it was rolled back.
    const struct {
        const char* name;
        const char* meanwhile;  // run after the list was loaded
        std::vector<QStringList> log;
        const char* items;
        const char* bills;
        int rows;
        const char* told;  // what the report of a failed statement names; empty: nothing told
    } cases[] = {
        {"commands changed",
         "UPDATE futureitems SET DeleteSql = '1INSERT INTO workorder_log (entry, todoid) VALUES (''stored'', 3);'",
         {{"stored"}},
         "0",
         "0",
         1,
         ""},
        {"already deleted", "DELETE FROM futureitems WHERE ID = 3", {}, "0", "0", 1, ""},
        {"a command fails",
         "UPDATE futureitems SET DeleteSql = '1INSERT INTO workorder_log (entry, todoid) VALUES (''first'', 3);"
         "1INSERT INTO no_such_table VALUES (1);'",
         {},
         "1",
         "1",
         2,
         "no_such_table"},
    };
    recordProblemReports();
    for (const auto& c : cases) {
        // Each case starts from the same item, bill and empty log.
        db().execAll({QStringLiteral("DELETE FROM futureitems"), QStringLiteral("DELETE FROM bills"),
                      QStringLiteral("DELETE FROM workorder_log"),
                      QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, DeleteSql) "
                                     "VALUES (3, 4, 'Repair', '2015-06-10', '2015-06-10', "
                                     "'1INSERT INTO workorder_log (entry, todoid) VALUES (''listed'', 3);')"),
                      QStringLiteral("INSERT INTO bills (TodoID, RefNumber) VALUES (3, 'WO-3')")});
        const auto list = load(session);
        ASSERT_EQ(2, list->GetRowCount()) << c.name;
        // Changes the table without telling the list.
        db().exec(QString::fromLatin1(c.meanwhile));
        // Deletes directly; the question to the user belongs to the menu command and is not asked
        // here.
        list->DeleteTodo(1);
        EXPECT_EQ(c.log, db().rows(QStringLiteral("SELECT entry FROM workorder_log ORDER BY id"))) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.items), count(QStringLiteral("futureitems"))) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.bills), count(QStringLiteral("bills"))) << c.name;
        // When the item is kept its row stays too, which makes 2 with the header. An item that
        // someone else has deleted leaves the list all the same.
        EXPECT_EQ(c.rows, list->GetRowCount()) << c.name;
        const QStringList told = problemReports();
        // *c.told is the first character of the text, zero for an empty one, so this expects one
        // report or none. It stops on a difference, because told[0] is read next.
        ASSERT_EQ(*c.told ? 1 : 0, told.size()) << c.name;
        if (*c.told) {
            EXPECT_TRUE(told[0].contains(QLatin1String(c.told))) << told[0].toStdString();
        }
    }
}

// A deleted item's module calls may ask or tell the user, or open windows: they run once the delete's
// transaction, and its lock on the item, is over; its statements run inside that transaction. Two sessions
// deleting the item run its commands once.
TEST_F(FutureListTest, DeleteCommandsRunAfterTheCommitAndOnce)
{
    // The module call stands before the statement in the text, yet it has to wait for the commit.
    // @@in_transaction is 1 inside a transaction, so the log entry itself tells where the
    // statement ran.
    db().execAll({
        QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, DeleteSql) VALUES "
                       "(3, 4, 'Repair', '2015-06-10', '2015-06-10', '2Calls,NoSuchFunction,1,2;1INSERT INTO "
                       "workorder_log (entry, todoid) SELECT CONCAT(''in a transaction: '', @@in_transaction), 3;')"),
        QStringLiteral("INSERT INTO bills (TodoID, RefNumber) VALUES (3, 'WO-3')"),
    });
    ht::test::AnotherClient other;
    ASSERT_EQ(0, other.connectResult());
    other.session().options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    for (auto& access : other.session().listPerms)
        access.all = 1;
    const auto first = load(session);
    const auto second = load(other.session());  // loaded before either deletes: a stale list
    ASSERT_EQ(2, first->GetRowCount());
    ASSERT_EQ(2, second->GetRowCount());
    // This delete takes the row and with it the right to run the commands; the second one finds no
    // row to take.
    first->DeleteTodo(1);
    second->DeleteTodo(1);
    // One entry for two deletes, written while the transaction was open.
    EXPECT_EQ((std::vector<QStringList>{{"in a transaction: 1"}}),
              db().rows(QStringLiteral("SELECT entry FROM workorder_log ORDER BY id")));
    EXPECT_EQ(1u, prompts.shown().size());  // the missing function is told once
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("bills")));
    EXPECT_EQ(1, first->GetRowCount());
}

TEST_F(FutureListTest, ContextMenuAddsATaskThroughTheFutureItemsEditor)
{
    TODOPARAM filter = window();
    filter.BuildingID = 0;
    const auto list = load(session, filter);
    list->SetEditable(true);
    // The caller owns the returned menu, so it is freed here.
    std::unique_ptr<QMenu> menu(list->ContextMenu());
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << action->text();
    EXPECT_EQ((QStringList{"&Add New Task", "&Add New Work Order"}), entries);

    // Queued before the command is sent, because the editor is modal: OnCommand does not return
    // until it closes, and the timer fires inside the editor's own event loop.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("description"))->setText(QStringLiteral("Call the plumber"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    list->OnCommand(CFutureList::kAddTask);
    // The new item is in the list as soon as the editor has closed.
    ASSERT_EQ(2, list->GetRowCount());
    EXPECT_EQ(QStringLiteral("Call the plumber"), list->GetItemText(1, 2));
    // The user entered only the description. The date equals the first day of the filter's window,
    // and type and priority are both 1.
    EXPECT_EQ((std::vector<QStringList>{{"1", "Call the plumber", "2015-06-01", "1"}}),
              db().rows(QStringLiteral("SELECT Type, Description, `Date`, Priority FROM futureitems")));
}

}  // namespace
