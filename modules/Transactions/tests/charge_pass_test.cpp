// Each charge pass as a table of cases on the charge run's portfolio.
#include "modules/Transactions/tests/charge_run_fixture.h"

#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"
#include "tests/support/admin_connection.h"

#include <gtest/gtest.h>
#include <thread>

namespace transactions::test {
namespace {

class ChargePassTest : public ChargeRunTest {
protected:
    // Tenancy 5's May rent, charged by an earlier run: the row, its lines and the balance it moved.
    void chargedInMay()
    {
        sql(QStringLiteral(
            "INSERT INTO tenanthistory (TenantID, OccupantID, `Date`, Code, Amount, Type) VALUES (5, 41, "
            "'2026-05-01', 4, 1075, 'Charge')"));
        sql(QStringLiteral(
            "INSERT INTO expenseentry (RecordType, RecordID, RecordID2, Amount, ChartID, buildingid, "
            "unitid, `date`, CompanyID, period) SELECT 10, h.ID, l.side, l.sign * h.Amount, l.account, 3, "
            "7, h.`Date`, 1, '2026-05-01' FROM tenanthistory h, (SELECT 0 AS side, 1 AS sign, 101 AS "
            "account UNION ALL SELECT -1, -1, 104) l WHERE h.TenantID = 5 AND h.`Date` = '2026-05-01'"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = Balance + 1075 WHERE ID = 5"));
    }
};

TEST_F(ChargePassTest, RentRowsBalancesBatchAndLinesOfBothBases)
{
    integrateAccounting();
    sql(QStringLiteral("UPDATE companies SET cash_accounting = 1 WHERE ID = 2"));
    // Charged in May by an earlier run: neither filed again nor given lines again.
    chargedInMay();
    CHARGERUNPARAM r = run();
    ht::TransactionScope scope(session);
    EXPECT_EQ(ChargeMonthlyRent(&r), 4);
    ASSERT_TRUE(scope.commit());

    EXPECT_EQ(m_status, QStringList{QStringLiteral("Performing monthly charge...")});
    EXPECT_EQ(r.batch, 8);
    // Ordinary tenancies in occupant order, then each roommate's share; the
    // late starter, the moved-out tenancy and the vacant unit get nothing.
    EXPECT_EQ(ledger(),
              (QStringList{
                  "5|41|2026-06-01|4|1075.00|Charge|June rent",
                  "10|63|2026-06-01|4|2000.00|Charge|",
                  "11|64|2026-06-15|4|800.00|Charge|",
                  "6|61|2026-06-01|4|500.00|Charge|",
                  "6|62|2026-06-01|4|400.00|Charge|",
              }));
    // Each balance moves by the rows just posted; the passes after it add theirs.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Balance FROM tenantinfo ORDER BY ID")),
              (QStringList{"5|2150.00", "6|900.00", "10|2000.00", "11|800.00", "13|0.00", "14|0.00"}));
    EXPECT_EQ(batched(), (QStringList{"8|5|1075.00", "8|10|2000.00", "8|11|800.00", "8|6|500.00", "8|6|400.00"}));
    // The shop's rent goes to commercial rent income.
    EXPECT_EQ(lines("expenseentry"),
              (QStringList{
                  "5|1075.00|0|101|1075.00|3|7|2026-05-01|1|2026-05-01",
                  "5|1075.00|-1|104|-1075.00|3|7|2026-05-01|1|2026-05-01",
                  "5|1075.00|0|101|1075.00|3|7|2026-06-01|1|2026-06-01",
                  "5|1075.00|-1|104|-1075.00|3|7|2026-06-01|1|2026-06-01",
                  "10|2000.00|0|101|2000.00|3|9|2026-06-01|1|2026-06-01",
                  "10|2000.00|-1|120|-2000.00|3|9|2026-06-01|1|2026-06-01",
                  "6|500.00|0|101|500.00|3|8|2026-06-01|1|2026-06-01",
                  "6|500.00|-1|104|-500.00|3|8|2026-06-01|1|2026-06-01",
                  "6|400.00|0|101|400.00|3|8|2026-06-01|1|2026-06-01",
                  "6|400.00|-1|104|-400.00|3|8|2026-06-01|1|2026-06-01",
              }));
    EXPECT_EQ(lines("extraexpenseentry"),
              (QStringList{
                  "11|800.00|0|201|800.00|4|10|2026-06-15|2|2026-06-01",
                  "11|800.00|-1|204|-800.00|4|10|2026-06-15|2|2026-06-01",
              }));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT description FROM expenseentry WHERE RecordID2 = 0 AND unitid = 7 "
                                  "AND `date` = '2026-06-01'")),
              QStringList{"June rent"});
}

