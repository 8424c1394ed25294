// The vendor invoice's purchase-order grid on the test server: which order
// lines it lists for a vendor and an invoice, what is left of each line when
// invoices bill it line by line, the lines it passes to the invoice, and the
// "Closed" ticks written back.

#include "controls/tests/entry_grid_support.h"
#include "core/db/dbperm.h"
#include "modules/accounting/payables/purchase_grid.h"
#include "tests/support/books_check.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <memory>

namespace purchase_grid_test {

constexpr int kVendor = 20;

class PurchaseGridTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        for (const char* table : {"companies", "chartofaccounts", "buildings", "apts", "purchaseorders",
                                  "extraexpenseentry", "expenseentry"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql(QStringLiteral("INSERT INTO companies (ID, Name) VALUES (3, 'North Books')"));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (101, '5100', 'Repairs', 7, 1, 3), (210, '2100', 'Accounts Payable', 2, 1, 3), "
                           "(111, '5100', 'Repairs', 7, 1, 4), (211, '2100', 'Accounts Payable', 2, 1, 4)"));
        sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (71, 'Elm Court', 3, 1), "
                           "(72, 'Pine Hall', 3, 1)"));
        sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, InDatabase) VALUES (81, 'A1', 71, 1)"));
        // Order 5 of two lines; order 6 with a closed line; order 7 closed as a whole; another
        // vendor's order; an order of another company.
        sql(QStringLiteral("INSERT INTO purchaseorders (ID, VendorID, ItemNumber, Name, IsClosed, companyid) VALUES "
                           "(500, 20, '5', '', 0, 3), (600, 20, '6', '', 0, 3), (700, 20, '7', '', 1, 3), (800, 21, "
                           "'8', '', 0, 3), (900, 20, '9', '', 0, 4)"));
        sql(QStringLiteral(
            "INSERT INTO extraexpenseentry (id, RecordID, RecordType, RecordID2, ChartID, Amount, Description, "
            "BuildingID, UnitID, reconciled, companyid, `date`, period) VALUES "
            "(1, 500, 3, 0, 101, 100, 'Taps', 71, 81, 0, 3, '2015-03-18', '2015-03-01'), "
            "(2, 500, 3, 0, 101, 50, 'Pipes', 72, 0, 0, 3, '2015-03-18', '2015-03-01'), "
            "(3, 500, 3, -1, 210, -150, '', 0, 0, 0, 3, '2015-03-18', '2015-03-01'), "
            "(4, 600, 3, 0, 101, 30, 'Paint', 0, 0, 1, 3, '2015-03-18', '2015-03-01'), "
            "(5, 600, 3, -1, 210, -30, '', 0, 0, 0, 3, '2015-03-18', '2015-03-01'), "
            "(6, 700, 3, 0, 101, 20, 'Glue', 0, 0, 0, 3, '2015-03-18', '2015-03-01'), "
            "(7, 700, 3, -1, 210, -20, '', 0, 0, 0, 3, '2015-03-18', '2015-03-01'), "
            "(8, 800, 3, 0, 101, 40, 'Nails', 0, 0, 0, 3, '2015-03-18', '2015-03-01'), "
            "(9, 800, 3, -1, 210, -40, '', 0, 0, 0, 3, '2015-03-18', '2015-03-01'), "
            "(10, 900, 3, 0, 111, 60, 'Wire', 0, 0, 0, 4, '2015-03-18', '2015-03-01'), "
            "(11, 900, 3, -1, 211, -60, '', 0, 0, 0, 4, '2015-03-18', '2015-03-01')"));
        // Invoice 31 bills the taps in full; invoice 32 bills 10.00 of the paint (closed since) under its own text.
        sql(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, Description, "
                           "extraexpenseentry_id, companyid, `date`, period) VALUES "
                           "(31, 3, 500, 101, 100, 'Taps', 1, 3, '2015-03-20', '2015-03-01'), "
                           "(31, 3, -1, 210, -100, '', 0, 3, '2015-03-20', '2015-03-01'), "
                           "(32, 3, 600, 101, 10, 'Paint, part', 4, 3, '2015-03-21', '2015-03-01'), "
                           "(32, 3, -1, 210, -10, '', 0, 3, '2015-03-21', '2015-03-01')"));
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        grid = std::make_unique<CPurchaseGrid>(&session, 3);
        grid->Attach();
        grid->SetDB(&session);
        grid->resize(900, 300);
        grid->show();
    }

    void TearDown() override
    {
        grid.reset();
        SqlSessionTest::TearDown();
    }

    // Each row: "PO - Line", "Amount Due", the tick, the amount billed, the description, the property.
    std::vector<QStringList> shown() const
    {
        std::vector<QStringList> result;
        for (int r = 1; r < grid->GetRowCount(); r += 2)
            result.push_back({grid->GetItemText(r, CPurchaseGrid::kOrderLine),
                              grid->GetItemText(r, CPurchaseGrid::kAmountDue),
                              grid->GetCheck(r, CPurchaseGrid::kClosed) ? "closed" : "open",
                              grid->GetItemText(r, grid->col(CAccountingGrid::kAmount)),
                              grid->GetItemText(r, grid->col(CAccountingGrid::kDescription)),
                              grid->GetItemText(r, grid->col(CAccountingGrid::kProperty))});
        return result;
    }

    std::unique_ptr<CPurchaseGrid> grid;
};

