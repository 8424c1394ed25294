// A payment's ledger lines from what its page holds. Each line reads
// "account amount kind company/property/job/unit cam description"; kind is
// recordid2 (-1 the paying account or a reversing copy). Paying account 10,
// expense accounts 51 and 52.

#include "modules/accounting/payables/payment_lines.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using accounting::paymentLinesFrom;
using accounting::PaymentLineSource;

// Only account and amount must be given; the defaults put each line in one group (property 5, unit
// 12, no CAM, no job), so a case spells out only the field it varies. Here the unit comes before
// the job, while the text from shown() prints the job before the unit.
EXPENSEENTRY line(int account, double amount, int property = 5, int unit = 12, int cam = 0, int job = 0,
                  const char* description = "Repairs")
{
    EXPENSEENTRY entry;
    entry.chartid = account;
    entry.amount = amount;
    entry.buildingid = property;
    entry.unitid = unit;
    entry.cam = cam;
    entry.jobid = job;
    entry.companyid = 2;
    entry.description = QString::fromLatin1(description);
    entry.quantity = 1.0;
    return entry;
}

// An empty description still leaves the space before it, which is why the expected paying lines
// end in a blank. The record type isn't printed but checked on each line, so an expected string
// says nothing about it.
QStringList shown(const std::vector<EXPENSEENTRY>& lines)
{
    QStringList text;
    for (const EXPENSEENTRY& entry : lines) {
        EXPECT_EQ(1, entry.recordtype);
        // Two decimals can hide a fraction of a cent on a single line but not in a sum: two
        // amounts of 10.004 left unrounded would print as 10.00 each, yet their paying line would
        // print -20.01 and not the expected -20.00.
        text << QStringLiteral("%1 %2 %3 %4/%5/%6/%7 %8 %9")
                    .arg(entry.chartid)
                    .arg(entry.amount, 0, 'f', 2)
                    .arg(entry.recordid2)
                    .arg(entry.companyid)
                    .arg(entry.buildingid)
                    .arg(entry.jobid)
                    .arg(entry.unitid)
                    .arg(entry.cam)
                    .arg(entry.description);
    }
    return text;
}

// A source built here is neither voided, recurring nor reconciled unless the test sets that
// afterwards. A cash account of 0 stands for none chosen; the paying line is still made, on
// account 0.
PaymentLineSource paying(std::vector<EXPENSEENTRY> expenses, std::vector<EXPENSEENTRY> invoices = {},
                         int cashAccount = 10)
{
    PaymentLineSource page;
    page.expenseLines = std::move(expenses);
    page.invoiceLines = std::move(invoices);
    page.cashAccount = cashAccount;
    return page;
}

