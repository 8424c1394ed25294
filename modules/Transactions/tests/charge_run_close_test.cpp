// Prepaid rent over the month end and the statements that close a charge run.
#include "modules/Transactions/charge_run/charge_run_close.h"
#include "modules/Transactions/tests/charge_run_fixture.h"

#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"
#include "tests/support/admin_connection.h"

#include <gtest/gtest.h>
#include <thread>

namespace transactions::test {
namespace {

class ChargeRunCloseTest : public ChargeRunTest {
protected:
    void SetUp() override
    {
        ChargeRunTest::SetUp();
        for (const char* statement : {
                 "DELETE FROM generalledger",
                 // Birch Hall posts prepaid rent; Cedar Court has the account but does not post.
                 "UPDATE buildings SET prepaidrentid = 140, post_prepaid = 1 WHERE ID = 3",
                 "UPDATE buildings SET prepaidrentid = 240, post_prepaid = 0 WHERE ID = 4",
                 "INSERT INTO generalledger (ItemNumber, `date`, BuildingID, Memo, companyid, period) VALUES ('41', "
                 "'2026-05-31', 0, 'Prepaid Rents', 1, '2026-05-01'), ('7', '2026-05-31', 0, 'Prepaid Rents', 2, "
                 "'2026-05-01')",
                 // In credit: Ann by a payment of 200.00 in June, Dana at Cedar Court too. The shop's
                 // balance is in credit only by a payment dated after July's run: its ledger before it is not.
                 "INSERT INTO tenanthistory (TenantID, `Date`, Code, Amount) VALUES (5, '2026-06-10', 1, -200), (11, "
                 "'2026-06-10', 1, -90), (10, '2026-06-10', 4, 50), (10, '2026-07-05', 1, -60)",
                 "UPDATE tenantinfo SET Balance = -200 WHERE ID = 5",
                 "UPDATE tenantinfo SET Balance = -90 WHERE ID = 11",
                 "UPDATE tenantinfo SET Balance = -10 WHERE ID = 10",
             })
            sql(QString::fromUtf8(statement));
    }

    CHARGERUNPARAM july()
    {
        CHARGERUNPARAM r = run();
        r.charge_date = COleDateTime(2026, 7, 1, 0, 0, 0);
        return r;
    }
};

TEST_F(ChargeRunCloseTest, PrepaidRentMovedOverTheMonthEndUnderThisRunsJournals)
{
    CHARGERUNPARAM r = july();
    ht::TransactionScope scope(session);
    EXPECT_TRUE(AdjustPrepaidRents(&r));
    ASSERT_TRUE(scope.commit());
    EXPECT_EQ(m_status, QStringList{QStringLiteral("Adjusting prepaid rents...")});
    // The day before in the month before, then the charge date; numbered
    // after the largest journal number of the run's companies.
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemNumber, `date`, BuildingID, Memo, companyid, period FROM generalledger "
                                  "ORDER BY ID")),
              (QStringList{"41|2026-05-31|0|Prepaid Rents|1|2026-05-01", "7|2026-05-31|0|Prepaid Rents|2|2026-05-01",
                           "42|2026-06-30|0|Prepaid Rents|1|2026-06-01",
                           "43|2026-07-01|0|Prepaid Rents|1|2026-07-01"}));
    EXPECT_EQ(rows(
                  QStringLiteral("SELECT g.ItemNumber, e.chartid, e.description, e.amount, e.recordtype, e.buildingid, "
                                 "e.unitid, e.`date`, e.companyid, e.period FROM expenseentry e JOIN generalledger g "
                                 "ON g.ID = e.recordid ORDER BY e.ID")),
              (QStringList{"42|104|Prepaid Rent|200.00|4|3|7|2026-06-30|1|2026-06-01",
                           "42|140|Prepaid Rent|-200.00|4|3|7|2026-06-30|1|2026-06-01",
                           "43|104|Prepaid Rent|-200.00|4|3|7|2026-07-01|1|2026-07-01",
                           "43|140|Prepaid Rent|200.00|4|3|7|2026-07-01|1|2026-07-01"}));
}

