/*
 * Checks the journal entries that move prepaid rent into rent income on the last day of a month
 * and back on the first of the next. The tests set the tenants' balances, run AdjustPrepaidRents
 * through the probe in a transaction, and read the entries back by their memo. They also pin down
 * the entry numbers, which go on from the highest one among the companies of the owner's
 * buildings.
 */
#include "core/accounting/owner.h"
#include "core/db/transaction_scope.h"
#include "core/tests/owner_billing_fixture.h"

namespace {

// Adds a second company to the portfolio, because entries are written per company. The ledger is
// emptied and given the numbers 7, 12 and 90, so that the next number is known.
class OwnerPrepaidRentsTest : public OwnerBillingFixture {
protected:
    void SetUp() override
    {
        OwnerBillingFixture::SetUp();
        // Alpha also owns Cedar (company 2, posting prepaid rent): its tenant prepaid 100.
        db().execAll(
            {QStringLiteral("DELETE FROM generalledger"),
             QStringLiteral("INSERT INTO generalledger (ItemNumber, `date`, companyid, Memo) VALUES ('7', "
                            "'2014-01-31', 1, 'old'), ('12', '2014-01-31', 2, 'old'), ('90', '2014-01-31', 3, "
                            "'other company')"),
             QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, CompanyID) VALUES "
                            "(811, '4000', 'Rent', 9, 2), (812, '2100', 'Prepaid', 13, 2), (813, '1200', 'Rent "
                            "Receivable', 2, 2), (814, '1000', 'Bank', 3, 2)"),
             QStringLiteral("INSERT INTO buildings (ID, Name, companyid, rentincomeid, prepaidrentid, "
                            "post_prepaid, rentrecid, bankid) VALUES (23, 'Cedar', 2, 811, 812, 1, 813, 814)"),
             QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (51, '1', 23)"),
             QStringLiteral("INSERT INTO tenantinfo (ID, aptid, balance) VALUES (4, 51, 0)"),
             QStringLiteral("INSERT INTO owner_building (owner_id, building_id, percent) VALUES (11, 23, 100)")});
        // Must come after the inserts: post finds the accounts by joining tenant, unit and
        // building, and would write no lines if one of them were absent. The balance goes from 0
        // to -100.
        post(4, kPayment, "2014-05-20", -100);
    }

    // Runs one adjustment for `owner` in a transaction of its own. The commit is reached only when
    // the adjustment returns true, and the result is true only when both succeed.
    bool adjust(OWNER& o, const COleDateTime& date, int owner)
    {
        ht::TransactionScope scope(session);
        return OwnerBillingProbe::adjustPrepaidRents(o, scope, date, owner) && scope.commit();
    }

    // The carried lines in the order of their ids. A line whose company or date differs from its
    // entry's drops out of the join, so such a mismatch shows as a missing row. The memo keeps out
    // the fixture's repairs, which are recordtype 4 too.
    QStringList carried()
    {
        return rows(
            QStringLiteral("SELECT g.ItemNumber, g.companyid, g.`date`, e.period, e.chartid, CAST(e.amount AS DOUBLE), "
                           "e.buildingid, e.unitid FROM expenseentry e, generalledger g WHERE e.recordtype = 4 "
                           "AND e.recordid = g.id AND g.Memo = 'Prepaid Rents' AND e.companyid = g.companyid "
                           "AND e.`date` = g.`date` ORDER BY e.id"));
    }
};

