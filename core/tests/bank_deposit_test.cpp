/*
 * Tests how bank deposits and tenant cheques move the ledger lines of rent payments between
 * accounts. A payment has two lines that cancel out, one on rent receivable and one on the bank;
 * saving a deposit or cheque moves the bank line to its own account and gives both lines its date
 * and period. Payments, links and lines are seeded with fixed IDs, a record is saved or deleted,
 * and the tables are then read back as joined strings. A new cheque has to be saved before
 * payments are linked to it, because the links need its ID.
 */
#include "core/accounting/bank_deposit.h"
#include "core/accounting/cheque_distribution.h"
#include "core/db/dbperm.h"
#include "core/util/month_arithmetic.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"
#include "tests/support/books_check.h"

using ht::test::SessionTest;

namespace {

// The columns alone, without moving payments.
class DEPOSIT_COLUMNS : public DEPOSIT {
    HT_RECORD(DEPOSIT_COLUMNS, "deposits")
protected:
    // Reports success without doing the follow-up work, so the round trip can use made-up column
    // values that match no payment or account.
    bool AfterSave(bool) override { return true; }
};

HT_IMPLEMENT_RECORD(DEPOSIT_COLUMNS, DEPOSIT)

class CHEQUE_COLUMNS : public distribute_cheque {
    // Cheques are kept in the sales table, so the fixture's sale 9601 is a neighbour of the ones
    // these tests save.
    HT_RECORD(CHEQUE_COLUMNS, "sales")
protected:
    bool AfterSave(bool) override { return true; }
};

HT_IMPLEMENT_RECORD(CHEQUE_COLUMNS, distribute_cheque)

// Building 9101 (rent receivable 502, bank 503) with tenants 9301 and 9302;
// payments with code 1 (credits rent receivable, debits the bank), each with
// its two waiting lines: 9401 of 500 by tenant 9301, 9402 and 9403 of 250
// each by tenant 9302 posted as group 77. Sale 9601 is a cheque (receivable
// 502) linked to payment 9405 of 100 by tenant 9301. The accounts, and the
// deposits' bank 601 and the cheques' 505, are in the chart every company
// shares.
class DepositFixture : public SessionTest {
protected:
    // Tables whose rows are counted as a whole are emptied, while shared ones such as buildings
    // and the chart of accounts lose only the IDs inserted here.
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("end_of_month")] = QString();
        QStringList statements{
            QStringLiteral("DELETE FROM deposits"),
            QStringLiteral("DELETE FROM sales"),
            QStringLiteral("DELETE FROM expenseentry"),
            QStringLiteral("DELETE FROM tenanthistory"),
            QStringLiteral("DELETE FROM tenanthistory_group"),
            QStringLiteral("DELETE FROM sales_tenanthistory"),
            QStringLiteral("DELETE FROM deleted_header"),
            QStringLiteral("DELETE FROM deleted_expenseentry"),
            QStringLiteral("DELETE FROM buildings WHERE ID = 9101"),
            QStringLiteral("DELETE FROM apts WHERE ID IN (9201, 9202)"),
            QStringLiteral("DELETE FROM tenantinfo WHERE ID IN (9301, 9302)"),
            QStringLiteral("DELETE FROM people WHERE ID IN (9701, 9702)"),
            QStringLiteral("DELETE FROM chartofaccounts WHERE ID IN (502, 503, 505, 601)"),
            QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, CompanyID) VALUES "
                           "(502, '1200', 'Rent Receivable', 2, 0), (503, '1000', 'Bank', 3, 0), (505, '1010', "
                           "'Cheques Received', 3, 0), (601, '1020', 'Deposit Account', 3, 0)"),
            QStringLiteral("INSERT INTO buildings (ID, Name, rentrecid, bankid, companyid) VALUES (9101, 'Elm', 502, "
                           "503, 1)"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (9201, 'A1', 9101), (9202, 'A2', 9101)"),
            QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (9301, 9201, -600), (9302, 9202, -500)"),
            QStringLiteral("INSERT INTO people (ID, TenantID, FirstName, LastName) VALUES (9701, 9301, 'Ann', "
                           "'O''Neil'), (9702, 9302, 'Bob', 'Ray')"),
            QStringLiteral(
                "INSERT INTO tenanthistory (ID, TenantID, OccupantID, `Date`, Code, Amount, DepositID) VALUES "
                "(9401, 9301, 9701, '2024-03-05', 1, -500, 0), (9402, 9302, 9702, '2024-03-06', 1, -250, 0), "
                "(9403, 9302, 9702, '2024-03-06', 1, -250, 0), (9405, 9301, 9701, '2024-03-07', 1, -100, 0)"),
            QStringLiteral("INSERT INTO tenanthistory_group (ID, tenanthistory_id) VALUES (77, 9402), (77, 9403)"),
            QStringLiteral("INSERT INTO sales (ID, Name, ItemNumber, ARChartID, `Date`) VALUES (9601, 'Cheque', '3', "
                           "502, '2024-03-07')"),
            QStringLiteral("INSERT INTO sales_tenanthistory (sales_id, tenanthistory_id) VALUES (9601, 9405)"),
        };
        // Copies each payment into two lines of record type 10, so 9401 gives -500 on account 502
        // and 500 on 503. The period starts out equal to the payment's date, which makes a line
        // touched by a save easy to spot: its period becomes the first of a month. These
        // statements select from tenanthistory, so they must follow its inserts.
        for (const char* payment : {"9401", "9402", "9403", "9405"})
            statements << QStringLiteral(
                              "INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, "
                              "`date`, period) SELECT ID, 10, 0, 502, Amount, `Date`, `Date` FROM "
                              "tenanthistory WHERE ID = %1 UNION ALL SELECT ID, 10, 0, 503, -Amount, `Date`, "
                              "`Date` FROM tenanthistory WHERE ID = %1")
                              .arg(QLatin1String(payment));
        db().execAll(statements);
    }

    // Turns each result row into one string, so a whole table can be compared with a list literal
    // and a mismatch shows the complete row.
    QStringList rows(const QString& sql)
    {
        QStringList list;
        for (const QStringList& r : db().rows(sql))
            list << r.join(QLatin1Char('|'));
        return list;
    }

    // Each payment line: payment, account, amount, recordid2, date, period.
    QStringList paymentLines()
    {
        return rows(
            QStringLiteral("SELECT RecordID, ChartID, Amount, RecordID2, `date`, period FROM expenseentry WHERE "
                           "RecordType = 10 ORDER BY RecordID, ChartID"));
    }
    QStringList depositIds()
    {
        return rows(QStringLiteral("SELECT ID, DepositID, `Date` FROM tenanthistory ORDER BY ID"));
    }

    // Builds the map the deposit expects, keyed by payment ID. Group 0 is a single payment; with a
    // group number, one member stands for the whole group, so {9402, 77} also covers 9403.
    static std::map<unsigned long, TRANSACTION> payments(std::initializer_list<std::pair<int, int>> idAndGroup)
    {
        std::map<unsigned long, TRANSACTION> map;
        for (const auto& [id, group] : idAndGroup) {
            TRANSACTION t;
            t.ID = id;
            t.group_id = group;
            map[(unsigned long)id] = t;
        }
        return map;
    }
};

