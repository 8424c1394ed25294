// Posting a pay run: the payment, its balanced lines with and without a
// property split, the period, the vacation bank, the direct deposit and the
// duplicate cheque; a failure anywhere leaves the database as it was.

#include "modules/Payroll/payroll_entry_load.h"
#include "modules/Payroll/payroll_posting.h"
#include "modules/Payroll/tests/payroll_posting_fixture.h"

#include <gtest/gtest.h>

namespace {

using payroll::PayrollPosting;
using payroll::PostingResult;
using namespace payroll::test;

using Rows = std::vector<QStringList>;
using Split = std::map<int, double>;

// Saves and deletes pay runs through PayrollPosting on a test database and compares the rows left
// behind, as text, with rows written out by this helper. WritePayrollEntry gets the entry, a
// snapshot of its last saved state, the cheque number, the cash account, the entry number and an
// optional split. Success updates entry, snapshot and number, so the next call with the same
// objects rewrites the pay instead of adding one; a refusal or failure leaves them as they were.
// The later fixtures add bank details for direct deposits and then a database fault at a chosen
// statement.
QStringList row(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

class PayrollPostingTest : public PayrollPostingFixture {
protected:
    // A new pay run saved; its entry number.
    int saveNew(CPayrollEntry& entry, const QString& cheque = QStringLiteral("1001"), const Split* split = nullptr)
    {
        // A blank snapshot says that nothing has been applied to the vacation bank yet, and number
        // 0 that there is no entry row. This helper therefore suits first saves, not saving an
        // entry again.
        CPayrollEntry snapshot;
        int number = 0;
        const PostingResult result = PayrollPosting(session).WritePayrollEntry(entry, &snapshot, cheque, kCash, number,
                                                                               split);
        EXPECT_TRUE(result.ok()) << result.message.toStdString();
        return number;
    }
};

TEST_F(PayrollPostingTest, ANewPayRunPostsItsPaymentEntryAndBalancedLines)
{
    CPayrollEntry entry = payRun();
    CPayrollEntry snapshot;
    int number = 0;
    const PostingResult result = PayrollPosting(session).WritePayrollEntry(entry, &snapshot, QStringLiteral("1001"),
                                                                           kCash, number, nullptr);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_GT(number, 0);
    ASSERT_GT(entry.payment_id, 0);
    EXPECT_EQ(entry.employee_id, kEmployee);
    EXPECT_EQ(value(QStringLiteral("SELECT ID FROM payroll_entry")).toInt(), number);

    // Lines without a property take the company's.
    EXPECT_EQ(lines(entry.payment_id), (Rows{row({"Salary", "1000.00", "40", "5", "0"}),
                                             row({"Federal Taxes", "-100.00", "42", "5", "0"}),
                                             row({"EI", "-20.00", "44", "5", "0"}),
                                             row({"CPP", "-40.00", "45", "5", "0"}),
                                             row({"RRSP/RSP/RSF", "-50.00", "46", "5", "0"}),
                                             row({"Payroll Payment", "-790.00", "10", "5", "-1"})}));
    // The payment is dated the 28th, but its period is stored as the first day of the month.
    EXPECT_EQ(rows(QStringLiteral("SELECT companyid, VendorID, Name, Address, Memo, ItemNumber, `Date`, BuildingID, "
                                  "ChartID, payment_type, period, unique_cheque FROM payments")),
              (Rows{row({"2", "0", "Ann Dunn", "1 Main St\r\nOttawa", "Payroll", "1001", "2014-01-28", "5", "10", "1",
                         "2014-01-01", "1"})}));
    // Built by hand because the payment ID is known only at run time, while row takes literals.
    EXPECT_EQ(rows(QStringLiteral("SELECT company_id, payment_id, employee_id, salary, fed_taxes, prov_taxes, ei, "
                                  "cpp, rrsp, end_date FROM payroll_entry")),
              (Rows{QStringList{QStringLiteral("2"), QString::number(entry.payment_id), QStringLiteral("3"),
                                QStringLiteral("1000.00"), QStringLiteral("100.00"), QStringLiteral("0.00"),
                                QStringLiteral("20.00"), QStringLiteral("40.00"), QStringLiteral("50.00"),
                                QStringLiteral("2014-01-25")}}));
    EXPECT_EQ(value(QStringLiteral("SELECT CompanyID FROM expenseentry LIMIT 1")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT period) FROM expenseentry WHERE period = '2014-01-01'")),
              QStringLiteral("1"));
    // The employee's last payment is the end of the pay period, the 25th, and not the day of
    // payment, the 28th.
    EXPECT_EQ(bank("last_payment"), QStringLiteral("2014-01-25"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM payroll_split")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM direct_banking")), QStringLiteral("0"));
    // The snapshot is the entry as saved.
    EXPECT_EQ(snapshot.payment_id, entry.payment_id);
    EXPECT_DOUBLE_EQ(snapshot.salary, 1000);

    // Saving it again rewrites the same rows.
    entry.fed_taxes = 110;
    // The entry now carries its payment ID and number its entry row, which is what makes this an
    // update. The extra 10.00 of tax lowers the payment line from 790.00 to 780.00.
    ASSERT_TRUE(PayrollPosting(session)
                    .WritePayrollEntry(entry, &snapshot, QStringLiteral("1001"), kCash, number, nullptr)
                    .ok());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM payments")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM payroll_entry")), QStringLiteral("1"));
    EXPECT_EQ(lines(entry.payment_id).back(), row({"Payroll Payment", "-780.00", "10", "5", "-1"}));
    // Still six lines: the old ones are replaced, not added to.
    EXPECT_EQ(lines(entry.payment_id).size(), 6u);
}

