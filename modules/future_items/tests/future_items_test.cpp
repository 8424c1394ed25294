/*
 * Runs the to-do list and the work order chooser through their module exports, against a database
 * holding rows made for each test. Both exports block in a modal dialog, so each test queues a
 * zero-delay timer before the call; it fires inside the dialog's event loop, reads or ticks the
 * rows and closes the dialog. What the timer saw is kept in locals and checked after the call
 * returns. The fixture empties the item table and loads the module before each test.
 */
#include "controls/scheduled/future_list.h"
#include "core/property/future_items_exports.h"
#include "core/property/todo_param.h"
#include "tests/support/loaded_module.h"
#include "tests/support/locale_scope.h"
#include "tests/support/session_test.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Holds the loaded module for the length of one test. The session and the database connection come
// from SessionTest.
class FutureItemsListTest : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the lines below already use its session and
        // database.
        SessionTest::SetUp();
        for (auto& list : session.listPerms)
            list.all = 1;
        db().exec(QStringLiteral("DELETE FROM futureitems"));
        m_module.emplace(QString::fromLatin1(ht::futureitems::kModule));
        // Stops the test here when the module didn't load, before an export is fetched from it.
        ASSERT_TRUE(*m_module);
    }

    void TearDown() override
    {
        // The module is released while the session it was called with still exists, the reverse of
        // the order in SetUp.
        m_module.reset();
        SessionTest::TearDown();
    }

    FutureItemsFn futureItems() { return m_module->get(ht::futureitems::kFutureItems); }

    // Optional, so that loading and releasing happen in SetUp and TearDown and not with the
    // fixture's own construction.
    std::optional<ht::test::LoadedModule> m_module;
};

TEST_F(FutureItemsListTest, ShowsTheOpenToDosTasksWorkOrdersAndRecurringEntriesFromToday)
{
    // Dates are relative to CURDATE() so the result doesn't depend on the day of the run. Three
    // rows must stay out: 4 and 10 for their types, 2 and 5, which the list doesn't ask for, and 5
    // because it is done. Row 6, thirty days back and still open, is expected in the list.
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, Done) VALUES "
                             "(1, 0, 'Post the rent', CURDATE() + INTERVAL 3 DAY, CURDATE() + INTERVAL 3 DAY, 0), "
                             "(2, 1, 'Call the plumber', CURDATE() + INTERVAL 4 DAY, CURDATE() + INTERVAL 4 DAY, 0), "
                             "(3, 4, 'Fix the roof', CURDATE() + INTERVAL 5 DAY, CURDATE() + INTERVAL 5 DAY, 0), "
                             "(4, 2, 'Move out', CURDATE() + INTERVAL 6 DAY, CURDATE() + INTERVAL 6 DAY, 0), "
                             "(5, 1, 'Done already', CURDATE() + INTERVAL 7 DAY, CURDATE() + INTERVAL 7 DAY, 1), "
                             "(6, 1, 'Overdue', CURDATE() - INTERVAL 30 DAY, CURDATE() - INTERVAL 30 DAY, 0), "
                             "(7, 7, 'Recurring GJ Entry:Snow removal', CURDATE() + INTERVAL 8 DAY, "
                             "CURDATE() + INTERVAL 8 DAY, 0), "
                             "(8, 6, 'Cheque to Acme', CURDATE() + INTERVAL 8 DAY, CURDATE() + INTERVAL 8 DAY, 0), "
                             "(9, 8, 'Recurring Sales Entry:Laundry', CURDATE() + INTERVAL 8 DAY, "
                             "CURDATE() + INTERVAL 8 DAY, 0), "
                             "(10, 5, 'Charge change', CURDATE() + INTERVAL 8 DAY, CURDATE() + INTERVAL 8 DAY, 0)"));
    QWidget link;
    QStringList shown;
    QString title;
    QWidget* owner = nullptr;
    // Must be queued before the call below, which doesn't return until the dialog is closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        title = dialog->windowTitle();
        owner = dialog->parentWidget();
        auto* list = dialog->findChild<CFutureList*>();
        ASSERT_NE(nullptr, list);
        for (int row = 1; row < list->GetRowCount(); ++row)
            shown << list->GetTodo(row).Description;
        dialog->reject();
    });
    EXPECT_EQ(1, futureItems()(&session, &link));
    EXPECT_EQ(QStringLiteral("Todo"), title);
    EXPECT_EQ(&link, owner);
    // Sorted so that the check covers which items are shown and not their order in the grid; the
    // expected names are alphabetical for the same reason.
    shown.sort();
    EXPECT_EQ((QStringList{"Call the plumber", "Cheque to Acme", "Fix the roof", "Overdue", "Post the rent",
                           "Recurring GJ Entry:Snow removal", "Recurring Sales Entry:Laundry"}),
              shown);
}

