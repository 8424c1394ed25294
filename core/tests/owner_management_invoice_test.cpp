/*
 * Bills management fees through the batch run and checks what reaches the books: the fee, the
 * sales tax on it and the amount left for the owner. The invoice tests take a batch list for July
 * 2010 from the fixture's portfolio, deselect the owner they don't want, pass the list to
 * CreateBatchInvoices and read the posted lines back with SQL. The last test skips the batch: it
 * builds rows in memory and, through OwnerBillingProbe, compares the SQL fragments that hold ids,
 * fees and net amounts.
 */
#include "core/accounting/owner.h"
#include "core/tests/owner_billing_fixture.h"
#include "tests/support/books_check.h"

namespace {

class OwnerManagementInvoiceTest : public OwnerBillingFixture {};

// Beta alone, billed its minimum of 100 on Maple, in each province and on
// each side of the dates where the tax changed.
TEST_F(OwnerManagementInvoiceTest, SalesTaxByProvinceAndDate)
{
    struct Case {
        int province;
        COleDateTime date;
        const char* tax;  // invoice tax type | tax row | disbursement (850 - 100 x (1 + rate))
    };
    // Beta's half of Maple's 2000 income at 2 % is only 20, so its minimum of 100 applies. Half of
    // the net 1700 is 850, and with 13 % tax 850 - 113 leaves 737. Tax rows 5 and 7 are the GST
    // rows the fixture stores for provinces 1 and 3.
    const Case cases[] = {
        {1, day(2010, 6, 30), "5|Management invoice GST|5|745"},
        {1, day(2010, 7, 1), "26|Management invoice HST|13|737"},
        {3, day(2013, 3, 31), "33|Management invoice HST|12|738"},
        {3, day(2013, 4, 1), "7|Management invoice GST|5|745"},
        {8, day(2010, 6, 30), "13|Management invoice HST|13|737"},
        {8, day(2010, 7, 1), "13|Management invoice HST|15|735"},
        {10, day(2013, 4, 1), "11|Management invoice HST|13|737"},
    };
    // The highest id before billing separates the fixture's rent and repairs from the rows a case
    // writes. It is read once, ahead of the loop, so the source figures survive each cleanup.
    const QString source = db().value(QStringLiteral("SELECT MAX(id) FROM expenseentry"));
    for (const Case& c : cases) {
        // Each case from the same books: the earlier cases' rows go.
        db().exec(QStringLiteral("DELETE FROM expenseentry WHERE id > %1").arg(source));
        SCOPED_TRACE(QStringLiteral("province %1 on %2").arg(c.province).arg(c.date.Format()).toStdString());
        db().exec(QStringLiteral("UPDATE companies SET province = %1 WHERE ID = 1").arg(c.province));
        OWNER o = billing();
        OwnerBatchList list = o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31));
        // Alpha holds the other half of Maple, so it is deselected to leave Beta's invoice as the
        // one that MAX(id) finds below.
        list.at(11).selected = false;
        // The invoice date and the billed period are separate arguments. The period stays July
        // 2010 so that the income stays the same, while c.date moves across the tax changes, even
        // into 2013.
        ASSERT_GT(o.CreateBatchInvoices(c.date, list, 61, 850, 1, day(2010, 7, 1), day(2010, 7, 31), true, 860), 0);
        const QString invoice = db().value(QStringLiteral("SELECT MAX(id) FROM invoices"));
        // The tax line is the invoice's row with recordid2 = -2. Payments of earlier cases stay in
        // their table, so the disbursement is found through its expenseentry row, which the
        // cleanup does remove, the latest first.
        EXPECT_EQ(
            (QStringList{QString::fromLatin1(c.tax)}),
            rows(QStringLiteral(
                     "SELECT i.tax_id, e.description, CAST(e.amount AS DOUBLE), (SELECT CAST(d.amount AS DOUBLE) FROM "
                     "expenseentry d, payments p WHERE p.payment_type = 3 AND d.recordtype = 1 AND "
                     "d.recordid = p.id AND d.recordid2 = 0 ORDER BY d.id DESC LIMIT 1) FROM invoices "
                     "i, expenseentry e WHERE e.recordtype = 3 AND e.recordid = i.id AND e.recordid2 "
                     "= -2 AND i.id = %1")
                     .arg(invoice)));
        // Only the fee row is taxed, and only this invoice's.
        EXPECT_EQ((QStringList{QStringLiteral("1|100|") + QString::fromLatin1(c.tax).section(QLatin1Char('|'), 2, 2)}),
                  rows(QStringLiteral("SELECT COUNT(*), CAST(SUM(total_amount) AS DOUBLE), CAST(SUM(tax_amount) AS "
                                      "DOUBLE) FROM expenseentry_tax "
                                      "WHERE recordid = %1")
                           .arg(invoice)));
        // The invoice, the manager's payment and the disbursement each balance, on accounts of the chart.
        EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db()));
    }
    // Unlike expenseentry, this table is not cleared between the cases, so the seven rows are one
    // for each case.
    EXPECT_EQ(QStringLiteral("7"), db().value(QStringLiteral("SELECT COUNT(*) FROM expenseentry_tax")));
    EXPECT_TRUE(problemReports().isEmpty());
}