// Another client writes a journal of the company meanwhile: the run waits
// for it and numbers its journals after it, and its lines stay on its own.
TEST_F(ChargeRunCloseTest, JournalsNumberedAfterAnotherClientsJournal)
{
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    const QString lock = ht::numberLockName(databaseName(), ht::NumberSeries::Journal);
    ASSERT_EQ(QStringLiteral("1"), other.value(QStringLiteral("SELECT GET_LOCK(%1, 5)").arg(ht::sqlText(lock))));
    other.exec(QStringLiteral("INSERT INTO generalledger (ItemNumber, `date`, BuildingID, Memo, companyid, period) "
                              "VALUES ('42', '2026-06-30', 0, 'Prepaid Rents', 1, '2026-06-01')"));

    CHARGERUNPARAM r = july();
    bool done = false;
    std::thread mine([&] {
        ht::TransactionScope scope(session);
        done = AdjustPrepaidRents(&r) && scope.commit();
    });
    const bool waiting = waitForALockWaiter();
    other.exec(QStringLiteral("COMMIT"));
    other.value(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(ht::sqlText(lock)));
    mine.join();

    EXPECT_TRUE(waiting) << "the run did not wait for the other client";
    EXPECT_TRUE(done);
    EXPECT_EQ(rows(QStringLiteral("SELECT g.ItemNumber, g.`date`, COUNT(e.ID) FROM generalledger g LEFT JOIN "
                                  "expenseentry e ON e.recordid = g.ID AND e.recordtype = 4 WHERE g.companyid = 1 "
                                  "GROUP BY g.ID ORDER BY g.ID")),
              (QStringList{"41|2026-05-31|0", "42|2026-06-30|0", "43|2026-06-30|2", "44|2026-07-01|2"}));
}

// One counter numbers the journals of every company of the run, both passes,
// after the largest number any of those companies has (2 when none has one;
// a journal numbered 0, or by a text, counts as 0).
TEST_F(ChargeRunCloseTest, OneCounterNumbersTheJournalsOfTheRunsCompanies)
{
    const struct {
        const char* name;
        const char* change;    // after the fixture's journals 41 (company 1) and 7 (company 2)
        QStringList journals;  // number|company|date of the run's journals
    } cases[] = {
        {"both companies post",
         "UPDATE buildings SET post_prepaid = 1 WHERE ID = 4",
         {"42|1|2026-06-30", "43|2|2026-06-30", "44|1|2026-07-01", "45|2|2026-07-01"}},
        {"after the other company's largest",
         "DELETE FROM generalledger WHERE companyid = 1",
         {"8|1|2026-06-30", "9|1|2026-07-01"}},
        {"no journal yet", "DELETE FROM generalledger", {"2|1|2026-06-30", "3|1|2026-07-01"}},
        {"journals numbered 0 or by a text",
         "UPDATE generalledger SET ItemNumber = IF(companyid = 1, '0', 'PR')",
         {"1|1|2026-06-30", "2|1|2026-07-01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM expenseentry"));
        sql(QStringLiteral("DELETE FROM generalledger"));
        sql(QStringLiteral("INSERT INTO generalledger (ItemNumber, `date`, BuildingID, Memo, companyid, period) "
                           "VALUES ('41', '2026-05-31', 0, 'Prepaid Rents', 1, '2026-05-01'), ('7', '2026-05-31', 0, "
                           "'Prepaid Rents', 2, '2026-05-01')"));
        sql(QStringLiteral("UPDATE buildings SET post_prepaid = 0 WHERE ID = 4"));
        sql(QString::fromLatin1(c.change));
        CHARGERUNPARAM r = july();
        ht::TransactionScope scope(session);
        EXPECT_TRUE(AdjustPrepaidRents(&r));
        ASSERT_TRUE(scope.commit());
        EXPECT_EQ(rows(QStringLiteral("SELECT ItemNumber, companyid, `date` FROM generalledger WHERE `date` > "
                                      "'2026-05-31' ORDER BY ID")),
                  c.journals);
        // Each journal's lines are of its own company.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenseentry e JOIN generalledger g ON g.ID = "
                                       "e.recordid WHERE g.companyid != e.companyid")),
                  QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")), QString::number(2 * c.journals.size()));
    }
}

TEST_F(ChargeRunCloseTest, NoTenancyInCreditWritesNoJournal)
{
    sql(QStringLiteral("DELETE FROM tenanthistory WHERE TenantID = 5"));
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0 WHERE ID = 5"));
    CHARGERUNPARAM r = july();
    ht::TransactionScope scope(session);
    EXPECT_TRUE(AdjustPrepaidRents(&r));
    ASSERT_TRUE(scope.commit());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM generalledger")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")), QStringLiteral("0"));
}