class BankDepositTest : public DepositFixture {};

TEST_F(BankDepositTest, WritesItsColumns)
{
    DEPOSIT_COLUMNS prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

// Follows one deposit through its life: payments are taken in, some are released again, and
// finally the deposit is deleted. Each stage starts from the state the previous one left.
TEST_F(BankDepositTest, MovesPaymentsInAndOutAndDeletes)
{
    DEPOSIT deposit;
    deposit.SetDB(&session);
    deposit.PutID(-1);
    // The deposits table is empty, so the first number proposed is 1.
    ASSERT_TRUE(deposit.GetNextSequence());
    EXPECT_EQ(QStringLiteral("1"), deposit.GetName());
    deposit.date = COleDateTime(2024, 3, 20, 0, 0, 0);
    deposit.depositid = 601;
    deposit.companyid = 1;
    deposit.memo = QStringLiteral("Bank's run");
    // Names a sale and whether this deposit pays it. The cheque's payment 9405 is not listed among
    // the payments; it follows through the link in sales_tenanthistory.
    std::vector<PAYSALES> receipts{{9601, true}};
    auto in = payments({{9401, 0}, {9402, 77}});
    auto none = payments({});
    // The second map holds payments that belong to the deposit, the third those that leave it.
    // Nothing leaves on the first save.
    deposit.SetExtendedData(receipts, in, none);
    ASSERT_TRUE(deposit.WriteData());
    const QString d = QString::number(deposit.ID);
    // Four payments get the deposit's ID although only two were passed in: 9403 comes with its
    // group and 9405 with the cheque. Their own dates stay, as update_payment_dates has not been
    // switched on yet.
    EXPECT_EQ((QStringList{"9401|" + d + "|2024-03-05", "9402|" + d + "|2024-03-06", "9403|" + d + "|2024-03-06",
                           "9405|" + d + "|2024-03-07"}),
              depositIds());
    // Both lines of a payment take the deposit's date and the first of that month as period. Only
    // the bank line changes account, from 503 to 601, and carries the deposit's ID in RecordID2;
    // the receivable line keeps 0 there.
    const QString day = QStringLiteral("|2024-03-20|2024-03-01");
    EXPECT_EQ((QStringList{"9401|502|-500.00|0" + day, "9401|601|500.00|" + d + day, "9402|502|-250.00|0" + day,
                           "9402|601|250.00|" + d + day, "9403|502|-250.00|0" + day, "9403|601|250.00|" + d + day,
                           "9405|502|-100.00|0" + day, "9405|601|100.00|" + d + day}),
              paymentLines());
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT paid FROM sales WHERE ID = 9601")));

    // The deposit's own line counts toward its amount.
    db().exec(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount) VALUES (%1, "
                             "6, -1, 601, 40)")
                  .arg(deposit.ID));
    DEPOSIT read;
    read.SetDB(&session);
    read.PutID(deposit.ID);
    ASSERT_TRUE(CDBItem::GetItem(&read));
    // The amount is summed from the ledger: 500 + 250 + 250 + 100 from the payments plus the
    // deposit's own line of 40.
    EXPECT_DOUBLE_EQ(1140.0, read.amount);
    EXPECT_EQ(QStringLiteral("1 (") + deposit.date.Format(GetShortDateFormat(QLatin1Char('/'))) + QStringLiteral(")"),
              read.GetColumnText(0));
    EXPECT_EQ(QStringLiteral("1140.00"), read.GetColumnText(1));

    // The group leaves, the receipt too, and the cheque's payment with it,
    // bank line and all; the payments left take the deposit's date.
    std::vector<PAYSALES> out{{9601, false}};
    auto removed = payments({{9402, 77}});
    auto stay = payments({{9401, 0}});
    // Applies to payments that stay: 9401 now takes 20 March in tenanthistory too, while released
    // payments keep their own dates.
    deposit.update_payment_dates = true;
    deposit.SetExtendedData(out, stay, removed);
    ASSERT_TRUE(deposit.WriteData());
    EXPECT_EQ((QStringList{"9401|" + d + "|2024-03-20", "9402|0|2024-03-06", "9403|0|2024-03-06", "9405|0|2024-03-07"}),
              depositIds());
    // A released bank line returns to 503, the bank account of the tenant's building, and loses
    // its RecordID2. Its date and period both go back to the payment's own date, not to the first
    // of the month.
    const QStringList released{"9402|502|-250.00|0|2024-03-06|2024-03-06", "9402|503|250.00|0|2024-03-06|2024-03-06",
                               "9403|502|-250.00|0|2024-03-06|2024-03-06", "9403|503|250.00|0|2024-03-06|2024-03-06",
                               "9405|502|-100.00|0|2024-03-07|2024-03-07", "9405|503|100.00|0|2024-03-07|2024-03-07"};
    EXPECT_EQ(QStringList({"9401|502|-500.00|0" + day, "9401|601|500.00|" + d + day}) + released, paymentLines());
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT paid FROM sales WHERE ID = 9601")));
    ASSERT_TRUE(CDBItem::GetItem(&read));
    // Only 9401 with 500 and the own line of 40 remain. The same object is loaded again, so the
    // amount must be replaced and not added to the earlier 1140.
    EXPECT_DOUBLE_EQ(540.0, read.amount);

    // Deleted: archived, and every payment back on its own accounts.
    db().exec(QStringLiteral("UPDATE sales SET paid = 1 WHERE ID = 9601"));
    db().exec(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount) VALUES (%1, "
                             "6, 9601, 601, 15)")
                  .arg(deposit.ID));
    ASSERT_TRUE(deposit.Delete());
    // Deletion clears the link but does not restore the date: 9401 keeps the 20 March it received
    // from the deposit.
    EXPECT_EQ((QStringList{"9401|0|2024-03-20", "9402|0|2024-03-06", "9403|0|2024-03-06", "9405|0|2024-03-07"}),
              depositIds());
    // A deleted deposit gives its payments' lines the first of their month as period.
    EXPECT_EQ(QStringList({"9401|502|-500.00|0|2024-03-20|2024-03-01", "9401|503|500.00|0|2024-03-20|2024-03-01"})
                  + released,
              paymentLines());
    EXPECT_EQ(QStringLiteral("0"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE ChartID = 601 AND RecordType = 10")));
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT paid FROM sales WHERE ID = 9601")));
    // The header is archived under record type 6. The apostrophe in the memo has to survive both
    // the save and the copy into the archive.
    EXPECT_EQ(QStringList{"6|1|Bank's run|2024-03-20|1|2024-03-01"},
              rows(QStringLiteral(
                  "SELECT RecordType, ItemNumber, Memo, `Date`, CompanyID, period FROM deleted_header")));
    // Only the deposit's own lines of 40 and 15 go to the archive; the payments' lines live on
    // under their own accounts.
    EXPECT_EQ((QStringList{"15.00", "40.00"}),
              rows(QStringLiteral("SELECT Amount FROM deleted_expenseentry ORDER BY Amount")));
    EXPECT_EQ(QStringLiteral("0|0"),
              rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM deposits), (SELECT COUNT(*) FROM "
                                  "expenseentry WHERE RecordType = 6)"))
                  .front());
}

