/*
 * Tests the batch that bills owners their management fee, against a real database. GetBatchList
 * works out each owner's share of income, expenses, prepaid rent and fee; CreateBatchInvoices
 * takes that list and writes invoices, the payment to the manager, the owners' disbursements and
 * the prepaid rent entries. The first tests compare the list and the written rows with amounts
 * worked out by hand. The later ones change the books between the two calls, refuse commits or
 * inserts, or let a second connection bill at the same time, and check that a run either stands
 * whole or leaves the tables as they were. Invoice numbers come from the option next_mgr_invoice,
 * which the fixture starts at 100.
 */
#include "core/accounting/owner.h"
#include "core/db/conflict_retry.h"
#include "core/db/next_number.h"
#include "core/records/sql_values.h"
#include "core/tests/owner_billing_fixture.h"
#include "tests/support/admin_connection.h"
#include "tests/support/books_check.h"
#include "tests/support/conflict_injection.h"

#include <thread>

using ht::test::AdminConnection;

namespace {

// The tables a batch run writes.
const char* const kBatchRunTables[] = {"invoices", "expenseentry",   "expenseentry_tax", "expenseentry_invoices",
                                       "payments", "direct_banking", "generalledger",    "batches",
                                       "owners",   "options"};

// Starts each test with no invoices, payments or batches, and with a known next number, so that
// tests can expect exact numbers and whole tables of rows. The entries in expenseentry are not
// cleared here, as the lists are worked out from them.
class OwnerBatchInvoicesTest : public OwnerBillingFixture {
protected:
    void SetUp() override
    {
        OwnerBillingFixture::SetUp();
        // Runs after the base set-up, so it clears whatever that put in these tables. The one
        // journal entry, number 7, makes the run's own entries 8 and 9. The next invoice number is
        // seeded in the database only, not in the session's options.
        db().execAll({QStringLiteral("DELETE FROM invoices"), QStringLiteral("DELETE FROM expenseentry_tax"),
                      QStringLiteral("DELETE FROM expenseentry_invoices"), QStringLiteral("DELETE FROM payments"),
                      QStringLiteral("DELETE FROM direct_banking"), QStringLiteral("DELETE FROM generalledger"),
                      QStringLiteral("DELETE FROM batches"),
                      QStringLiteral("INSERT INTO generalledger (ItemNumber, `date`, companyid, Memo) VALUES ('7', "
                                     "'2010-06-30', 1, 'old')"),
                      QStringLiteral("INSERT INTO options (name, value) VALUES ('next_mgr_invoice', '100')")});
    }

    // `report`, when given, gets what the run reports.
    int run(OWNER& o, const OwnerBatchList& list, int vendor = 61, OWNER::BatchRunReport* report = nullptr)
    {
        // Bills July on its last day. 850 comes back as the account of the fee lines and 860 as
        // that of the disbursements. The answer is the first invoice number, or -1 when the run
        // fails.
        return o.CreateBatchInvoices(day(2010, 7, 31), list, vendor, 850, 1, day(2010, 7, 1), day(2010, 7, 31), true,
                                     860, nullptr, 0, report);
    }

    // Takes two strings for each table, its row count and its checksum. The checksum also catches
    // a value changed in place, which a count would miss. Two equal snapshots therefore mean that
    // a failed run left the rows as they were.
    QStringList snapshot()
    {
        QStringList sums;
        for (const char* table : kBatchRunTables)
            sums << db().value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))
                 << db().rows(QStringLiteral("CHECKSUM TABLE ") + QLatin1String(table)).front().value(1);
        return sums;
    }
};