TEST_F(ChargeRunCloseTest, MonthlyDebitsAsTable)
{
    struct Case {
        double amount;
        double max;
        const char* moveOn;  // date of a move in Ann's unit, none when empty
        const char* queued;  // Ann's debit, none when empty
    };
    // Kim's share is queued from her own bank whatever Ann's case.
    const QString kim = QStringLiteral("6|500.00|2026-06-01|9|11|666|Rent Payment|Kim Lee|102Birch Hall|Birch "
                                       "Bank|001|7777|1");
    // Ann owes 750.00: May's rent of 950.00 less her payment of 200.00.
    sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, `Date`, Code, Amount) VALUES (5, '2026-05-01', 4, 950)"));
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 750 WHERE ID = 5"));
    for (const Case& c : {Case{0, 500, "", "500.00"}, Case{0, 0, "", "750.00"}, Case{300, 0, "", "300.00"},
                          Case{300, 0, "2026-06-20", ""}, Case{300, 0, "2026-07-01", "300.00"}}) {
        SCOPED_TRACE(std::to_string(c.amount) + " " + std::to_string(c.max) + " " + c.moveOn);
        for (const QString& statement : {
                 QStringLiteral("DELETE FROM direct_banking"),
                 QStringLiteral("DELETE FROM bank_information"),
                 QStringLiteral("DELETE FROM futureitems"),
                 QStringLiteral("UPDATE tenantinfo SET DirectDebit = 1, direct_debit_amount = %1, direct_debit_max = "
                                "%2 WHERE ID = 5")
                     .arg(c.amount)
                     .arg(c.max),
                 // Ann's bank, Kim's own bank for her share, the property's bank; Dana
                 // has a bank but no debit.
                 QStringLiteral("INSERT INTO bank_information (person_type, account_id, companyid, institution, "
                                "branch, account, name) VALUES (1, 5, 1, '9', '10', '555', 'Ann Park'), (5, 61, 1, "
                                "'9', '11', '666', 'Kim Lee'), (0, 106, 1, 'Birch Bank', '001', '7777', 'Birch "
                                "Hall'), (1, 11, 2, '8', '12', '444', 'Dana Cole')"),
             })
            sql(statement);
        if (*c.moveOn)
            sql(QStringLiteral("INSERT INTO futureitems (Type, `date`, BuildingID, AptID) VALUES (2, '%1', 3, 7)")
                    .arg(QLatin1String(c.moveOn)));
        CHARGERUNPARAM r = run();
        ht::TransactionScope scope(session);
        EXPECT_TRUE(QueueMonthlyDebits(&r));
        ASSERT_TRUE(scope.commit());
        QStringList queued{kim};
        if (*c.queued)
            queued.prepend(QStringLiteral("5|%1|2026-06-01|9|10|555|Rent Payment|Ann Park|101Birch Hall|Birch "
                                          "Bank|001|7777|1")
                               .arg(QLatin1String(c.queued)));
        EXPECT_EQ(rows(QStringLiteral("SELECT recordid, amount, post_date, cust_institution, cust_branch, "
                                      "cust_account, sundry, name, ref_id, institution, branch, account, company_id "
                                      "FROM direct_banking WHERE recordtype = 0 ORDER BY recordid")),
                  queued);
    }
}

TEST_F(ChargeRunCloseTest, LastChargeOfEveryRunPropertyAndTheBatchHandedOn)
{
    sql(QStringLiteral("UPDATE buildings SET LastCharge = '2026-05-01'"));
    CHARGERUNPARAM r = run();
    ht::TransactionScope scope(session);
    ASSERT_GT(ChargeMonthlyRent(&r), 0);
    EXPECT_TRUE(RunChargeBatchProcedures(&r));
    EXPECT_TRUE(RecordLastCharge(&r));
    ASSERT_TRUE(scope.commit());
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, LastCharge FROM buildings ORDER BY ID")),
              (QStringList{"3|2026-06-01", "4|2026-06-01"}));
    // The amounts owing of the batch's tenancies: Ann's payment of 200.00 covers part of her rent.
    EXPECT_EQ(rows(QStringLiteral("SELECT TenantID, Amount, amount_owing FROM tenanthistory WHERE `Date` = "
                                  "'2026-06-01' AND TenantID IN (5, 6) ORDER BY ID")),
              (QStringList{"5|1075.00|875.00", "6|500.00|500.00", "6|400.00|400.00"}));
}