TEST_F(PayrollPostingTest, AnEmptyChequeNumberIsNull)
{
    CPayrollEntry entry = payRun();
    saveNew(entry, QString());
    // NULL and empty text are different values in the database, so the test asks for IS NULL
    // instead of comparing text.
    EXPECT_EQ(value(QStringLiteral("SELECT ItemNumber IS NULL FROM payments")), QStringLiteral("1"));
}

// The payee is written as the whole name; a missing first name adds no blank.
TEST_F(PayrollPostingTest, ThePayeeIsTheWholeNameWithoutALeadingBlank)
{
    const struct {
        const char* first;
        const char* last;
        // In the third case the name already begins with the first name, as in a pay run read back
        // from its payment, whose name is the whole payee. It must not become 'Ann Ann Dunn'.
        const char* payee;
    } cases[] = {{"Ann", "Dunn", "Ann Dunn"}, {"", "Dunn", "Dunn"}, {"Ann", "Ann Dunn", "Ann Dunn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payee);
        // The check below selects Name without a condition, so the payment of the previous case
        // has to go first.
        sql(QStringLiteral("DELETE FROM payments"));
        CPayrollEntry entry = payRun();
        entry.first_name = QString::fromUtf8(c.first);
        entry.name = QString::fromUtf8(c.last);
        saveNew(entry, QString());
        EXPECT_EQ(value(QStringLiteral("SELECT Name FROM payments")), QString::fromUtf8(c.payee));
    }
}

TEST_F(PayrollPostingTest, ASplitPostsEachPropertysShareAndItsOwnPaymentLine)
{
    const struct {
        const char* name;
        void (*fill)(CPayrollEntry&);
        // Maps a building to its percent. The map's order is also the order of posting, so the
        // highest building number is the last one, which takes the remainder.
        Split split;
        // Within a property the payment line is the negative sum of its rounded lines, so each
        // property balances by itself: 600 - 60 - 12 - 24 - 30 = 474 for 60 %, and 316 for the
        // rest, together the 790.00 of the unsplit pay.
        Rows expected;
    } cases[] = {
        {"60 % to property 3, 40 % to property 7",
         [](CPayrollEntry&) {},
         {{3, 60}, {7, 40}},
         {row({"Salary", "600.00", "40", "3", "0"}), row({"Federal Taxes", "-60.00", "42", "3", "0"}),
          row({"EI", "-12.00", "44", "3", "0"}), row({"CPP", "-24.00", "45", "3", "0"}),
          row({"RRSP/RSP/RSF", "-30.00", "46", "3", "0"}), row({"Payroll Payment", "-474.00", "10", "3", "-1"}),
          row({"Salary", "400.00", "40", "7", "0"}), row({"Federal Taxes", "-40.00", "42", "7", "0"}),
          row({"EI", "-8.00", "44", "7", "0"}), row({"CPP", "-16.00", "45", "7", "0"}),
          row({"RRSP/RSP/RSF", "-20.00", "46", "7", "0"}), row({"Payroll Payment", "-316.00", "10", "7", "-1"})}},
        {"33.33 % of 100.00 is 33.33; the last property takes what the others leave",
         [](CPayrollEntry& e) {
             // The tax of 10.00 gives 3.33 twice, since 33.33 % is 3.333, and the last property
             // gets 10.00 - 6.66 = 3.34. Rounding 3.334 there as well would lose a cent.
             e.salary = 100;
             e.fed_taxes = 10;
             e.ei = 0;
             e.cpp = 0;
             e.rrsp = 0;
         },
         {{3, 33.33}, {7, 33.33}, {9, 33.34}},
         {row({"Salary", "33.33", "40", "3", "0"}), row({"Federal Taxes", "-3.33", "42", "3", "0"}),
          row({"Payroll Payment", "-30.00", "10", "3", "-1"}), row({"Salary", "33.33", "40", "7", "0"}),
          row({"Federal Taxes", "-3.33", "42", "7", "0"}), row({"Payroll Payment", "-30.00", "10", "7", "-1"}),
          row({"Salary", "33.34", "40", "9", "0"}), row({"Federal Taxes", "-3.34", "42", "9", "0"}),
          row({"Payroll Payment", "-30.00", "10", "9", "-1"})}},
        {"halves that each round up would post a cent more than the line",
         [](CPayrollEntry& e) {
             // Half of 40.01 is 20.005, which rounds up to 20.01, so the last property gets 20.00
             // and not a second 20.01. The payments of 30.00 and 30.01 add up to 100.02 - 40.01 =
             // 60.01.
             e.salary = 100.02;
             e.fed_taxes = 0;
             e.ei = 0;
             e.cpp = 40.01;
             e.rrsp = 0;
         },
         {{3, 50}, {7, 50}},
         {row({"Salary", "50.01", "40", "3", "0"}), row({"CPP", "-20.01", "45", "3", "0"}),
          row({"Payroll Payment", "-30.00", "10", "3", "-1"}), row({"Salary", "50.01", "40", "7", "0"}),
          row({"CPP", "-20.00", "45", "7", "0"}), row({"Payroll Payment", "-30.01", "10", "7", "-1"})}},
        {"a property of 0 % gets no lines",
         [](CPayrollEntry& e) {
             // With the other deductions cleared, the 1000.00 salary makes a single pair of lines,
             // and both belong to property 7.
             e.fed_taxes = 0;
             e.ei = 0;
             e.cpp = 0;
             e.rrsp = 0;
         },
         {{3, 0}, {7, 100}},
         {row({"Salary", "1000.00", "40", "7", "0"}), row({"Payroll Payment", "-1000.00", "10", "7", "-1"})}},
        {"a split of nothing but 0 % posts the lines unsplit rather than none",
         [](CPayrollEntry& e) {
             // The lines fall back on the company's property, 5. The split rows themselves are
             // still stored with their 0 %, as the check at the end of the loop shows.
             e.fed_taxes = 0;
             e.ei = 0;
             e.cpp = 0;
             e.rrsp = 0;
         },
         {{3, 0}, {7, 0}},
         {row({"Salary", "1000.00", "40", "5", "0"}), row({"Payroll Payment", "-1000.00", "10", "5", "-1"})}},
        {"a share under half a cent is written as 0.00, and so is its property's payment line",
         [](CPayrollEntry& e) {
             // 10 % of 0.02 is 0.002 and rounds to 0.00, so the last property carries the full
             // 0.02. A small share still gets its lines, unlike a share of 0 %.
             e.salary = 0.02;
             e.fed_taxes = 0;
             e.ei = 0;
             e.cpp = 0;
             e.rrsp = 0;
         },
         {{3, 10}, {7, 90}},
         {row({"Salary", "0.00", "40", "3", "0"}), row({"Payroll Payment", "0.00", "10", "3", "-1"}),
          row({"Salary", "0.02", "40", "7", "0"}), row({"Payroll Payment", "-0.02", "10", "7", "-1"})}},
    };
    int cheque = 2000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPayrollEntry entry = payRun();
        c.fill(entry);
        // A new cheque number for each case, because a second payment with the same number would
        // be refused.
        saveNew(entry, QString::number(++cheque), &c.split);
        EXPECT_EQ(lines(entry.payment_id), c.expected);
        Rows split;
        for (const auto& [building, percent] : c.split)
            split.push_back({QString::number(building), QString::number(percent, 'f', 2)});
        // The split is stored as it was given, with its 0 % rows, under the payment's ID.
        EXPECT_EQ(rows(QStringLiteral("SELECT buildingid, percent FROM payroll_split WHERE payroll_id = %1 ORDER BY "
                                      "buildingid")
                           .arg(entry.payment_id)),
                  split);
    }
}

