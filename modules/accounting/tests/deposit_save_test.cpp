// A bank deposit's save and delete on the test server: its row, its own
// lines, the receipts and payments it takes in and gives back, its number
// and its posting month, and a failure at any statement leaving the books as
// they were.

#include "core/db/conflict_retry.h"
#include "core/db/transaction_scope.h"
#include "modules/accounting/receivables/deposit_save.h"
#include "modules/accounting/receivables/distribute_cheque_save.h"
#include "modules/accounting/receivables/pay_sales_grid.h"
#include "modules/accounting/tests/deposit_fixture.h"
#include "tests/support/books_check.h"
#include "tests/support/conflict_injection.h"

namespace {

using accounting::DepositEntry;
using accounting::DepositSave;

// Fixture for the tests of saving and removing a deposit. A test builds a DepositEntry with
// entry(), hands it to save(), then reads the tables back through the fixture's SQL helpers.
// Nothing but the entry, the session and the database carries over from one save to the next, and
// the failure tests compare two snapshots from books().
class DepositSaveTest : public deposittest::DepositBooksTest {
protected:
    // The amount is given positive, as money received. In the stored lines it becomes a credit on
    // `account` and an equal debit on the bank, so 100.00 on 401 is read back as 401|-100.00 and
    // 102|100.00.
    static EXPENSEENTRY line(int account, double amount, int building = 71, int unit = 0, int sale = 0)
    {
        EXPENSEENTRY l;
        l.chartid = account;
        l.amount = amount;
        l.buildingid = building;
        l.unitid = unit;
        // A receipt's line carries its sale here and keeps it when stored; 0 marks an other
        // deposit line, which belongs to no sale.
        l.recordid2 = sale;
        l.companyid = 3;  // the grids' company
        l.quantity = 1.0;
        return l;
    }

    // Only the ID is filled in, so the payment has to exist already in tenanthistory, which is
    // what addPayment is called for in the tests.
    static TRANSACTION payment(int id)
    {
        TRANSACTION t;
        t.ID = id;
        return t;
    }

    // A deposit into `bank` of company 3 dated 10 March 2014, numbered "Next Entry No." unless `number` is given.
    DepositEntry entry(const std::vector<EXPENSEENTRY>& receipts, const std::vector<EXPENSEENTRY>& other,
                       const QString& number = QString(), int bank = 102)
    {
        DepositEntry e;
        // -1 stands for a deposit not stored yet. A successful save puts the new row's ID here,
        // and a failed one must leave -1, or the next save would not insert.
        e.header.PutID(-1);
        e.header.GetName() = number;
        // The two ways of numbering end differently when the number is taken: a proposed number
        // moves on to a free one, a typed one makes the save return Duplicate.
        e.nextNumber = number.isEmpty();
        e.header.companyid = 3;
        e.header.depositid = bank;
        // The apostrophe has to get through the SQL of each save unharmed; the first test reads
        // the memo back.
        e.header.memo = QStringLiteral("Friday's run");
        e.header.date = COleDateTime(2014, 3, 10, 0, 0, 0);
        // The full date is passed as the posting date. The save stores the first day of the
        // posting month, so 10 March 2014 becomes 2014-03-01.
        e.header.period = e.header.date;
        // The bank goes into the lines as well as into the header. Both must name the same
        // account, or the bank lines would be booked elsewhere than the deposit says.
        e.lines = accounting::depositLines(receipts, other, bank);
        return e;
    }

    // The entry is taken by reference because the save writes the ID and the number back into it,
    // and the tests go on from those. Each call uses a new DepositSave.
    DepositSave::Result save(DepositEntry& e)
    {
        DepositSave saver(session);
        return saver.save(e);
    }