// A line is listed while something of it is left to bill, it is open and its
// order is open; and whenever this invoice bills it. What is left counts what
// invoices bill of that very line: the taps billed in full leave the pipes open.

TEST_F(PurchaseGridTest, TheLinesListedForAVendorAndAnInvoice)
{
    const struct {
        const char* name;
        int invoice;
        int vendor;
        std::vector<QStringList> rows;
    } cases[] = {
        {"a new invoice", 0, kVendor, {{"5 (1)", "50.00", "open", "0.00", "Pipes", "Pine Hall"}}},
        {"the invoice that billed the taps",
         31,
         kVendor,
         {{"5 (1)", "0.00", "open", "100.00", "Taps", "Elm Court-A1"},
          {"5 (2)", "50.00", "open", "0.00", "Pipes", "Pine Hall"}}},
        {"the invoice that billed part of the closed paint",
         32,
         kVendor,
         {{"5 (1)", "50.00", "open", "0.00", "Pipes", "Pine Hall"},
          {"6 (1)", "20.00", "closed", "10.00", "Paint, part", "None"}}},
        {"a vendor without orders", 0, 99, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetOrderLines(c.invoice, c.vendor, 0);
        EXPECT_EQ(c.rows, shown());
    }
}

// A line shows its account's number and its job's name as stored, also when
// the company's lists do not hold them (another company's account, an
// inactive job); a line without either shows blanks.
// Order lines put on another company's account and on none, to show the
// grid names what a line holds all the same.
class PurchaseGridForgedAccountsTest : public PurchaseGridTest {};
HT_BOOKS_RULE_OFF(PurchaseGridForgedAccountsTest, RealAccounts,
                  "order line 1 is put on company 4's account 301 and order line 4 on account 0 by hand");

TEST_F(PurchaseGridForgedAccountsTest, ALineShowsItsAccountNumberAndJobName)
{
    sql(QStringLiteral("DELETE FROM jobs"));
    sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                       "VALUES (301, '6100', 'Elsewhere', 7, 1, 4)"));
    sql(QStringLiteral("INSERT INTO jobs (ID, Name, IsActive, CompanyID) VALUES (41, 'Roof', 0, 3), (42, 'Hall', 1, "
                       "3)"));
    sql(QStringLiteral("UPDATE extraexpenseentry SET ChartID = 301, jobid = 41 WHERE id = 1"));
    sql(QStringLiteral("UPDATE extraexpenseentry SET jobid = 42 WHERE id = 2"));
    sql(QStringLiteral("UPDATE extraexpenseentry SET ChartID = 0 WHERE id = 4"));
    grid->SetOrderLines(31, kVendor, 0);
    std::vector<QStringList> named;
    for (int r = 1; r < grid->GetRowCount(); r += 2)
        named.push_back({grid->GetItemText(r, grid->col(CAccountingGrid::kAccount)),
                         grid->GetItemText(r, grid->col(CAccountingGrid::kJob))});
    EXPECT_EQ((std::vector<QStringList>{{"6100", "Roof"}, {"5100", "Hall"}}), named);
    // The paint, billed by invoice 32, has neither.
    grid->SetOrderLines(32, kVendor, 0);
    EXPECT_EQ(QStringLiteral("6 (1)"), grid->GetItemText(3, CPurchaseGrid::kOrderLine));
    EXPECT_EQ(QString(), grid->GetItemText(3, grid->col(CAccountingGrid::kAccount)));
    EXPECT_EQ(QString(), grid->GetItemText(3, grid->col(CAccountingGrid::kJob)));
}

