// What a company owes for its payroll over a period, and the remittance
// invoice that records it.

#include "modules/Payroll/remittance/remittance_invoice.h"
#include "modules/Payroll/remittance/remittance_sums.h"
#include "modules/Payroll/tests/remittance_fixture.h"

#include <gtest/gtest.h>

namespace {

using payroll::RemittanceAccounts;
using payroll::RemittanceInvoice;
using payroll::RemittanceInvoiceData;
using payroll::RemittancePeriod;
using payroll::RemittanceTotals;
using Rows = std::vector<QStringList>;

// Follows a remittance from the payroll postings to a stored invoice: the company's accounts are
// loaded, the withholdings are summed into totals, and the totals are saved as an invoice with its
// ledger lines. The summing test reads the fixture's pay runs, while the saving tests fill the
// totals by hand, so a wrong sum can't upset them. Totals are whole cents, but the tables give
// back decimal text: 10000 is read as 100.00. The fixture rebuilds its rows before each test, so a
// test may write freely.
class RemittanceTest : public payroll::test::RemittanceFixture {
protected:
    RemittanceAccounts accounts()
    {
        // EXPECT and a default value, because ASSERT can't be used in a function that returns a
        // value. A failed load marks the test as failed without dereferencing an empty optional.
        const std::optional<RemittanceAccounts> loaded = RemittanceAccounts::load(session, 2);
        EXPECT_TRUE(loaded.has_value());
        return loaded.value_or(RemittanceAccounts{});
    }
};

TEST_F(RemittanceTest, SumsTheWithholdingsOfThePeriod)
{
    const struct {
        const char* name;
        // 0 takes in every property. With 12, the federal tax posted at 13 drops out, which lowers
        // the sum owed from 69000 to 64000.
        int property;
        // A null date means no lower bound, and it also changes what is counted: without it,
        // remittances offset the withholdings; with it, just the payroll postings count.
        // February's EI is therefore 4000 with a From date, but -40 + 40 = 0 without one.
        QDate from;
        QDate until;
        // The fixture posts withholdings as negative amounts, and the totals turn them positive:
        // -100 becomes 10000 cents. The last three figures include the employer's share: EI counts
        // 2.4 times (10000 gives 24000) and CPP twice (20000 gives 40000), so 5000 + 0 + 24000 +
        // 40000 = 69000 is owed.
        qint64 federal, provincial, ei, cpp, totalEi, totalCpp, owed;
    } cases[] = {
        {"no From: the balances up to Until, February's remittance netted", 0, QDate(), QDate(2014, 3, 31), 5000, 0,
         10000, 20000, 24000, 40000, 69000},
        {"building 12 only", 12, QDate(), QDate(2014, 3, 31), 0, 0, 10000, 20000, 24000, 40000, 64000},
        {"a From date: March's payroll postings", 0, QDate(2014, 3, 1), QDate(2014, 3, 31), 5000, 0, 10000, 20000,
         24000, 40000, 69000},
        {"a From date: February's payroll postings, the remittance left out", 0, QDate(2014, 2, 1),
         QDate(2014, 2, 28), 0, 0, 4000, 0, 9600, 0, 9600},
        {"no From up to February: already remitted", 0, QDate(), QDate(2014, 2, 28), 0, 0, 0, 0, 0, 0, 0},
    };
    const RemittanceAccounts a = accounts();
    EXPECT_EQ(a.companyName, QStringLiteral("North Rentals"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RemittanceTotals> totals =
            payroll::remittanceTotals(session, a, RemittancePeriod{2, c.property, c.from, c.until});
        // Must stop the test here, since the lines below dereference the optional.
        ASSERT_TRUE(totals.has_value());
        EXPECT_EQ(totals->federalCents, c.federal);
        EXPECT_EQ(totals->provincialCents, c.provincial);
        EXPECT_EQ(totals->eiCents, c.ei);
        EXPECT_EQ(totals->cppCents, c.cpp);
        EXPECT_EQ(totals->totalEiCents(), c.totalEi);
        EXPECT_EQ(totals->totalCppCents(), c.totalCpp);
        EXPECT_EQ(totals->owedCents(), c.owed);
    }
}

TEST_F(RemittanceTest, TheAutomaticInvoiceNumber)
{
    // Two digits each for year and month come first, then the property's name, shortened and
    // without its spaces. An empty name leaves just the four digits, and January 2009 keeps its
    // leading zeros as 0901.
    EXPECT_EQ(payroll::remittanceInvoiceNumber(QDate(2014, 3, 31), QStringLiteral("Maple Court East Wing")),
              QStringLiteral("1403MapleCourt"));
    EXPECT_EQ(payroll::remittanceInvoiceNumber(QDate(2014, 12, 1), QString()), QStringLiteral("1412"));
    EXPECT_EQ(payroll::remittanceInvoiceNumber(QDate(2009, 1, 31), QStringLiteral("Oak")), QStringLiteral("0901Oak"));
}

TEST_F(RemittanceTest, TheInvoiceClearsTheWithholdingsAndOwesTheWhole)
{
    const struct {
        const char* name;
        int property;
        const char* endOfMonth;
        QDate date;
        // A date past the end-of-month day belongs to the next month: with day 25, January 28
        // falls in February's period and January 20 stays in January's.
        const char* period;
        // The property expected on the ledger lines. When none is chosen they fall back to the
        // company's own property 5, while the invoice row itself keeps the 0.
        const char* building;
    } cases[] = {
        {"building 12, past the end of month", 12, "25", QDate(2014, 1, 28), "2014-02-01", "12"},
        {"all properties: the company's own", 0, "25", QDate(2014, 1, 20), "2014-01-01", "5"},
    };
    RemittanceTotals totals;
    totals.eiCents = 10000;
    totals.cppCents = 20000;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.options[QStringLiteral("end_of_month")] = QString::fromUtf8(c.endOfMonth);
        RemittanceInvoice invoice(session);
        // The apostrophe here, like those in the vendor's name and address, has to reach the
        // tables intact. The counter gives each case its own number, so the second can't be
        // refused as a duplicate.
        const QString itemNumber = QStringLiteral("O'B-%1").arg(++number);
        ASSERT_EQ(invoice.save(accounts(), totals, RemittanceInvoiceData{2, 31, c.property, itemNumber, c.date}),
                  RemittanceInvoice::Outcome::Saved);
        const int id = invoice.savedInvoiceId();
        const QString period = QString::fromUtf8(c.period);
        const QString day = c.date.toString(Qt::ISODate);
        EXPECT_EQ(rows(QStringLiteral("SELECT CompanyID, VendorID, Address, ItemNumber, `Date`, APChartID, Name, "
                                      "period, due_date, buildingid FROM invoices WHERE ID = %1")
                           .arg(id)),
                  (Rows{{QStringLiteral("2"), QStringLiteral("31"), QStringLiteral("1 O'Neil Way\r\nSuite 2\r\nKingston, "),
                         itemNumber, day, QStringLiteral("20"), QStringLiteral("O'Brien Collections"), period, day,
                         QString::number(c.property)}}));
        const QString building = QString::fromUtf8(c.building);
        // RecordID2 is -1 on the payables line and 0 on the others.
        const auto line = [&](const char* account, const char* amount, const char* recordId2) {
            return QStringList{QString::fromUtf8(account), QString::fromUtf8(amount), QString::fromUtf8(recordId2),
                               building, period, day};
        };
        // The lines must balance: the withholding accounts are cleared with 100 + 200, the
        // employer's share is expensed with 140 + 200, and payables takes -640. Accounts without a
        // withholding still get a line of 0.00. ORDER BY ID makes the order of writing part of
        // what is checked.
        EXPECT_EQ(rows(QStringLiteral("SELECT ChartID, Amount, RecordID2, buildingid, period, `date` FROM "
                                      "expenseentry WHERE RecordType = 3 AND RecordID = %1 ORDER BY ID")
                           .arg(id)),
                  (Rows{line("42", "0.00", "0"), line("43", "0.00", "0"), line("44", "100.00", "0"),
                        line("45", "200.00", "0"), line("50", "140.00", "0"), line("51", "200.00", "0"),
                        line("20", "-640.00", "-1")}));
    }
}

TEST_F(RemittanceTest, ADuplicateNumberOrAVendorGoneWritesNothing)
{
    RemittanceTotals totals;
    totals.eiCents = 10000;
    RemittanceInvoice invoice(session);
    ASSERT_EQ(invoice.save(accounts(), totals, RemittanceInvoiceData{2, 30, 12, QStringLiteral("1403MapleCourt"),
                                                                     QDate(2014, 3, 31)}),
              RemittanceInvoice::Outcome::Saved);
    // Taken after the first save, so it holds that invoice's lines and shows whether a refused
    // save adds or changes one.
    const auto before = rows(QStringLiteral("SELECT * FROM expenseentry ORDER BY ID"));
    EXPECT_EQ(invoice.save(accounts(), totals,
                           RemittanceInvoiceData{2, 30, 12, QStringLiteral("1403MapleCourt"), QDate(2014, 3, 31)}),
              RemittanceInvoice::Outcome::Duplicate);
    // The number is empty, so the missing vendor 99 is the reason for the refusal and not a
    // duplicate.
    EXPECT_EQ(invoice.save(accounts(), totals, RemittanceInvoiceData{2, 99, 12, QString(), QDate(2014, 3, 31)}),
              RemittanceInvoice::Outcome::VendorGone);
    // A refused save also clears the id left by the earlier successful one, so callers can't
    // mistake the old invoice for a new one.
    EXPECT_EQ(invoice.savedInvoiceId(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM invoices")), QStringLiteral("1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM expenseentry ORDER BY ID")), before);
    // Without a number there is nothing to collide with.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(invoice.save(accounts(), totals, RemittanceInvoiceData{2, 30, 12, QString(), QDate(2014, 3, 31)}),
                  RemittanceInvoice::Outcome::Saved);
}

struct RemittanceFailurePoint {
    const char* table;
    const char* event;
};

// GoogleTest requires these names to be unique and made of letters, digits and underscores; table
// and event together give, for example, invoices_INSERT.
std::string remittanceFailureName(const ::testing::TestParamInfo<RemittanceFailurePoint>& point)
{
    return std::string(point.param.table) + "_" + point.param.event;
}

// WithParamInterface adds just the parameter, because the fixture already brings the test base
// class; TestWithParam would bring in a second one.
class RemittanceFailureTest : public RemittanceTest, public ::testing::WithParamInterface<RemittanceFailurePoint> {};

TEST_P(RemittanceFailureTest, LeavesEverythingAsItWas)
{
    // Both tables in one list, sorted by ID so that two snapshots compare row by row.
    const auto everything = [this] {
        auto all = rows(QStringLiteral("SELECT * FROM invoices ORDER BY ID"));
        for (const QStringList& row : rows(QStringLiteral("SELECT * FROM expenseentry ORDER BY ID")))
            all.push_back(row);
        return all;
    };
    const auto before = everything();
    // Set after the snapshot. When a ledger statement fails, the invoice row has already been
    // tried, so an unchanged snapshot means that the whole save was undone.
    failOn(QString::fromUtf8(GetParam().table), QString::fromUtf8(GetParam().event));
    RemittanceTotals totals;
    totals.eiCents = 10000;
    totals.cppCents = 20000;
    RemittanceInvoice invoice(session);
    const RemittanceInvoiceData data{2, 31, 0, QStringLiteral("1403"), QDate(2014, 3, 31)};
    EXPECT_EQ(invoice.save(accounts(), totals, data), RemittanceInvoice::Outcome::Failed);
    EXPECT_EQ(everything(), before);
    clearFailures();
    // The same object and number must now succeed. An invoice row left behind by the failed
    // attempt would turn this into Duplicate.
    EXPECT_EQ(invoice.save(accounts(), totals, data), RemittanceInvoice::Outcome::Saved);
}

INSTANTIATE_TEST_SUITE_P(EachStatement, RemittanceFailureTest,
                         ::testing::Values(RemittanceFailurePoint{"invoices", "INSERT"},
                                           RemittanceFailurePoint{"expenseentry", "INSERT"},
                                           RemittanceFailurePoint{"expenseentry", "UPDATE"}),
                         remittanceFailureName);

}  // namespace
