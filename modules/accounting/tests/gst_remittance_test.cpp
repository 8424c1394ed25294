// The GST/HST sums and the remittance invoice on the test server (the
// company, accounts and vendor of gst_fixture.h).

#include "modules/accounting/tests/gst_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace gst_test;

// Checks the GST/HST sums and the remittance invoice directly on GstRemittance, without a dialog.
// Entries go in through entry, calculate sums a period into cents, and create takes the same
// period, the invoice data and the net the caller last saw; createdInvoiceId then leads to the
// written lines. create compares that net with the ledger, so a test has to pass the current one
// to get an invoice. The invoice's own lines are dated inside February and count in later sums of
// that period, which several tests build on.
class GstRemittanceTest : public GstFixture {
protected:
    GstRemittance gst{session};
};

// Each case: the entries, the period's property, and what is summed.
TEST_F(GstRemittanceTest, SumsEachTypeIntoRevenueCollectedAndPaid)
{
    // A building of 0 or -1 both mean no property: the "no property" case adds 7.00 and 1.00 to
    // 800 cents and leaves out property 1.
    struct Entry {
        int account;
        const char* amount;
        int building;
        const char* day;
    };
    // Expected values are cents. Credits are negative in the ledger, so revenue and collected tax
    // come out negated and paid tax as it stands; type 1 goes by sign, -100.00 to collected and
    // 30.00 to paid.
    const struct {
        const char* name;
        std::vector<Entry> entries;
        int property;
        qint64 revenue, collected, paid;
    } cases[] = {
        {"revenue is negated", {{40, "-1000.00", 1, "2024-02-10"}}, GstPeriod::kAllProperties, 100000, 0, 0},
        {"type 1 splits credits and debits",
         {{41, "-100.00", 1, "2024-02-10"}, {41, "30.00", 1, "2024-02-11"}},
         GstPeriod::kAllProperties,
         0,
         10000,
         3000},
        {"type 2 is tax paid", {{42, "25.00", 1, "2024-02-10"}}, GstPeriod::kAllProperties, 0, 0, 2500},
        {"type 3 is tax collected", {{43, "-40.00", 1, "2024-02-10"}}, GstPeriod::kAllProperties, 0, 4000, 0},
        {"outside the range is left out",
         {{43, "-40.00", 1, "2024-01-31"}, {43, "-5.00", 1, "2024-03-01"}},
         GstPeriod::kAllProperties,
         0,
         0,
         0},
        {"one property", {{43, "-40.00", 1, "2024-02-10"}, {43, "-7.00", 2, "2024-02-10"}}, 2, 0, 700, 0},
        {"no property",
         {{43, "-40.00", 1, "2024-02-10"}, {43, "-7.00", 0, "2024-02-10"}, {43, "-1.00", -1, "2024-02-10"}},
         GstPeriod::kNoProperty,
         0,
         800,
         0},
        {"every property",
         {{43, "-40.00", 1, "2024-02-10"}, {43, "-7.00", 0, "2024-02-10"}},
         GstPeriod::kAllProperties,
         0,
         4700,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries left from the case before would add to this one's sums.
        sql(QStringLiteral("DELETE FROM expenseentry"));
        for (const Entry& e : c.entries)
            entry(e.account, e.amount, e.building, e.day);
        // entry also posts the opposite amount on bank account 50. That account has no tax type,
        // so it stays out of the sums.
        const auto totals = gst.calculate(february(c.property));
        ASSERT_TRUE(totals);
        EXPECT_EQ(c.revenue, totals->revenueCents);
        EXPECT_EQ(c.collected, totals->collectedCents);
        EXPECT_EQ(c.paid, totals->paidCents);
    }
    sql(QStringLiteral("DELETE FROM expenseentry"));
    // An entry inside February shows that the zero below comes from the reversed range, not from
    // an empty ledger.
    entry(43, "-40.00");
    // From later than To sums nothing.
    const auto reversed = gst.calculate({3, GstPeriod::kAllProperties, QDate(2024, 2, 29), QDate(2024, 2, 1)});
    ASSERT_TRUE(reversed);
    EXPECT_EQ(0, reversed->netCents());
}

TEST_F(GstRemittanceTest, SumsInExactCents)
{
    // As binary doubles 0.10 + 0.20 is slightly more than 0.30; the sum has to be exactly 30
    // cents.
    entry(43, "-0.10");
    entry(43, "-0.20");
    auto totals = gst.calculate(february());
    ASSERT_TRUE(totals);
    EXPECT_EQ(30, totals->netCents());

    // A thousand lines of a cent.
    sql(QStringLiteral("DELETE FROM expenseentry"));
    // seq_1_to_1000 is a MariaDB sequence table that yields one row per number, so a single
    // statement posts a thousand lines. Adding 0.01 that often in floating point would drift.
    sql(QStringLiteral("INSERT INTO expenseentry (Description, ChartID, Amount, RecordID, RecordType, buildingid, "
                       "`date`, companyid) SELECT 'c', 42, 0.01, 900, 4, 1, '2024-02-10', 3 FROM seq_1_to_1000"));
    // One bank line of -10.00 balances the thousand cents.
    sql(QStringLiteral("INSERT INTO expenseentry (Description, ChartID, Amount, RecordID, RecordType, buildingid, "
                       "`date`, companyid) VALUES ('c', 50, -10.00, 900, 4, 1, '2024-02-10', 3)"));
    totals = gst.calculate(february());
    ASSERT_TRUE(totals);
    EXPECT_EQ(1000, totals->paidCents);
    // The net is collected less paid, so tax paid alone makes it negative.
    EXPECT_EQ(-1000, totals->netCents());

    // Amounts cancelling out: zero, written without a sign.
    sql(QStringLiteral("DELETE FROM expenseentry"));
    entry(41, "-0.10");
    entry(41, "-0.20");
    entry(41, "0.30");
    totals = gst.calculate(february());
    ASSERT_TRUE(totals);
    EXPECT_EQ(0, totals->netCents());
    // A net of zero is no reason to refuse: the invoice is created and account 41 still gets a
    // line.
    ASSERT_EQ(Outcome::Created, gst.create(february(), remittance(), 0));
    EXPECT_EQ(QStringLiteral("41:0.00"), lines(gst.createdInvoiceId(), 0));
    // FORMAT rounds to two places and could hide a remainder; the plain sum as text would show
    // one.
    EXPECT_EQ(QStringLiteral("0.00"),
              value(QStringLiteral("SELECT CAST(SUM(Amount) AS CHAR) FROM expenseentry WHERE RecordType = 3")));
}

TEST_F(GstRemittanceTest, WritesTheInvoiceItsLinesAndTheReturn)
{
    entry(40, "-1000.00");
    entry(41, "-100.00");
    entry(41, "30.00");
    entry(42, "12.50");
    entry(43, "-20.00");
    const auto totals = gst.calculate(february());
    ASSERT_TRUE(totals);
    // Collected 100.00 + 20.00 less paid 30.00 + 12.50 gives 77.50. The revenue of 1000.00 has no
    // part in the net.
    EXPECT_EQ(7750, totals->netCents());
    ASSERT_EQ(Outcome::Created, gst.create(february(), remittance(), totals->netCents()));
    const int invoice = gst.createdInvoiceId();
    // Each line reverses what its tax account holds for the period: 41 stood at -70.00 and gets
    // 70.00, 42 stood at 12.50 and gets -12.50. Revenue account 40 gets none.
    EXPECT_EQ(QStringLiteral("41:70.00,42:-12.50,43:20.00"), lines(invoice, 0));
    // Every tax line has its opposite on payables account 20, marked by RecordID2 -1. Together
    // they come to -77.50, the amount owed.
    EXPECT_EQ(QStringLiteral("20:-70.00,20:-20.00,20:12.50"),
              value(QStringLiteral("SELECT GROUP_CONCAT(ChartID, ':', FORMAT(Amount, 2) ORDER BY Amount) FROM "
                                   "expenseentry WHERE RecordType = 3 AND RecordID = %1 AND RecordID2 = -1")
                        .arg(invoice)));
    // The payee is the vendor's cheque name, not its Name. For all properties the invoice stores
    // BuildingID -1, while the return further down stores 0.
    EXPECT_EQ((QStringList{QString::number(invoice), "9", "Receiver General", "875 Heron Rd,\nOttawa, K1A 1B1",
                           "2024-02-29", "2024-03-31", "2024-02-01", "-1", "20", "2402North", "3", "0"}),
              rows(QStringLiteral("SELECT ID, VendorID, Name, Address, `date`, due_date, period, BuildingID, "
                                  "APChartID, ItemNumber, CompanyID, Paid FROM invoices"))
                  .at(0));
    // Codes 2 and 3 as the tax types dialog files them: 2 paid, 3 collected.
    EXPECT_EQ((QStringList{QString::number(invoice), "1000.00", "120.00", "42.50", "3", "0", "2024-02-01",
                           "2024-02-29"}),
              rows(QStringLiteral("SELECT invoice_id, revenue, collected, paid, companyid, buildingid, report_start, "
                                  "report_end FROM gst_returns"))
                  .at(0));
}

TEST_F(GstRemittanceTest, APropertyOwesToItsOwnPayablesAccount)
{
    entry(43, "-20.00", 1);
    ASSERT_EQ(Outcome::Created, gst.create(february(1), remittance(), 2000));
    EXPECT_EQ(QStringLiteral("21:-20.00"), lines(gst.createdInvoiceId(), -1));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT buildingid FROM gst_returns")));
}

TEST_F(GstRemittanceTest, RefusesWithoutWritingAnything)
{
    entry(43, "-20.00", 2);
    entry(43, "-20.00", 1);
    // Taken before any remittance, so despite its name it already counts the four ledger rows of
    // the two entries.
    const QString empty = ledgerState();

    // The amounts changed since the total was shown.
    EXPECT_EQ(Outcome::TotalChanged, gst.create(february(), remittance(), 3000));
    // The refused call leaves the newly summed net in totals, 20.00 for each property, so a caller
    // can show it.
    EXPECT_EQ(4000, gst.totals().netCents());
    // A property without a payables account.
    EXPECT_EQ(Outcome::NoPayablesAccount, gst.create(february(2), remittance(), 2000));
    // A company whose payables account is gone.
    sql(QStringLiteral("UPDATE companies SET apid = 0"));
    // 4000 is the correct net, which leaves the missing account as the only cause of the refusal.
    EXPECT_EQ(Outcome::NoPayablesAccount, gst.create(february(), remittance(), 4000));
    // Put back for the all-properties call below, which would otherwise be refused for the account
    // and not for the vendor.
    sql(QStringLiteral("UPDATE companies SET apid = 20"));
    // The vendor deleted meanwhile: no invoice lands on another row's id.
    ASSERT_EQ(Outcome::Created, gst.create(february(1), remittance(QStringLiteral("first")), 2000));
    const QString withOne = ledgerState();
    sql(QStringLiteral("DELETE FROM vendors"));
    // The first remittance's lines, dated in the period, cleared property 1's tax.
    EXPECT_EQ(Outcome::VendorGone, gst.create(february(), remittance(QStringLiteral("second")), 2000));
    EXPECT_EQ(withOne, ledgerState());
    // Proves that ledgerState notices a written invoice; without that the comparison above would
    // mean little.
    EXPECT_NE(empty, withOne);
    // Refusals are ordinary outcomes and must not be recorded as problems.
    EXPECT_EQ(QStringList(), problemReports());
}

TEST_F(GstRemittanceTest, ADuplicateNumberWritesNothing)
{
    entry(43, "-20.00");
    ASSERT_EQ(Outcome::Created, gst.create(february(), remittance(), 2000));
    const QString once = ledgerState();
    // The remittance's own lines, dated in the period, leave nothing owing.
    EXPECT_EQ(Outcome::Duplicate, gst.create(february(), remittance(), 0));
    EXPECT_EQ(once, ledgerState());
    // An empty number stores NULL, which collides with nothing.
    EXPECT_EQ(Outcome::Created, gst.create(february(), remittance(QString()), 0));
    EXPECT_EQ(Outcome::Created, gst.create(february(), remittance(QString()), 0));
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM invoices WHERE ItemNumber IS NULL")));
}

// A reconnect drops the session's temporary sums: the invoice is still
// written from the period's entries, not from an empty table.
TEST_F(GstRemittanceTest, AReconnectBeforeCreatingStillWritesTheLines)
{
    entry(43, "-20.00");
    const auto totals = gst.calculate(february());
    ASSERT_TRUE(totals);
    const QString connectionId = session.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID()")).GetNextRow()(0).str();
    // The connection goes away between calculate and create, so create cannot build on anything
    // calculate left on it.
    sql(QStringLiteral("KILL ") + connectionId);
    ASSERT_EQ(Outcome::Created, gst.create(february(), remittance(), totals->netCents()));
    EXPECT_EQ(QStringLiteral("43:20.00"), lines(gst.createdInvoiceId(), 0));
    EXPECT_EQ(QStringLiteral("20:-20.00"), lines(gst.createdInvoiceId(), -1));
}

TEST_F(GstRemittanceTest, AFailedStatementLeavesTheDatabaseAsItWas)
{
    entry(43, "-20.00");
    const QString before = ledgerState();
    // Failing each of the three tables in turn stops the work at different points; whatever was
    // written before the failure has to be undone.
    for (const char* table : {"invoices", "expenseentry", "gst_returns"}) {
        SCOPED_TRACE(table);
        failOn(QString::fromLatin1(table), QStringLiteral("INSERT"));
        EXPECT_EQ(Outcome::Failed, gst.create(february(), remittance(), 2000));
        // Lifted in every round, so that the next one fails on its own table only.
        clearFailures();
        EXPECT_EQ(before, ledgerState());
    }
    problemReports();
    // The same object succeeds afterwards: a failed attempt leaves no open transaction or stale
    // state in the way.
    EXPECT_EQ(Outcome::Created, gst.create(february(), remittance(), 2000));
}

}  // namespace