TEST_F(FutureItemsListTest, WithoutASessionShowsNothing)
{
    bool shown = false;
    // Should a dialog open after all, this closes it, so the test fails instead of waiting for a
    // user.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    EXPECT_EQ(0, futureItems()(nullptr, nullptr));
    // With no dialog there was no event loop to fire the timer, so it is run here, while the local
    // it captures by reference is still alive.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
}

// The work orders a vendor invoice bills: those of the property, unit and
// vendor still open, and those the invoice already had.
TEST_F(FutureItemsListTest, ChooseWorkOrderListsTheOpenOnesAndGivesTheTicked)
{
    // The fixture clears futureitems only, and the references shown come from bills.
    db().exec(QStringLiteral("DELETE FROM bills"));
    // Order 11 fits all the filters. Each of 12 to 16 differs from it in one respect: no unit,
    // done, another vendor, another property, another type. Order 17 is done and has another
    // property and vendor, so it can be listed only because it was chosen before.
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, BuildingID, AptID, PersonID, persontype, "
                             "Done, `Date`) VALUES (11, 4, 'Roof', 7, 70, 5, 2, 0, '2015-01-01'), (12, 4, 'Hall', 7, "
                             "0, 5, 2, 0, '2015-01-02'), (13, 4, 'Done before', 7, 70, 5, 2, 1, '2015-01-03'), (14, 4, "
                             "'Another vendor', 7, 70, 6, 2, 0, '2015-01-04'), (15, 4, 'Another property', 8, 70, 5, "
                             "2, 0, '2015-01-05'), (16, 1, 'A task', 7, 70, 5, 2, 0, '2015-01-06'), (17, 4, 'Linked, "
                             "done', 9, 0, 6, 2, 1, '2015-01-07')"));
    db().exec(QStringLiteral("INSERT INTO bills (TodoID, RefNumber) VALUES (11, 'WO-11'), (12, 'WO-12'), (17, 'WO-17')"));
    const ChooseWorkOrderFn choose = m_module->get(ht::futureitems::kChooseWorkOrder);
    ASSERT_NE(nullptr, choose);
    // The list writes dates in the user's short form, so the locale is fixed for the date check
    // below.
    ht::test::UserLocale british(QStringLiteral("en_GB"));
    // Both -1 and 0 stand for a field that isn't filtered. "Hall" has unit 0, so it appears only
    // once no unit is asked for.
    const struct {
        const char* name;
        int property, unit, vendor;
        QStringList listed;
    } cases[] = {
        {"property, unit and vendor", 7, 70, 5, {"Roof", "Linked, done"}},
        {"property and vendor", 7, -1, 5, {"Roof", "Hall", "Linked, done"}},
        {"vendor alone", 0, 0, 5, {"Roof", "Hall", "Another property", "Linked, done"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TODOPARAM filter;
        filter.BuildingID = c.property;
        filter.AptID = c.unit;
        filter.PersonID = c.vendor;
        // Just the ID is filled in, which is enough for the chooser to find and tick the order.
        std::vector<TODOPARAM> chosen(1);
        chosen[0].ID = 17;
        QStringList listed;
        QString firstDate;
        bool linkedTicked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, dialog);
            auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("workOrders"));
            ASSERT_NE(nullptr, list);
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                listed << list->topLevelItem(row)->text(1);
            firstDate = list->topLevelItem(0)->text(4);
            // Rows come by date, so order 17 with the latest date is last and order 11 with the
            // earliest is first.
            linkedTicked = list->topLevelItem(list->topLevelItemCount() - 1)->checkState(0) == Qt::Checked;
            list->topLevelItem(0)->setCheckState(0, Qt::Checked);
            dialog->accept();
        });
        EXPECT_EQ(1, choose(&session, nullptr, filter, &chosen));
        EXPECT_EQ(c.listed, listed);
        EXPECT_EQ(QStringLiteral("01/01/2015"), firstDate) << "the user's short date";
        EXPECT_TRUE(linkedTicked);
        // Order 17 keeps its tick and 11 gains one. They come back in list order, so 11 is first
        // although 17 was chosen earlier.
        ASSERT_EQ(2u, chosen.size());
        EXPECT_EQ(11, chosen[0].ID);
        EXPECT_EQ(QStringLiteral("WO-11"), chosen[0].bill.RefNumber);
        EXPECT_EQ(17, chosen[1].ID);
    }

    // Cancel keeps what was chosen.
    std::vector<TODOPARAM> kept(1);
    kept[0].ID = 12;
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    TODOPARAM any;
    EXPECT_EQ(0, choose(&session, nullptr, any, &kept));
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ(12, kept[0].ID);
    // Without a vector to fill, the call returns before it builds a dialog, so no timer is needed
    // here.
    EXPECT_EQ(0, choose(&session, nullptr, any, nullptr));
}

}  // namespace
