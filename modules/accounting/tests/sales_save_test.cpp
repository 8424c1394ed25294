// Saving sales and templates when a statement fails inside the save's
// transaction, and two clients numbering sales with "Advance to next
// invoice" at the same time.

#include "core/db/conflict_retry.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "modules/accounting/receivables/sales_lines.h"
#include "modules/accounting/receivables/sales_save.h"
#include "modules/accounting/tests/sales_page_fixture.h"
#include "tests/support/another_client.h"
#include "tests/support/conflict_injection.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>

#include <cstdio>

namespace {

using salestest::SalesPageTest;

constexpr char kSalesOtherClientDatabase[] = "HT_TEST_SALES_OTHER_CLIENT_DATABASE";

class SalesSaveTest : public SalesPageTest {
protected:
    // Every table a sale or a template writes, counted.
    QString stored()
    {
        return value(QStringLiteral(
            "SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM sales), (SELECT COUNT(*) FROM sales_recur), (SELECT COUNT(*) "
            "FROM expenseentry), (SELECT COUNT(*) FROM extraexpenseentry), (SELECT COUNT(*) FROM expenseentry_tax), "
            "(SELECT COUNT(*) FROM extraexpenseentry_tax), (SELECT COUNT(*) FROM futureitems), (SELECT COUNT(*) FROM "
            "futureitems_sales))"));
    }

    // A page holding a taxed sale of 100.00 to customer 31, a template when `recur`.
    CSalesInvoicing& taxedSale(bool recur)
    {
        CSalesInvoicing& page = openSales();
        chooseCustomer(page);
        page.m_dateCtrl->setDate(QDate(2014, 3, 12));
        if (recur) {
            page.recurCheck->click();
            page.m_entryNumberEdit->setText(QStringLiteral("R-1"));
        }
        enterLine(page, QStringLiteral("100"));
        chooseTax(page, QStringLiteral("GST"));
        return page;
    }
};

// A statement made to fail at each step: the user is told, nothing is
// stored, the entry stays on the page; saving again writes it once.
TEST_F(SalesSaveTest, AFailedSaveLeavesTheDatabaseAndTheRetryWritesOnce)
{
    const struct {
        bool recur;
        const char* table;
        const char* event;
        const char* saved;
    } cases[] = {
        {false, "sales", "INSERT", "1|0|4|0|1|0|0|0"},
        {false, "expenseentry", "INSERT", "1|0|4|0|1|0|0|0"},
        {false, "expenseentry_tax", "INSERT", "1|0|4|0|1|0|0|0"},
        {true, "sales_recur", "INSERT", "0|1|0|4|0|1|1|1"},
        {true, "futureitems", "INSERT", "0|1|0|4|0|1|1|1"},
        {true, "futureitems_sales", "INSERT", "0|1|0|4|0|1|1|1"},
        {true, "extraexpenseentry", "INSERT", "0|1|0|4|0|1|1|1"},
        {true, "extraexpenseentry_tax", "INSERT", "0|1|0|4|0|1|1|1"},
    };
    recordProblemReports();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.recur ? " of a template" : " of a sale"));
        CSalesInvoicing& page = taxedSale(c.recur);
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        prompts.clear();
        page.saveNewButton->click();
        ASSERT_EQ(1, prompts.texts().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QStringLiteral("The sale could not be saved, and nothing of it was written. It is still on the page: "
                                 "please try again."),
                  prompts.texts()[0]);
        EXPECT_EQ(0, page.itemId());
        EXPECT_EQ(QStringLiteral("0|0|0|0|0|0|0|0"), stored());
        EXPECT_EQ(QStringLiteral("Maple Cafe"), page.nameLabel->text());
        EXPECT_EQ(QStringLiteral("105.00"), page.invoiceTotalLabel->text());
        clearFailures();
        page.saveNewButton->click();
        EXPECT_EQ(QString::fromLatin1(c.saved), stored());
        EXPECT_TRUE(page.IsEmpty());
        expectBooksAgree();
        emptyTables({"sales", "sales_recur", "expenseentry", "extraexpenseentry", "expenseentry_tax",
                     "extraexpenseentry_tax", "futureitems", "futureitems_sales"});
    }
}

