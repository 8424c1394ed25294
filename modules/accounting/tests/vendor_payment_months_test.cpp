// The vendor page's "Payment Summary": which months it draws for the month
// it is shown in (January reaches back into the year before), the totals it
// reads from the vendor's payments and invoice payments up to the server's
// date, and the bars the page shows for today's payments.

#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/util/month_arithmetic.h"
#include "modules/accounting/chart/monthly_bars.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "modules/accounting/vendors/vendor_dlg.h"
#include "modules/accounting/vendors/vendor_payment_months.h"
#include "modules/accounting/vendors/vendor_tab2.h"
#include "tests/support/books_check.h"
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

using accounting::PaymentMonth;

std::array<double, 12> totalsOf(std::initializer_list<std::pair<int, double>> months)
{
    std::array<double, 12> totals{};
    for (const auto& [month, amount] : months)
        totals[size_t(month - 1)] = amount;
    return totals;
}

TEST(VendorPaymentMonthsTest, TheFourMonthsEndingWithTodaysFromTheFirstToTheLastPaid)
{
    const struct {
        const char* name;
        QDate today;
        std::array<double, 12> totals;
        std::vector<PaymentMonth> bars;
    } cases[] = {
        {"January reaches back to October",
         QDate(2027, 1, 10),
         totalsOf({{10, 10.0}, {1, 5.0}}),
         {{10, 10.0}, {11, 0.0}, {12, 0.0}, {1, 5.0}}},
        {"May: February to May, no bar before the first paid month",
         QDate(2027, 5, 15),
         totalsOf({{1, 40.0}, {3, 100.0}, {4, 25.0}}),
         {{3, 100.0}, {4, 25.0}}},
        {"a negative month is drawn by its size", QDate(2027, 5, 15), totalsOf({{2, -30.0}}), {{2, 30.0}}},
        {"nothing paid", QDate(2027, 5, 15), totalsOf({}), {}},
        {"only months outside the four", QDate(2027, 1, 31), totalsOf({{9, 12.0}, {2, 3.0}}), {}},
        {"December", QDate(2026, 12, 1), totalsOf({{9, 1.0}, {12, 2.0}}), {{9, 1.0}, {10, 0.0}, {11, 0.0}, {12, 2.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bars, accounting::paymentMonths(c.totals, c.today));
    }
}

class VendorPaymentTotalsTest : public accounting::test::BooksSetupTest {
protected:
    // Acme (9401) has payments of January 10 and 20, March 5 and May 2, 2027
    // (the last a refund), and an invoice of April 8 paid by an invoice
    // payment line; Birch (9402) a payment in May. Bank lines (RecordID2 -1)
    // balance each payment.
    void SetUp() override
    {
        BooksSetupTest::SetUp();
        makeCurrent(9101);
        for (const char* table : {"payments", "invoices", "tax_types"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql("INSERT INTO companies (ID, Name, province) VALUES (9101, 'North Office', 9)");
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) VALUES (1, "
            "'2000', 'Payables', 11, 1, 9101), (2, '1000', 'Bank', 3, 1, 9101)");
        sql("INSERT INTO vendors (ID, Name, cheque_name, CompanyID, IsActive, Country, Province) VALUES (9401, "
            "'Acme Plumbing', 'Acme Plumbing', 9101, 1, 1, 9), (9402, 'Birch Electric', 'Birch Electric', 9101, 1, "
            "1, 9)");
        sql("INSERT INTO payments (iD, VendorID, Memo, Name, Date, CompanyID, ItemNumber) VALUES (9811, 9401, '', "
            "'', '2027-01-20', 9101, '1'), (9812, 9401, '', '', '2027-01-10', 9101, '2'), (9813, 9401, '', '', "
            "'2027-03-05', 9101, '3'), (9814, 9401, '', '', '2027-05-02', 9101, '4'), (9815, 9402, '', '', "
            "'2027-05-03', 9101, '5')");
        sql("INSERT INTO invoices (ID, VendorID, Name, Date, CompanyID) VALUES (9821, 9401, '', '2027-04-08', 9101)");
        sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, date, "
            "companyid) VALUES (1, 9811, 9821, 1, 40, '', '2027-01-20', 9101), (1, 9811, -1, 2, -40, '', "
            "'2027-01-20', 9101), (1, 9812, 0, 1, 70, '', '2027-01-10', 9101), (1, 9812, -1, 2, -70, '', "
            "'2027-01-10', 9101), (1, 9813, 0, 1, 100, '', '2027-03-05', 9101), (1, 9813, -1, 2, -100, '', "
            "'2027-03-05', 9101), (1, 9814, 0, 1, -60, '', '2027-05-02', 9101), (1, 9814, -1, 2, 60, '', "
            "'2027-05-02', 9101), (1, 9815, 0, 1, 500, '', '2027-05-03', 9101), (1, 9815, -1, 2, -500, '', "
            "'2027-05-03', 9101), (5, 9831, 9821, 1, 25, '', '2027-04-08', 9101), (5, 9831, -1, 2, -25, '', "
            "'2027-04-08', 9101)");
    }
    ht::test::ScriptedPrompts prompts;
};

// The window ends with the server's date, whatever the computer's says: here
// the session's clock is set to May 15, 2027.
TEST_F(VendorPaymentTotalsTest, TheVendorsPaidAmountsFromFourMonthsBackByMonth)
{
    session.PerformQuickQuery(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2027-05-15 12:00:00')"));
    ASSERT_EQ(QStringLiteral("2027-05-15"),
              session.MakeResultSet(QStringLiteral("SELECT CURDATE()")).GetNextRow()(0).str());
    const QDate may15(2027, 5, 15);
    const auto totals = accounting::vendorMonthTotals(session, 9401);
    // January 20 lies inside the four months before May 15, January 10 does not.
    EXPECT_EQ(totalsOf({{1, 40.0}, {3, 100.0}, {4, 25.0}, {5, -60.0}}), totals);
    // ...but January is not one of the four months May shows.
    EXPECT_EQ((std::vector<PaymentMonth>{{3, 100.0}, {4, 25.0}, {5, 60.0}}), accounting::paymentMonths(totals, may15));
    EXPECT_EQ(totalsOf({{5, 500.0}}), accounting::vendorMonthTotals(session, 9402));
    session.PerformQuickQuery(QStringLiteral("SET timestamp = DEFAULT"));
}

TEST_F(VendorPaymentTotalsTest, ThePageDrawsTodaysMonthByName)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    sql(QStringLiteral("UPDATE payments SET Date = '%1' WHERE iD = 9815").arg(today));
    sql(QStringLiteral("UPDATE expenseentry SET date = '%1' WHERE RecordID = 9815").arg(today));
    CVendorDlg view;
    EXPORTMENU entry;
    entry.parent_icon_id = 9101;
    entry.building_id = 9402;
    view.OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
    view.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    QApplication::processEvents();
    const std::vector<accounting::MonthlyBars::Bar> expected{{MonthName(QDate::currentDate().month()), 500.0}};
    EXPECT_EQ(expected, view.otherTab->paymentChart->bars());
    // The add-new row: no vendor, no bars.
    view.OnListPane(1, -1);
    EXPECT_TRUE(view.otherTab->paymentChart->bars().empty());
}

}  // namespace