TEST_F(OwnerBatchInvoicesTest, BatchListSharesFeesAndPrepaidRent)
{
    OWNER o = billing();
    const OwnerBatchList july = o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31));
    // Gone is inactive.
    ASSERT_EQ(2u, july.size());
    // The list is keyed by owner ID: 11 is Alpha and 12 is Beta.
    const OWNER_INCOME& alpha = july.at(11);
    const OWNER_INCOME& beta = july.at(12);
    // Alpha: half of Maple (1000 income, 150 expenses, fee (2000 - 400) x 0.5 x 10 %
    // = 80) and all of unit 101 (1000, 100, fee 1000 x 5 % + 20 = 70);
    // Maple's prepaid 400 in full, Oak posts none.
    EXPECT_EQ(QStringLiteral("Alpha"), alpha.name);
    EXPECT_EQ(2, alpha.count);
    EXPECT_DOUBLE_EQ(2000, alpha.income);
    EXPECT_DOUBLE_EQ(250, alpha.expense);
    EXPECT_DOUBLE_EQ(400, alpha.prepaid);
    EXPECT_DOUBLE_EQ(150, alpha.fee);
    EXPECT_TRUE(alpha.selected);
    // An owner who has not been invoiced yet has a date of invalid status, so test the status
    // before using the date.
    EXPECT_EQ(COleDateTime::invalid, alpha.lastinvoice.GetStatus());
    // Beta: half of Maple at 2 %: (2000 - 400) x 0.5 x 2 % = 16, below the minimum of 100.
    EXPECT_DOUBLE_EQ(1000, beta.income);
    // The list keeps the calculated fee and the minimum apart. The minimum is applied by the run,
    // which bills Beta 100 instead of 16.
    EXPECT_DOUBLE_EQ(16, beta.fee);
    EXPECT_DOUBLE_EQ(100, beta.fee_min);
    ASSERT_EQ(1u, beta.buildings.size());
    // Shares and rates are fractions: 0.5 is half the building and 0.02 is 2 %.
    EXPECT_DOUBLE_EQ(0.5, beta.buildings[0].owned_percent);
    EXPECT_DOUBLE_EQ(0.02, beta.buildings[0].fee_percent);

    // Without a period start June's 5000 on Maple counts too; one owner alone.
    OWNER one = billing();
    // With an ID set, the list holds that owner alone, here with 0 given as the company.
    one.PutID(11);
    db().exec(QStringLiteral("UPDATE owners SET lastinvoice = '2010-06-30' WHERE ID = 11"));
    // A start date of null status means no lower bound on the period.
    COleDateTime noStart;
    noStart.SetStatus(COleDateTime::null);
    const OwnerBatchList all = one.GetBatchList(0, noStart, day(2010, 7, 31));
    ASSERT_EQ(1u, all.size());
    // July's 2000 plus half of June's 5000 gives 4500.
    EXPECT_DOUBLE_EQ(4500, all.at(11).income);
    EXPECT_EQ(day(2010, 6, 30), all.at(11).lastinvoice);
    // Another company's owners only.
    EXPECT_TRUE(o.GetBatchList(2, day(2010, 7, 1), day(2010, 7, 31)).empty());
    // An OWNER that was not made by billing() gives an empty list, and further down its run
    // answers -1.
    OWNER none;
    EXPECT_TRUE(none.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31)).empty());
}