    // What a failed save must leave as it was.
    QStringList books()
    {
        QStringList all;
        // Each query becomes one string of the list, with its rows in a fixed order, so that two
        // snapshots can be compared with a plain ==. The DepositID of the payments and the paid
        // flag of the sales are included, so a half-done move of either shows up as well as a
        // stray line.
        for (const char* query :
             {"SELECT ID, itemnumber, `date`, period, depositid FROM deposits ORDER BY ID",
              "SELECT RecordType, RecordID, RecordID2, ChartID, Amount, `date`, period FROM expenseentry ORDER BY ID",
              "SELECT ID, paid FROM sales ORDER BY ID", "SELECT ID, DepositID, `Date` FROM tenanthistory ORDER BY ID",
              "SELECT id, recordtype FROM deleted_header ORDER BY id"})
            all << joined(QLatin1String(query)).join(QLatin1Char(';'));
        return all;
    }
};

// Every line is written, one of 0.00 too.

TEST_F(DepositSaveTest, AnOtherDepositLineWritesItsCreditAndTheBankLine)
{
    DepositEntry e = entry({}, {line(401, 100.0), line(401, 0.0)});
    ASSERT_EQ(DepositSave::Result::Saved, save(e));
    ASSERT_GT(e.header.ID, 0);
    EXPECT_EQ(QStringLiteral("1"), e.header.GetName());
    // The fields are account, amount, RecordID2, building and unit. Each line given is followed by
    // its bank line, which has -1 as RecordID2 and the opposite amount, so two lines make four
    // rows that add up to zero.
    EXPECT_EQ((QStringList{"401|-100.00|0|71|0", "102|100.00|-1|71|0", "401|0.00|0|71|0", "102|0.00|-1|71|0"}),
              depositLines(e.header.ID));
    EXPECT_EQ(QStringList{QStringLiteral("1|2014-03-10|2014-03-01|102|3|Friday's run")},
              joined(QStringLiteral("SELECT itemnumber, `date`, period, depositid, companyid, memo FROM deposits")));
    // The deposit's date and posting month are repeated on its lines, so all four must carry them,
    // the two of 0.00 included.
    EXPECT_EQ(QStringLiteral("4"),
              value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE RecordType = 6 AND "
                                   "`date` = '2014-03-10' AND period = '2014-03-01' AND "
                                   "companyid = 3")));
    expectBooksAgree();
}

TEST_F(DepositSaveTest, AReceiptOverTwoUnitsWritesFourLinesAndMarksTheSalePaid)
{
    addSale(502, QStringLiteral("S-2"), {{71, 81, 30.0}, {71, 82, 20.0}});
    DepositEntry e = entry({line(121, 30.0, 71, 81, 502), line(121, 20.0, 71, 82, 502)}, {});
    // The sale is named once although it has a line for each of its two units.
    e.receipts = {{502, true}};
    ASSERT_EQ(DepositSave::Result::Saved, save(e));
    // The bank gets a line per unit, 30.00 and 20.00, and not one sum of 50.00, so building and
    // unit stay known on the bank's side too.
    EXPECT_EQ((QStringList{"121|-30.00|502|71|81", "102|30.00|-1|71|81", "121|-20.00|502|71|82", "102|20.00|-1|71|82"}),
              depositLines(e.header.ID));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT paid FROM sales WHERE ID = 502")));
    expectBooksAgree();
}

TEST_F(DepositSaveTest, SavedAgainItsOldLinesGo)
{
    DepositEntry e = entry({}, {line(401, 100.0), line(401, 25.0, 73)});
    ASSERT_EQ(DepositSave::Result::Saved, save(e));
    const int id = e.header.ID;
    // The entry now holds the ID of the stored deposit, so the second save replaces that deposit's
    // lines. Of the four old rows, for 100.00 and 25.00, none may remain beside the new pair of
    // 60.00.
    e.lines = accounting::depositLines({}, {line(401, 60.0, 73)}, 102);
    ASSERT_EQ(DepositSave::Result::Saved, save(e));
    EXPECT_EQ(id, e.header.ID);
    EXPECT_EQ((QStringList{"401|-60.00|0|73|0", "102|60.00|-1|73|0"}), depositLines(id));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM deposits")));
    expectBooksAgree();
}

