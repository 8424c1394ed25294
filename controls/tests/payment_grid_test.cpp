/*
 * Checks the payment grid against a small set of payments that SetUp writes to the database before
 * each test. A test shows the grid, hands SetData a filter and an end date, and reads the rows
 * back through cell text and item data; row 0 is the heading, so payments start at row 1. Each
 * listed amount is the sum of a payment's lines that match the filter. The double-click test
 * replaces the accounting module with a recorder and looks at the call the grid makes.
 */
#include "controls/grids/payment_grid.h"
#include "core/tests/plugins/recorded_call.h"
#include "tests/support/admin_connection.h"
#include "tests/support/locale_scope.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace gridkit;
using ht::test::SessionTest;

namespace {

class PaymentGridTest : public SessionTest {
protected:
    void SetUp() override
    {
        // The base class prepares first; the session option and the rows below build on it.
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // Lines of record type 1 belong to payments; recordid2 -1 and other types are left out. Every line's
        // own account is 500, the payments' accounts 100 and 101: each payment's bank line (recordid2 -1)
        // balances it. The accounts are company 1's.
        // The suite's tests share its database: each starts from the same rows.
        db().execAll({
            QStringLiteral("DELETE FROM buildings"),
            QStringLiteral("DELETE FROM apts"),
            QStringLiteral("DELETE FROM payments"),
            QStringLiteral("DELETE FROM expenseentry"),
            QStringLiteral("DELETE FROM chartofaccounts WHERE ID IN (100, 101, 500)"),
            QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (100, '1000', "
                           "'Bank', 1), (101, '1010', 'Savings', 1), (500, '5000', 'Expenses', 1)"),
            QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (1, 'Main Street'), (2, 'Oak Court')"),
            QStringLiteral("INSERT INTO apts (ID, Name) VALUES (10, '101'), (20, 'A')"),
            QStringLiteral("INSERT INTO payments (iD, VendorID, Name, Memo, Address, `Date`, ChartID, CompanyID, "
                           "ItemNumber) VALUES (1, 7, 'Hydro', 'March', '', '2024-03-05', 100, 1, '1001'), "
                           "(2, 8, 'Plumber', 'leak', '', '2024-03-20', 101, 1, NULL), "
                           "(3, 7, 'Hydro', 'May', '', '2024-05-01', 100, 1, '1002')"),
            QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, buildingid, unitid, Amount, "
                           "ChartID, Description) VALUES (1, 1, 0, 1, 10, 30.00, 500, ''), "
                           "(1, 1, 0, 2, 20, 20.00, 500, ''), (1, 1, -1, 1, 10, -50.00, 100, ''), "
                           "(1, 2, 0, 2, 20, 75.25, 500, ''), (1, 2, -1, 2, 20, 1000.00, 500, ''), "
                           "(1, 2, -1, 2, 20, -1075.25, 101, ''), (2, 2, 0, 2, 20, 500.00, 500, ''), "
                           "(2, 2, -1, 2, 20, -500.00, 100, ''), (1, 3, 0, 1, 10, 10.00, 500, ''), "
                           "(1, 3, -1, 1, 10, -10.00, 100, '')"),
            QStringLiteral("UPDATE expenseentry e JOIN payments p ON p.ID = e.RecordID SET e.`date` = p.`Date`, "
                           "e.companyid = p.CompanyID"),
        });
    }

    // A filter that leaves out nothing from 1 March 2024 on: -1 stands for no condition, and so
    // does property 0. The end of the range is not part of it but goes to SetData separately.
    // Tests change single fields of this copy.
    static PAYMENT filter()
    {
        PAYMENT f;
        f.ID = -1;
        f.VendorID = -1;
        f.UnitID = -1;
        f.ChartID = -1;
        f.BuildingID = 0;
        f.Date = COleDateTime(2024, 3, 1, 0, 0, 0);
        return f;
    }

    // Call it before SetData, as the tests here do. A failed assertion in it only returns from
    // this helper; the calling test goes on.
    void show(CPaymentGrid& grid)
    {
        grid.resize(600, 240);
        grid.show();
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.Flush();
    }
};