// A commit refused as a cluster refuses the one that lost to another
// node's: the whole save runs again, the page holds the stored sale and its
// number; refused every time, the user is told once, nothing stands, the sale
// stays on the page and saving again writes it once.
TEST_F(SalesSaveTest, ARefusedCommitRunsTheWholeSaveAgain)
{
    using ht::test::ConflictInjection;
    const struct {
        const char* what;
        int refused;
        bool saved;
        int commits;
    } cases[] = {
        {"the first commit refused", 1, true, 2},
        {"every commit refused", ConflictInjection::kEvery, false, ht::kConflictAttempts},
    };
    recordProblemReports();
    const QString numbers = QStringLiteral("SELECT GROUP_CONCAT(ItemNumber ORDER BY ID) FROM sales");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyTables({"sales", "expenseentry", "expenseentry_tax"});
        sql(QStringLiteral("INSERT INTO sales (ItemNumber, `date`, period, companyid) VALUES ('5', '2014-03-01', "
                           "'2014-03-01', 3)"));
        CSalesInvoicing& page = taxedSale(false);
        ASSERT_TRUE(page.m_advanceCheck->isChecked());
        prompts.clear();
        bool saved = false;
        {
            ConflictInjection conflicts(session);
            conflicts.failCommits(c.refused);
            saved = page.SaveEntry();
            EXPECT_EQ(c.commits, conflicts.commits());
        }
        EXPECT_EQ(c.saved, saved);
        EXPECT_EQ(QStringList(), problemReports());
        if (!saved) {
            ASSERT_EQ(1, prompts.texts().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(0, page.itemId());
            EXPECT_EQ(QStringLiteral("1|0|0|0|0|0|0|0"), stored());
            EXPECT_EQ(QStringLiteral("Maple Cafe"), page.nameLabel->text());
            EXPECT_EQ(QStringLiteral("105.00"), page.invoiceTotalLabel->text());
            ASSERT_TRUE(page.SaveEntry());
        }
        // Told once, and only of the refusal.
        EXPECT_EQ(saved ? 0 : 1, int(prompts.texts().size()));
        EXPECT_EQ(QStringLiteral("2|0|4|0|1|0|0|0"), stored());
        EXPECT_EQ(QStringLiteral("5,6"), value(numbers));
        EXPECT_EQ(value(QStringLiteral("SELECT ID FROM sales WHERE ItemNumber = '6'")), QString::number(page.itemId()));
        expectBooksAgree();
    }
}

// Saving a stored sale again replaces its lines as a whole: when the new
// lines cannot be written, the old ones are still there.
TEST_F(SalesSaveTest, AFailedSaveKeepsTheStoredLines)
{
    const int id = saveSale(QStringLiteral("80"));
    const QString before = stored();
    const QString lines = value(
        QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ChartID, ':', Amount) ORDER BY ID) FROM expenseentry"));
    for (const char* table : {"expenseentry", "expenseentry_tax"}) {
        SCOPED_TRACE(table);
        CSalesInvoicing& page = openSales(id);
        enterLine(page, QStringLiteral("20"), 3);
        chooseTax(page, QStringLiteral("GST"));
        failOn(QString::fromLatin1(table), QStringLiteral("INSERT"));
        prompts.clear();
        EXPECT_FALSE(page.SaveEntry());
        EXPECT_EQ(1, prompts.texts().size());
        EXPECT_EQ(id, page.itemId());
        EXPECT_EQ(before, stored());
        EXPECT_EQ(lines, value(QStringLiteral(
                             "SELECT GROUP_CONCAT(CONCAT(ChartID, ':', Amount) ORDER BY ID) FROM expenseentry")));
        clearFailures();
    }
    expectBooksAgree();
}