// A rent note of the ledger's full 255 characters in accented letters (more
// bytes than characters) reaches the rent row and its lines whole.
TEST_F(ChargePassTest, ALongAccentedRentNoteReachesTheRowAndItsLinesWhole)
{
    integrateAccounting();
    const QString note = QStringLiteral("Loyer révisé, échéance du 1er juin à régler; ").repeated(6).left(255);
    sql(QStringLiteral("UPDATE tenantinfo SET rentcharge_note = '%1' WHERE ID = 5").arg(note));
    CHARGERUNPARAM r = run();
    ht::TransactionScope scope(session);
    EXPECT_EQ(ChargeMonthlyRent(&r), 4);
    ASSERT_TRUE(scope.commit());
    EXPECT_EQ(note,
              value(QStringLiteral("SELECT Notes FROM tenanthistory WHERE TenantID = 5 AND `Date` = "
                                   "'2026-06-01'")));
    EXPECT_EQ(note,
              value(QStringLiteral("SELECT DISTINCT description FROM expenseentry WHERE RecordID2 = 0 AND "
                                   "unitid = 7")));
}

TEST_F(ChargePassTest, EveryPassMovesTheBalancesByItsOwnRows)
{
    CHARGERUNPARAM r = run();
    ht::TransactionScope scope(session);
    EXPECT_EQ(ChargeMonthlyRent(&r), 4);
    EXPECT_TRUE(ChargeCAM(&r) && ChargePromptPaymentDiscount(&r) && ChargeOtherCharges(&r) && ChargeTax(&r)
                && ChargeParking(&r));
    ASSERT_TRUE(scope.commit());
    // Rent 1075, the discount -53.75, Water 30, Sewer 12 and the tax 13; the roommates' shares; the shop's
    // CAM; parking and the tax group's members apart.
    const QStringList balances{"5|1076.25", "6|900.00", "10|2300.00", "11|853.00", "13|0.00", "14|0.00"};
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Balance FROM tenantinfo ORDER BY ID")), balances);
    EXPECT_EQ(rows(QStringLiteral("SELECT t.ID, ROUND(IFNULL(SUM(h.Amount), 0), 2) FROM tenantinfo t LEFT JOIN "
                                  "tenanthistory h ON h.TenantID = t.ID GROUP BY t.ID ORDER BY t.ID")),
              balances);
}

