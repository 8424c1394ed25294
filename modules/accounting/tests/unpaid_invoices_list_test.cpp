// The outstanding invoices list on the test server: which invoices it holds
// and in which order, for the range, the text, the payments that stand
// (voided ones and discount lines not counted) and the cash basis.

#include "core/db/dbperm.h"
#include "modules/accounting/payables/invoice_record.h"
#include "modules/accounting/payables/unpaid_invoices_list.h"
#include "modules/accounting/tests/unpaid_invoices_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using accounting::UnpaidFilter;
using accounting::UnpaidInvoice;
using accounting::UnpaidInvoices;

// Due and discount dates are given as days from today, because the list judges an open discount
// against the current date; fixed dates would change the expected order as time passes.
class UnpaidInvoicesListTest : public accounting::test::UnpaidInvoicesTest {
protected:
    static QString day(int fromToday) { return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate); }
    static COleDateTime date(int fromToday) { return COleDateTime::fromDate(QDate::currentDate().addDays(fromToday)); }
    static UnpaidFilter openRange(const QString& text = QString())
    {
        UnpaidFilter filter;
        // An invalid status on an end of the range leaves that end open; a test sets only the end
        // it wants to limit.
        filter.from.SetStatus(COleDateTime::invalid);
        filter.to.SetStatus(COleDateTime::invalid);
        filter.text = text;
        return filter;
    }

    // "reference amount" of each listed invoice, in order.
    QStringList listed(const UnpaidFilter& filter, bool cash = false)
    {
        QStringList shown;
        for (const UnpaidInvoice& invoice : UnpaidInvoices(session).load(kCompany, cash, filter))
            shown << invoice.itemNumber + QLatin1Char(' ') + QString::number(invoice.outstanding, 'f', 2);
        return shown;
    }

    // discountDay counts only when discount is above 0; otherwise the invoice is added without a
    // discount date.
    void add(int id, int vendor, const QString& reference, int due, double amount, int discountDay = 0,
             double discount = 0)
    {
        // Invoice keeps bare pointers, so these named arrays hold the text until addInvoice
        // returns.
        const QByteArray ref = reference.toUtf8();
        const QByteArray dueDay = day(due).toLatin1();
        const QByteArray discountDate = day(discountDay).toLatin1();
        addInvoice({id, vendor, ref.constData(), dueDay.constData(), amount,
                    discount > 0 ? discountDate.constData() : nullptr, discount});
    }

    // Overdue, due soon, due later, with an open discount and with a passed one.
    void someDueDates()
    {
        // The day each invoice is listed by: X3 -10, X1 +2 (its discount is still open, so not
        // +20), X2 +5, X5 +10 (its discount ended three days ago) and X4 +60. The expected orders
        // below follow from this.
        add(601, kAcme, QStringLiteral("X1"), 20, 100, 2, 50);
        add(602, kAcme, QStringLiteral("X2"), 5, 200);
        add(603, kBirch, QStringLiteral("X3"), -10, 300);
        add(604, kAcme, QStringLiteral("X4"), 60, 400);
        add(605, kAcme, QStringLiteral("X5"), 10, 500, -3, 50);
        // Only the invoice's name changes, its vendor stays Acme, so finding X4 by this text shows
        // that the search reads the name on the invoice.
        sql("UPDATE invoices SET Name = 'O''Brien Glass' WHERE ID = 604");
    }
};

TEST_F(UnpaidInvoicesListTest, RangeTextAndOrder)
{
    someDueDates();
    UnpaidFilter firstList = openRange();
    // Thirty days ahead leaves out X4 at +60, while the open start keeps the overdue X3.
    firstList.to = date(30);
    UnpaidFilter fromToday = openRange();
    // Today as the start drops X3, ten days overdue; the open end keeps X4.
    fromToday.from = date(0);
    const struct {
        const char* name;
        UnpaidFilter filter;
        QStringList expected;
    } cases[] = {
        {"the first list: due within 30 days and overdue, by the open discount's date, else the due date",
         firstList,
         {"X3 300.00", "X1 100.00", "X2 200.00", "X5 500.00"}},
        {"no end: due at any time", openRange(), {"X3 300.00", "X1 100.00", "X2 200.00", "X5 500.00", "X4 400.00"}},
        {"from today", fromToday, {"X1 100.00", "X2 200.00", "X5 500.00", "X4 400.00"}},
        {"is:held lists as no text does", openRange(QStringLiteral("is:held")),
         {"X3 300.00", "X1 100.00", "X2 200.00", "X5 500.00", "X4 400.00"}},
        {"a name", openRange(QStringLiteral("birch")), {"X3 300.00"}},
        {"a reference", openRange(QStringLiteral("X2")), {"X2 200.00"}},
        {"a quote is matched as it stands", openRange(QStringLiteral("O'Brien")), {"X4 400.00"}},
        {"an underscore stands for one letter", openRange(QStringLiteral("X_")),
         {"X3 300.00", "X1 100.00", "X2 200.00", "X5 500.00", "X4 400.00"}},
        {"a percent sign for any text", openRange(QStringLiteral("O%Glass")), {"X4 400.00"}},
    };
    // The lower case "birch" finds Birch Supply, so letter case does not count in the search.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, listed(c.filter));
    }
}