TEST_F(PayrollPostingTest, TheEndOfMonthSettingMovesThePeriod)
{
    const struct {
        const char* endOfMonth;
        COleDateTime date;
        const char* period;
    } cases[] = {
        {"25", COleDateTime(2014, 1, 28, 0, 0, 0), "2014-02-01"},
        {"25", COleDateTime(2014, 12, 28, 0, 0, 0), "2015-01-01"},
        {"25", COleDateTime(2014, 1, 20, 0, 0, 0), "2014-01-01"},
        {"", COleDateTime(2014, 1, 28, 0, 0, 0), "2014-01-01"},
    };
    int cheque = 3000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.endOfMonth) + " " + c.period);
        // Set before the save, which works out the period from the option and the payment date.
        session.options[QStringLiteral("end_of_month")] = QString::fromUtf8(c.endOfMonth);
        CPayrollEntry entry = payRun();
        entry.payment_date = c.date;
        saveNew(entry, QString::number(++cheque));
        EXPECT_EQ(value(QStringLiteral("SELECT period FROM payments WHERE ID = %1").arg(entry.payment_id)),
                  QString::fromUtf8(c.period));
        // DISTINCT with a single expected row proves that no line went to a period other than its
        // payment's.
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT period FROM expenseentry WHERE recordid = %1")
                           .arg(entry.payment_id)),
                  (Rows{{QString::fromUtf8(c.period)}}));
    }
}