// A sale another client deleted while it was open here is refused: nothing is
// written under the missing header, nor a new sale in its place.
TEST_F(SalesSaveTest, ASaleAnotherClientDeletedMeanwhileIsRefused)
{
    const int id = saveSale(QStringLiteral("80"));
    CSalesInvoicing& page = openSales(id);
    enterLine(page, QStringLiteral("20"), 3);
    ht::test::AnotherClient other;
    ASSERT_EQ(0, other.connectResult());
    for (const QString& statement : {QStringLiteral("DELETE FROM expenseentry_tax"),
                                     QStringLiteral("DELETE FROM expenseentry WHERE RecordType = 7 AND RecordID = %1").arg(id),
                                     QStringLiteral("DELETE FROM sales WHERE ID = %1").arg(id)})
        ASSERT_TRUE(other.run(statement)) << statement.toStdString();
    const QString before = stored();
    prompts.clear();
    EXPECT_FALSE(page.SaveEntry());
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_EQ(before, stored());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE RecordID = %1").arg(id)));
}

// The other client of the test below, in a program of its own: saves a sale
// numbered by "Advance to next invoice".
TEST_F(SalesSaveTest, DISABLED_OtherClientSavesASaleWithAdvance)
{
    const QString database = qEnvironmentVariable(kSalesOtherClientDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "run by TwoClientsAdvanceToDistinctNumbers";
    auto otherConnection = newConnection();
    DBPERM other;
    other.connection = otherConnection.get();
    ASSERT_EQ(0, connectAsAdmin(other, database)) << other.LastErrorMessage().toStdString();
    EXPENSEENTRY line;
    line.chartid = 401;
    line.amount = 5.0;
    accounting::Sale sale;
    sale.billed = accounting::Billed::Customer;
    sale.customerId = 31;
    sale.name = QStringLiteral("Maple Cafe");
    sale.advance = true;
    // Read before this client's save waits: the first client's number is not committed yet.
    sale.proposal = ht::proposedNumber(other, ht::NumberSeries::Sales);
    sale.itemNumber = sale.proposal;
    sale.date = COleDateTime(2014, 3, 21, 0, 0, 0);
    sale.postingDate = sale.date;
    sale.arAccountId = 120;
    sale.companyId = 3;
    sale.lines = accounting::salesLedgerLines({line}, 120, 3);
    accounting::SalesSave save(other);
    const bool saved = save.save(sale);
    std::printf("proposed %s saved %s as %s\n", qPrintable(sale.proposal), saved ? "yes" : "no",
                qPrintable(sale.itemNumber));
    std::fflush(stdout);
    other.EndSession();
    other.connection = nullptr;
}

// This client saves a sale with "Advance" and has not committed yet; another
// client saves one the same way meanwhile. The two sales get two numbers.
TEST_F(SalesSaveTest, TwoClientsAdvanceToDistinctNumbers)
{
    CSalesInvoicing& page = openSales();
    chooseCustomer(page);
    page.m_dateCtrl->setDate(QDate(2014, 3, 20));
    enterLine(page, QStringLiteral("10"));
    ASSERT_TRUE(page.m_advanceCheck->isChecked());
    bool saved = false;
    {
        ht::TransactionScope scope(session);
        saved = page.SaveEntry();
        QProcess other;
        startOtherClient(other, QStringLiteral("SalesSaveTest.DISABLED_OtherClientSavesASaleWithAdvance"),
                         QString::fromLatin1(kSalesOtherClientDatabase));
        ASSERT_TRUE(other.waitForStarted());
        const bool waiting = waitForALockWaiter(60000, [&] { return !other.waitForFinished(5); });
        EXPECT_TRUE(waiting) << "the other client did not wait for the number";
        ASSERT_TRUE(scope.commit());
        ASSERT_TRUE(other.waitForFinished(60000));
        const QString output = QString::fromUtf8(other.readAllStandardOutput());
        EXPECT_TRUE(output.contains(QStringLiteral("proposed 1 saved yes as 2"))) << output.toStdString();
    }
    EXPECT_TRUE(saved);
    EXPECT_EQ((std::vector<QStringList>{{"1"}, {"2"}}),
              rows(QStringLiteral("SELECT ItemNumber FROM sales ORDER BY ItemNumber + 0")));
    expectBooksAgree();
}

}  // namespace