// Lines sharing property, job and CAM charge are summed, and the paying account gets the negated
// sum: 30.00 and 20.00 in one group give a single -50.00. A group that sums to zero gets no paying
// line. Expense lines keep the page's order, but paying lines don't follow it: in the job case the
// line of job 3 is entered first, yet the paying line without a job comes before it.
TEST(PaymentLinesTest, EachGroupIsBalancedOnThePayingAccount)
{
    EXPENSEENTRY invoicePaid = line(20, 60.0, 5, 12, 0, 0, "Invoice 7");
    // An invoice line keeps its own recordid2, here 7, where a plain expense line has 0 and a
    // paying line -1. It doesn't part groups: 40.00 of expense and this 60.00 share one paying
    // line of -100.00.
    invoicePaid.recordid2 = 7;
    const struct {
        const char* name;
        PaymentLineSource page;
        QStringList expected;
    } cases[] = {
        {"100.00 to one expense",
         paying({line(51, 100.0)}),
         {"51 100.00 0 2/5/0/12 0 Repairs", "10 -100.00 -1 2/5/0/12 0 "}},
        {"one group, one paying line",
         paying({line(51, 30.0), line(52, 20.0)}),
         {"51 30.00 0 2/5/0/12 0 Repairs", "52 20.00 0 2/5/0/12 0 Repairs", "10 -50.00 -1 2/5/0/12 0 "}},
        {"another property, another paying line",
         paying({line(51, 30.0), line(52, 20.0, 6)}),
         {"51 30.00 0 2/5/0/12 0 Repairs", "52 20.00 0 2/6/0/12 0 Repairs", "10 -30.00 -1 2/5/0/12 0 ",
          "10 -20.00 -1 2/6/0/12 0 "}},
        {"the CAM charge parts groups, its paying lines carry none",
         paying({line(51, 30.0, 5, 12, 0), line(51, 20.0, 5, 12, 4)}),
         {"51 30.00 0 2/5/0/12 0 Repairs", "51 20.00 0 2/5/0/12 4 Repairs", "10 -30.00 -1 2/5/0/12 0 ",
          "10 -20.00 -1 2/5/0/12 0 "}},
        {"a job parts groups",
         paying({line(51, 30.0, 5, 12, 0, 3), line(51, 20.0)}),
         {"51 30.00 0 2/5/3/12 0 Repairs", "51 20.00 0 2/5/0/12 0 Repairs", "10 -20.00 -1 2/5/0/12 0 ",
          "10 -30.00 -1 2/5/3/12 0 "}},
        {"a zero line makes nothing", paying({line(51, 0.0)}), {}},
        {"a zero line beside another adds nothing",
         paying({line(51, 0.0), line(52, 25.0)}),
         {"52 25.00 0 2/5/0/12 0 Repairs", "10 -25.00 -1 2/5/0/12 0 "}},
        {"+50.00 and -50.00 need no paying line",
         paying({line(51, 50.0), line(52, -50.0)}),
         {"51 50.00 0 2/5/0/12 0 Repairs", "52 -50.00 0 2/5/0/12 0 Repairs"}},
        {"no paying account chosen",
         paying({line(51, 100.0)}, {}, 0),
         {"51 100.00 0 2/5/0/12 0 Repairs", "0 -100.00 -1 2/5/0/12 0 "}},
        {"expense lines, then invoice lines, then the paying lines",
         paying({line(51, 40.0)}, {invoicePaid}),
         {"51 40.00 0 2/5/0/12 0 Repairs", "20 60.00 7 2/5/0/12 0 Invoice 7", "10 -100.00 -1 2/5/0/12 0 "}},
        {"amounts in cents, balanced to the cent",
         paying({line(51, 10.004), line(52, 10.004)}),
         {"51 10.00 0 2/5/0/12 0 Repairs", "52 10.00 0 2/5/0/12 0 Repairs", "10 -20.00 -1 2/5/0/12 0 "}},
        {"nothing on the page", paying({}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, shown(paymentLinesFrom(c.page)));
    }
}

// Only the paying line, second in the result, takes the reconciled state and date; the expense
// line stays at 0.
TEST(PaymentLinesTest, PayingLinesCarryThePaymentsReconciliation)
{
    PaymentLineSource page = paying({line(51, 100.0)});
    page.reconciled = 2;
    page.reconcileDate = COleDateTime(2024, 4, 30, 0, 0, 0);
    const std::vector<EXPENSEENTRY> lines = paymentLinesFrom(page);
    // An assertion that stops the test, because the checks below index the second line.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(0, lines[0].reconciled);
    EXPECT_EQ(2, lines[1].reconciled);
    EXPECT_EQ(page.reconcileDate, lines[1].reconcile_date);
    EXPECT_EQ(0, lines[1].id);
    EXPECT_EQ(0, lines[1].recordid);
    EXPECT_EQ(1.0, lines[1].quantity);
    // A paying line and a reversing copy both have recordid2 -1, so that value alone can't tell
    // them apart.
    EXPECT_FALSE(accounting::isReversingLine(lines[1]));
}

// The copies follow all the originals in the same order, with the sign turned, so each account
// ends at zero: 100.00 and -100.00 on 51, -100.00 and 100.00 on 10. Even the copy of an expense
// line gets recordid2 -1.
TEST(PaymentLinesTest, AVoidedPaymentIsReversedOnItsVoidDate)
{
    PaymentLineSource page = paying({line(51, 100.0)});
    page.voided = true;
    page.voidDate = COleDateTime(2024, 5, 2, 0, 0, 0);
    page.expenseLines[0].id = 88;  // a line loaded with the payment
    const std::vector<EXPENSEENTRY> lines = paymentLinesFrom(page);
    EXPECT_EQ(QStringList({"51 100.00 0 2/5/0/12 0 Repairs", "10 -100.00 -1 2/5/0/12 0 ",
                           "51 -100.00 -1 2/5/0/12 0 VOIDED Repairs", "10 100.00 -1 2/5/0/12 0 VOIDED "}),
              shown(lines));
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(88, lines[0].id);
    // Indexes 2 and 3 are the copies. They must have id 0, or the reversal of the loaded line
    // would share id 88 with its original.
    for (size_t k = 2; k < 4; ++k) {
        EXPECT_EQ(page.voidDate, lines[k].date);
        EXPECT_EQ(0, lines[k].id);
        EXPECT_TRUE(accounting::isReversingLine(lines[k]));
    }
    EXPECT_NE(page.voidDate, lines[0].date);
    EXPECT_FALSE(accounting::isReversingLine(lines[0]));

    // An invalid void date stays invalid on the copies.
    page.voidDate.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(COleDateTime::invalid, paymentLinesFrom(page)[3].date.GetStatus());

    // A recurring template is never reversed.
    page.recurring = true;
    // The source is still marked voided here; the recurring flag alone brings the result back to
    // two lines.
    EXPECT_EQ(QStringList({"51 100.00 0 2/5/0/12 0 Repairs", "10 -100.00 -1 2/5/0/12 0 "}),
              shown(paymentLinesFrom(page)));
}

}  // namespace