TEST_F(PayrollPostingTest, TheVacationBankFollowsEachSaveAndTheDelete)
{
    // 40 regular hours at 20.00 with a holiday rate of 4, 8 of them vacation.
    CPayrollEntry entry = payRun();
    entry.salary = 0;
    entry.reg_hours = 40;
    entry.reg_rate = 20;
    entry.holiday_rate = 4;
    entry.vacation_hours = 8;
    entry.vacation_pay = 100;
    CPayrollEntry snapshot;
    int number = 0;
    ASSERT_TRUE(PayrollPosting(session)
                    .WritePayrollEntry(entry, &snapshot, QStringLiteral("1001"), kCash, number, nullptr)
                    .ok());
    // Taken 8 hours and 100.00; accrued 32 x 4 % hours and (640.00 - 100.00) x 4 % dollars.
    EXPECT_EQ(bank("vacation_hours"), QStringLiteral("73.28"));
    EXPECT_EQ(bank("vacation_pay"), QStringLiteral("421.60"));

    // Read back and changed from 8 hours to 4: the bank rises by 8 - 4 - 4 x 32 / 100 + 4 x 36 / 100.
    payroll::LoadedPayrollEntry loaded =
        payroll::loadPayrollEntry(session, entry.payment_id, listedEmployees(session, {kEmployee}),
                                  payroll::PayrollDefaultAccounts::load(session, entry.companyid));
    ASSERT_TRUE(loaded.found);
    CPayrollEntry again = loaded.entry;
    // A second copy, because the two part ways here: again is edited, while the snapshot keeps the
    // 8 hours that the bank already reflects and that the save has to undo.
    CPayrollEntry loadedSnapshot = loaded.entry;
    again.vacation_hours = 4;
    ASSERT_TRUE(PayrollPosting(session)
                    .WritePayrollEntry(again, &loadedSnapshot, loaded.chequeNumber, kCash, loaded.entryNumber, nullptr)
                    .ok());
    // 73.28 + 8 - 1.28 undoes the first save and gives 80; 4 hours taken and 36 x 0.04 = 1.44
    // earned then leave 77.44.
    EXPECT_EQ(bank("vacation_hours"), QStringLiteral("77.44"));
    // Saved again as it stands (print after save): the snapshot is the saved entry, nothing moves twice.
    ASSERT_TRUE(PayrollPosting(session)
                    .WritePayrollEntry(again, &loadedSnapshot, loaded.chequeNumber, kCash, loaded.entryNumber, nullptr)
                    .ok());
    EXPECT_EQ(bank("vacation_hours"), QStringLiteral("77.44"));
    EXPECT_DOUBLE_EQ(loadedSnapshot.vacation_hours, 4);

    // The delete gives back exactly what the last save applied.
    const PostingResult removed = PayrollPosting(session).remove(entry.payment_id);
    ASSERT_TRUE(removed.ok()) << removed.message.toStdString();
    EXPECT_EQ(bank("vacation_hours"), QStringLiteral("80.00"));
    EXPECT_EQ(bank("vacation_pay"), QStringLiteral("500.00"));
}

TEST_F(PayrollPostingTest, SavingTwiceThroughTheSameSnapshotAppliesTheVacationOnce)
{
    CPayrollEntry entry = payRun();
    entry.salary = 0;
    entry.reg_hours = 40;
    entry.reg_rate = 20;
    entry.holiday_rate = 4;
    entry.vacation_hours = 8;
    CPayrollEntry snapshot;
    int number = 0;
    PayrollPosting posting(session);
    ASSERT_TRUE(posting.WritePayrollEntry(entry, &snapshot, QStringLiteral("1001"), kCash, number, nullptr).ok());
    // The first save has filled the snapshot, so this one undoes those 8 hours before it applies
    // them again. With a snapshot left blank the bank would drop a second time, to 66.56.
    ASSERT_TRUE(posting.WritePayrollEntry(entry, &snapshot, QStringLiteral("1001"), kCash, number, nullptr).ok());
    EXPECT_EQ(bank("vacation_hours"), QStringLiteral("73.28"));
}

TEST_F(PayrollPostingTest, DeletingArchivesThePaymentAndRemovesThePayRun)
{
    CPayrollEntry entry = payRun();
    const Split split{{3, 60}, {7, 40}};
    saveNew(entry, QStringLiteral("1001"), &split);
    const PostingResult removed = PayrollPosting(session).remove(entry.payment_id);
    ASSERT_TRUE(removed.ok());
    EXPECT_TRUE(removed.notice.isEmpty());
    for (const char* table : {"payments", "payroll_entry", "expenseentry"})
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))),
                  QStringLiteral("0"))
            << table;
    EXPECT_EQ(rows(QStringLiteral("SELECT recordtype, itemnumber, name FROM deleted_header")),
              (Rows{row({"9", "1001", "Ann Dunn"})}));
    // Two properties with six lines each, five of pay and deductions and one of payment, make the
    // 12 archived lines.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM deleted_expenseentry WHERE recordtype = 9")),
              QStringLiteral("12"));
    // The delete leaves the split rows where they are, so they can't serve as a sign that a pay
    // run still exists.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM payroll_split")), QStringLiteral("2"));

    // Deleted again (by a second user who had it open): already gone, it changes nothing more.
    const auto before = everything();
    const PostingResult again = PayrollPosting(session).remove(entry.payment_id);
    EXPECT_TRUE(again.ok()) << again.message.toStdString();
    EXPECT_TRUE(again.notice.isEmpty());
    EXPECT_EQ(everything(), before);
}

