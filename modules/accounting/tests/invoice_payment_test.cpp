// Invoice payments in the ledger on the test server. Invoice 50 of company 3
// (payables account 20, property 1, unit 2) has the parts Roof (60.00 on
// account 31, property 1) and Paint (40.00 on account 32, property 2). Each
// case writes its payments in turn, as the payment page does (the payment
// row and its bank line on account 10, then the invoice lines), and reads the
// lines of its last payment.
//
// How earlier payments meet the parts they paid:
//   | earlier payment            | this payment | lines                        |
//   | none                       | 70           | Paint 40, Roof 30            |
//   | 70 (Paint 40, Roof 30)     | 30           | Roof 30                      |
//   | 70, voided                 | 100          | Paint 40, Roof 60            |
//   | Paint 40 (cash, settled)   | 30           | Roof 30, Roof marked written |
//   | 85 with 5 discount         | 10           | Roof 10: discount lines pay none |

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/ledger/invoice_payment.h"
#include "modules/accounting/payables/invoice_record.h"
#include "modules/accounting/tests/accounting_data_test.h"
#include "tests/support/books_check.h"
#include "tests/support/qt_printers.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

namespace {

COleDateTime payDay(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

// A date whose status is invalid while its value stays at the default. Passed as date, it makes
// the writer fall back to the date and period of the payment row.
COleDateTime invalidDay()
{
    COleDateTime day;
    day.SetStatus(COleDateTime::invalid);
    return day;
}

// The cases fill this by position, so the order of the fields matters: {110.0, 0.0, false, true}
// is 110 without discount, not voided, with the paid flag set. Fields left out keep their
// defaults.
struct Payment {
    double amount = 0.0;
    // Comes on top of the amount: 95 with 5 closes an invoice of 100, while the bank line carries
    // 95.
    double discount = 0.0;
    bool voidAfter = false;  // voided once written
    // Handed to the writer as the row's paid flag. The invoice's Paid column is expected to follow
    // it, so a case that settles the invoice has to set it.
    bool paid = false;
};

class InvoicePaymentTest : public accounting::test::AccountingDataTest {
protected:
    void SetUp() override
    {
        // The qualified call goes straight to SqlSessionTest, so a SetUp in the class between
        // would be passed over. The tables can only be emptied and filled once this has run.
        SqlSessionTest::SetUp();
        clearTables();
    }

    void clearTables()
    {
        // The table-driven tests call this again before each case. Invoice 50 and its lines come
        // back under the same ids, and payment lines left from the case before would count as
        // earlier payments.
        emptyTables({"expenseentry", "extraexpenseentry", "payments", "invoices", "companies", "chartofaccounts"});
        // Company 3's chart: the bank 10, payables 20 and the parts' accounts.
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (10, '1000', 'Bank', 3, 1, 3), (20, '2000', 'Payables', 11, 1, 3), (31, '5100', "
                           "'Roof', 19, 1, 3), (32, '5200', 'Paint', 19, 1, 3), (33, '5300', 'Gutter', 19, 1, 3)"));
        // The cut-off test sets this option for each case. Putting it back here keeps one case's
        // cut-off from moving the period in the next, and means the option has to be set after
        // this call.
        session.options[QStringLiteral("end_of_month")] = QString();
    }

    // The invoice with its parts, posted (accrual) or pending (cash).
    void makeInvoice(bool cash, const QString& lines = QString())
    {
        // The company's accounting flag and the table that receives the lines below come from the
        // same argument, so the two agree.
        sql(QStringLiteral("INSERT INTO companies (ID, Name, cash_accounting) VALUES (3, 'Lakeview', %1)").arg(cash));
        // The invoice has property 1 and unit 2, while its parts name a property but no unit. That
        // tells a line made from the invoice itself from one made from a part.
        sql(QStringLiteral("INSERT INTO invoices (ID, Name, APChartID, BuildingID, UnitID, CompanyID) VALUES (50, "
                           "'Acme', 20, 1, 2, 3)"));
        const QString table = cash ? QStringLiteral("extraexpenseentry") : QStringLiteral("expenseentry");
        // RecordID2 is 0 on a part and -1 on the payables line that balances them, here -100
        // against 60 and 40. The inner %1 takes the record type in all three rows. Lines given by
        // the caller are put in as they stand, so they must carry their own record type.
        sql(QStringLiteral("INSERT INTO %1 (ID, RecordType, RecordID, RecordID2, ChartID, Amount, buildingid, "
                           "Description, companyid, `date`) VALUES %2")
                .arg(table,
                     lines.isEmpty() ? QStringLiteral("(501, %1, 50, 0, 31, 60, 1, 'Roof', 3, '2014-03-01'), "
                                                      "(502, %1, 50, 0, 32, 40, 2, 'Paint', 3, '2014-03-01'), "
                                                      "(503, %1, 50, -1, 20, -100, 1, '', 3, '2014-03-01')")
                                           // Pending lines have a record type of their own.
                                           .arg(cash ? accounting::kPendingInvoiceLines : 3)
                                     : lines));
    }

    // Writes one payment as the payment page does; its id.
    int pay(const Payment& p, const COleDateTime& date = payDay(2014, 3, 10),
            const COleDateTime& period = payDay(2014, 3, 1))
    {
        // The row is dated 12 March while the writer is given 10 March by default, so the dates on
        // the written lines show which of the two was used.
        sql(QStringLiteral("INSERT INTO payments (Memo, Name, `Date`, period, CompanyID, ItemNumber) VALUES ('', "
                           "'Acme', '2014-03-12', '2014-03-01', 3, '%1')")
                .arg(++m_cheque));
        // The row just inserted has the highest id, as the database hands ids out in rising order.
        const int id = value(QStringLiteral("SELECT MAX(iD) FROM payments")).toInt();
        // The bank line takes the amount with its sign turned: 70 gives -70.00. Its RecordID2 is
        // 0, not the invoice's id, which keeps it out of linesOf().
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, "
                           "companyid, `date`, period) VALUES (1, %1, 0, 10, %2, 'Cheque', 3, '2014-03-12', "
                           "'2014-03-01')")
                .arg(id)
                .arg(-p.amount, 0, 'f', 2));
        std::vector<PAYINVOICE> rows(1);
        rows[0].invoiceId = 50;
        rows[0].amount = p.amount;
        rows[0].discount = p.discount;
        rows[0].paid = p.paid;
        rows[0].description = QStringLiteral("Invoice 50");
        rows[0].companyId = 3;
        // Stays at 100 for a second payment too, so what is still open has to come from the lines
        // of the earlier payments and not from this figure.
        rows[0].amountDue = 100.0;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // returns the id.
        EXPECT_TRUE(accounting::WriteInvoicePayment(&session, id, date, period, rows));
        // Voiding comes after the lines are written and leaves them in the ledger. Only the flag
        // on the payment tells the next payment to pass them over.
        if (p.voidAfter)
            sql(QStringLiteral("UPDATE payments SET voided = 1 WHERE iD = %1").arg(id));
        return id;
    }

    // account, amount, property, unit, description, discount: the invoice lines of a payment.
    std::vector<QStringList> linesOf(int payment)
    {
        // FORMAT turns the amounts into text with two decimals, so whole rows compare as strings;
        // it would also put a comma into amounts from 1,000 up. Ordering by id keeps the order of
        // writing, which the cases check as well.
        return rows(QStringLiteral("SELECT ChartID, FORMAT(Amount, 2), buildingid, unitid, Description, "
                                   "FORMAT(discount, 2) FROM expenseentry WHERE RecordType = 1 AND RecordID = %1 AND "
                                   "RecordID2 = 50 ORDER BY id")
                        .arg(payment));
    }

    // Counts on through clearTables(), so the payments of one test get different item numbers.
    int m_cheque = 0;
};