TEST_F(DepositSaveTest, TheNextNumberCountsTheDepositsOfEveryCompany)
{
    // The highest number is 41, in company 4, so the next is 42. Counting company 3 alone would
    // give 8. 'A-9' is not a plain number and must not upset the count.
    sql(QStringLiteral("INSERT INTO deposits (ID, itemnumber, `date`, period, depositid, companyid) VALUES (1, '7', "
                       "'2014-03-01', '2014-03-01', 102, 3), (2, '41', '2014-03-01', '2014-03-01', 104, 4), (3, "
                       "'A-9', '2014-03-01', '2014-03-01', 102, 3)"));
    DepositEntry e = entry({}, {line(401, 10.0)});
    ASSERT_EQ(DepositSave::Result::Saved, save(e));
    EXPECT_EQ(QStringLiteral("42"), e.header.GetName());
    EXPECT_EQ(QStringLiteral("42"),
              value(QStringLiteral("SELECT itemnumber FROM deposits WHERE ID = %1").arg(e.header.ID)));
}

TEST_F(DepositSaveTest, AProposedNumberAnotherClientTookMeanwhileMovesOn)
{
    // DEPOSIT is used directly here because the other deposit has to arrive between the proposal
    // of the number and the write, and DepositSave does both in one call.
    DEPOSIT deposit;
    deposit.SetDB(&session);
    deposit.PutID(-1);
    ASSERT_TRUE(deposit.GetNextSequence());
    ASSERT_EQ(QStringLiteral("1"), deposit.GetName());
    deposit.companyid = 3;
    deposit.depositid = 102;
    deposit.date = COleDateTime(2014, 3, 10, 0, 0, 0);
    // Another office's deposit, in another account of another company, takes the number first.
    sql(QStringLiteral("INSERT INTO deposits (itemnumber, `date`, period, depositid, companyid) VALUES ('1', "
                       "'2014-03-09', '2014-03-01', 104, 4)"));
    // The write must look at the number again: 1 was free when proposed and is taken now. It moves
    // on to 2 even though the other deposit is in another account, where a typed number could be
    // repeated.
    ASSERT_TRUE(deposit.WriteData());
    EXPECT_EQ(QStringLiteral("2"), deposit.GetName());
    EXPECT_EQ((QStringList{"1|4", "2|3"}),
              joined(QStringLiteral("SELECT itemnumber, companyid FROM deposits ORDER BY itemnumber")));
}