TEST_F(OwnerBatchInvoicesTest, RunInvoicesPaysAndDisbursesInOneBatch)
{
    OWNER o = billing();
    OwnerBatchList list = o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31));
    // The callback captures nothing, so it reaches this list through its address, passed to the
    // run as the cookie. The list must outlive the run.
    QStringList progress;
    // The caller's cookie comes back with each text.
    const OWNER::Progress record = [](std::intptr_t cookie, QString& text) {
        *reinterpret_cast<QStringList*>(cookie) << text;
        return true;
    };
    OWNER::BatchRunReport report;
    const int first = o.CreateBatchInvoices(day(2010, 7, 31), list, 61, 850, 1, day(2010, 7, 1), day(2010, 7, 31), true,
                                            860, record, reinterpret_cast<std::intptr_t>(&progress), &report);
    // The answer is the first number of the run; Beta's invoice takes the next one, 101.
    EXPECT_EQ(100, first);
    EXPECT_EQ(2, report.invoicesMade);
    EXPECT_TRUE(report.ownersLeftOut.isEmpty());
    EXPECT_EQ((QStringList{"Creating invoice for Alpha", "Creating invoice for Beta"}), progress);
    // The invoices are already marked paid, since the same run writes the payment to the manager.
    EXPECT_EQ((QStringList{"100|61|1|1|26|2010-07-31|Manager Incorporated",
                           "101|61|1|1|26|2010-07-31|Manager Incorporated"}),
              rows(QStringLiteral("SELECT itemnumber, vendorid, companyid, paid, tax_id, `date`, name FROM invoices "
                                  "ORDER BY id")));
    // Alpha above the minimum, row by row: Maple 0.5 x 10 % x 2000 = 100, unit
    // 101 5 % x 1000 + 20 = 70; Beta at the minimum, 100 on its one row. HST 13 %.
    EXPECT_EQ((QStringList{
                  "100|Management invoice|850|100|0|21|0|26|13",
                  "100|Management invoice|901|-100|-1|21|0|0|0",
                  "100|Management invoice HST|902|13|-2|21|0|0|0",
                  "100|Management invoice HST|901|-13|-1|21|0|0|0",
                  "100|Management invoice|850|70|0|22|31|26|9.1",
                  "100|Management invoice|901|-70|-1|22|31|0|0",
                  "100|Management invoice HST|902|9.1|-2|22|31|0|0",
                  "100|Management invoice HST|901|-9.1|-1|22|31|0|0",
                  "101|Management invoice|850|100|0|21|0|26|13",
                  "101|Management invoice|901|-100|-1|21|0|0|0",
                  "101|Management invoice HST|902|13|-2|21|0|0|0",
                  "101|Management invoice HST|901|-13|-1|21|0|0|0",
              }),
              rows(QStringLiteral(
                  "SELECT i.itemnumber, e.description, e.chartid, CAST(e.amount AS DOUBLE), e.recordid2, "
                  "e.buildingid, e.unitid, e.tax_type, CAST(e.tax_amount AS DOUBLE) FROM expenseentry e, invoices i "
                  "WHERE e.recordtype = 3 AND e.recordid = i.id AND e.`date` = '2010-07-31' AND "
                  "e.period = '2010-07-01' ORDER BY e.id")));
    // Each fee line has one tax row that holds the net amount and its tax, so Alpha has two and
    // Beta one: 13 % of 100 is 13, and of 70 is 9.10.
    EXPECT_EQ((QStringList{"100|100|26|13", "100|70|26|9.1", "101|100|26|13"}),
              rows(QStringLiteral(
                  "SELECT i.itemnumber, CAST(t.total_amount AS DOUBLE), t.tax_id, CAST(t.tax_amount AS DOUBLE) FROM "
                  "expenseentry_tax t, invoices i WHERE t.recordtype = 3 AND t.recordid = i.id ORDER "
                  "BY t.id")));

    // One payment to the manager clears every payable: 100 + 13 + 70 + 9.10 + 100 + 13.
    EXPECT_EQ((QStringList{"61|Manager Incorporated|903|1|0|2010-07-31"}),
              rows(QStringLiteral("SELECT VendorID, name, chartid, companyid, payment_type, `date` FROM payments "
                                  "WHERE payment_type = 0")));
    // The last figure counts the rows whose recordid2 is an invoice id, as MySQL adds up true as
    // 1. All six rows on 901 point at the invoice they pay, and the six on 903 point at none. The
    // two accounts carry the same sum with opposite signs.
    EXPECT_EQ((QStringList{"901|6|305.1|6", "903|6|-305.1|0"}),
              rows(QStringLiteral(
                  "SELECT e.chartid, COUNT(*), CAST(SUM(e.amount) AS DOUBLE), SUM(e.recordid2 IN (SELECT id FROM "
                  "invoices)) FROM expenseentry e, payments p WHERE e.recordtype = 1 AND e.recordid = "
                  "p.id AND p.payment_type = 0 GROUP BY e.chartid")));

    // Disbursements, net less fee and tax: Alpha (by transfer) Maple 850 - 113
    // = 737 and unit 101 900 - 79.10 = 820.90; Beta (by cheque) Maple 737.
    EXPECT_EQ((QStringList{"11|Alpha Holdings Ltd|EFT||903|2010-07-01", "12|Beta||1|903|2010-07-01"}),
              rows(QStringLiteral("SELECT VendorID, name, IFNULL(itemnumber, ''), IFNULL(unique_cheque, ''), chartid, "
                                  "period FROM payments WHERE payment_type = 3 ORDER BY VendorID")));
    // Each 860 line is balanced by a 903 line. Alpha has a pair for Maple and one for unit 101
    // under a single payment. Beta's Maple comes to the same 737 as Alpha's, because its minimum
    // of 100 plus 13 tax equals Alpha's fee and tax there.
    EXPECT_EQ((QStringList{"11|860|737|0|21|0", "11|903|-737|-1|21|0", "11|860|820.9|0|22|31", "11|903|-820.9|-1|22|31",
                           "12|860|737|0|21|0", "12|903|-737|-1|21|0"}),
              rows(QStringLiteral(
                  "SELECT p.VendorID, e.chartid, CAST(e.amount AS DOUBLE), e.recordid2, e.buildingid, e.unitid FROM "
                  "expenseentry e, payments p WHERE e.recordtype = 1 AND e.recordid = p.id AND "
                  "p.payment_type = 3 AND e.description = 'Monthly Disbursement' ORDER BY e.id")));
    // One transfer carries both of Alpha's disbursements: 737 + 820.90 = 1557.90, negative as
    // money going out. The final 1 says that it refers to Alpha's payment.
    EXPECT_EQ((QStringList{"1|11|-1557.9|2010-07-31|001|00011|1234567|Ontario Co|Alpha Holdings|1"}),
              rows(QStringLiteral(
                  "SELECT d.recordtype, d.recordid, CAST(d.amount AS DOUBLE), d.post_date, d.cust_institution, "
                  "d.cust_branch, d.cust_account, d.sundry, d.name, d.ref_id = p.id FROM direct_banking "
                  "d, payments p WHERE p.VendorID = 11 AND p.payment_type = 3")));

    // Maple's prepaid rent carried once, though two owners hold it; Oak posts none.
    EXPECT_EQ((QStringList{"8|2010-07-30|2010-07-01|801|-400|21|41", "8|2010-07-30|2010-07-01|802|400|21|41",
                           "9|2010-07-31|2010-07-01|801|400|21|41", "9|2010-07-31|2010-07-01|802|-400|21|41"}),
              rows(QStringLiteral(
                  "SELECT g.ItemNumber, e.`date`, e.period, e.chartid, CAST(e.amount AS DOUBLE), e.buildingid, "
                  "e.unitid FROM expenseentry e, generalledger g WHERE e.recordtype = 4 AND e.recordid "
                  "= g.id ORDER BY e.id")));
    // Numbers 8 and 9 follow the seeded 7. Entry 9 repeats the lines of entry 8 a day later with
    // the signs turned, so accounts 801 and 802 each come back to zero over the two.
    EXPECT_EQ(QStringLiteral("2"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM generalledger WHERE Memo = "
                                        "'Prepaid Rents' AND companyid = 1 AND BuildingID = 0")));

    // Only the billed owners get the invoice date; owner 13 keeps none.
    EXPECT_EQ((QStringList{"11|2010-07-31", "12|2010-07-31", "13|"}),
              rows(QStringLiteral("SELECT ID, IFNULL(lastinvoice, '') FROM owners ORDER BY ID")));
    EXPECT_EQ(QStringLiteral("102"),
              db().value(QStringLiteral("SELECT value FROM options WHERE name = "
                                        "'next_mgr_invoice'")));
    // The session holds its own copy of the options, which has to move on with the stored number:
    // 100 plus two invoices is 102.
    EXPECT_EQ(QStringLiteral("102"), session.options.value(QStringLiteral("next_mgr_invoice")));
    EXPECT_EQ((QStringList{"1|5|100", "1|5|101"}),
              rows(QStringLiteral("SELECT COUNT(DISTINCT b.batch_id), b.recordtype, i.itemnumber FROM batches b, "
                                  "invoices i WHERE b.recordid = i.id GROUP BY b.recordtype, i.itemnumber")));
    // The grouped query above shows one batch for each invoice; this shows that it is the same
    // batch for both.
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(DISTINCT batch_id) FROM batches")));
    // The period's source entries are tied to an invoice; June's is not.
    // The period's source entries are tied to the invoices of their owners
    // (Maple's to both); June's is not.
    EXPECT_EQ((QStringList{"4|6|0"}),
              rows(QStringLiteral("SELECT COUNT(DISTINCT e.id), COUNT(*), SUM(e.`date` < '2010-07-01') FROM "
                                  "expenseentry e, expenseentry_invoices l WHERE l.expenseentry_id = e.id AND "
                                  "e.`date` <= '2010-07-20'")));
    EXPECT_TRUE(problemReports().isEmpty());
}