// Each case plays its payments in order on a fresh invoice. With 70 then 30, a payment that
// overlooked the first would put its 30 on Paint, the smallest part; Roof 30 shows that Paint was
// found paid and 30 of Roof's 60 still open.
TEST_F(InvoicePaymentTest, PaymentsMeetWhatIsStillOpen)
{
    // A line for a part joins the row's description and the part's. The excess line has no part,
    // so it carries the row's description alone: of 110, Paint takes 40 and Roof 60, and the last
    // 10 goes to payables with the invoice's property and unit.
    const QString paint = QStringLiteral("Invoice 50: Paint");
    const QString roof = QStringLiteral("Invoice 50: Roof");
    // A discount is shared by the size of the parts: 5 on 100 gives Paint 5 * 40 / 100 = 2 and
    // Roof 3. Each share stands on the part's payables line and again, negative, on the part's
    // expense account, so 40 + 60 - 2 - 3 = 95, the bank amount.
    const QString discount = QStringLiteral("Discount for Invoice 50");
    const struct {
        const char* name;
        bool cash;
        // An earlier discount counts towards the parts it closed: 85 with 5 covers 90, Paint 40
        // and Roof 50, which leaves Roof 10. If its negative lines on accounts 31 and 32 were
        // counted as payments as well, more would seem open.
        std::vector<Payment> payments;
        std::vector<QStringList> lines;  // of the last payment
        QString written;                 // cash: pending line ids -> the payment (1st, 2nd) that settled them
        QString paid;                    // the invoice's flag
    } cases[] = {
        {"70: the smallest part first",
         false,
         {{70.0}},
         {{"20", "40.00", "2", "0", paint, "0.00"}, {"20", "30.00", "1", "0", roof, "0.00"}},
         "",
         "0"},
        {"110: an excess line on payables for the invoice's property",
         false,
         {{110.0, 0.0, false, true}},
         {{"20", "40.00", "2", "0", paint, "0.00"},
          {"20", "60.00", "1", "0", roof, "0.00"},
          {"20", "10.00", "1", "2", "Invoice 50", "0.00"}},
         "",
         "1"},
        {"a discount of 5 on 95",
         false,
         {{95.0, 5.0, false, true}},
         {{"20", "40.00", "2", "0", paint, "2.00"},
          {"20", "60.00", "1", "0", roof, "3.00"},
          {"32", "-2.00", "2", "0", discount, "0.00"},
          {"31", "-3.00", "1", "0", discount, "0.00"}},
         "",
         "1"},
        {"70 then 30: the earlier lines meet their parts",
         false,
         {{70.0}, {30.0, 0.0, false, true}},
         {{"20", "30.00", "1", "0", roof, "0.00"}},
         "",
         "1"},
        {"a discounted payment then 10: its discount lines pay no part",
         false,
         {{85.0, 5.0}, {10.0, 0.0, false, true}},
         {{"20", "10.00", "1", "0", roof, "0.00"}},
         "",
         "1"},
        {"a voided payment pays nothing",
         false,
         {{70.0, 0.0, true}, {100.0, 0.0, false, true}},
         {{"20", "40.00", "2", "0", paint, "0.00"}, {"20", "60.00", "1", "0", roof, "0.00"}},
         "",
         "1"},
        {"cash 70: the expense accounts; only the part paid in full is written",
         true,
         {{70.0}},
         {{"32", "40.00", "2", "0", paint, "0.00"}, {"31", "30.00", "1", "0", roof, "0.00"}},
         "501:0 502:1 503:0",
         "0"},
        {"cash 70 then 30: the second settles the rest",
         true,
         {{70.0}, {30.0, 0.0, false, true}},
         {{"31", "30.00", "1", "0", roof, "0.00"}},
         "501:2 502:1 503:0",
         "1"},
        {"cash: less than a cent writes no line and marks nothing", true, {{0.004}}, {}, "501:0 502:0 503:0", "0"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since the assertions below are shared by all of
        // them.
        SCOPED_TRACE(c.name);
        clearTables();
        makeInvoice(c.cash);
        std::vector<int> ids;
        for (const Payment& p : c.payments)
            ids.push_back(pay(p));
        EXPECT_EQ(c.lines, linesOf(ids.back()));
        EXPECT_EQ(c.paid, value(QStringLiteral("SELECT Paid FROM invoices WHERE ID = 50")));
        if (c.cash) {
            QStringList written;
            for (const QStringList& row :
                 rows(QStringLiteral("SELECT ID, written FROM extraexpenseentry ORDER BY ID"))) {
                // The database chooses the payment ids, so the cases name payments by position.
                // With ids 12 and 13, a line written by 13 reads as 2. An id that is not among
                // this case's payments reads as 0, like a line not settled.
                const auto at = std::find(ids.begin(), ids.end(), row[1].toInt());
                written << row[0] + QLatin1Char(':') + QString::number(at == ids.end() ? 0 : at - ids.begin() + 1);
            }
            EXPECT_EQ(c.written, written.join(QLatin1Char(' ')));
        }
    }
}

// Three equal parts share a discount of 1.00. Thirds rounded to the cent would add up to 0.99, so
// the shares have to make up the difference somewhere.
TEST_F(InvoicePaymentTest, DiscountSharesAddUpToTheDiscount)
{
    makeInvoice(false,
                QStringLiteral("(501, 3, 50, 0, 31, 10, 1, 'A', 3, '2014-03-01'), (502, 3, 50, 0, 32, 10, 1, "
                               "'B', 3, '2014-03-01'), (503, 3, 50, 0, 33, 10, 1, 'C', 3, '2014-03-01'), "
                               "(504, 3, 50, -1, 20, -30, 1, '', 3, '2014-03-01')"));
    sql(QStringLiteral("UPDATE invoices SET Name = 'Acme' WHERE ID = 50"));
    PAYINVOICE row;
    row.invoiceId = 50;
    // 29 paid and 1 discount close the invoice's 30 in full, so each of the three parts gets both
    // a payables line and a discount line.
    row.amount = 29.0;
    row.discount = 1.0;
    row.amountDue = 30.0;
    row.companyId = 3;
    const std::vector<EXPENSEENTRY> lines = accounting::MakeInvoicePaymentLines(&session, row, false, 0);
    // Stops here if the count is off, because the loop below reads the lines by index.
    ASSERT_EQ(6u, lines.size());
    double discounts = 0.0;
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(-lines[i - 3].discount, lines[i].amount);
        discounts += lines[i].amount;
    }
    EXPECT_NEAR(-1.0, discounts, 1e-9);
    // The row learnt its payables account, property and unit from the invoice.
    EXPECT_EQ(20, row.apAccountId);
    EXPECT_EQ(1, row.buildingId);
    EXPECT_EQ(2, row.unitId);
    // The payment as written balances its bank line.
    pay({29.0, 1.0, false, true});
    // -29 on the bank, three times 10 on payables and -1 of discounts come to 0. Record type 1
    // keeps the invoice's own lines, of type 3, out of the sum.
    EXPECT_EQ(QStringLiteral("0.00"),
              value(QStringLiteral("SELECT FORMAT(SUM(Amount), 2) FROM expenseentry WHERE "
                                   "RecordType = 1")));
}