// A commit refused as a cluster refuses the one that lost to another
// node's: the whole save runs again (the payment it takes in included) and
// the entry holds the stored deposit; refused every time, the books and the
// entry are as they were and saving again writes it once.
TEST_F(DepositSaveTest, ARefusedCommitRunsTheWholeSaveAgain)
{
    using ht::test::ConflictInjection;
    // Each case takes in a payment of its own, since the one before is already deposited. The
    // numbers follow on from the 41 inserted below: 42 for the first case, 43 for the second.
    const struct {
        const char* what;
        int refused;
        bool saved;
        int payment;
        const char* number;
    } cases[] = {
        {"the first commit refused", 1, true, 701, "42"},
        {"every commit refused", ConflictInjection::kEvery, false, 702, "43"},
    };
    recordProblemReports();
    // Another company's deposit: the numbers of every company count.
    sql(QStringLiteral("INSERT INTO deposits (itemnumber, `date`, period, depositid, companyid) VALUES ('41', "
                       "'2014-03-01', '2014-03-01', 104, 4)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addPayment(c.payment, 91, 500.0);
        // Taken after the payment is added, so that the payment, still undeposited, is part of
        // what a refused save must restore.
        const QStringList before = books();
        DepositEntry e = entry({}, {line(401, 10.0)});
        e.checkedPayments[c.payment] = payment(c.payment);
        DepositSave::Result result = DepositSave::Result::Failed;
        {
            // The refusals last only as long as this block, so the second save further down, after
            // a case where every commit was refused, goes through.
            ConflictInjection conflicts(session);
            conflicts.failCommits(c.refused);
            result = save(e);
            // With one refusal there are two commits, the refused one and the one that succeeds.
            // With every commit refused, the save gives up after kConflictAttempts.
            EXPECT_EQ(c.saved ? 2 : ht::kConflictAttempts, conflicts.commits());
        }
        // A refused commit is not reported as a problem, not even when the attempts run out; the
        // caller learns of it from the result.
        EXPECT_EQ(QStringList(), problemReports());
        if (!c.saved) {
            EXPECT_EQ(DepositSave::Result::Failed, result);
            EXPECT_EQ(before, books());
            // The attempts gave the entry an ID and a number that were rolled back. Both must be
            // reset, or saving again would refer to a deposit that does not exist.
            EXPECT_EQ(-1, e.header.ID);
            EXPECT_EQ(QString(), e.header.GetName());
            result = save(e);
        }
        ASSERT_EQ(DepositSave::Result::Saved, result);
        EXPECT_EQ(QString::fromLatin1(c.number), e.header.GetName());
        // One deposit of the number, the one the entry holds, which took the payment in.
        EXPECT_EQ(QString::number(e.header.ID),
                  value(QStringLiteral("SELECT GROUP_CONCAT(ID) FROM deposits WHERE itemnumber = '%1'").arg(c.number)));
        EXPECT_EQ(QString::number(e.header.ID),
                  value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = %1").arg(c.payment)));
        expectBooksAgree();
    }
    // The numbers run on without a gap, so the refused attempts used none up.
    EXPECT_EQ(QStringLiteral("41,42,43"),
              value(QStringLiteral("SELECT GROUP_CONCAT(itemnumber ORDER BY ID) FROM deposits")));
}

TEST_F(DepositSaveTest, ATypedNumberTakenInTheSameAccountIsRefused)
{
    DepositEntry first = entry({}, {line(401, 10.0)}, QStringLiteral("12"));
    ASSERT_EQ(DepositSave::Result::Saved, save(first));
    addPayment(701, 91, 500.0);
    const QStringList before = books();

    DepositEntry again = entry({}, {line(401, 20.0)}, QStringLiteral("12"));
    // The payment is there to show that a refused duplicate takes nothing in: its DepositID is
    // part of the snapshot compared below.
    again.checkedPayments[701] = payment(701);
    EXPECT_EQ(DepositSave::Result::Duplicate, save(again));
    EXPECT_EQ(before, books());
    EXPECT_EQ(-1, again.header.ID);

    // Account 103 instead of 102, in the same company: a typed number has to be unique only within
    // its bank account.
    DepositEntry elsewhere = entry({}, {line(401, 20.0)}, QStringLiteral("12"), 103);
    elsewhere.checkedPayments[701] = payment(701);
    ASSERT_EQ(DepositSave::Result::Saved, save(elsewhere));
    EXPECT_EQ(QString::number(elsewhere.header.ID),
              value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 701")));
    expectBooksAgree();
}

// The shift applies when the day is past end_of_month and the posting date is still in the
// deposit's own month. With 25, a deposit of 28 March posts to April and one of 20 March stays in
// March. An empty option shifts nothing.
TEST_F(DepositSaveTest, AfterTheEndOfMonthDayADepositPostsToTheNextMonth)
{
    // 30 January must give February although February has no 30th, and 31 December must carry into
    // the next year. March 2013 for a deposit of March 2014 is a month the user chose: the year
    // counts in the comparison, not just the month.
    const struct {
        const char* endOfMonth;
        COleDateTime date;
        COleDateTime posting;  // as the page passes it
        const char* period;
    } cases[] = {
        {"25", COleDateTime(2014, 3, 28, 0, 0, 0), COleDateTime(2014, 3, 28, 0, 0, 0), "2014-04-01"},
        {"25", COleDateTime(2014, 1, 30, 0, 0, 0), COleDateTime(2014, 1, 30, 0, 0, 0), "2014-02-01"},
        {"25", COleDateTime(2014, 12, 31, 0, 0, 0), COleDateTime(2014, 12, 31, 0, 0, 0), "2015-01-01"},
        {"25", COleDateTime(2014, 3, 20, 0, 0, 0), COleDateTime(2014, 3, 20, 0, 0, 0), "2014-03-01"},
        // A month the user typed is kept.
        {"25", COleDateTime(2014, 3, 28, 0, 0, 0), COleDateTime(2014, 5, 1, 0, 0, 0), "2014-05-01"},
        {"25", COleDateTime(2014, 3, 28, 0, 0, 0), COleDateTime(2013, 3, 1, 0, 0, 0), "2013-03-01"},
        {"", COleDateTime(2014, 3, 28, 0, 0, 0), COleDateTime(2014, 3, 28, 0, 0, 0), "2014-03-01"},
    };
    for (const auto& c : cases) {
        session.options[QStringLiteral("end_of_month")] = QLatin1String(c.endOfMonth);
        DepositEntry e = entry({}, {line(401, 10.0)});
        e.header.date = c.date;
        e.header.period = c.posting;
        ASSERT_EQ(DepositSave::Result::Saved, save(e));
        const QString id = QString::number(e.header.ID);
        EXPECT_EQ(QLatin1String(c.period), value(QStringLiteral("SELECT period FROM deposits WHERE ID = ") + id))
            << c.date.Format(QStringLiteral("%Y-%m-%d")).toStdString();
        // Both rows of the deposit, the credit and the bank line, must follow the header into the
        // shifted month.
        EXPECT_EQ(QStringLiteral("2"),
                  value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE RecordType = 6 "
                                       "AND RecordID = %1 AND period = '%2'")
                            .arg(id, QLatin1String(c.period))));
    }
}

TEST_F(DepositSaveTest, PaymentsAndReceiptsMoveInAndTheDeleteGivesThemBack)
{
    addSale(503, QStringLiteral("C-1"), {{71, 0, 75.0}}, 1);
    addPayment(701, 91, 25.0);
    sql(QStringLiteral("UPDATE tenanthistory SET DepositID = -5 WHERE ID = 701"));
    // Payment 701 belongs to sale 503 and is not among the checked payments. It comes into the
    // deposit through this link, when the receipt is taken in.
    sql(QStringLiteral("INSERT INTO sales_tenanthistory (sales_id, tenanthistory_id) VALUES (503, 701)"));
    addPayment(702, 92, 500.0);
    DepositEntry e = entry({line(102, 75.0, 71, 0, 503)}, {});
    e.receipts = {{503, true}};
    e.checkedPayments[702] = payment(702);
    // With this set, the payments take the deposit's date, which is why both read 2014-03-10
    // below.
    e.update_payment_dates = true;
    ASSERT_EQ(DepositSave::Result::Saved, save(e));
    const QString id = QString::number(e.header.ID);
    EXPECT_EQ((QStringList{"701|" + id + "|2014-03-10", "702|" + id + "|2014-03-10"}),
              joined(QStringLiteral("SELECT ID, DepositID, `Date` FROM tenanthistory ORDER BY ID")));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT paid FROM sales WHERE ID = 503")));
    // The two payments' own lines on the bank account, 25.00 + 500.00. The receipt's 75.00 is not
    // among them, as it is booked on the deposit's lines of RecordType 6.
    EXPECT_EQ(QStringLiteral("525.00"),
              value(QStringLiteral("SELECT SUM(Amount) FROM expenseentry WHERE RecordType = 10 "
                                   "AND ChartID = 102")));
    expectBooksAgree();

    DepositSave saver(session);
    ASSERT_EQ(accounting::RemovalOutcome::Removed, saver.remove(e.header.ID));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM deposits")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT paid FROM sales WHERE ID = 503")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 702")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE RecordType = 6")));
    // The payments keep their lines after the delete, but none may still point at the deposit
    // through RecordID2.
    EXPECT_EQ(QStringLiteral("0"),
              value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE RecordType = 10 AND "
                                   "RecordID2 = ")
                    + id));
    EXPECT_EQ(QStringLiteral("6"), value(QStringLiteral("SELECT recordtype FROM deleted_header WHERE id = ") + id));
    EXPECT_EQ(QStringLiteral("2"),
              value(QStringLiteral("SELECT COUNT(*) FROM deleted_expenseentry WHERE RecordType = 6")));
    // Removing it a second time is told apart from a failure, so a deposit that someone else has
    // already deleted needs no error.
    EXPECT_EQ(accounting::RemovalOutcome::AlreadyGone, saver.remove(e.header.ID));
    expectBooksAgree();
}