// The owner's money pays the manager the fee with its tax and the owner the
// rest: together the owner's net, to the cent, at any rate and with a tax
// rounded up from the half cent. Each case alone, from the same books.
TEST_F(OwnerBatchInvoicesTest, ManagerAndOwnerTogetherArePaidTheOwnersNet)
{
    // The first two cases differ only in the invoice date, which decides the tax. In the last one
    // 5 % of 90 is 4.50 and its tax of 0.585 is billed as 0.59, so the owner must get 84.91 for
    // the unit: 4.50 + 0.59 + 84.91 = 90.
    const struct {
        const char* what;
        int owner;
        COleDateTime invoiceDate;
        double unitRent;  // unit 101's July
        double unitRepairs;
        double unitFixedFee;
    } cases[] = {
        {"Alpha, HST", 11, day(2010, 7, 31), 1000, 100, 20},
        {"Alpha, GST", 11, day(2010, 6, 30), 1000, 100, 20},
        {"Beta at its minimum, HST", 12, day(2010, 7, 31), 1000, 100, 20},
        {"Alpha, unit 101's fee 4.50 and its tax 0.585 billed 0.59", 11, day(2010, 7, 31), 90, 0, 0},
    };
    // Whatever a run adds to expenseentry gets a higher id than this, so each case can remove it
    // and keep the source entries.
    const QString source = db().value(QStringLiteral("SELECT MAX(id) FROM expenseentry"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sum at the end of the loop takes in every payment in the table, so those of the case
        // before must be gone first.
        db().execAll({QStringLiteral("DELETE FROM expenseentry WHERE id > %1").arg(source),
                      QStringLiteral("DELETE FROM payments"), QStringLiteral("DELETE FROM invoices"),
                      QStringLiteral("DELETE FROM direct_banking"),
                      QStringLiteral("UPDATE owners SET lastinvoice = NULL"),
                      QStringLiteral("UPDATE owner_building SET fee_fixed = %1 WHERE unit_id = 31")
                          .arg(ht::sqlNumber(c.unitFixedFee, 2).toString())});
        // The rent and repairs have to be in place before the list is read, as its amounts are
        // worked out from them.
        setUnit101July(c.unitRent, c.unitRepairs);
        OWNER o = billing();
        OwnerBatchList list = o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31));
        // Leaves just the case's owner ticked, so the payments found afterwards belong to that
        // owner's bill alone.
        for (auto& [id, owner] : list)
            owner.selected = id == c.owner;
        const OWNER_INCOME& owner = list.at(c.owner);
        // The next number is not set back between cases, so the check is only that the run did not
        // fail.
        ASSERT_GT(o.CreateBatchInvoices(c.invoiceDate, list, 61, 850, 1, day(2010, 7, 1), day(2010, 7, 31), true, 860),
                  0);
        // What left the bank: the manager's payment and the owner's.
        EXPECT_EQ(QString::number(-(owner.income - owner.expense), 'f', 2),
                  db().value(QStringLiteral("SELECT CAST(SUM(e.amount) AS DECIMAL(12,2)) FROM expenseentry e, payments "
                                            "p WHERE e.recordtype = 1 AND e.recordid = p.id AND e.chartid = 903")));
        EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db()));
    }
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(OwnerBatchInvoicesTest, AnUntickedOwnerOrNoFeeGetsNothing)
{
    OWNER o = billing();
    OwnerBatchList list = o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31));
    list.at(11).selected = false;
    // Both the minimum and the fee are zero, so neither leaves anything to bill.
    list.at(12).fee_min = 0;
    list.at(12).fee = 0;
    // No invoice: the stored number is returned and kept, nothing is paid.
    OWNER::BatchRunReport report;
    // A value that no run reports, so the 0 checked below shows that the run filled in the report.
    report.invoicesMade = -1;
    // A positive answer does not mean that anything was billed; only invoicesMade tells that.
    EXPECT_EQ(100, run(o, list, 61, &report));
    EXPECT_EQ(0, report.invoicesMade);
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM invoices")));
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM payments")));
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM batches")));
    EXPECT_EQ(QStringLiteral("0"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM owners WHERE lastinvoice IS NOT NULL")));
    EXPECT_EQ(QStringLiteral("100"),
              db().value(QStringLiteral("SELECT value FROM options WHERE name = "
                                        "'next_mgr_invoice'")));
    OWNER none;
    EXPECT_EQ(-1,
              none.CreateBatchInvoices(day(2010, 7, 31), list, 61, 850, 1, day(2010, 7, 1), day(2010, 7, 31), true,
                                       860));
}

// A commit refused as a cluster refuses the one that lost to another
// node's: the whole run is made again from the same list, the prepaid rent
// carried once; refused every time, nothing stands, the session's next
// number is as it was, and running again bills once.
TEST_F(OwnerBatchInvoicesTest, ARefusedCommitRunsTheWholeRunAgain)
{
    using ht::test::ConflictInjection;
    // The order matters: the run refused every time must leave the books untouched, so that the
    // second case can still bill from 100 with the same list.
    const struct {
        const char* what;
        int refused;
        int first;  // the run's answer
    } cases[] = {
        {"every commit refused", ConflictInjection::kEvery, -1},
        {"the first commit refused", 1, 100},
    };
    OWNER o = billing();
    const OwnerBatchList list = o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = snapshot();
        const QString held = session.options.value(QStringLiteral("next_mgr_invoice"));
        OWNER::BatchRunReport report;
        int first = 0;
        {
            // The inner block ends the injection before the books are read and compared.
            ConflictInjection conflicts(session);
            conflicts.failCommits(c.refused);
            first = run(o, list, 61, &report);
            // When each commit is refused, the run gives up after kConflictAttempts. When only the
            // first is, there are two commits: the refused one and the one that stands.
            EXPECT_EQ(c.first < 0 ? ht::kConflictAttempts : 2, conflicts.commits());
        }
        EXPECT_EQ(c.first, first);
        // A lost conflict is not reported as a problem, even when the run gives up.
        EXPECT_TRUE(problemReports().isEmpty());
        if (c.first < 0) {
            EXPECT_EQ(before, snapshot());
            EXPECT_EQ(held, session.options.value(QStringLiteral("next_mgr_invoice")));
        }
    }
    // The refused attempts used up no numbers and left no rows behind, so the two cases together
    // look like a single run.
    EXPECT_EQ((QStringList{"100", "101"}), rows(QStringLiteral("SELECT itemnumber FROM invoices ORDER BY itemnumber")));
    EXPECT_EQ(QStringLiteral("102"), session.options.value(QStringLiteral("next_mgr_invoice")));
    EXPECT_EQ(QStringLiteral("2"), db().value(QStringLiteral("SELECT COUNT(*) FROM generalledger WHERE Memo = "
                                                             "'Prepaid Rents'")));
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(DISTINCT batch_id) FROM batches")));
}

