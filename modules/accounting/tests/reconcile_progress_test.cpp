// Reconciliation work kept for later, without the view: what a save stores
// for a statement date, what comes back for that date and for another, the
// undated rows of older saves, a group told from a transaction of the same
// number, and a save made to fail at each statement, which keeps the
// earlier work as it was.

#include "core/db/dbperm.h"
#include "modules/accounting/reconciliation/reconcile_progress.h"
#include "modules/accounting/tests/reconcile_fixture.h"

#include <gtest/gtest.h>

namespace {

using accounting::ReconcileItemKind;
using accounting::ReconcileProgress;
using accounting::ReconcileRow;
using accounting::ReconcileTick;

class ReconcileProgressTest : public accounting::test::ReconcileTest {
protected:
    QStringList saved()
    {
        return firstColumn("SELECT CONCAT_WS('|', companyid, chartid, recordtype, recordid, expenseid, "
                           "IFNULL(recon_date, 'none')) FROM recon_save ORDER BY recordtype, recordid, expenseid, "
                           "recon_date");
    }
    QStringList adjustmentRows()
    {
        return firstColumn("SELECT CONCAT_WS('|', companyid, chartid, recon_date, service, service_id, interest, "
                           "interest_id, err, err_id) FROM recon_adj ORDER BY recon_date");
    }
    static ReconcileRow row(int itemId, int recordType, int recordId, ReconcileItemKind kind)
    {
        ReconcileRow read;
        read.itemId = itemId;
        read.recordType = recordType;
        read.recordId = recordId;
        read.kind = kind;
        return read;
    }