TEST_F(InvoicePaymentTest, AnInvoiceThatIsGoneGivesNoLines)
{
    PAYINVOICE row;
    // This test makes no invoice at all, so the id finds nothing.
    row.invoiceId = 77;
    row.amount = 10.0;
    row.companyId = 3;
    EXPECT_TRUE(accounting::MakeInvoicePaymentLines(&session, row, false, 0).empty());
    std::vector<PAYINVOICE> rows{row};
    sql(QStringLiteral(
        "INSERT INTO payments (iD, Memo, Name, `Date`, CompanyID) VALUES (9, '', 'Acme', '2014-03-12', 3)"));
    // A missing invoice is no failure: the writer returns true and writes nothing, so one such row
    // does not make the caller undo its payment.
    EXPECT_TRUE(accounting::WriteInvoicePayment(&session, 9, payDay(2014, 3, 12), payDay(2014, 3, 1), rows));
    // The payment was inserted without a bank line, so a line of any kind in the table would come
    // from the writer.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")));
}

// The period moves to the next month when the day is past the cut-off and the period lies in the
// date's own month: 28 is past 25, so March becomes April, while 25 itself stays. The period is
// written as the first of its month, so 15 March becomes 1 March.
TEST_F(InvoicePaymentTest, TheMonthEndCutOffAndAnInvalidDate)
{
    const struct {
        const char* name;
        QString endOfMonth;
        COleDateTime date;
        COleDateTime period;
        QString written;  // date, period
    } cases[] = {
        {"the 28th after 25: the next month", QStringLiteral("25"), payDay(2014, 3, 28), payDay(2014, 3, 1),
         QStringLiteral("2014-03-28 2014-04-01")},
        {"a period in another month stays", QStringLiteral("25"), payDay(2014, 3, 28), payDay(2014, 2, 1),
         QStringLiteral("2014-03-28 2014-02-01")},
        {"28 December: January of the next year", QStringLiteral("25"), payDay(2014, 12, 28), payDay(2014, 12, 1),
         QStringLiteral("2014-12-28 2015-01-01")},
        {"the 25th itself stays", QStringLiteral("25"), payDay(2014, 3, 25), payDay(2014, 3, 1),
         QStringLiteral("2014-03-25 2014-03-01")},
        {"no cut-off", QString(), payDay(2014, 3, 28), payDay(2014, 3, 15), QStringLiteral("2014-03-28 2014-03-01")},
        {"an invalid date: the payment row's date and period", QStringLiteral("25"), invalidDay(), payDay(2014, 5, 1),
         QStringLiteral("2014-03-12 2014-03-01")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearTables();
        makeInvoice(false);
        // Has to follow clearTables(), which resets the option.
        session.options[QStringLiteral("end_of_month")] = c.endOfMonth;
        const int id = pay({100.0}, c.date, c.period);
        // 100 pays both parts, which gives two lines, and both must carry the same date and
        // period.
        EXPECT_EQ((std::vector<QStringList>{{c.written}, {c.written}}),
                  rows(QStringLiteral("SELECT CONCAT(`date`, ' ', period) FROM expenseentry WHERE RecordType = 1 AND "
                                      "RecordID = %1 AND RecordID2 = 50")
                           .arg(id)));
    }
}

// The payment page saves a changed payment again under its id, its old
// invoice lines gone: the pending lines it settled the first time are still
// open to it.
TEST_F(InvoicePaymentTest, APaymentWrittenAgainSeesThePendingLinesItSettled)
{
    makeInvoice(true);
    const int id = pay({100.0, 0.0, false, true});
    ASSERT_EQ(2u, linesOf(id).size());
    // Takes away the invoice lines only. The bank line and the marks on the pending lines stay, so
    // the second writing meets parts already marked with its own id.
    sql(QStringLiteral("DELETE FROM expenseentry WHERE RecordType = 1 AND RecordID = %1 AND RecordID2 = 50").arg(id));
    // Filled by hand because pay() would insert a new payment with another id. The local name also
    // hides the fixture's rows() for the rest of this test.
    std::vector<PAYINVOICE> rows(1);
    rows[0].invoiceId = 50;
    rows[0].amount = 100.0;
    rows[0].paid = true;
    rows[0].description = QStringLiteral("Invoice 50");
    rows[0].companyId = 3;
    rows[0].amountDue = 100.0;
    ASSERT_TRUE(accounting::WriteInvoicePayment(&session, id, payDay(2014, 3, 10), payDay(2014, 3, 1), rows));
    // The same lines as the first time. Had the marked parts been taken as settled by another
    // payment, no open part would be left to pay.
    EXPECT_EQ((std::vector<QStringList>{{"32", "40.00", "2", "0", "Invoice 50: Paint", "0.00"},
                                        {"31", "60.00", "1", "0", "Invoice 50: Roof", "0.00"}}),
              linesOf(id));
    EXPECT_EQ(QStringLiteral("%1,%1,0").arg(id),
              value(QStringLiteral("SELECT GROUP_CONCAT(written ORDER BY ID) FROM extraexpenseentry")));
}

// A batch writes the lines of all its new payments at once: each payment's
// lines, its own date and period, and the pending lines it settles stay its own.
TEST_F(InvoicePaymentTest, SeveralPaymentsWrittenAtOnceKeepTheirOwn)
{
    makeInvoice(true);
    sql(QStringLiteral("INSERT INTO invoices (ID, Name, APChartID, BuildingID, UnitID, CompanyID) VALUES (60, "
                       "'Birch', 20, 1, 2, 3)"));
    // A second pending invoice with one part of 25 on account 33 and its balancing line, under ids
    // apart from those of invoice 50.
    sql(QStringLiteral("INSERT INTO extraexpenseentry (ID, RecordType, RecordID, RecordID2, ChartID, Amount, "
                       "buildingid, Description, companyid, `date`) VALUES (601, %1, 60, 0, 33, 25, 1, 'Gutter', 3, "
                       "'2014-03-01'), (602, %1, 60, -1, 20, -25, 1, '', 3, '2014-03-01')")
            .arg(accounting::kPendingInvoiceLines));
    // The two payments differ in date and in period, so a value carried over from one to the other
    // would show in the result.
    sql(QStringLiteral("INSERT INTO payments (iD, ItemNumber, Memo, Name, `Date`, period, CompanyID) VALUES (7, '1', "
                       "'', 'Acme', '2014-03-12', '2014-03-01', 3), (8, '2', '', 'Birch', '2014-04-20', '2014-04-01', "
                       "3)"));
    // Each cheque's bank line, as the payment page writes it before the invoices' lines.
    sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, "
                       "companyid, `date`, period) VALUES (1, 7, 0, 10, -100, 'Cheque', 3, '2014-03-12', "
                       "'2014-03-01'), (1, 8, 0, 10, -25, 'Cheque', 3, '2014-04-20', '2014-04-01')"));
    std::vector<accounting::InvoicePayment> payments(2);
    const std::pair<int, double> paid[] = {{50, 100.0}, {60, 25.0}};
    for (size_t i = 0; i < 2; ++i) {
        payments[i].paymentId = int(7 + i);
        PAYINVOICE row;
        row.invoiceId = paid[i].first;
        row.amount = paid[i].second;
        row.paid = true;
        row.companyId = 3;
        row.amountDue = paid[i].second;
        payments[i].rows.push_back(row);
    }
    // With both dates invalid, each payment's lines take the date and period of its own row, 12
    // March for payment 7 and 20 April for payment 8.
    ASSERT_TRUE(accounting::WriteInvoicePayments(&session, payments, invalidDay(), invalidDay()));
    // Ordering by ID shows the order of writing: the two bank lines inserted above, then the lines
    // of payment 7 with the smallest part first, then that of payment 8.
    EXPECT_EQ((std::vector<QStringList>{{"7", "0", "10", "-100.00", "2014-03-12", "2014-03-01"},
                                        {"8", "0", "10", "-25.00", "2014-04-20", "2014-04-01"},
                                        {"7", "50", "32", "40.00", "2014-03-12", "2014-03-01"},
                                        {"7", "50", "31", "60.00", "2014-03-12", "2014-03-01"},
                                        {"8", "60", "33", "25.00", "2014-04-20", "2014-04-01"}}),
              rows(QStringLiteral("SELECT RecordID, RecordID2, ChartID, FORMAT(Amount, 2), `date`, period FROM "
                                  "expenseentry WHERE RecordType = 1 ORDER BY ID")));
    // In the order 501, 502, 503, 601, 602: each part has the payment that settled it, and both
    // balancing lines stay at 0.
    EXPECT_EQ(QStringLiteral("7,7,0,8,0"),
              value(QStringLiteral("SELECT GROUP_CONCAT(written ORDER BY ID) FROM extraexpenseentry")));
    EXPECT_EQ(QStringLiteral("1,1"), value(QStringLiteral("SELECT GROUP_CONCAT(Paid ORDER BY ID) FROM invoices")));
}