TEST_F(ChargePassTest, TheDiscountIsRoundedOnceAndTheBalanceMovesByTheRoundedRow)
{
    const struct {
        const char* rent;
        const char* rate;
        const char* discount;
        const char* balance;
    } cases[] = {
        {"1070.25", "0.98", "-21.41", "1048.84"},
        // 25.125 is a binary fraction: halfway, it goes away from zero.
        {"100.50", "0.75", "-25.13", "75.37"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rent);
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        sql(QStringLiteral("DELETE FROM chargetenant WHERE TenantID = 5"));
        sql(QStringLiteral("UPDATE tenantinfo SET RentCharge = %1, ParkingCharge = 0, discountrent = %2, Balance = 0 "
                           "WHERE ID = 5")
                .arg(QLatin1String(c.rent), QLatin1String(c.rate)));
        CHARGERUNPARAM r = run({3});
        ht::TransactionScope scope(session);
        ChargeMonthlyRent(&r);
        ChargePromptPaymentDiscount(&r);
        ASSERT_TRUE(scope.commit());
        EXPECT_EQ(rows(QStringLiteral("SELECT Code, Amount FROM tenanthistory WHERE TenantID = 5 ORDER BY ID")),
                  (QStringList{QStringLiteral("4|") + QLatin1String(c.rent), QStringLiteral("3|") + c.discount}));
        EXPECT_EQ(value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")), QLatin1String(c.balance));
        EXPECT_EQ(value(QStringLiteral("SELECT ROUND(SUM(Amount), 2) FROM tenanthistory WHERE TenantID = 5")),
                  QLatin1String(c.balance));
    }
}

TEST_F(ChargePassTest, AWithdrawalDayBeyondTheMonthFallsOnItsLastDay)
{
    sql(QStringLiteral("UPDATE tenantinfo SET direct_withdrawal_date = 31 WHERE ID = 5"));
    sql(QStringLiteral("UPDATE tenantinfo SET direct_withdrawal_date = 29 WHERE ID = 6"));
    sql(QStringLiteral("UPDATE tenantinfo SET direct_withdrawal_date = 30 WHERE ID = 10"));
    const struct {
        COleDateTime month;
        QStringList dates;  // tenancy 5 (day 31), the roommates of 6 (day 29), 10 (day 30)
    } cases[] = {
        {COleDateTime(2026, 2, 1, 0, 0, 0), {"5|2026-02-28", "10|2026-02-28", "6|2026-02-28", "6|2026-02-28"}},
        // By then the late starter (day 1) has started too.
        {COleDateTime(2028, 2, 1, 0, 0, 0),
         {"5|2028-02-29", "10|2028-02-29", "13|2028-02-01", "6|2028-02-29", "6|2028-02-29"}},
        {COleDateTime(2026, 4, 1, 0, 0, 0), {"5|2026-04-30", "10|2026-04-30", "6|2026-04-29", "6|2026-04-29"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month.Format(QStringLiteral("%Y-%m")).toStdString());
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        CHARGERUNPARAM r = run({3});
        r.charge_date = c.month;
        ht::TransactionScope scope(session);
        ChargeMonthlyRent(&r);
        ASSERT_TRUE(scope.commit());
        EXPECT_EQ(rows(QStringLiteral("SELECT TenantID, `Date` FROM tenanthistory ORDER BY ID")), c.dates);
    }
}

// A withdrawal day below 1 would make the row's date no date at all.
TEST_F(ChargePassTest, AWithdrawalDayBelowOneFallsOnTheMonthsFirstDay)
{
    for (const char* day : {"0", "-3"}) {
        SCOPED_TRACE(day);
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        sql(QStringLiteral("UPDATE tenantinfo SET direct_withdrawal_date = %1 WHERE ID = 5").arg(QLatin1String(day)));
        CHARGERUNPARAM r = run({3});
        ht::TransactionScope scope(session);
        ChargeMonthlyRent(&r);
        ASSERT_TRUE(scope.commit());
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT `Date` FROM tenanthistory WHERE TenantID = 5")),
                  QStringList{QStringLiteral("2026-06-01")});
    }
}

TEST_F(ChargePassTest, RentLinesFollowTheAccountingOptions)
{
    struct Case {
        const char* integrated;
        const char* start;
        int rentLines;
        int discountLines;
    };
    // Before the start date (or with none) no pass writes lines: the discount
    // would otherwise take off a receivable the rent never reached.
    for (const Case& c : {Case{"0", "2020-01-01", 0, 0}, Case{"1", "2026-06-02", 0, 0}, Case{"1", "2026-06-01", 8, 2},
                          Case{"1", "", 0, 0}}) {
        SCOPED_TRACE(std::string(c.integrated) + " " + c.start);
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("DELETE FROM expenseentry"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        session.options[QStringLiteral("IntegratedAccounting")] = QString::fromLatin1(c.integrated);
        session.options[QStringLiteral("2.1_upgrade_date")] = QString::fromLatin1(c.start);
        CHARGERUNPARAM r = run({3});
        {
            ht::TransactionScope scope(session);
            ChargeMonthlyRent(&r);
            ASSERT_TRUE(scope.commit());
        }
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")).toInt(), c.rentLines);
        ht::TransactionScope scope(session);
        ChargePromptPaymentDiscount(&r);
        ASSERT_TRUE(scope.commit());
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")).toInt(), c.rentLines + c.discountLines);
    }
}

TEST_F(ChargePassTest, CamOfCommercialUnitsByTheKindOfCamType)
{
    struct Case {
        const char* type;  // the CAM charge type, none when empty
        QStringList rows;
        QStringList lines;
    };
    const QStringList ownCode{"10|63|2026-06-01|95|300.00|Charge|CAM Charge"};
    for (const Case& c : {
             Case{"",
                  {"10|63|2026-06-01|4|300.00|Charge|CAM Charge"},
                  {"10|300.00|0|101|300.00|3|9|2026-06-01|1|2026-06-01",
                   "10|300.00|-1|115|-300.00|3|9|2026-06-01|1|2026-06-01"}},
             Case{"1",
                  ownCode,
                  {"10|300.00|0|101|300.00|3|9|2026-06-01|1|2026-06-01",
                   "10|300.00|-1|115|-300.00|3|9|2026-06-01|1|2026-06-01"}},
             Case{"0", {}, {}},
         }) {
        SCOPED_TRACE(c.type);
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("DELETE FROM expenseentry"));
        sql(QStringLiteral("DELETE FROM chargelist WHERE ID = 22"));
        sql(QStringLiteral("DELETE FROM codes WHERE ID = 95"));
        sql(QStringLiteral("DELETE FROM batches WHERE recordtype = 3"));
        if (*c.type) {
            sql(QStringLiteral("INSERT INTO chargelist (ID, Name, separate, special_type, debit_id, credit_id) VALUES "
                               "(22, 'CAM', %1, 3, 1, 12)")
                    .arg(QLatin1String(c.type)));
            sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, ledger_id) VALUES (95, 'CAM', 1, 22)"));
        }
        integrateAccounting();
        CHARGERUNPARAM r = run();
        r.batch = 8;
        ht::TransactionScope scope(session);
        EXPECT_TRUE(ChargeCAM(&r));
        ASSERT_TRUE(scope.commit());
        EXPECT_EQ(ledger(), c.rows);
        EXPECT_EQ(lines("expenseentry"), c.lines);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM batches WHERE batch_id = 8")).toInt(), c.rows.size());
    }
    EXPECT_EQ(m_status.value(0), QStringLiteral("Charging CAM..."));
}