// The stored number is taken by another invoice of the manager: the run skips it.
TEST_F(OwnerBatchInvoicesTest, AStoredNumberInUseIsSkipped)
{
    // The number is taken under the same manager, 61, so the run starts at 101 and leaves 103 as
    // the next.
    db().exec(QStringLiteral("INSERT INTO invoices (itemnumber, vendorid, companyid) VALUES (100, 61, 1)"));
    OWNER o = billing();
    EXPECT_EQ(101, run(o, o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31))));
    EXPECT_EQ((QStringList{"100", "101", "102"}),
              rows(QStringLiteral("SELECT itemnumber FROM invoices ORDER BY itemnumber")));
    EXPECT_EQ(QStringLiteral("103"),
              db().value(QStringLiteral("SELECT value FROM options WHERE name = "
                                        "'next_mgr_invoice'")));
    EXPECT_TRUE(problemReports().isEmpty());
}

// Another run billed Alpha after this list was read: Alpha is left out and
// named, Beta is billed.
TEST_F(OwnerBatchInvoicesTest, AnOwnerBilledSinceTheListWasReadIsLeftOut)
{
    OWNER o = billing();
    const OwnerBatchList list = o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31));
    // This has to come after the list is read: the list still shows Alpha as not invoiced, and the
    // run must find the new date in the database.
    db().exec(QStringLiteral("UPDATE owners SET lastinvoice = '2010-07-31' WHERE ID = 11"));
    OWNER::BatchRunReport report;
    // An owner left out uses up no number, so Beta gets 100.
    EXPECT_EQ(100, run(o, list, 61, &report));
    EXPECT_EQ(QStringList{QStringLiteral("Alpha")}, report.ownersLeftOut);
    EXPECT_EQ(1, report.invoicesMade);
    EXPECT_EQ((QStringList{"100|Manager Incorporated"}),
              rows(QStringLiteral("SELECT itemnumber, name FROM invoices ORDER BY id")));
    // Unit 31 is billed to Alpha alone, so no invoice line may mention it.
    EXPECT_EQ(QStringLiteral("0"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE recordtype = 3 AND unitid = 31")));
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM payments WHERE payment_type = 3")));
}

// Beta, never invoiced, deleted by another user after the list was read:
// its disbursement payment is not written, so its lines and transfer go
// under no other record's id; the run fails whole.
TEST_F(OwnerBatchInvoicesTest, AnOwnerGoneSinceTheListWasReadFailsTheRun)
{
    OWNER o = billing();
    const OwnerBatchList list = o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31));
    db().exec(QStringLiteral("DELETE FROM owners WHERE ID = 12"));
    // Taken after the delete, since owners is one of the compared tables and the missing row would
    // count as a change.
    const QStringList before = snapshot();
    EXPECT_EQ(-1, run(o, list));
    EXPECT_EQ(before, snapshot());
    problemReports();
}