TEST_F(PayrollPostingTest, ASecondChequeOfTheSameNumberIsRefusedAndWritesNothing)
{
    CPayrollEntry first = payRun();
    // Takes the default cheque number, 1001, which the second pay run then tries to use again.
    saveNew(first);
    const auto before = everything();
    CPayrollEntry second = payRun();
    CPayrollEntry snapshot;
    int number = 0;
    const PostingResult result = PayrollPosting(session).WritePayrollEntry(second, &snapshot, QStringLiteral("1001"),
                                                                           kCash, number, nullptr);
    // Duplicate has a status of its own, apart from Refused, so a caller can tell a used number
    // from other refusals.
    EXPECT_EQ(result.status, PostingResult::Duplicate);
    EXPECT_EQ(result.message, PayrollPosting::duplicateChequeMessage());
    EXPECT_EQ(number, 0);
    // The entry must not keep the ID of a payment that was never written: the retry below passes
    // the same object and has to be treated as a new pay.
    EXPECT_EQ(second.payment_id, 0);
    EXPECT_EQ(everything(), before);
    // Another number goes through.
    EXPECT_TRUE(PayrollPosting(session)
                    .WritePayrollEntry(second, &snapshot, QStringLiteral("1002"), kCash, number, nullptr)
                    .ok());
}

TEST_F(PayrollPostingTest, ALineWithoutAccountRefusesTheSaveAndNamesIt)
{
    const struct {
        const char* name;
        const char* companyColumn;
        int employeeAccount;
        // Returns the address of the field under test, so that one loop can set a different
        // account in each case.
        int* (*account)(CPayrollEntry&);
        int cash;
        QString expected;
    } cases[] = {
        {"an empty account list (-1) takes the company's", nullptr, -1,
         [](CPayrollEntry& e) { return &e.ei_acct; }, kCash, QString()},
        {"no EI account of the employee nor of the company", "ei", 0, [](CPayrollEntry& e) { return &e.ei_acct; },
         kCash, PayrollPosting::missingAccountMessage(QStringLiteral("EI"))},
        {"an empty list and no company default", "cpp", -1, [](CPayrollEntry& e) { return &e.cpp_acct; }, kCash,
         PayrollPosting::missingAccountMessage(QStringLiteral("CPP"))},
        {"additional tax has no company default", nullptr, 0, [](CPayrollEntry& e) { return &e.add_tax_acct; },
         kCash, PayrollPosting::missingAccountMessage(QStringLiteral("Additional Tax"))},
        {"no cash account", nullptr, 0, [](CPayrollEntry& e) { return &e.salary_acct; }, 0,
         PayrollPosting::missingAccountMessage(QStringLiteral("Payroll Payment"))},
    };
    int cheque = 4000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the columns that an earlier case set to 0; otherwise the EI case would also
        // make the later ones fail on EI.
        sql(QStringLiteral("UPDATE companies SET ei = 44, cpp = 45"));
        if (c.companyColumn)
            sql(QStringLiteral("UPDATE companies SET %1 = 0").arg(QString::fromLatin1(c.companyColumn)));
        CPayrollEntry entry = payRun();
        // An additional tax with a valid account is posted in each case, so it causes a refusal
        // only where the table sets that account to 0.
        entry.add_tax = 5;
        entry.add_tax_acct = 49;
        *c.account(entry) = c.employeeAccount;
        // Taken anew in each round, since the first case does save a pay run.
        const auto before = everything();
        CPayrollEntry snapshot;
        int number = 0;
        const PostingResult result = PayrollPosting(session).WritePayrollEntry(entry, &snapshot,
                                                                               QString::number(++cheque), c.cash,
                                                                               number, nullptr);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(result.ok()) << result.message.toStdString();
            // The -1 was replaced by the company's EI account, 44, and the line was posted to it.
            EXPECT_EQ(value(QStringLiteral("SELECT chartid FROM expenseentry WHERE description = 'EI' AND recordid "
                                           "= %1")
                                .arg(entry.payment_id)),
                      QStringLiteral("44"));
            continue;
        }
        EXPECT_EQ(result.status, PostingResult::Refused);
        EXPECT_EQ(result.message, c.expected);
        EXPECT_EQ(everything(), before);
        // In the last case the salary account of 0 is filled from the company, so the cash account
        // of 0 is what refuses the save.
        EXPECT_EQ(entry.payment_id, 0);
    }
}