TEST_F(PaymentGridTest, FiltersNarrowTheList)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(PAYMENT&);
        int toMonth;
        std::map<int, QString> amounts;  // payment id -> amount
    };
    // Payment 1 has lines of 30.00 and 20.00: 50.00 in all, 30.00 for property 1 and 20.00 for
    // unit 20. Payment 2 stays at 75.25 because its 1000.00 line has recordid2 -1 and the 500.00
    // line is of record type 2. Account 100 finds payment 1 through the payment itself, as its
    // counted lines are on account 500. April falls between the payments of 20 March and 1 May, so
    // its list is empty.
    const Case cases[] = {
        {"property 0 and the rest -1: every payment of the range", [](PAYMENT&) {}, 3, {{1, "50.00"}, {2, "75.25"}}},
        {"property -1 is no condition", [](PAYMENT& f) { f.BuildingID = -1; }, 3, {{1, "50.00"}, {2, "75.25"}}},
        {"a property sums its own lines", [](PAYMENT& f) { f.BuildingID = 1; }, 3, {{1, "30.00"}}},
        {"a payee", [](PAYMENT& f) { f.VendorID = 8; }, 3, {{2, "75.25"}}},
        {"a unit", [](PAYMENT& f) { f.UnitID = 20; }, 3, {{1, "20.00"}, {2, "75.25"}}},
        {"a payment", [](PAYMENT& f) { f.ID = 2; }, 3, {{2, "75.25"}}},
        {"the paying account, not the lines' account", [](PAYMENT& f) { f.ChartID = 100; }, 3, {{1, "50.00"}}},
        {"a longer range", [](PAYMENT&) {}, 5, {{1, "50.00"}, {2, "75.25"}, {3, "10.00"}}},
        {"a range without payments", [](PAYMENT& f) { f.Date = COleDateTime(2024, 4, 1, 0, 0, 0); }, 4, {}},
    };
    for (const Case& c : cases) {
        CPaymentGrid grid(&session);
        show(grid);
        PAYMENT f = filter();
        c.set(f);
        // The comparison is 1 for April, which makes the last day 30; March and May keep 31.
        grid.SetData(f, COleDateTime(2024, c.toMonth, 31 - (c.toMonth == 4), 0, 0, 0));
        std::map<int, QString> amounts;
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            // Column 0 carries the payment's ID as item data, so rows are matched by payment and
            // their order does not matter.
            const int id = int(grid.GetItemData(row, 0));
            // Tested before the amount is stored, since the map would silently overwrite a second
            // row of the same payment, as a row per line would give for payment 1.
            EXPECT_EQ(amounts.count(id), 0u) << c.what << ": listed once";
            amounts[id] = grid.GetItemText(row, 3);
        }
        EXPECT_EQ(amounts, c.amounts) << c.what;
        // The list behind the grid must be narrowed along with the rows.
        EXPECT_EQ(grid.Payments().size(), c.amounts.size()) << c.what;
    }
}