// The batch procedures work on all the batch's tenancies at once, yet each
// tenancy's credits settle only its own charges, oldest first: Dana's 300.00
// and 90.00 cover her first 200.00 and all but 10.00 of the second; Kim's
// 100.00 covers none of his 150.00, charged before Dana's. Pending cash-basis lines of payments
// and covered charges are posted once, with their own dates.
TEST_F(ChargeRunCloseTest, BatchProceduresSettleEachTenancyWithItsOwnCredits)
{
    // Both companies on the cash basis: every row's lines wait in the cash ledger, on its property's
    // receivable and the bank or rent income; Cedar Court banks in its own chart.
    sql(QStringLiteral("UPDATE companies SET cash_accounting = 1"));
    sql(QStringLiteral("UPDATE buildings SET bankid = 206 WHERE ID = 4"));
    sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, Code, Amount, `date`, OccupantID) VALUES (901, 11, 1, "
                       "-300, '2026-05-20', 64), (902, 11, 4, 200, '2026-06-01', 64), (903, 11, 4, 200, "
                       "'2026-06-15', 64), (904, 6, 1, -100, '2026-05-10', 61), (905, 6, 4, 150, '2026-05-25', 61)"));
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = Balance + IF(ID = 11, 100, 50) WHERE ID IN (6, 11)"));
    sql(QStringLiteral("INSERT INTO extraexpenseentry (RecordType, RecordID, Amount, ChartID, `date`, period) SELECT "
                       "10, h.ID, side.sign * h.Amount, CASE WHEN side.sign = 1 THEN IF(b.ID = 4, 201, 101) WHEN "
                       "h.Code = 1 THEN IF(b.ID = 4, 206, 106) ELSE IF(b.ID = 4, 204, 104) END, h.`date`, "
                       "DATE_FORMAT(h.`date`, '%Y-%m-01') FROM tenanthistory h JOIN tenantinfo t ON t.ID = h.TenantID "
                       "JOIN apts a ON a.ID = t.AptID JOIN buildings b ON b.ID = a.BuildingID, (SELECT 1 AS sign "
                       "UNION ALL SELECT -1) side WHERE h.ID BETWEEN 901 AND 905"));
    sql(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (50, 3, 902), (50, 3, 903), (50, "
                       "3, 905)"));
    const QStringList posted{"901|-300.00|2026-05-20", "901|300.00|2026-05-20",  "902|-200.00|2026-06-01",
                             "902|200.00|2026-06-01",  "904|-100.00|2026-05-10", "904|100.00|2026-05-10"};
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE(call);
        CHARGERUNPARAM r = run();
        r.batch = 50;
        ht::TransactionScope scope(session);
        EXPECT_TRUE(RunChargeBatchProcedures(&r));
        ASSERT_TRUE(scope.commit());
        EXPECT_EQ(rows(QStringLiteral("SELECT RecordID, Amount, `date` FROM expenseentry WHERE extraexpenseentry_id "
                                      "<> 0 ORDER BY RecordID, Amount")),
                  posted);
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT ID, IF(amount_owing IS NULL, '-', FORMAT(amount_owing, 2)) FROM tenanthistory "
                      "WHERE ID BETWEEN 901 AND 905 ORDER BY ID")),
                  (QStringList{"901|-", "902|0.00", "903|10.00", "904|-", "905|50.00"}));
    }
}

TEST_F(ChargeRunCloseTest, AFailedStatementLeavesTheDatabaseAsItWas)
{
    struct Case {
        const char* table;
        const char* event;
        const char* when;
    };
    for (const Case& c : {Case{"expenseentry", "INSERT", "NEW.amount = 200 AND NEW.chartid = 140"},
                          Case{"generalledger", "INSERT", "NEW.period = '2026-07-01'"},
                          Case{"buildings", "UPDATE", "NEW.ID = 4"}, Case{"direct_banking", "INSERT", ""}}) {
        SCOPED_TRACE(c.table);
        sql(QStringLiteral(
            "INSERT IGNORE INTO bank_information (person_type, account_id, companyid) VALUES (1, 5, 1)"));
        sql(QStringLiteral("UPDATE tenantinfo SET DirectDebit = 1 WHERE ID = 5"));
        const QString before = snapshot()
            + value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', ItemNumber)) FROM generalledger"))
            + value(QStringLiteral("SELECT GROUP_CONCAT(IFNULL(LastCharge, '-')) FROM buildings"));
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event), QString::fromLatin1(c.when));
        CHARGERUNPARAM r = july();
        {
            ht::TransactionScope scope(session);
            AdjustPrepaidRents(&r);
            QueueMonthlyDebits(&r);
            RecordLastCharge(&r);
            EXPECT_FALSE(scope.commit());
        }
        clearFailures();
        EXPECT_EQ(snapshot()
                      + value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', ItemNumber)) FROM generalledger"))
                      + value(QStringLiteral("SELECT GROUP_CONCAT(IFNULL(LastCharge, '-')) FROM buildings")),
                  before);
    }
}

}  // namespace
}  // namespace transactions::test