// A distributed cheque of 100.00, posted by its page: 25.00 of it tenant
// 91's payment through the rent transactions module, 75.00 other income.
// Deposited as the receipt grid hands it over, the tenant's part is booked
// once, on the tenants' receivable by the payment, and the bank gets the
// whole cheque.
TEST_F(DepositSaveTest, ADepositedChequeBooksItsTenantsPartOnce)
{
    sql(QStringLiteral("DELETE FROM codes WHERE ID = 1"));
    sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, "
                       "system_id) VALUES (1, 'Payment', -1, -1, 1, 7, 0, 1)"));
    // Puts tenant 91 in unit 81 and tenant 92 in unit 82, matching the fixture's numbering.
    sql(QStringLiteral("UPDATE apts SET TenantID = ID + 10"));
    sql(QStringLiteral("UPDATE people SET Type = 'Primary', onlease = 1"));
    session.options[QStringLiteral("IntegratedAccounting")] = QStringLiteral("1");
    accounting::DistributedCheque cheque;
    cheque.companyId = 3;
    cheque.buildingId = 71;
    cheque.customerName = QStringLiteral("Harbour Housing");
    cheque.bankAccount = 102;
    cheque.number = QStringLiteral("3301");
    cheque.date = COleDateTime(2014, 3, 6, 0, 0, 0);
    cheque.postingDate = cheque.date;
    cheque.payments = {{91, 25.0}};
    // The cheque's line is given as a credit already, -75.00, unlike the positive amounts that
    // entry() takes. With the 25.00 of the tenant it makes up the 100.00.
    cheque.lines = {line(401, -75.0)};
    accounting::ChequeSave posting(session);
    ASSERT_EQ(accounting::ChequeSave::Result::Saved, posting.save(cheque));
    const int chequeId = posting.savedId();

    // The grid is filled before the row is ticked, and ticked before its lines and receipts are
    // read, because both are taken from the ticked rows. The cheque must be the only row offered.
    CPaySales grid(&session, 3);
    grid.Attach();
    grid.SetData(-1);
    ASSERT_EQ(1, grid.dataRows());
    grid.SetCheck(1, CPaySales::kPaid, true);
    DepositEntry e = entry(grid.GetExpenseEntry(), {});
    e.receipts = grid.GetPaySales();
    ASSERT_EQ(DepositSave::Result::Saved, save(e));
    const QString id = QString::number(e.header.ID);
    EXPECT_EQ(id, value(QStringLiteral("SELECT GROUP_CONCAT(DepositID) FROM tenanthistory WHERE TenantID = 91")));
    // The deposit's own lines move only the 75.00. The tenant's 25.00 must not appear here,
    // because the payment has booked it already.
    EXPECT_EQ((QStringList{"102|-75.00|" + QString::number(chequeId), "102|75.00|-1"}),
              joined(QStringLiteral("SELECT ChartID, Amount, RecordID2 FROM expenseentry WHERE RecordType = 6 ORDER "
                                    "BY ID")));
    EXPECT_EQ(QStringLiteral("-25.00"),
              value(QStringLiteral("SELECT SUM(Amount) FROM expenseentry WHERE ChartID = 120")));
    // The 75.00 bank line of the deposit plus the 25.00 line of the payment that points to it. The
    // -75.00 line has the cheque's ID as RecordID2, so the condition leaves it out. A single arg()
    // fills both places of %1.
    EXPECT_EQ(QStringLiteral("100.00"),
              value(QStringLiteral("SELECT SUM(Amount) FROM expenseentry WHERE ChartID = 102 AND ((RecordType = 6 AND "
                                   "RecordID = %1 AND RecordID2 = -1) OR (RecordType = 10 AND RecordID2 = %1))")
                        .arg(id)));
    expectBooksAgree();
}