TEST_F(PaymentGridTest, RowsShowThePayment)
{
    // The expected date text, month first with slashes, depends on the locale, so the test sets
    // it.
    ht::test::UserLocale locale(QStringLiteral("en_US"));
    CPaymentGrid grid(&session);
    show(grid);
    grid.SetData(filter(), COleDateTime(2024, 3, 31, 0, 0, 0));
    // The heading and the two March payments; the one of 1 May is past the end date.
    ASSERT_EQ(grid.GetRowCount(), 3);
    const QStringList headings{"Date", "Payee", "Memo", "Amount", "Property", "Unit"};
    for (int c = 0; c < headings.size(); ++c)
        EXPECT_EQ(grid.GetItemText(0, c), headings[c]);
    EXPECT_EQ(grid.GetItemText(2, 0), QStringLiteral("03/20/2024"));
    EXPECT_EQ(grid.GetItemText(2, 1), QStringLiteral("Plumber"));
    EXPECT_EQ(grid.GetItemText(2, 2), QStringLiteral("leak"));
    EXPECT_EQ(grid.GetItemText(2, 4), QStringLiteral("Oak Court"));
    EXPECT_EQ(grid.GetItemText(2, 5), QStringLiteral("A"));
    // Unlike column 0, column 1 carries an index into Payments(), not an ID.
    const MYPAYMENT& plumber = grid.Payments()[size_t(grid.GetItemData(2, 1))];
    EXPECT_EQ(plumber.ID, 2);
    EXPECT_EQ(plumber.ChartID, 101);
    // This payment's number is NULL in the database and arrives as an empty string.
    EXPECT_EQ(plumber.ItemNumber, QString());
    EXPECT_EQ(grid.Payments()[size_t(grid.GetItemData(1, 1))].ItemNumber, QStringLiteral("1001"));
    // One of its lines' properties.
    EXPECT_TRUE(grid.GetItemText(1, 4) == QStringLiteral("Main Street")
                || grid.GetItemText(1, 4) == QStringLiteral("Oak Court"));
    EXPECT_FALSE(grid.IsCellEditable(1, 1));
}

TEST_F(PaymentGridTest, DoubleClickOpensThePaymentEditor)
{
    // Has to be in place before the double click, so that the grid's call lands in the recorder
    // instead of opening an editor.
    const ht::test::RecordingStandIn module(QStringLiteral("accounting"), QStringLiteral("ht_test_accounting"));
    ASSERT_TRUE(module);
    const auto recorded = module.get(ht::test::kHtTestRecordedCalls);
    ASSERT_NE(recorded, nullptr);
    // Drops calls recorded earlier, so the counts below are this test's own.
    recorded()->clear();

    CPaymentGrid grid(&session);
    int hostHeard = 0;
    // Counts the double clicks that get through to a listener of the grid. The 0 expected below
    // means the grid handles one on a payment itself and does not pass it on.
    QObject::connect(&grid, &CGridCtrl::notification,
                     [&](GridNotify& n, qintptr*) { hostHeard += n.code == NM_DBLCLK; });
    show(grid);
    grid.SetData(filter(), COleDateTime(2024, 3, 31, 0, 0, 0));
    // Descending by payee puts Plumber above Hydro, so payment 2 moves from row 2 to row 1. The
    // cell's rectangle is taken after the sort.
    grid.SortItems(1, false);  // Plumber first: the row names its payment, wherever it stands
    const QRect cell = grid.CellRect(1, 2);
    // A double click is a click and then the double click.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    // Exactly one call from the whole sequence: the click before the double click opens nothing.
    ASSERT_EQ(recorded()->size(), 1u);
    EXPECT_EQ(recorded()->front().function, QStringLiteral("Payments"));
    EXPECT_EQ(recorded()->front().mode, 0);
    // The ID of the payment, not the number of the row clicked, which is 1.
    EXPECT_EQ(recorded()->front().recordId, 2);
    EXPECT_EQ(recorded()->front().session, &session);
    EXPECT_EQ(hostHeard, 0);

    // The heading row opens nothing.
    EXPECT_EQ(grid.SendNotify(GridNotify{NM_DBLCLK, 0, 1, QString(), 0}), 0);
    EXPECT_EQ(recorded()->size(), 1u);
}

// With HT_SCREENSHOTS set to a folder, a filled payment grid is saved there to look at.
TEST_F(PaymentGridTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    // Without a folder there is nothing to save, so the test reports itself as skipped rather than
    // passed.
    if (folder.isEmpty())
        GTEST_SKIP() << "HT_SCREENSHOTS is not set";
    // Creates the folder with any missing parents, since saving an image does not create folders.
    QDir().mkpath(folder);
    CPaymentGrid grid(&session);
    show(grid);
    // The range runs to the end of May, so all three payments are in the picture.
    grid.SetData(filter(), COleDateTime(2024, 5, 31, 0, 0, 0));
    grid.Refresh();
    EXPECT_TRUE(grid.grab().save(QDir(folder).filePath(QStringLiteral("payment_grid.png"))));
}

}  // namespace