// 5 % of 1,070.10 is 53.505: the invoice bills 53.51, though the fee computed
// in doubles lies just below the half cent.
TEST_F(OwnerManagementInvoiceTest, FeeIsBilledRoundedToTheNearestCent)
{
    setUnit101July(1070.10, 100);
    // The fixed part is added on top of the percentage; at zero the fee is the bare 5 % of unit
    // 31's rent.
    db().exec(QStringLiteral("UPDATE owner_building SET fee_fixed = 0 WHERE unit_id = 31"));
    OWNER o = billing();
    OwnerBatchList list = o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31));
    list.at(12).selected = false;
    ASSERT_GT(o.CreateBatchInvoices(day(2010, 7, 31), list, 61, 850, 1, day(2010, 7, 1), day(2010, 7, 31), false, 860),
              0);
    // Alpha's fee on Maple is billed in the same run, hence the filter on unit 31. The exact
    // description leaves out the tax lines, whose text goes on with the name of the tax.
    EXPECT_EQ((QStringList{"850|53.51", "901|-53.51"}),
              rows(QStringLiteral(
                  "SELECT chartid, CAST(amount AS DECIMAL(12,2)) FROM expenseentry WHERE "
                  "recordtype = 3 AND unitid = 31 AND description = 'Management invoice' ORDER BY chartid")));
    EXPECT_TRUE(problemReports().isEmpty());
}

// 13 % of a 4.50 fee is 0.585: the invoice bills 0.59 of tax, and the owner
// is paid out what is left after the fee and that tax.
TEST_F(OwnerManagementInvoiceTest, TaxIsRoundedHalfAwayFromZero)
{
    // Repairs of 0 make the unit's net equal to its rent, so only the fee and the tax come off the
    // 90.
    setUnit101July(90, 0);
    db().exec(QStringLiteral("UPDATE owner_building SET fee_fixed = 0 WHERE unit_id = 31"));
    OWNER o = billing();
    OwnerBatchList list = o.GetBatchList(1, day(2010, 7, 1), day(2010, 7, 31));
    list.at(12).selected = false;
    // Net 90: 90 - 4.50 - 0.59.
    ASSERT_GT(o.CreateBatchInvoices(day(2010, 7, 31), list, 61, 850, 1, day(2010, 7, 1), day(2010, 7, 31), true, 860),
              0);
    // Four lines that add up to zero: the fee on 850 and the tax on 902 are each owed on 901. The
    // fee line also notes its tax in tax_amount, where the other three hold 0.
    EXPECT_EQ((QStringList{"850|4.50|0.59", "901|-4.50|0.00", "901|-0.59|0.00", "902|0.59|0.00"}),
              rows(QStringLiteral("SELECT chartid, CAST(amount AS DECIMAL(12,2)), CAST(tax_amount AS DECIMAL(12,2)) "
                                  "FROM expenseentry WHERE recordtype = 3 AND unitid = 31 ORDER BY chartid, amount")));
    // The tax row has the id of the expenseentry row it taxes, which is how its unit is found. Its
    // amount must be the rounded 0.59 as well, not 0.585.
    EXPECT_EQ(QStringLiteral("0.59"), db().value(QStringLiteral(
                                          "SELECT CAST(SUM(t.tax_amount) AS DECIMAL(12,2)) FROM expenseentry_tax t, "
                                          "expenseentry e WHERE t.id = e.id AND e.unitid = 31")));
    EXPECT_EQ((QStringList{"84.91"}),
              rows(QStringLiteral("SELECT CAST(d.amount AS DECIMAL(12,2)) FROM expenseentry d, payments p WHERE "
                                  "p.payment_type = 3 AND d.recordtype = 1 AND d.recordid = p.id AND d.recordid2 = 0 "
                                  "AND d.unitid = 31")));
    EXPECT_TRUE(problemReports().isEmpty());
}