TEST_F(ChargePassTest, DiscountOffTheBaseThatCountsForIt)
{
    integrateAccounting();
    CHARGERUNPARAM r = run();
    r.batch = 8;
    ht::TransactionScope scope(session);
    EXPECT_TRUE(ChargePromptPaymentDiscount(&r));
    ASSERT_TRUE(scope.commit());
    // 5 % of rent 1000, parking 50 and Storage 25; Water and the tax do not count.
    EXPECT_EQ(ledger(), QStringList{"5|41|2026-06-01|3|-53.75|None|Prompt Payment Discount"});
    EXPECT_EQ(lines("expenseentry"),
              (QStringList{"5|-53.75|0|101|-53.75|3|7|2026-06-01|1|2026-06-01",
                           "5|-53.75|-1|104|53.75|3|7|2026-06-01|1|2026-06-01"}));
    EXPECT_EQ(batched(), QStringList{"8|5|-53.75"});
}

// Also where the server numbers rows in steps of 3 (as in a replicated cluster).
TEST_F(ChargePassTest, EachChargePostedApartGetsItsOwnChargesAccounts)
{
    integrateAccounting();
    // Sewer has no code of its own and posts as rent: the tenant owes it on the rent receivables.
    sql(QStringLiteral("UPDATE chargetenant SET debit_id = 1 WHERE ID = 4"));
    for (const int step : {1, 3}) {
        SCOPED_TRACE(step);
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("DELETE FROM expenseentry"));
        sql(QStringLiteral("DELETE FROM batches WHERE recordtype = 3"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        m_status.clear();
        CHARGERUNPARAM r = run();
        r.batch = 8;
        {
            ht::TransactionScope scope(session);
            ASSERT_TRUE(scope.run(QStringLiteral("SET SESSION auto_increment_increment = %1").arg(step)));
            EXPECT_TRUE(ChargeOtherCharges(&r));
            EXPECT_TRUE(scope.run(QStringLiteral("SET SESSION auto_increment_increment = 1")));
            ASSERT_TRUE(scope.commit());
        }
        EXPECT_EQ(m_status, QStringList{QStringLiteral("Performing other monthly charges...")});
        // The Water charge without a name of its own is named by its type; the
        // Sewer charge the tenant named Water keeps its own accounts.
        EXPECT_EQ(ledger(),
                  (QStringList{"5|41|2026-06-01|96|30.00|Charge|Water", "5|41|2026-06-01|4|12.00|Charge|Water"}));
        EXPECT_EQ(lines("expenseentry"),
                  (QStringList{
                      "5|30.00|0|102|30.00|3|7|2026-06-01|1|2026-06-01",
                      "5|30.00|-1|105|-30.00|3|7|2026-06-01|1|2026-06-01",
                      "5|12.00|0|101|12.00|3|7|2026-06-01|1|2026-06-01",
                      "5|12.00|-1|116|-12.00|3|7|2026-06-01|1|2026-06-01",
                  }));
        EXPECT_EQ(batched(), (QStringList{"8|5|30.00", "8|5|12.00"}));
    }
}

// A charge type's slots turn into the property's accounts as the codes'
// slots do: the NSF account (39) and the bank (7) too, never no account.
TEST_F(ChargePassTest, AChargeOnTheBankAndNsfSlotsPostsToThosePropertyAccounts)
{
    integrateAccounting();
    sql(QStringLiteral("UPDATE buildings SET nsfid = 110 WHERE ID = 3"));
    sql(QStringLiteral("UPDATE chargetenant SET credit_id = 39 WHERE ID = 2"));
    sql(QStringLiteral("UPDATE chargetenant SET debit_id = 1, credit_id = 7 WHERE ID = 4"));
    CHARGERUNPARAM r = run({3});
    r.batch = 8;
    ht::TransactionScope scope(session);
    EXPECT_TRUE(ChargeOtherCharges(&r)) << r.refusal.toStdString();
    ASSERT_TRUE(scope.commit());
    EXPECT_EQ(lines("expenseentry"),
              (QStringList{"5|30.00|0|102|30.00|3|7|2026-06-01|1|2026-06-01",
                           "5|30.00|-1|110|-30.00|3|7|2026-06-01|1|2026-06-01",
                           "5|12.00|0|101|12.00|3|7|2026-06-01|1|2026-06-01",
                           "5|12.00|-1|106|-12.00|3|7|2026-06-01|1|2026-06-01"}));
}

// A company made with the default accounts in Quebec: its tax, GST/QST, is
// a group of the GST (custom account 1) and the QST (custom account 2); both
// reach an account of the company's chart, each of its own name.
TEST_F(ChargePassTest, QuebecTaxesOfACompanyMadeWithTheDefaultAccountsReachTheirOwnAccounts)
{
    integrateAccounting();
    const int company = makeDefaultAccountsCompany(session, QStringLiteral("Rive Sud"));
    ASSERT_NE(0, company);
    // Cedar Court, in Quebec, moves to the company and follows its defaults.
    ASSERT_TRUE(followCompanyDefaults(session, 4, company));
    // Quebec's taxes as the program ships them.
    sql(QStringLiteral("UPDATE tax_types SET name = 'GST', percent = 5, chartid = 8 WHERE id = 2"));
    sql(QStringLiteral("UPDATE tax_types SET name = 'QST', percent = 9.975, chartid = 9 WHERE id = 3"));
    sql(QStringLiteral("UPDATE tax_types SET name = 'GST/QST', percent = 0, chartid = 8 WHERE id = 4"));
    // Owed on the other receivables, as the tax's code names them.
    sql(QStringLiteral("UPDATE chargetenant SET Amount = 149.75, tax_amount = 14.975, debit_id = 3 WHERE ID = 5"));

    CHARGERUNPARAM r = run({4});
    r.batch = 8;
    ht::TransactionScope scope(session);
    EXPECT_TRUE(ChargeTax(&r)) << r.refusal.toStdString();
    ASSERT_TRUE(scope.commit());
    EXPECT_EQ(rows(QStringLiteral("SELECT t.Notes, a.Name, e.Amount FROM expenseentry e JOIN tenanthistory t ON t.ID "
                                  "= e.RecordID JOIN chartofaccounts a ON a.ID = e.ChartID AND a.CompanyID = %1 WHERE "
                                  "e.RecordType = 10 AND e.CompanyID = %1 ORDER BY t.ID, e.RecordID2 DESC")
                       .arg(company)),
              (QStringList{"Sales Tax: GST|Accounts Receivables|50.00", "Sales Tax: GST|GST/HST Collected|-50.00",
                           "Sales Tax: QST|Accounts Receivables|99.75", "Sales Tax: QST|QST Collected|-99.75"}));
}

TEST_F(ChargePassTest, TaxRowsPerTaxAndPerMemberOfAGroup)
{
    integrateAccounting();
    sql(QStringLiteral("UPDATE companies SET cash_accounting = 1 WHERE ID = 2"));
    // The taxes post under the tax's code, owed on the other receivables that code names.
    sql(QStringLiteral("UPDATE chargetenant SET debit_id = 3 WHERE ID IN (3, 5)"));
    CHARGERUNPARAM r = run();
    r.batch = 8;
    ht::TransactionScope scope(session);
    EXPECT_TRUE(ChargeTax(&r));
    ASSERT_TRUE(scope.commit());
    EXPECT_EQ(m_status, QStringList{QStringLiteral("Charging tax...")});
    EXPECT_EQ(ledger(),
              (QStringList{"5|41|2026-06-01|90|13.00|Charge|Sales Tax: HST",
                           "11|64|2026-06-15|90|5.00|Charge|Sales Tax: GST",
                           "11|64|2026-06-15|90|8.00|Charge|Sales Tax: PST"}));
    EXPECT_EQ(lines("expenseentry"),
              (QStringList{"5|13.00|0|102|13.00|3|7|2026-06-01|1|2026-06-01",
                           "5|13.00|-1|131|-13.00|3|7|2026-06-01|1|2026-06-01"}));
    // Cash basis as accrual: each member's own account.
    EXPECT_EQ(lines("extraexpenseentry"),
              (QStringList{
                  "11|5.00|0|202|5.00|4|10|2026-06-15|2|2026-06-01",
                  "11|5.00|-1|232|-5.00|4|10|2026-06-15|2|2026-06-01",
                  "11|8.00|0|202|8.00|4|10|2026-06-15|2|2026-06-01",
                  "11|8.00|-1|233|-8.00|4|10|2026-06-15|2|2026-06-01",
              }));
}

TEST_F(ChargePassTest, ParkingPostedApartWhereThePropertySaysSo)
{
    struct Case {
        bool typed;
        QStringList rows;
    };
    for (const Case& c : {Case{false, {"11|64|2026-06-15|4|40.00|Charge|Parking Charge"}},
                          Case{true, {"11|64|2026-06-15|98|40.00|Charge|Parking Charge"}}}) {
        SCOPED_TRACE(c.typed);
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("DELETE FROM extraexpenseentry"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        if (c.typed) {
            sql(QStringLiteral("INSERT INTO chargelist (ID, Name, separate, special_type, debit_id, credit_id) VALUES "
                               "(24, 'Parking', 1, 2, 1, 14)"));
            // Its code names the charge type's receivable and parking income.
            sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, ledger_id, debit_type, credit_type) VALUES "
                               "(98, 'Parking', 1, 24, 1, 14)"));
        }
        integrateAccounting();
        sql(QStringLiteral("UPDATE companies SET cash_accounting = 1 WHERE ID = 2"));
        CHARGERUNPARAM r = run();
        r.batch = 8;
        ht::TransactionScope scope(session);
        EXPECT_TRUE(ChargeParking(&r));
        ASSERT_TRUE(scope.commit());
        // Birch Hall keeps parking in the rent row.
        EXPECT_EQ(ledger(), c.rows);
        EXPECT_EQ(lines("extraexpenseentry"),
                  (QStringList{"11|40.00|0|201|40.00|4|10|2026-06-15|2|2026-06-01",
                               "11|40.00|-1|214|-40.00|4|10|2026-06-15|2|2026-06-01"}));
    }
    EXPECT_EQ(m_status.value(0), QStringLiteral("Charging Parking..."));
}