    ReconcileProgress progress{session};
    // A deposit of the deposits list and a group; a cheque's line of the cheques list.
    const std::vector<ReconcileTick> ticks{{301, 6, 301, ReconcileItemKind::Deposit, true},
                                           {7, 10, 402, ReconcileItemKind::TenantGroup, true},
                                           {55, 1, 201, ReconcileItemKind::LedgerLine, false}};
    const accounting::ReconcileAdjustments adjustments{{4.0, kService}, {1.25, kInterest}, {2.5, 0}};
};

TEST_F(ReconcileProgressTest, NothingTickedStoresZerosWithoutAccountsAndNoTicks)
{
    sql("INSERT INTO recon_save (companyid, chartid, recordtype, recordid, expenseid, recon_date) VALUES (3, 102, 4, "
        "601, 99, '2014-03-31'), (3, 102, 4, 601, 98, NULL), (3, 102, 4, 601, 97, '2014-02-28'), (4, 102, 4, 601, 96, "
        "NULL)");
    ASSERT_TRUE(progress.save(kCompany, kBank, kMarch31, {}, {}));
    EXPECT_EQ(QStringList{"3|102|2014-03-31|0.00|-1|0.00|-1|0.00|-1"}, adjustmentRows());
    // Another statement's and another company's rows stay.
    EXPECT_EQ((QStringList{"4|102|4|601|96|none", "3|102|4|601|97|2014-02-28"}), saved());
}

TEST_F(ReconcileProgressTest, BothListsAreKeptForTheStatementDateOnly)
{
    ASSERT_TRUE(progress.save(kCompany, kBank, kMarch31, adjustments, ticks));
    EXPECT_EQ((QStringList{"3|102|1|201|55|2014-03-31", "3|102|6|301|301|2014-03-31", "3|102|10|402|7|2014-03-31"}),
              saved());
    EXPECT_EQ(QStringList{"3|102|2014-03-31|4.00|105|1.25|104|2.50|-1"}, adjustmentRows());

    const accounting::SavedTicks march = progress.ticks(kCompany, kBank, kMarch31);
    EXPECT_TRUE(march.ticks(row(301, 6, 301, ReconcileItemKind::Deposit)));
    EXPECT_TRUE(march.ticks(row(7, 10, 403, ReconcileItemKind::TenantGroup)));
    EXPECT_TRUE(march.ticks(row(55, 1, 201, ReconcileItemKind::LedgerLine)));
    EXPECT_FALSE(march.ticks(row(56, 1, 201, ReconcileItemKind::LedgerLine)));
    const std::optional<accounting::ReconcileAdjustments> kept = progress.adjustments(kCompany, kBank, kMarch31);
    ASSERT_TRUE(kept);
    EXPECT_EQ(4.0, kept->serviceCharge.amount);
    EXPECT_EQ(kService, kept->serviceCharge.accountId);
    EXPECT_EQ(1.25, kept->interest.amount);
    EXPECT_EQ(kInterest, kept->interest.accountId);
    EXPECT_EQ(2.5, kept->bankError.amount);
    EXPECT_EQ(-1, kept->bankError.accountId);

    // Nothing of it comes back for the next statement, nor for another account or company.
    EXPECT_TRUE(progress.ticks(kCompany, kBank, kApril30).empty());
    EXPECT_FALSE(progress.adjustments(kCompany, kBank, kApril30));
    EXPECT_TRUE(progress.ticks(kCompany, 101, kMarch31).empty());
    EXPECT_TRUE(progress.ticks(4, kBank, kMarch31).empty());
    // A null date reads the undated rows only.
    EXPECT_TRUE(progress.ticks(kCompany, kBank, ht::nullDate()).empty());
}

TEST_F(ReconcileProgressTest, UndatedRowsOfOlderSavesComeBackForEveryDateUntilReplaced)
{
    sql("INSERT INTO recon_save (companyid, chartid, recordtype, recordid, expenseid, recon_date) VALUES (3, 102, 4, "
        "601, 88, NULL), (3, 102, 3, 701, 0, NULL)");
    sql("INSERT INTO recon_adj (companyid, chartid, recon_date, service, service_id, interest, interest_id, err, "
        "err_id) VALUES (3, 102, '0000-00-00', 3.00, 105, 0, -1, 0, -1)");
    for (const COleDateTime& date : {kMarch31, kApril30, ht::nullDate()}) {
        const accounting::SavedTicks kept = progress.ticks(kCompany, kBank, date);
        EXPECT_TRUE(kept.ticks(row(88, 4, 601, ReconcileItemKind::LedgerLine)));
        // A row of an old save without an item id ticks by its record.
        EXPECT_TRUE(kept.ticks(row(12345, 3, 701, ReconcileItemKind::LedgerLine)));
        EXPECT_FALSE(kept.ticks(row(88, 6, 88, ReconcileItemKind::Deposit)));
        ASSERT_TRUE(progress.adjustments(kCompany, kBank, date));
        EXPECT_EQ(3.0, progress.adjustments(kCompany, kBank, date)->serviceCharge.amount);
    }
    ASSERT_TRUE(progress.save(kCompany, kBank, kApril30, {}, {}));
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_EQ(QStringList{"3|102|2014-04-30|0.00|-1|0.00|-1|0.00|-1"}, adjustmentRows());
    EXPECT_FALSE(progress.adjustments(kCompany, kBank, kMarch31));
}

// Without a company (no "AccountingCompany" setting) a save still replaces the
// last one: a tick taken off stays off, and the adjustments are one row.
TEST_F(ReconcileProgressTest, WithoutACompanyASaveStillReplacesTheLast)
{
    ASSERT_TRUE(progress.save(0, kBank, kMarch31, adjustments, ticks));
    ASSERT_TRUE(progress.save(0, kBank, kMarch31, {}, {ticks[0]}));
    EXPECT_EQ(QStringList{"0|102|6|301|301|2014-03-31"}, saved());
    EXPECT_EQ(QStringList{"0|102|2014-03-31|0.00|-1|0.00|-1|0.00|-1"}, adjustmentRows());
    EXPECT_FALSE(progress.ticks(0, kBank, kMarch31).ticks(row(55, 1, 201, ReconcileItemKind::LedgerLine)));
}

TEST_F(ReconcileProgressTest, AGroupIsToldFromATransactionOfTheSameNumber)
{
    accounting::SavedTicks group;
    group.add(402, 10, 7);
    EXPECT_TRUE(group.ticks(row(7, 10, 403, ReconcileItemKind::TenantGroup)));
    EXPECT_FALSE(group.ticks(row(7, 10, 7, ReconcileItemKind::TenantTransaction)));
    accounting::SavedTicks single;
    single.add(7, 10, 7);
    EXPECT_TRUE(single.ticks(row(7, 10, 7, ReconcileItemKind::TenantTransaction)));
    EXPECT_FALSE(single.ticks(row(7, 10, 402, ReconcileItemKind::TenantGroup)));
}

TEST_F(ReconcileProgressTest, WithoutAnAccountNothingIsWritten)
{
    ASSERT_TRUE(progress.save(kCompany, kBank, kMarch31, adjustments, ticks));
    const QStringList before = saved() + adjustmentRows();
    EXPECT_FALSE(progress.save(kCompany, -1, kMarch31, {}, {}));
    EXPECT_FALSE(progress.save(kCompany, 0, kMarch31, {}, ticks));
    EXPECT_EQ(before, saved() + adjustmentRows());
}

// A statement made to fail inside the save leaves the earlier work as it was.
TEST_F(ReconcileProgressTest, AFailureKeepsTheEarlierWork)
{
    sql("INSERT INTO recon_save (companyid, chartid, recordtype, recordid, expenseid, recon_date) VALUES (3, 102, 4, "
        "601, 88, NULL)");
    ASSERT_TRUE(progress.save(kCompany, kBank, kMarch31, adjustments, ticks));
    const QStringList before = saved() + adjustmentRows();
    const std::pair<const char*, const char*> failures[] = {{"recon_save", "DELETE"},
                                                            {"recon_adj", "DELETE"},
                                                            {"recon_adj", "INSERT"},
                                                            {"recon_save", "INSERT"}};
    for (const auto& [table, event] : failures) {
        SCOPED_TRACE(std::string(table) + " " + event);
        failOn(QString::fromLatin1(table), QString::fromLatin1(event));
        EXPECT_FALSE(progress.save(kCompany, kBank, kMarch31, {{9.0, kService}, {}, {}}, {ticks[0]}));
        clearFailures();
        EXPECT_EQ(before, saved() + adjustmentRows());
    }
    EXPECT_TRUE(progress.save(kCompany, kBank, kMarch31, {{9.0, kService}, {}, {}}, {ticks[0]}));
    EXPECT_EQ(QStringList{"3|102|6|301|301|2014-03-31"}, saved());
}

}  // namespace