// Compares the fragments as text, so a change in spacing, in the two decimals or in the order of
// the WHEN branches fails it. In the expected values a row's fee is fee income x share x
// percentage plus the fixed part, or the row's own minimum where that is higher; the net is
// (income - expense) x share, before any fee.
TEST_F(OwnerManagementInvoiceTest, FeeOfEachRow)
{
    // Share and percentage are fractions, 0.5 for 50 %. The income that bears the fee is given
    // apart from the whole income: the third case has 100 of 2000, and its net still counts the
    // 2000.
    const auto row = [](int building, int unit, double income, double expense, double feeForIncome, double share,
                        double percent, double fixed, double minimum) {
        OWNER_BUILDING b;
        b.owner_id = 11;
        b.building_id = building;
        b.unit_id = unit;
        b.income = income;
        b.expense = expense;
        b.income_for_fee = feeForIncome;
        b.owned_percent = share;
        b.fee_percent = percent;
        b.fee_fixed = fixed;
        b.building_min = minimum;
        return b;
    };
    struct Case {
        const char* what;
        double fee;
        double feeMin;
        std::vector<OWNER_BUILDING> rows;
        const char* expected;  // building ids, unit ids, building fee, unit fee, building net
    };
    // In the first case building 21 gets 2000 x 0.5 x 0.1 = 100 and unit 31 gets 1000 x 0.05 + 20
    // = 70. In the second the owner's fee of 10 is under its minimum of 100, so two rows share it
    // at 50 each, and building 23 rises to its own 60. In the last the row with unit -1 counts for
    // the whole building, as unit 0 does: 100 + (1000 x 0.25 x 0.1 + 5) = 130.
    const Case cases[] = {
        {"by the percentage",
         150,
         0,
         {row(21, 0, 2000, 300, 2000, 0.5, 0.1, 0, 0), row(22, 31, 1000, 100, 1000, 1, 0.05, 20, 0)},
         "21|31| (CASE  WHEN buildings.id=21 THEN 100.00 END) | (CASE  WHEN apts.id=31 THEN 70.00 END) | (CASE  WHEN "
         "buildings.id=21 THEN 850.00 END) "},
        {"the minimum split evenly, a row's own minimum above it",
         10,
         100,
         {row(21, 0, 0, 0, 0, 1, 0.1, 0, 0), row(23, 0, 0, 0, 0, 1, 0.1, 0, 60)},
         "21, 23|| (CASE  WHEN buildings.id=21 THEN 50.00 WHEN buildings.id=23 THEN 60.00 END) | (CASE  END) | (CASE  "
         "WHEN buildings.id=21 THEN 0.00 WHEN buildings.id=23 THEN 0.00 END) "},
        {"a row's own minimum above its percentage",
         150,
         0,
         {row(21, 0, 2000, 0, 100, 1, 0.1, 0, 25)},
         "21|| (CASE  WHEN buildings.id=21 THEN 25.00 END) | (CASE  END) | (CASE  WHEN buildings.id=21 THEN 2000.00 "
         "END) "},
        {"two rows of one property and two of one unit summed, each named once",
         150,
         0,
         {row(21, 0, 2000, 300, 2000, 0.5, 0.1, 0, 0), row(21, -1, 1000, 0, 1000, 0.25, 0.1, 5, 0),
          row(22, 31, 1000, 100, 1000, 1, 0.05, 20, 0), row(22, 31, 0, 0, 0, 1, 0, 10, 0)},
         "21|31| (CASE  WHEN buildings.id=21 THEN 130.00 END) | (CASE  WHEN apts.id=31 THEN 80.00 END) | (CASE  WHEN "
         "buildings.id=21 THEN 1100.00 END) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OWNER_INCOME owner;
        owner.owner_id = 11;
        owner.fee = c.fee;
        owner.fee_min = c.feeMin;
        owner.count = int(c.rows.size());
        owner.buildings = c.rows;
        // The list passed in may hold rows of several owners. If the extra row were not matched
        // against owner_id, building 99 would show up with a fee of 2500.
        std::vector<OWNER_BUILDING> all = c.rows;
        all.push_back(row(99, 0, 5000, 0, 5000, 1, 0.5, 0, 0));
        all.back().owner_id = 12;  // another owner's row is left out
        const OwnerBillingProbe::BuildingUnitData d = OwnerBillingProbe::buildingUnitData(all, owner);
        EXPECT_EQ(
            QString::fromLatin1(c.expected),
            QStringList({d.buildingIds, d.unitIds, d.buildingFee, d.unitFee, d.buildingNet}).join(QLatin1Char('|')));
    }
}

}  // namespace