TEST_F(OwnerBatchInvoicesTest, AFailureMidwayWritesNothing)
{
    // A case without a trigger fails through its vendor alone.
    struct Case {
        const char* what;
        int vendor;
        const char* trigger;
    };
    // The last trigger lets the tax rows of the lowest invoice id through and refuses those of a
    // later one. That run fails with a complete invoice already written, which the rollback must
    // take away again.
    const Case cases[] = {
        {"no such manager", 99, nullptr},
        {"the last owner's transfer refused", 61,
         "CREATE TRIGGER owner_billing_refuse BEFORE INSERT ON direct_banking FOR EACH ROW SIGNAL SQLSTATE '45000' "
         "SET MESSAGE_TEXT = 'refused'"},
        {"the second invoice's tax rows refused", 61,
         "CREATE TRIGGER owner_billing_refuse BEFORE INSERT ON expenseentry_tax FOR EACH ROW IF NEW.recordid > (SELECT "
         "MIN(id) FROM invoices) THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All triggers share one name, so this removes the one from the case before.
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS owner_billing_refuse"));
        if (c.trigger)
            db().exec(QString::fromLatin1(c.trigger));
        const QStringList before = snapshot();
        OWNER o = billing();
        OWNER::BatchRunReport report;
        report.invoicesMade = -1;
        EXPECT_EQ(-1, run(o, o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31)), c.vendor, &report));
        // Invoices that were made and then rolled back are not counted.
        EXPECT_EQ(0, report.invoicesMade);
        EXPECT_EQ(before, snapshot());
        // The session may not hold the option yet, so 100 stands in as the default. The check
        // fails if a failed run leaves a higher number behind in the session.
        EXPECT_EQ(QStringLiteral("100"),
                  session.options.value(QStringLiteral("next_mgr_invoice"), QStringLiteral("100")));
        problemReports();
    }
    // Nothing was left half done: the same run now goes through.
    db().exec(QStringLiteral("DROP TRIGGER IF EXISTS owner_billing_refuse"));
    OWNER o = billing();
    EXPECT_EQ(100, run(o, o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31))));
}