// What the user types is billed against the order line: the invoice gets it
// with the order and the order line.
TEST_F(PurchaseGridTest, TheBilledLinesCarryTheirOrderAndOrderLine)
{
    grid->SetOrderLines(99, 99, 0);
    EXPECT_TRUE(grid->GetExpenseEntry().empty());

    grid->SetOrderLines(31, kVendor, 0);
    entrytest::typeInto(*grid, 3, grid->col(CAccountingGrid::kAmount), QStringLiteral("25.00"));
    const std::vector<EXPENSEENTRY> lines = grid->GetExpenseEntry();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ((std::vector<int>{500, 1, 101}),
              (std::vector<int>{lines[0].recordid2, lines[0].extraexpenseentry_id, lines[0].chartid}));
    EXPECT_DOUBLE_EQ(100.0, lines[0].amount);
    EXPECT_EQ((std::vector<int>{500, 2, 72}),
              (std::vector<int>{lines[1].recordid2, lines[1].extraexpenseentry_id, lines[1].buildingid}));
    EXPECT_DOUBLE_EQ(25.0, lines[1].amount);
    // Two properties billed: no one property for the invoice.
    EXPECT_EQ(-1, grid->propertyConsensus());
    entrytest::typeInto(*grid, 1, grid->col(CAccountingGrid::kAmount), QStringLiteral("0"));
    EXPECT_EQ(72, grid->propertyConsensus());
}

// A closed order line that this invoice bills keeps what it bills: its
// account and amount take no edit, an open line's do. The invoice's lines
// are not closed (reconciled) by the order line's flag.
TEST_F(PurchaseGridTest, AClosedLineIsLockedAndItsFlagStaysWithTheOrder)
{
    grid->SetOrderLines(32, kVendor, 0);
    ASSERT_EQ(5, grid->GetRowCount());
    for (const auto& [row, locked] : {std::pair{1, false}, std::pair{3, true}})
        for (const int column : {grid->col(CAccountingGrid::kAmount), grid->col(CAccountingGrid::kAccount)}) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            grid->EditCell(row, column, gridkit::VK_RETURN);
            EXPECT_EQ(locked, grid->GetEditWnd() == nullptr);
            grid->EndEditing();
        }
    const std::vector<EXPENSEENTRY> lines = grid->GetExpenseEntry();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(4, lines[0].extraexpenseentry_id);
    EXPECT_EQ(0, lines[0].reconciled);
}

TEST_F(PurchaseGridTest, TheClosedTicksGoBackToTheOrderLines)
{
    const QString flags = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(id, ':', reconciled) ORDER BY id) FROM "
                                         "extraexpenseentry WHERE id IN (1, 2, 4)");
    // No rows: nothing is run, not even a failing statement.
    grid->SetOrderLines(0, 99, 0);
    failOn(QStringLiteral("extraexpenseentry"), QStringLiteral("UPDATE"));
    EXPECT_TRUE(grid->UpdateClosedLines());

    grid->SetOrderLines(32, kVendor, 0);
    grid->SetCheck(1, CPurchaseGrid::kClosed, true);
    grid->SetCheck(3, CPurchaseGrid::kClosed, false);
    EXPECT_FALSE(grid->UpdateClosedLines());
    EXPECT_EQ(QStringLiteral("1:0,2:0,4:1"), value(flags));
    clearFailures();
    EXPECT_TRUE(grid->UpdateClosedLines());
    EXPECT_EQ(QStringLiteral("1:0,2:1,4:0"), value(flags));
    EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db()));
}

}  // namespace purchase_grid_test