class PayrollDepositTest : public PayrollPostingTest {
protected:
    void SetUp() override
    {
        PayrollPostingTest::SetUp();
        giveEmployeeABank();
    }
    // The cust_ columns hold the employee's bank details, institution and account the company's,
    // and ref_id the payment that the deposit belongs to.
    Rows deposits()
    {
        return rows(QStringLiteral("SELECT recordtype, recordid, amount, post_date, cust_institution, cust_account, "
                                   "name, ref_id, institution, account, company_id, batch_id FROM direct_banking "
                                   "ORDER BY id"));
    }
    // The amount is negative, like the payment line it follows. A batch of 0 stands for a deposit
    // that has not been sent; the tests mark one as sent by giving it another number.
    QStringList deposit(const char* amount, int paymentId, const char* batch = "0")
    {
        return QStringList{QStringLiteral("1"),       QStringLiteral("3"),        QString::fromUtf8(amount),
                           QStringLiteral("2014-01-28"), QStringLiteral("001"),   QStringLiteral("1234567"),
                           QStringLiteral("Ann Dunn"), QString::number(paymentId), QStringLiteral("002"),
                           QStringLiteral("7654321"), QStringLiteral("2"),        QString::fromUtf8(batch)};
    }
};

TEST_F(PayrollDepositTest, ANewPayRunQueuesThePaymentLinesAmountOnce)
{
    CPayrollEntry entry = payRun();
    // The additional tax is withheld: the bank does not pay it to the employee.
    entry.add_tax = 10;
    entry.add_tax_acct = 49;
    CPayrollEntry snapshot;
    int number = 0;
    PayrollPosting posting(session);
    ASSERT_TRUE(posting.WritePayrollEntry(entry, &snapshot, QString(), kCash, number, nullptr).ok());
    // 1000 - 100 - 20 - 40 - 50 - 10 = 780.00. Leaving out the additional tax would pay the
    // employee 10.00 too much.
    EXPECT_EQ(deposits(), (Rows{deposit("-780.00", entry.payment_id)}));
    // A deposited pay has no cheque: its item number is the word Direct, it is marked as printed,
    // and unique_cheque is NULL, where a numbered cheque has 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemNumber, unique_cheque IS NULL, printed FROM payments")),
              (Rows{row({"Direct", "1", "1"})}));

    // Saved again: no second row; the unsent row follows the changed pay.
    ASSERT_TRUE(posting.WritePayrollEntry(entry, &snapshot, QStringLiteral("Direct"), kCash, number, nullptr).ok());
    EXPECT_EQ(deposits(), (Rows{deposit("-780.00", entry.payment_id)}));
    entry.fed_taxes = 150;
    ASSERT_TRUE(posting.WritePayrollEntry(entry, &snapshot, QStringLiteral("Direct"), kCash, number, nullptr).ok());
    // 50.00 more tax brings the same row down to 730.00. A second row would pay the employee
    // twice.
    EXPECT_EQ(deposits(), (Rows{deposit("-730.00", entry.payment_id)}));

    // A pay that leaves nothing to pay takes its unsent deposit away.
    entry.fed_taxes = 1000;
    // The pay is now 1000 - 1000 - 20 - 40 - 50 - 10 = -120.00, below zero, so the row that was
    // waiting is removed.
    ASSERT_TRUE(posting.WritePayrollEntry(entry, &snapshot, QStringLiteral("Direct"), kCash, number, nullptr).ok());
    EXPECT_TRUE(deposits().empty());
}