TEST_F(UnpaidInvoicesListTest, ARowCarriesItsDatesDiscountVendorAndName)
{
    someDueDates();
    // The fourth argument narrows the list to one invoice ID, here one of the five that the open
    // range would give.
    const std::vector<UnpaidInvoice> one = UnpaidInvoices(session).load(kCompany, false, openRange(), 601);
    // An ASSERT, since the lines below read element 0 and must not run on an empty list.
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ(601, one[0].id);
    EXPECT_EQ(kAcme, one[0].vendorId);
    EXPECT_EQ(QStringLiteral("X1"), one[0].itemNumber);
    EXPECT_EQ(day(20), one[0].dueDate);
    EXPECT_EQ(day(2), one[0].discountDate);
    EXPECT_DOUBLE_EQ(50.0, one[0].discountAmount);
    EXPECT_EQ(QStringLiteral("Acme"), one[0].name);
    const std::vector<UnpaidInvoice> plain = UnpaidInvoices(session).load(kCompany, false, openRange(), 602);
    ASSERT_EQ(1u, plain.size());
    // An invoice without a discount shows the word None in place of a date.
    EXPECT_EQ(QStringLiteral("None"), plain[0].discountDate);
}

// What payments paid counts while they stand, without their discount lines;
// an invoice whose only payment was voided is outstanding again.
TEST_F(UnpaidInvoicesListTest, PaymentsThatStandCountWithoutTheirDiscountLines)
{
    // P1 is paid in full and drops out, P2 has 100 - 40 = 60.00 left, P3 keeps its 500.00 because
    // its payment is voided, and P4 has 100 - 50 = 50.00 left.
    add(701, kAcme, QStringLiteral("P1"), 1, 100);
    add(702, kAcme, QStringLiteral("P2"), 2, 100);
    add(703, kAcme, QStringLiteral("P3"), 3, 500);
    add(704, kAcme, QStringLiteral("P4"), 4, 100, 1, 2);
    payOnPage(701, 100);
    payOnPage(702, 40);
    payOnPage(703, 500, true);
    // 48.00 paid with a discount of 2.00: 50.00 of the invoice settled.
    const int discounted = payOnPage(704, 50);
    // The discount's first line also carries invoice 704 in RecordID2, but with -2 on account 31.
    // If it were counted, only 48.00 would be paid and P4 would show 52.00. The second line brings
    // the bank down from -50 to the -48 really paid.
    sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, "
                       "companyid, `date`, period) VALUES (1, %1, 704, 31, -2, 'Discount for ', 3, '2014-03-05', "
                       "'2014-03-01'), (1, %1, -1, 10, 2, 'Discount for ', 3, '2014-03-05', '2014-03-01')")
            .arg(discounted));
    // P4 by its open discount's date.
    EXPECT_EQ((QStringList{"P4 50.00", "P2 60.00", "P3 500.00"}), listed(openRange()));
    // A settled invoice stays out even when it is asked for by its ID.
    EXPECT_TRUE(UnpaidInvoices(session).load(kCompany, false, openRange(), 701).empty());
}

// On the cash basis an invoice's lines wait among the pending lines.
TEST_F(UnpaidInvoicesListTest, OnTheCashBasisThePendingLinesCount)
{
    sql("UPDATE companies SET cash_accounting = 1");
    // Written by hand because addInvoice would post the lines to expenseentry, where the accrual
    // reading would find them.
    sql("INSERT INTO invoices (ID, ItemNumber, VendorID, Name, CompanyID, APChartID, `date`, due_date, paid) VALUES "
        "(801, 'C-1', 41, 'Acme', 3, 20, '2014-03-01', '2014-04-01', 0)");
    // The same pair of lines as a posted invoice, 75 on repairs and -75 on payables, but in
    // extraexpenseentry and under the record type for pending invoice lines.
    sql(QStringLiteral("INSERT INTO extraexpenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, "
                       "companyid, `date`) VALUES (%1, 801, 0, 31, 75, 'Repairs', 3, '2014-03-01'), (%1, 801, -1, 20, "
                       "-75, '', 3, '2014-03-01')")
            .arg(accounting::kPendingInvoiceLines));
    // The payment itself goes to expenseentry as usual, so the cash list has to join both tables:
    // 75 - 25 = 50.00.
    payOnPage(801, 25);
    EXPECT_EQ(QStringList{"C-1 50.00"}, listed(openRange(), true));
    // Without the cash basis the pending lines are not read, so the invoice has no amount
    // outstanding and is not listed.
    EXPECT_TRUE(listed(openRange(), false).isEmpty());
}

}  // namespace