TEST_F(OwnerPrepaidRentsTest, CarriesIntoIncomeAndBackPerCompany)
{
    struct Case {
        COleDateTime date;
        QStringList expected;
    };
    // Apt 41 was charged 2000 and paid 2400, so 400 is carried, in full though Alpha owns half;
    // apt 42 owes 50 and gives no line. Numbers start at 13, after company 2's 12, as company 3's
    // 90 does not count. The March case ends February on the 28th and still carries Cedar's 100,
    // paid in May: the payment's date plays no part.
    const Case cases[] = {
        {day(2014, 7, 1),
         {"13|1|2014-06-30|2014-06-01|801|-400|21|41", "13|1|2014-06-30|2014-06-01|802|400|21|41",
          "14|2|2014-06-30|2014-06-01|811|-100|23|51", "14|2|2014-06-30|2014-06-01|812|100|23|51",
          "15|1|2014-07-01|2014-07-01|801|400|21|41", "15|1|2014-07-01|2014-07-01|802|-400|21|41",
          "16|2|2014-07-01|2014-07-01|811|100|23|51", "16|2|2014-07-01|2014-07-01|812|-100|23|51"}},
        {day(2014, 3, 1),
         {"13|1|2014-02-28|2014-02-01|801|-400|21|41", "13|1|2014-02-28|2014-02-01|802|400|21|41",
          "14|2|2014-02-28|2014-02-01|811|-100|23|51", "14|2|2014-02-28|2014-02-01|812|100|23|51",
          "15|1|2014-03-01|2014-03-01|801|400|21|41", "15|1|2014-03-01|2014-03-01|802|-400|21|41",
          "16|2|2014-03-01|2014-03-01|811|100|23|51", "16|2|2014-03-01|2014-03-01|812|-100|23|51"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.Format().toStdString());
        // Removes the previous case's entries so that the numbers start at 13 again. The date
        // limit spares the repairs of 2010, which the fixture also stores as recordtype 4.
        db().execAll({QStringLiteral("DELETE FROM expenseentry WHERE recordtype = 4 AND `date` > '2011-01-01'"),
                      QStringLiteral("DELETE FROM generalledger WHERE Memo = 'Prepaid Rents'")});
        OWNER o;
        o.SetDB(&session);
        ASSERT_TRUE(adjust(o, c.date, 11));
        // Oak's tenant stays out: Oak keeps prepaid rent on its rent account.
        EXPECT_EQ(c.expected, carried());
        EXPECT_EQ(QStringLiteral("4"),
                  db().value(QStringLiteral("SELECT COUNT(*) FROM generalledger WHERE Memo = "
                                            "'Prepaid Rents' AND BuildingID = 0")));
        // Beta's share of Maple was carried in the same run: not again.
        ASSERT_TRUE(adjust(o, c.date, 12));
        EXPECT_EQ(c.expected, carried());
        // Two lines for each of the four entries; counted without the memo, so a stray line that
        // carried() would filter out is noticed.
        EXPECT_EQ(QStringLiteral("8"),
                  db().value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE recordtype = 4 AND `date` > "
                                            "'2011-01-01'")));
    }
}

// With no entries for companies 1 and 2 the highest number counts as 1, so the first entry is 2.
// Company 3's 90 is still in the ledger and has no effect, and both companies draw on one
// sequence.
TEST_F(OwnerPrepaidRentsTest, CompaniesWithoutJournalEntriesStartAfterOne)
{
    db().exec(QStringLiteral("DELETE FROM generalledger WHERE companyid IN (1, 2)"));
    OWNER o;
    o.SetDB(&session);
    ASSERT_TRUE(adjust(o, day(2014, 7, 1), 11));
    EXPECT_EQ((QStringList{"2|1", "3|2", "4|1", "5|2"}),
              rows(QStringLiteral("SELECT ItemNumber, companyid FROM generalledger WHERE Memo = 'Prepaid Rents' "
                                  "ORDER BY id")));
}

// The numbers follow every company that holds one of the owner's buildings,
// not only those of the buildings carried.
TEST_F(OwnerPrepaidRentsTest, NumbersFollowEveryCompanyOfTheOwnersBuildings)
{
    // Birch has no units and carries nothing, yet through it company 3 becomes one of Alpha's
    // companies, so the numbers go on from 90 instead of 12.
    db().execAll({QStringLiteral("INSERT INTO companies (ID, Name) VALUES (3, 'Third Co')"),
                  QStringLiteral("INSERT INTO buildings (ID, Name, companyid) VALUES (24, 'Birch', 3)"),
                  QStringLiteral("INSERT INTO owner_building (owner_id, building_id, percent) VALUES (11, 24, 100)")});
    OWNER o;
    o.SetDB(&session);
    ASSERT_TRUE(adjust(o, day(2014, 7, 1), 11));
    EXPECT_EQ((QStringList{"91|1", "92|2", "93|1", "94|2"}),
              rows(QStringLiteral("SELECT ItemNumber, companyid FROM generalledger WHERE Memo = 'Prepaid Rents' "
                                  "ORDER BY id")));
}

// Having nothing to carry is a success, not a failure, and leaves no empty entries behind: the
// ledger keeps just the three rows from SetUp. The rents bring the balances of -400, -200 and -100
// to exactly 0.
TEST_F(OwnerPrepaidRentsTest, NoPrepaidRentNoEntries)
{
    // June's rent uses up what each tenant paid ahead.
    post(1, kRent, "2014-06-01", 400);
    post(3, kRent, "2014-06-01", 200);
    post(4, kRent, "2014-06-01", 100);
    OWNER o;
    o.SetDB(&session);
    ASSERT_TRUE(adjust(o, day(2014, 7, 1), 11));
    EXPECT_EQ(QStringLiteral("3"), db().value(QStringLiteral("SELECT COUNT(*) FROM generalledger")));
    EXPECT_TRUE(carried().isEmpty());
}

}  // namespace