// A net of 0.00 is queued as a 0.00 deposit, and saved again it stays; a net
// below zero queues nothing and keeps a cheque.
TEST_F(PayrollDepositTest, ANetOfZeroIsDepositedAndANetBelowZeroIsNot)
{
    const struct {
        double fedTaxes;
        bool queued;
        const char* itemNumber;
    } cases[] = {{890, true, "Direct"}, {900, false, "NULL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fedTaxes);
        sql(QStringLiteral("DELETE FROM direct_banking"));
        CPayrollEntry entry = payRun();
        entry.fed_taxes = c.fedTaxes;
        int number = saveNew(entry, QString());
        const Rows queued = c.queued ? Rows{deposit("0.00", entry.payment_id)} : Rows{};
        EXPECT_EQ(deposits(), queued);
        EXPECT_EQ(value(QStringLiteral("SELECT IFNULL(ItemNumber, 'NULL') FROM payments WHERE ID = %1")
                            .arg(entry.payment_id)),
                  QString::fromUtf8(c.itemNumber));
        // The entry as just saved serves as the snapshot, so this second save changes no amount
        // and must neither add nor drop a deposit.
        CPayrollEntry snapshot = entry;
        const QString cheque = c.queued ? QStringLiteral("Direct") : QString();
        ASSERT_TRUE(PayrollPosting(session).WritePayrollEntry(entry, &snapshot, cheque, kCash, number, nullptr).ok());
        EXPECT_EQ(deposits(), queued);
    }
}

TEST_F(PayrollDepositTest, ADeleteTakesTheUnsentDepositAway)
{
    CPayrollEntry entry = payRun();
    saveNew(entry, QString());
    // Makes sure there is a deposit to take away; without it the last check would pass on a table
    // that was empty from the start.
    ASSERT_EQ(deposits().size(), 1u);
    const PostingResult removed = PayrollPosting(session).remove(entry.payment_id);
    ASSERT_TRUE(removed.ok());
    EXPECT_TRUE(removed.notice.isEmpty());
    EXPECT_TRUE(deposits().empty());
}

TEST_F(PayrollDepositTest, ASentDepositRefusesAChangeOfAmountAndStaysOnDelete)
{
    CPayrollEntry entry = payRun();
    saveNew(entry, QString());
    // A batch number other than 0 marks the deposit as sent. From here on its amount can't follow
    // the pay any more.
    sql(QStringLiteral("UPDATE direct_banking SET batch_id = 5"));
    CPayrollEntry snapshot = entry;
    int number = value(QStringLiteral("SELECT ID FROM payroll_entry")).toInt();
    PayrollPosting posting(session);

    const auto before = everything();
    // The change is made on a copy, so the entry keeps the tax of 100.00 and can be saved below
    // with its old amount.
    CPayrollEntry changed = entry;
    changed.fed_taxes = 150;
    const PostingResult refused = posting.WritePayrollEntry(changed, &snapshot, QStringLiteral("Direct"), kCash, number,
                                                            nullptr);
    // The net would fall from 790.00 to 740.00 while the bank already has the 790.00, so the save
    // is refused before anything is written.
    EXPECT_EQ(refused.status, PostingResult::Refused);
    EXPECT_EQ(refused.message, PayrollPosting::sentDepositChangeMessage());
    EXPECT_EQ(everything(), before);

    // The same amount may still be saved (a memo, a date of the period).
    entry.end_date = COleDateTime(2014, 1, 26, 0, 0, 0);
    EXPECT_TRUE(posting.WritePayrollEntry(entry, &snapshot, QStringLiteral("Direct"), kCash, number, nullptr).ok());

    const PostingResult removed = posting.remove(entry.payment_id);
    ASSERT_TRUE(removed.ok());
    // The delete succeeds and reports the kept deposit through notice, so a caller has to look at
    // the notice even when ok() is true.
    EXPECT_EQ(removed.notice, PayrollPosting::sentDepositKeptNotice());
    EXPECT_EQ(deposits(), (Rows{deposit("-790.00", entry.payment_id, "5")}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM payroll_entry")), QStringLiteral("0"));
}

// A statement made to fail inside each transaction leaves everything as it was.
struct FailurePoint {
    const char* table;
    const char* event;
    bool split = true;  // without a split, the lines take the company's property afterwards
};

std::string failureName(const ::testing::TestParamInfo<FailurePoint>& info)
{
    // Test names may hold only letters, digits and underscores and must be unique within a suite.
    // The suffix keeps an unsplit case apart from a split one on the same statement, as in
    // expenseentry_UPDATE_unsplit.
    return std::string(info.param.table) + "_" + info.param.event + (info.param.split ? "" : "_unsplit");
}

// Adds the parameter through WithParamInterface because the fixture already derives from the test
// base class; TestWithParam would bring that base in a second time.
class PayrollFailureTest : public PayrollDepositTest, public ::testing::WithParamInterface<FailurePoint> {
protected:
    // A pay run of the employee (who has a bank): 40 hours at 20.00, 8 of them vacation.
    CPayrollEntry vacationPayRun()
    {
        CPayrollEntry entry = payRun();
        entry.salary = 0;
        entry.reg_hours = 40;
        entry.reg_rate = 20;
        entry.vacation_hours = 8;
        entry.holiday_rate = 4;
        return entry;
    }
    // Points into the fixture, so it stays valid for the whole test. Null means no split, as in
    // WritePayrollEntry.
    const Split* split() const { return GetParam().split ? &m_split : nullptr; }
    void fail() { failOn(QString::fromUtf8(GetParam().table), QString::fromUtf8(GetParam().event)); }

private:
    const Split m_split{{3, 60}, {7, 40}};
};

// A class of its own for each operation, so that each can be run with its own list of statements.
class PayrollNewSaveFailureTest : public PayrollFailureTest {};

TEST_P(PayrollNewSaveFailureTest, LeavesEverythingAsItWas)
{
    // Taken before the fault is set. Building the pay run afterwards is no problem, because it
    // only reads the employee.
    const auto before = everything();
    fail();
    CPayrollEntry entry = vacationPayRun();
    CPayrollEntry snapshot;
    int number = 0;
    const PostingResult result = PayrollPosting(session).WritePayrollEntry(entry, &snapshot, QString(), kCash, number,
                                                                           split());
    EXPECT_EQ(result.status, PostingResult::Failed);
    EXPECT_EQ(result.message, PayrollPosting::failedSaveMessage());
    EXPECT_EQ(everything(), before);
    // The objects in memory have to be left alone as well as the tables. An ID or a snapshot from
    // the failed try would make the retry below an update of rows that do not exist.
    EXPECT_EQ(number, 0);
    EXPECT_EQ(entry.payment_id, 0);
    EXPECT_EQ(snapshot.payment_id, 0);
    EXPECT_DOUBLE_EQ(snapshot.vacation_hours, 0);

    // The same save goes through once the fault is gone.
    clearFailures();
    EXPECT_TRUE(PayrollPosting(session).WritePayrollEntry(entry, &snapshot, QString(), kCash, number, split()).ok());
    EXPECT_GT(number, 0);
}

// The writes a first save makes, each failing in its own run. The vacation makes it update the
// employee, and a net of 800 - 210 = 590.00 makes it queue a deposit, so these statements are
// really reached.
INSTANTIATE_TEST_SUITE_P(EachStatement, PayrollNewSaveFailureTest,
                         ::testing::Values(FailurePoint{"payments", "INSERT"}, FailurePoint{"payroll_entry", "INSERT"},
                                           FailurePoint{"employees", "UPDATE"},
                                           FailurePoint{"expenseentry", "INSERT"},
                                           FailurePoint{"expenseentry", "UPDATE", false},
                                           FailurePoint{"payroll_split", "INSERT"},
                                           FailurePoint{"direct_banking", "INSERT"},
                                           FailurePoint{"payments", "UPDATE"}),
                         failureName);

class PayrollResaveFailureTest : public PayrollFailureTest {};

TEST_P(PayrollResaveFailureTest, LeavesEverythingAsItWas)
{
    CPayrollEntry entry = vacationPayRun();
    CPayrollEntry snapshot;
    int number = 0;
    PayrollPosting posting(session);
    ASSERT_TRUE(posting.WritePayrollEntry(entry, &snapshot, QString(), kCash, number, split()).ok());
    const int savedNumber = number;

    const auto before = everything();
    fail();
    CPayrollEntry changed = entry;
    // Both changes are needed to reach the statements in the list: the tax alters the deposit's
    // amount and the hours alter the vacation bank.
    changed.fed_taxes = 150;
    changed.vacation_hours = 4;
    const PostingResult result = posting.WritePayrollEntry(changed, &snapshot, QStringLiteral("Direct"), kCash, number,
                                                           split());
    EXPECT_EQ(result.status, PostingResult::Failed);
    EXPECT_EQ(result.message, PayrollPosting::failedSaveMessage());
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(number, savedNumber);
    // The snapshot must keep the 8 hours that are still applied. If the failed save had moved it
    // to 4, the retry would undo 4 and take 4, and the bank would stay at 73.28 instead of
    // reaching 77.44.
    EXPECT_DOUBLE_EQ(snapshot.vacation_hours, 8);

    clearFailures();
    EXPECT_TRUE(posting.WritePayrollEntry(changed, &snapshot, QStringLiteral("Direct"), kCash, number, split()).ok());
    EXPECT_EQ(bank("vacation_hours"), QStringLiteral("77.44"));
}

// Saving again deletes the old lines and split rows and inserts new ones, but updates the payment,
// the entry and the deposit in place. That is why DELETE is listed for the first two tables and
// UPDATE for the others.
INSTANTIATE_TEST_SUITE_P(EachStatement, PayrollResaveFailureTest,
                         ::testing::Values(FailurePoint{"payments", "UPDATE"}, FailurePoint{"payroll_entry", "UPDATE"},
                                           FailurePoint{"expenseentry", "DELETE"},
                                           FailurePoint{"employees", "UPDATE"},
                                           FailurePoint{"expenseentry", "INSERT"},
                                           FailurePoint{"payroll_split", "DELETE"},
                                           FailurePoint{"payroll_split", "INSERT"},
                                           FailurePoint{"direct_banking", "UPDATE"}),
                         failureName);

class PayrollDeleteFailureTest : public PayrollFailureTest {};

TEST_P(PayrollDeleteFailureTest, LeavesEverythingAsItWas)
{
    CPayrollEntry entry = vacationPayRun();
    CPayrollEntry snapshot;
    int number = 0;
    PayrollPosting posting(session);
    ASSERT_TRUE(posting.WritePayrollEntry(entry, &snapshot, QString(), kCash, number, split()).ok());

    const auto before = everything();
    fail();
    const PostingResult result = posting.remove(entry.payment_id);
    EXPECT_EQ(result.status, PostingResult::Failed);
    EXPECT_EQ(result.message, PayrollPosting::failedDeleteMessage());
    EXPECT_EQ(everything(), before);

    clearFailures();
    EXPECT_TRUE(posting.remove(entry.payment_id).ok());
    // 80.00 shows that the vacation was given back once. Had the failed delete kept its change to
    // the bank, the second one would have added the hours again.
    EXPECT_EQ(bank("vacation_hours"), QStringLiteral("80.00"));
}

// The archive inserts are in the list because a pay must not disappear without its archived copy.
// There is no entry for payroll_split, whose rows a delete leaves alone.
INSTANTIATE_TEST_SUITE_P(EachStatement, PayrollDeleteFailureTest,
                         ::testing::Values(FailurePoint{"employees", "UPDATE"},
                                           FailurePoint{"deleted_header", "INSERT"},
                                           FailurePoint{"deleted_expenseentry", "INSERT"},
                                           FailurePoint{"direct_banking", "DELETE"},
                                           FailurePoint{"payroll_entry", "DELETE"},
                                           FailurePoint{"expenseentry", "DELETE"},
                                           FailurePoint{"payments", "DELETE"}),
                         failureName);

}  // namespace