TEST_F(ChargePassTest, NothingToChargeFilesAndLinesNothing)
{
    integrateAccounting();
    // Only the late starter and a moved-out tenancy remain.
    sql(QStringLiteral("UPDATE apts SET TenantID = NULL WHERE ID IN (7, 8, 9, 10)"));
    chargedInMay();
    CHARGERUNPARAM r = run();
    ht::TransactionScope scope(session);
    EXPECT_EQ(ChargeMonthlyRent(&r), 0);
    EXPECT_TRUE(ChargeCAM(&r) && ChargePromptPaymentDiscount(&r) && ChargeOtherCharges(&r) && ChargeTax(&r)
                && ChargeParking(&r));
    ASSERT_TRUE(scope.commit());
    EXPECT_EQ(ledger(), QStringList());
    EXPECT_EQ(batched(), QStringList());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE `date` >= '2026-06-01'")),
              QStringLiteral("0"));
}

TEST_F(ChargePassTest, AFailedStatementInAPassLeavesTheDatabaseAsItWas)
{
    struct Case {
        const char* table;
        const char* event;
        const char* when;
    };
    integrateAccounting();
    // The discount row, the rent pass's batch rows, the tax's credit line, the
    // balances, the parking's cash-basis line.
    for (const Case& c :
         {Case{"tenanthistory", "INSERT", "NEW.Code = 3"}, Case{"batches", "INSERT", "NEW.batch_id = 8"},
          Case{"expenseentry", "INSERT", "NEW.Amount = -13"}, Case{"tenantinfo", "UPDATE", ""},
          Case{"extraexpenseentry", "INSERT", "NEW.ChartID = 214"}}) {
        SCOPED_TRACE(c.table);
        sql(QStringLiteral("UPDATE companies SET cash_accounting = 1 WHERE ID = 2"));
        const QString before = snapshot() + value(QStringLiteral("SELECT COUNT(*) FROM batches"));
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event), QString::fromLatin1(c.when));
        CHARGERUNPARAM r = run();
        {
            ht::TransactionScope scope(session);
            ChargeMonthlyRent(&r);
            ChargeCAM(&r);
            ChargePromptPaymentDiscount(&r);
            ChargeOtherCharges(&r);
            ChargeTax(&r);
            ChargeParking(&r);
            EXPECT_FALSE(scope.commit());
        }
        clearFailures();
        EXPECT_EQ(snapshot() + value(QStringLiteral("SELECT COUNT(*) FROM batches")), before);
    }
}