// Another office bills at the same time (another manager, so no duplicate key
// would stop it): this run waits for it and numbers after it.
TEST_F(OwnerBatchInvoicesTest, TwoRunsAtOnceNeverShareANumber)
{
    db().exec(QStringLiteral("INSERT INTO vendors (ID, VendorID, Name, CompanyID) VALUES (62, 'OTHER', 'Other', 1)"));
    // The other office needs a connection of its own, because transactions and named locks belong
    // to a connection.
    AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    const QString lock = ht::numberLockName(databaseName(), ht::NumberSeries::ManagementInvoices);
    // Takes the lock under the name built for management invoices in this database. GET_LOCK
    // answers 1 when it got the lock within the five seconds.
    ASSERT_EQ(QStringLiteral("1"), other.value(QStringLiteral("SELECT GET_LOCK(%1, 5)").arg(ht::sqlText(lock))));
    ASSERT_EQ(QStringLiteral("100"),
              other.value(QStringLiteral("SELECT value FROM options WHERE name = 'next_mgr_invoice' FOR UPDATE")));
    // Number 100 is used and 101 stored as the next, but nothing is committed yet. A run that did
    // not wait could still read 100.
    other.execAll({QStringLiteral("INSERT INTO invoices (itemnumber, vendorid, companyid) VALUES (100, 62, 1)"),
                   QStringLiteral("DELETE FROM options WHERE name = 'next_mgr_invoice'"),
                   QStringLiteral("INSERT INTO options (name, value) VALUES ('next_mgr_invoice', '101')")});

    OWNER o = billing();
    const OwnerBatchList list = o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31));
    int first = 0;
    // The run blocks until the other office is done, so it needs its own thread. It writes
    // `first`, which may be read only after the join.
    std::thread mine([&] { first = run(o, list); });
    // The result is kept and checked after the join. A fatal check here would leave the test with
    // the thread still joinable, which ends the program.
    const bool waiting = waitForALockWaiter();
    // The commit comes before the release, because a named lock is not tied to the transaction.
    // The other way round, the run could get the lock while 101 was still uncommitted.
    other.exec(QStringLiteral("COMMIT"));
    other.value(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(ht::sqlText(lock)));
    mine.join();

    EXPECT_TRUE(waiting) << "the run did not wait for the other office";
    EXPECT_EQ(101, first);
    EXPECT_EQ((QStringList{"100|62", "101|61", "102|61"}),
              rows(QStringLiteral("SELECT itemnumber, vendorid FROM invoices ORDER BY itemnumber")));
    EXPECT_EQ(QStringLiteral("103"),
              db().value(QStringLiteral("SELECT value FROM options WHERE name = "
                                        "'next_mgr_invoice'")));
}

}  // namespace