TEST_F(DepositSaveTest, AFailureAnywhereLeavesTheBooksAsTheyWere)
{
    // Without receipts and payments the deposit's own lines are the first lines written.
    const struct {
        const char* table;
        const char* event;
        bool moves;
    } cases[] = {{"deposits", "INSERT", true},     {"sales", "UPDATE", true},        {"tenanthistory", "UPDATE", true},
                 {"expenseentry", "DELETE", true}, {"expenseentry", "INSERT", true}, {"expenseentry", "UPDATE", true},
                 {"expenseentry", "INSERT", false}};
    addSale(502, QStringLiteral("S-2"), {{71, 0, 50.0}});
    addPayment(702, 92, 500.0);
    recordProblemReports();
    for (const auto& c : cases) {
        // Taken anew in each round, because the round before has saved and removed a deposit.
        const QStringList before = books();
        failOn(QLatin1String(c.table), QLatin1String(c.event));
        DepositEntry e = entry({line(121, 50.0, 71, 0, 502)}, {line(401, 10.0)});
        // Without moves, the failing INSERT into expenseentry hits the deposit's own lines; with
        // them, it can strike earlier, while the receipt and the payment are being moved.
        if (c.moves) {
            e.receipts = {{502, true}};
            e.checkedPayments[702] = payment(702);
        }
        EXPECT_EQ(DepositSave::Result::Failed, save(e)) << c.table << " " << c.event;
        EXPECT_EQ(-1, e.header.ID) << c.table;
        EXPECT_EQ(before, books()) << c.table << " " << c.event;
        clearFailures();
        // Nothing of the failed attempt stays in the way of the retry.
        ASSERT_EQ(DepositSave::Result::Saved, save(e)) << c.table << " " << c.event;
        DepositSave saver(session);
        // The removal gives the sale and the payment back, so that the next case can deposit them
        // again. The records of deleted items are emptied for the same reason: each case starts
        // from equal books.
        ASSERT_EQ(accounting::RemovalOutcome::Removed, saver.remove(e.header.ID));
        sql(QStringLiteral("DELETE FROM deleted_header"));
        sql(QStringLiteral("DELETE FROM deleted_expenseentry"));
    }
    expectBooksAgree();
}