// A pass run without the rent pass takes the batch number itself. When its
// transaction rolls back after that, the number was never kept: another
// client may take it meanwhile, and the retry takes the next free one
// instead of filing its rows with that client's.
TEST_F(ChargePassTest, ARetryAfterARollbackTakesANumberOfItsOwn)
{
    CHARGERUNPARAM r = run();
    failOn(QStringLiteral("batches"), QStringLiteral("INSERT"));
    {
        ht::TransactionScope scope(session);
        EXPECT_FALSE(ChargeCAM(&r));
        EXPECT_FALSE(scope.commit());
    }
    clearFailures();
    EXPECT_EQ(r.batch, 0) << "the rolled-back number is not the run's";
    sql(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (8, 4, 100)"));

    ht::TransactionScope scope(session);
    EXPECT_TRUE(ChargeCAM(&r));
    ASSERT_TRUE(scope.commit());
    EXPECT_EQ(r.batch, 9);
    EXPECT_EQ(rows(QStringLiteral("SELECT batch_id, recordtype, COUNT(*) FROM batches GROUP BY batch_id, recordtype "
                                  "ORDER BY batch_id")),
              (QStringList{"7|4|1", "8|4|1", "9|3|1"}));
}

// Another client files a batch meanwhile and holds the next number: the
// run waits and takes the one after it.
TEST_F(ChargePassTest, TwoClientsFilingAtOnceGetDistinctBatches)
{
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    const QString lock = ht::numberLockName(databaseName(), ht::NumberSeries::Batches);
    ASSERT_EQ(QStringLiteral("1"), other.value(QStringLiteral("SELECT GET_LOCK(%1, 5)").arg(ht::sqlText(lock))));
    other.exec(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (8, 4, 100)"));

    CHARGERUNPARAM r = run();
    int units = -1;
    std::thread mine([&] {
        ht::TransactionScope scope(session);
        const int charged = ChargeMonthlyRent(&r);
        if (scope.commit())
            units = charged;
    });
    const bool waiting = waitForALockWaiter();
    other.exec(QStringLiteral("COMMIT"));
    other.value(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(ht::sqlText(lock)));
    mine.join();

    EXPECT_TRUE(waiting) << "the run did not wait for the other client";
    EXPECT_EQ(units, 4);
    EXPECT_EQ(r.batch, 9);
    EXPECT_EQ(rows(QStringLiteral("SELECT batch_id, recordtype, COUNT(*) FROM batches GROUP BY batch_id, recordtype "
                                  "ORDER BY batch_id")),
              (QStringList{"7|4|1", "8|4|1", "9|3|5"}));
}

}  // namespace
}  // namespace transactions::test