TEST_F(InvoicePaymentTest, NothingForARowPaidNothing)
{
    makeInvoice(false);
    // Set beforehand because the row of 0.0 comes with paid false. If the writer stored the flag
    // for such a row, the invoice would turn back to unpaid.
    sql(QStringLiteral("UPDATE invoices SET Paid = 1 WHERE ID = 50"));
    const int id = pay({0.0});
    EXPECT_TRUE(linesOf(id).empty());
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT Paid FROM invoices WHERE ID = 50")));
}

// The payment page writes its payment and calls in its own transaction: a
// failed statement leaves the database as it was, and the retry writes once.
TEST_F(InvoicePaymentTest, AFailedStatementUndoesTheCallersTransaction)
{
    const struct {
        const char* name;
        const char* table;
        const char* event;
    } cases[] = {{"the lines", "expenseentry", "INSERT"},
                 {"the paid flag", "invoices", "UPDATE"},
                 {"the pending lines", "extraexpenseentry", "UPDATE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearTables();
        // A cash invoice, since one payment of it touches all three tables of the cases: it
        // inserts ledger lines, marks pending lines and sets the invoice's flag.
        makeInvoice(true);
        const QString before = value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM expenseentry), '|', (SELECT "
                                                    "GROUP_CONCAT(written) FROM extraexpenseentry), '|', (SELECT Paid "
                                                    "FROM invoices))"));
        // The same rows go through the failed calls and then the retry, so a failed call must
        // leave them fit to be written again.
        std::vector<PAYINVOICE> rows(1);
        rows[0].invoiceId = 50;
        rows[0].amount = 100.0;
        rows[0].paid = true;
        rows[0].companyId = 3;
        rows[0].amountDue = 100.0;
        auto write = [&] {
            ht::TransactionScope scope(session);
            scope.run(ht::sql("INSERT INTO payments (iD, Memo, Name, `Date`, CompanyID) VALUES (9, '', 'Acme', ?, 3)",
                              ht::date(payDay(2014, 3, 12))));
            scope.run(ht::sql("INSERT INTO expenseentry (RecordType, RecordID, ChartID, Amount, companyid, `date`, "
                              "period) VALUES (1, 9, 10, -100, 3, '2014-03-12', '2014-03-01')"));
            const bool written = accounting::WriteInvoicePayment(&session, 9, payDay(2014, 3, 12), payDay(2014, 3, 1),
                                                                 rows);
            // commit() comes first in the expression, so it is called even when the writer has
            // failed. It must then keep nothing of what the scope ran before, the payment row and
            // the bank line included.
            return scope.commit() && written;
        };
        // Switched on only after the invoice is in place and the state before has been read.
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        // First the writer is called without an outer transaction and must report the failure
        // itself. In the first case this is the call that meets it at the writer's own insert, as
        // inside write() the bank line goes into the same table earlier.
        sql(QStringLiteral("INSERT INTO payments (iD, Memo, Name, `Date`, CompanyID) VALUES (9, '', 'Acme', "
                           "'2014-03-12', 3)"));
        EXPECT_FALSE(accounting::WriteInvoicePayment(&session, 9, payDay(2014, 3, 12), payDay(2014, 3, 1), rows));
        // Frees id 9 for write(). Only payments are deleted, so anything the direct call had left
        // in the other tables would show in the comparison below.
        sql(QStringLiteral("DELETE FROM payments"));
        EXPECT_FALSE(write());
        EXPECT_EQ(before,
                  value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM expenseentry), '|', (SELECT "
                                       "GROUP_CONCAT(written) FROM extraexpenseentry), '|', (SELECT Paid "
                                       "FROM invoices))")));
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
        clearFailures();
        EXPECT_TRUE(write());
        // Three ledger lines, the bank line and one for each part, then both parts settled by
        // payment 9 and the invoice paid. More than three would mean that a failed attempt had
        // left lines behind.
        EXPECT_EQ(QStringLiteral("3|9,9,0|1"),
                  value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM expenseentry), '|', (SELECT "
                                       "GROUP_CONCAT(written ORDER BY ID) FROM extraexpenseentry), '|', (SELECT Paid "
                                       "FROM invoices))")));
    }
}

}  // namespace