TEST_F(DepositSaveTest, AFailedDeleteKeepsTheDeposit)
{
    addPayment(702, 92, 500.0);
    DepositEntry e = entry({}, {line(401, 10.0)});
    e.checkedPayments[702] = payment(702);
    ASSERT_EQ(DepositSave::Result::Saved, save(e));
    recordProblemReports();
    const QStringList before = books();
    // One deposit serves both rounds: it must survive the first failed delete whole for the second
    // to have something to remove. The snapshot covers deleted_header too, so a record of a
    // deletion that did not happen would be noticed.
    for (const char* table : {"deposits", "expenseentry"}) {
        failOn(QLatin1String(table), QStringLiteral("DELETE"));
        DepositSave saver(session);
        EXPECT_EQ(accounting::RemovalOutcome::Failed, saver.remove(e.header.ID)) << table;
        EXPECT_EQ(before, books()) << table;
        clearFailures();
    }
    expectBooksAgree();
}

TEST_F(DepositSaveTest, OnTheCashBasisOnlyTheLedgerLinesOfAPaymentTakeTheDepositsDate)
{
    sql(QStringLiteral("UPDATE companies SET cash_accounting = 1 WHERE ID = 3"));
    addPayment(702, 92, 500.0);
    // The payment's lines that wait for the cash basis keep the day the tenant paid.
    sql(QStringLiteral("INSERT INTO extraexpenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, "
                       "period, buildingid, unitid, companyid) VALUES (10, 702, 0, 120, -500, '2014-03-06', "
                       "'2014-03-01', 71, 82, 3), (10, 702, 0, 102, 500, '2014-03-06', '2014-03-01', 71, 82, 3)"));
    // A deposit may have no lines of its own and consist only of payments taken in.
    DepositEntry e = entry({}, {});
    e.header.date = COleDateTime(2014, 3, 20, 0, 0, 0);
    e.header.period = e.header.date;
    e.checkedPayments[702] = payment(702);
    e.update_payment_dates = true;
    ASSERT_EQ(DepositSave::Result::Saved, save(e));
    // The ledger lines move to the 20th, and their posting month remains March.
    EXPECT_EQ((QStringList{"2014-03-20|2014-03-01", "2014-03-20|2014-03-01"}),
              joined(
                  QStringLiteral("SELECT `date`, period FROM expenseentry WHERE RecordType = 10 AND RecordID = 702")));
    EXPECT_EQ((QStringList{"2014-03-06|2014-03-01|120|-500.00", "2014-03-06|2014-03-01|102|500.00"}),
              joined(
                  QStringLiteral("SELECT `date`, period, ChartID, Amount FROM extraexpenseentry WHERE RecordID = 702 "
                                 "ORDER BY ID")));
    EXPECT_EQ(QStringLiteral("2014-03-20"), value(QStringLiteral("SELECT `Date` FROM tenanthistory WHERE ID = 702")));
    expectBooksAgree();
}

}  // namespace