// Saving and deleting touch several tables, so each must succeed as a whole or leave no trace. A
// trigger that refuses inserts into expenseentry provokes the failure.
TEST_F(BankDepositTest, AFailureMidwayWritesNothing)
{
    // Has to be on before the first failure, because the last check expects the failures to have
    // been reported.
    recordProblemReports();
    const QStringList before = paymentLines() + depositIds();
    DEPOSIT deposit;
    deposit.SetDB(&session);
    deposit.PutID(-1);
    deposit.PutName(QStringLiteral("4"));
    deposit.date = COleDateTime(2024, 3, 20, 0, 0, 0);
    deposit.depositid = 601;
    std::vector<PAYSALES> receipts;
    auto in = payments({{9401, 0}, {9402, 77}});
    auto none = payments({});
    deposit.SetExtendedData(receipts, in, none);
    db().exec(QStringLiteral("CREATE TRIGGER deposit_refuse BEFORE INSERT ON expenseentry FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    EXPECT_FALSE(deposit.WriteData());
    // The ID must still be -1 after a failed save; otherwise the retry below would try to update a
    // row that does not exist.
    EXPECT_EQ(-1, deposit.ID);
    db().exec(QStringLiteral("DROP TRIGGER deposit_refuse"));
    EXPECT_EQ(before, paymentLines() + depositIds());
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM deposits")));

    // With the trigger gone the same object saves without being filled again, so a failed attempt
    // leaves it usable.
    ASSERT_TRUE(deposit.WriteData());
    const QStringList saved = paymentLines() + depositIds();
    db().exec(QStringLiteral("CREATE TRIGGER deposit_refuse BEFORE INSERT ON expenseentry FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    // After the refused deletion the payments still point to the deposit, their lines are still on
    // 601, and no archive header remains.
    EXPECT_FALSE(deposit.Delete());
    db().exec(QStringLiteral("DROP TRIGGER deposit_refuse"));
    EXPECT_EQ(saved, paymentLines() + depositIds());
    EXPECT_EQ(QStringLiteral("1|0"),
              rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM deposits), (SELECT COUNT(*) FROM "
                                  "deleted_header)"))
                  .front());
    EXPECT_FALSE(problemReports().isEmpty());
}

// Shows which members a map of restrictions fills. With a company alone, the date stays null.
TEST_F(BankDepositTest, RestrictionsReadTheirKeysInTurn)
{
    std::map<QString, QString> onlyCompany{{QStringLiteral("companyid"), QStringLiteral("3")}};
    DEPOSIT a(onlyCompany);
    EXPECT_EQ(3, a.companyid);
    EXPECT_EQ(COleDateTime::null, a.date.GetStatus());
    std::map<QString, QString> onlyId{{QStringLiteral("id"), QStringLiteral("12")}};
    DEPOSIT b(onlyId);
    // One key was given and three are found afterwards: looking up absent keys adds them to the
    // caller's map. The date then holds day zero, which is a valid value and differs from null.
    EXPECT_EQ(3u, onlyId.size());
    EXPECT_EQ(12, b.ID);
    EXPECT_EQ(COleDateTime(0.0), b.date);
    EXPECT_EQ(INVALID_COLUMN_TEXT, b.GetColumnText(2));
}

class ChequeDistributionTest : public DepositFixture {};

HT_BOOKS_RULE_OFF(ChequeDistributionTest, BothSides,
                  "payments are pointed at a cheque by hand (their DepositID and bank lines' RecordID2), so its save "
                  "moves their lines onto the cheque's account 505, where they stay when the test deletes it");

TEST_F(ChequeDistributionTest, WritesItsColumns)
{
    CHEQUE_COLUMNS prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

// A cheque over two tenants, one of them paying as a group, beside a deposit
// that has the cheque's ID: only the cheque's own payments follow it.
TEST_F(ChequeDistributionTest, MovesOnlyItsOwnPaymentsLines)
{
    distribute_cheque cheque;
    cheque.SetDB(&session);
    cheque.PutID(-1);
    cheque.PutName(QStringLiteral("O'Neil & Ray"));
    // The only sale in the fixture has number 3, so the cheque is offered 4.
    ASSERT_TRUE(cheque.GetNextSequence());
    EXPECT_EQ(QStringLiteral("4"), cheque.itemnumber);
    cheque.date = COleDateTime(2024, 4, 2, 0, 0, 0);
    cheque.archartid = 505;
    cheque.unit.ID = 9201;
    cheque.unit.building.ID = 9101;
    ASSERT_TRUE(cheque.WriteData());
    const QString c = QString::number(cheque.ID);
    // Payment 9403 is left out although it shares group 77 with 9402. Unlike a deposit, the cheque
    // does not pull in the rest of a group, as the lines further down show.
    std::vector<int> linked{9401, 9402};
    ASSERT_TRUE(cheque.WriteTenantHistory(linked));
    std::vector<int> noIds;
    // An empty list is refused, and the links written just before survive it: the next save still
    // moves 9401 and 9402.
    EXPECT_FALSE(cheque.WriteTenantHistory(noIds));

    // The cheque's payments point to it; a deposit of the same ID holds 9405.
    db().exec(QStringLiteral("INSERT INTO deposits (ID, ItemNumber, `Date`, DepositID) VALUES (%1, '9', '2024-03-01', "
                             "601)")
                  .arg(c));
    // Gives four payments the same DepositID, so that number alone cannot tell the cheque's
    // payments from those of the deposit with the same ID.
    db().exec(QStringLiteral("UPDATE tenanthistory SET DepositID = %1 WHERE ID IN (9401, 9402, 9403, 9405)").arg(c));
    db().exec(QStringLiteral("UPDATE expenseentry SET RecordID2 = %1 WHERE ChartID = 503").arg(c));
    // The second save moves lines only for payments linked in sales_tenanthistory. 9401 and 9402
    // go to account 505 with the cheque's date; 9403 has no link and 9405 is linked to sale 9601,
    // so both keep account 503 and their dates.
    ASSERT_TRUE(cheque.WriteData());
    EXPECT_EQ(
        (QStringList{"9401|502|-500.00|0|2024-04-02|2024-04-01", "9401|505|500.00|" + c + "|2024-04-02|2024-04-01",
                     "9402|502|-250.00|0|2024-04-02|2024-04-01", "9402|505|250.00|" + c + "|2024-04-02|2024-04-01",
                     "9403|502|-250.00|0|2024-03-06|2024-03-06", "9403|503|250.00|" + c + "|2024-03-06|2024-03-06",
                     "9405|502|-100.00|0|2024-03-07|2024-03-07", "9405|503|100.00|" + c + "|2024-03-07|2024-03-07"}),
        paymentLines());

    std::vector<tenanthistory_sales> covered;
    ASSERT_TRUE(cheque.GetTenanthistory(covered));
    db().exec(QStringLiteral("INSERT INTO sales_tenanthistory (sales_id, tenanthistory_id) VALUES (%1, 9403)").arg(c));
    // The session answers a statement repeated at once with its earlier result.
    session.MakeResultSet(QStringLiteral("SELECT 1"));
    // The same vector is passed again and the call appends to it, so the expected list has two
    // entries from each call. Amounts are summed per unit: A2 gives 250 at first, and 500 once
    // 9403 is linked as well.
    ASSERT_TRUE(cheque.GetTenanthistory(covered));
    QStringList items;
    for (tenanthistory_sales& item : covered)
        items << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(item.unit.GetName(), item.unit.building.GetName(), item.unit.tenantName)
                     .arg(item.amount, 0, 'f', 2)
                     .arg(item.unit.ID);
    // Sorted as text, so the check does not depend on the order in which the query returns units.
    items.sort();
    EXPECT_EQ((QStringList{"A1|Elm|Ann O'Neil|500.00|9201", "A1|Elm|Ann O'Neil|500.00|9201",
                           "A2|Elm|Bob Ray|250.00|9202", "A2|Elm|Bob Ray|500.00|9202"}),
              items)
        << items.join(QLatin1Char(';')).toStdString();

    // Deleted: archived, its lines and links gone, the payments kept.
    db().exec(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount) VALUES (%1, "
                             "7, -1, 505, 750)")
                  .arg(c));
    ASSERT_TRUE(cheque.Delete());
    // Cheques are archived under record type 7, together with the building and unit set on the
    // cheque's unit at the start.
    EXPECT_EQ(QStringList{"7|4|2024-04-02|9101|9201|O'Neil & Ray"},
              rows(QStringLiteral(
                  "SELECT RecordType, ItemNumber, `Date`, BuildingID, UnitID, Name FROM deleted_header")));
    // The sale and its links are gone and its own line of 750 is in the archive. The four payments
    // remain with two lines each, which makes the eight.
    EXPECT_EQ(QStringLiteral("0|0|1|4|8"),
              rows(QStringLiteral(
                       "SELECT (SELECT COUNT(*) FROM sales WHERE ID = %1), (SELECT COUNT(*) FROM "
                       "sales_tenanthistory WHERE sales_id = %1), (SELECT COUNT(*) FROM deleted_expenseentry), "
                       "(SELECT COUNT(*) FROM tenanthistory), (SELECT COUNT(*) FROM expenseentry)")
                       .arg(c))
                  .front());
}

// A cheque dated late in April that posts to May: its payments' lines follow
// it into May. A copy carries the period; a reset record has none left.
TEST_F(ChequeDistributionTest, ThePaymentsLinesTakeTheChequesPeriod)
{
    distribute_cheque cheque;
    cheque.SetDB(&session);
    cheque.PutID(-1);
    cheque.PutName(QStringLiteral("O'Neil"));
    cheque.itemnumber = QStringLiteral("8");
    cheque.date = COleDateTime(2024, 4, 28, 0, 0, 0);
    // Set explicitly, this period wins over the month of the date; the cheque in the previous test
    // left it unset and its lines got the first of April.
    cheque.period = COleDateTime(2024, 5, 1, 0, 0, 0);
    cheque.archartid = 502;
    ASSERT_TRUE(cheque.WriteData());
    std::vector<int> linked{9401};
    ASSERT_TRUE(cheque.WriteTenantHistory(linked));
    // The payment is pointed at the cheque by hand before the second save, which is the one that
    // passes date and period on to its lines.
    db().exec(QStringLiteral("UPDATE tenanthistory SET DepositID = %1 WHERE ID = 9401").arg(cheque.ID));
    ASSERT_TRUE(cheque.WriteData());
    // DISTINCT leaves a single row only if both lines of the payment agree on date and period.
    EXPECT_EQ(QStringList{"2024-04-28|2024-05-01"},
              rows(QStringLiteral("SELECT DISTINCT `date`, period FROM expenseentry WHERE RecordID = 9401")));
    EXPECT_EQ(QStringLiteral("2024-05-01"),
              db().value(QStringLiteral("SELECT period FROM sales WHERE ID = %1").arg(cheque.ID)));

    const distribute_cheque copy(cheque);
    EXPECT_EQ(cheque.period, copy.period);
    cheque.reset();
    EXPECT_EQ(COleDateTime::null, cheque.period.GetStatus());
}

// Another client may take the proposed number between the proposal and the save. A proposed number
// then gives way to the next free one, while a number typed by the user is kept even if it is
// already in use.
TEST_F(ChequeDistributionTest, AProposedNumberTakenMeanwhileBecomesTheNextFree)
{
    const struct {
        const char* name;
        bool proposed;
        const char* expected;
    } cases[] = {{"proposed", true, "5"}, {"typed", false, "4"}};
    for (const auto& c : cases) {
        // Removes the sales of the previous case but keeps 9601 with number 3, so 4 is the next
        // number in both cases.
        db().exec(QStringLiteral("DELETE FROM sales WHERE ID <> 9601"));
        distribute_cheque cheque;
        cheque.SetDB(&session);
        cheque.PutID(-1);
        if (c.proposed)
            ASSERT_TRUE(cheque.GetNextSequence());
        else
            cheque.itemnumber = QStringLiteral("4");
        // Inserted after the number was chosen and before the save, which is the moment the test
        // is about. The proposed 4 becomes 5 and the typed 4 stays.
        db().exec(QStringLiteral("INSERT INTO sales (Name, ItemNumber) VALUES ('other client', '4')"));
        ASSERT_TRUE(cheque.WriteData()) << c.name << session.LastErrorMessage().toStdString();
        // The object must show the number that was really stored, so it is checked here and then
        // in the table.
        EXPECT_EQ(QLatin1String(c.expected), cheque.itemnumber) << c.name;
        EXPECT_EQ(QLatin1String(c.expected),
                  db().value(QStringLiteral("SELECT ItemNumber FROM sales WHERE ID = %1").arg(cheque.ID)))
            << c.name;
    }
}

}  // namespace
