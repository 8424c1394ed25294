// The payment page's invoice grid on the test server. Vendor 9 of company 3
// (payables account 20, bank account 10): each invoice has one expense line
// on account 31 and its payables line; payments pay it with a line on the
// payables account (recordid2 the invoice) against their bank line.

#include "controls/entry/accounting_grid.h"
#include "controls/tests/entry_grid_support.h"
#include "modules/accounting/payables/invoice_dlg.h"
#include "modules/accounting/payables/invoice_payment_grid.h"
#include "modules/accounting/payables/payment_lines.h"
#include "modules/accounting/tests/accounting_screen_test.h"
#include "modules/accounting/tests/grid_texts.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/books_check.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The tests fill this by position, so the order of the fields is part of every call: {54, 70.0, 7,
// 0, 0.0, 0, 8} is invoice 54 of vendor 8. A field added anywhere but at the end shifts the values
// behind it.
struct InvoiceRow {
    int id = 0;
    double amount = 0.0;
    // 0 stands for an invoice without a property.
    int property = 7;
    int unit = 0;
    double discount = 0.0;  // offered
    // Written as it is to the invoice's own mark; addPayment does not touch it. An invoice can
    // therefore be paid in full and still carry 0 here, which the listing test uses.
    int paid = 0;
    int vendor = 9;
    int company = 3;
};

// The helpers write invoices and payments straight to the tables, so what the grid shows is
// checked against rows it did not write itself. Each test adds its rows first and builds the grid
// afterwards, because the grid reads them in SetData.
class InvoicePaymentGridTest : public accounting::test::AccountingScreenTest {
protected:
    void SetUp() override
    {
        AccountingScreenTest::SetUp();
        // The tests share fixed ids, and whole lists are compared, so a row left by an earlier
        // test would show up in the next. The extraexpenseentry table is here for the cash-basis
        // test, which fills it.
        emptyTables({"expenseentry", "extraexpenseentry", "payments", "invoices", "companies", "chartofaccounts"});
        // Company 3 starts with cash_accounting at 0; the cash-basis test turns it on before it
        // builds its grid.
        sql(QStringLiteral("INSERT INTO companies (ID, Name, cash_accounting) VALUES (3, 'Lakeview', 0)"));
        // The accounts the invoices of every company post to, in the shared chart.
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (10, '1000', 'Bank', 3, 1, 0), (20, '2000', 'Payables', 11, 1, 0), (31, '5100', "
                           "'Roof', 19, 1, 0), (52, '5200', 'Paint', 19, 1, 0)"));
    }

    // Writes the invoice and its two balancing ledger lines. For {50, 500.0} these are 500.00 on
    // account 31 with RecordID2 0 and -500.00 on account 20 with RecordID2 -1.
    void addInvoice(const InvoiceRow& invoice)
    {
        sql(QStringLiteral("INSERT INTO invoices (ID, ItemNumber, VendorID, CompanyID, `date`, due_date, "
                           "discount_date, discount_amount, APChartID, BuildingID, UnitID, paid, Name) VALUES (%1, "
                           "'A-%1', %2, %3, '2024-03-05', '2024-04-05', '2024-03-15', %4, 20, %5, %6, %7, 'Acme')")
                .arg(invoice.id)
                .arg(invoice.vendor)
                .arg(invoice.company)
                .arg(invoice.discount, 0, 'f', 2)
                .arg(invoice.property)
                .arg(invoice.unit)
                .arg(invoice.paid));
        // arg() fills the lowest number still left, not the next one in the text. The negated
        // amount is %6 and so comes last in the chain, although it stands before %3 in the second
        // line.
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, buildingid, "
                           "unitid, Description, companyid, `date`, period) VALUES (3, %1, 0, 31, %2, %3, %4, "
                           "'Roof', %5, '2024-03-01', '2024-03-01'), (3, %1, -1, 20, %6, %3, %4, '', %5, "
                           "'2024-03-01', '2024-03-01')")
                .arg(invoice.id)
                .arg(invoice.amount, 0, 'f', 2)
                .arg(invoice.property)
                .arg(invoice.unit)
                .arg(invoice.company)
                .arg(-invoice.amount, 0, 'f', 2));
    }

    // A payment of `amount` on the invoice, with its discount line when it takes one.
    void addPayment(int id, int invoice, double amount, bool voided = false, double discount = 0.0)
    {
        sql(QStringLiteral("INSERT INTO payments (ID, VendorID, CompanyID, ChartID, ItemNumber, `Date`, period, "
                           "voided, Name, Memo) VALUES (%1, 9, 3, 10, '%1', '2024-03-15', '2024-03-01', %2, 'Acme', "
                           "'')")
                .arg(id)
                .arg(voided ? 1 : 0));
        // The payables line carries the discount as well, the bank line only the money. 294.00
        // with a discount of 6.00 gives 300.00 on account 20 and -294.00 on account 10; the
        // discount line below, -6.00, brings the sum to zero. The property is 7 whatever the
        // invoice's own is.
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, buildingid, "
                           "Description, companyid, `date`, period) VALUES (1, %1, %2, 20, %3, 7, 'A-%2', 3, "
                           "'2024-03-15', '2024-03-01'), (1, %1, -1, 10, %4, 7, '', 3, '2024-03-15', '2024-03-01')")
                .arg(id)
                .arg(invoice)
                .arg(amount + discount, 0, 'f', 2)
                .arg(-amount, 0, 'f', 2));
        // The discount goes back to account 31 and names the invoice in RecordID2 like the
        // payables line, so the two lines together still come to the money paid.
        if (discount > 0.0)
            sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, "
                               "buildingid, Description, companyid, `date`, period) VALUES (1, %1, %2, 31, %3, 7, "
                               "'Discount for A-%2', 3, '2024-03-15', '2024-03-01')")
                    .arg(id)
                    .arg(invoice)
                    .arg(-discount, 0, 'f', 2));
    }

    // Payment 0 gives the grid of a new payment, another id that of a saved one. A second call
    // destroys the grid the first one returned, so references from before it must not be used any
    // more.
    CPayInvoice& grid(int payment = 0)
    {
        m_grid = std::make_unique<CPayInvoice>(&session, 3);
        // Attached before it is filled, as the grid that shows on the page. The test with both
        // grids tells them apart by this: its expense grid is never attached and must not become a
        // window.
        m_grid->Attach();
        // The header test works out its click points from the sections' positions in the viewport,
        // so the widget needs a real size.
        m_grid->resize(800, 300);
        m_grid->SetData(9, payment, -1);
        return *m_grid;
    }

    // Gives -1 for an invoice that is not listed. Sorting, a refresh or DeleteRow can move rows,
    // so look the row up again after them instead of keeping the number.
    static int rowOf(const CPayInvoice& g, int invoice) { return g.rowOf({invoice, 0}); }

    // Per row: invoice, account, unit, property; item number, date, due, amount due, discount, description,
    // amount; then Paid.
    static QStringList shown(const CPayInvoice& g)
    {
        // The list starts at 0 while the grid's data rows start at 1 under the header, hence row -
        // 1 below. A row that is not paid ends in a bare "|", so the Paid column shows in the
        // expected texts either way.
        QStringList texts = accounting::test::gridTexts(g, 4, 7);
        for (int row = 1; row < g.GetRowCount(); ++row)
            texts[row - 1] += g.GetCheck(row, CPayInvoice::kPaid) ? QStringLiteral("|paid") : QStringLiteral("|");
        return texts;
    }

    // Destroyed with the fixture before anything the base class holds, so the grid does not
    // outlive what it was built on.
    std::unique_ptr<CPayInvoice> m_grid;
};

// Of seven invoices three are listed. Each of the other four fails for one reason of its own: the
// paid mark, nothing left due, the vendor or the company.
TEST_F(InvoicePaymentGridTest, ListsTheVendorsOpenInvoicesWithWhatIsStillDue)
{
    // 500.00 less the 200.00 of payment 61 leaves 300.00; counting the voided 100.00 as well would
    // show 200.00.
    addInvoice({50, 500.0});
    addPayment(61, 50, 200.0);
    addPayment(62, 50, 100.0, true);  // voided: pays nothing
    // The offered discount of 6.00 does not lower the amount due: the row shows 300.00 and 6.00
    // side by side.
    addInvoice({51, 300.0, 8, 4, 6.0});
    addInvoice({52, 80.0, 7, 0, 0.0, 1});  // marked paid
    // The paid mark stays 0 here, so only the sum of the payments, 90.00 of 90.00, can take this
    // invoice off the list.
    addInvoice({53, 90.0});                // paid in full by payment 63
    addPayment(63, 53, 90.0);
    addInvoice({54, 70.0, 7, 0, 0.0, 0, 8});     // another vendor's
    addInvoice({55, 60.0, 7, 0, 0.0, 0, 9, 4});  // another company's
    addInvoice({56, 40.0, 0});                   // no property
    const CPayInvoice& g = grid();
    EXPECT_EQ((QStringList{"50|20|0|7|A-50|2024-03-05|2024-04-05|300.00|None||0.00|",
                           "51|20|4|8|A-51|2024-03-05|2024-04-05|300.00|6.00||0.00|",
                           "56|20|0|0|A-56|2024-03-05|2024-04-05|40.00|None||0.00|"}),
              shown(g));
    EXPECT_DOUBLE_EQ(0.0, g.total());
    // Listed rows count for nothing until something is entered on them.
    EXPECT_TRUE(g.GetPayInvoices().empty());
    // The offered discount is a box to tick; "None" and the invoice's own columns are read only.
    EXPECT_TRUE(g.IsCellEditable(rowOf(g, 51), CPayInvoice::kDiscount));
    EXPECT_FALSE(g.IsCellEditable(rowOf(g, 50), CPayInvoice::kDiscount));
    // Goes through the columns by number, so it covers what lies between kInvoice and kAmountDue
    // in the enum; a column put between them is expected to be read only too.
    for (int column = CPayInvoice::kInvoice; column <= CPayInvoice::kAmountDue; ++column)
        EXPECT_FALSE(g.IsCellEditable(1, column)) << column;
    EXPECT_TRUE(g.IsCellEditable(1, CPayInvoice::kAmount));
    EXPECT_TRUE(g.IsCellEditable(1, CPayInvoice::kDescription));
}

// Paid and the amount drive each other. Ticking Paid fills in what is due less a ticked discount;
// typing an amount ticks Paid when the amount and the ticked discount together reach what is due,
// and clears it when they fall short.
TEST_F(InvoicePaymentGridTest, PaidAndTheDiscountSetTheAmount)
{
    addInvoice({51, 300.0, 8, 4, 6.0});
    CPayInvoice& g = grid();
    const int row = rowOf(g, 51);
    using C = CPayInvoice;
    // The steps work on one row, and each starts from the state the one before it left, so their
    // order matters. The discount, for instance, stays clear from the step that clears it on a
    // paid row to the end.
    const struct {
        const char* name;
        std::function<void()> act;
        const char* amount;
        bool paid;
    } steps[] = {
        {"discount ticked, then Paid",
         [&] {
             // The discount is ticked while the amount is still 0.00, so Paid must take it into
             // account when it fills in 300.00 - 6.00 = 294.00.
             g.SetCheck(row, C::kDiscount, true);
             g.SetCheck(row, C::kPaid, true);
         },
         "294.00", true},
        {"294.00 typed with the discount ticked stays paid",
         [&] { entrytest::typeInto(g, row, C::kAmount, QStringLiteral("294.00")); }, "294.00", true},
        {"293.99 with the discount is short",
         [&] { entrytest::typeInto(g, row, C::kAmount, QStringLiteral("293.99")); }, "293.99", false},
        {"Paid again", [&] { g.SetCheck(row, C::kPaid, true); }, "294.00", true},
        {"Paid cleared", [&] { g.SetCheck(row, C::kPaid, false); }, "0.00", false},
        {"Paid without the discount",
         [&] {
             // The step before cleared Paid, so this changes the discount on an unpaid row; Paid
             // then fills in the whole 300.00.
             g.SetCheck(row, C::kDiscount, false);
             g.SetCheck(row, C::kPaid, true);
         },
         "300.00", true},
        {"the discount ticked on a paid row", [&] { g.SetCheck(row, C::kDiscount, true); }, "294.00", true},
        {"the discount cleared on a paid row", [&] { g.SetCheck(row, C::kDiscount, false); }, "300.00", true},
        {"294.00 typed without the discount is short",
         [&] { entrytest::typeInto(g, row, C::kAmount, QStringLiteral("294.00")); }, "294.00", false},
        {"300.00 typed", [&] { entrytest::typeInto(g, row, C::kAmount, QStringLiteral("300.00")); }, "300.00", true},
        {"299.99 typed", [&] { entrytest::typeInto(g, row, C::kAmount, QStringLiteral("299.99")); }, "299.99", false},
        {"more than due", [&] { entrytest::typeInto(g, row, C::kAmount, QStringLiteral("310.00")); }, "310.00", true},
    };
    for (const auto& step : steps) {
        // Names the step in a failure. The checks below do not stop the test, so one wrong step
        // can make later ones fail as well: read the first failure first.
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(QLatin1String(step.amount), g.GetItemText(row, C::kAmount));
        EXPECT_EQ(step.paid, g.GetCheck(row, C::kPaid));
    }
}

// Follows the same entries through three stages: the records of the rows, the ledger lines made
// from them, and the payment's bank line over both grids.
TEST_F(InvoicePaymentGridTest, TheRowsPassedOnAndTheirLines)
{
    addInvoice({50, 500.0});
    addInvoice({51, 300.0, 8, 4, 6.0});
    addInvoice({56, 40.0, 0});
    CPayInvoice& g = grid();
    g.SetCheck(rowOf(g, 51), CPayInvoice::kDiscount, true);
    g.SetCheck(rowOf(g, 51), CPayInvoice::kPaid, true);
    g.SetItemText(rowOf(g, 51), CPayInvoice::kDescription, QStringLiteral("March"));
    entrytest::typeInto(g, rowOf(g, 50), CPayInvoice::kAmount, QStringLiteral("100.00"));
    // Invoice 56: neither amount, Paid nor discount: left out.
    const std::vector<PAYINVOICE> records = g.GetPayInvoices();
    // Stops the test here when the count is wrong, as the records are read by index below.
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(50, records[0].invoiceId);
    EXPECT_DOUBLE_EQ(100.0, records[0].amount);
    EXPECT_FALSE(records[0].paid);
    EXPECT_DOUBLE_EQ(0.0, records[0].discount);
    // What is due is the amount before this payment: the 100.00 typed on the row does not reduce
    // it.
    EXPECT_DOUBLE_EQ(500.0, records[0].amountDue);
    const PAYINVOICE& paid = records[1];
    EXPECT_EQ(51, paid.invoiceId);
    EXPECT_DOUBLE_EQ(294.0, paid.amount);
    EXPECT_TRUE(paid.paid);
    EXPECT_DOUBLE_EQ(6.0, paid.discount);
    EXPECT_EQ(20, paid.apAccountId);
    EXPECT_EQ(8, paid.buildingId);
    EXPECT_EQ(4, paid.unitId);
    EXPECT_EQ(3, paid.companyId);
    EXPECT_DOUBLE_EQ(300.0, paid.amountDue);
    EXPECT_EQ(QStringLiteral("March"), paid.description);

    // Each line names the invoice it pays; the discount goes back to the invoice's expense account.
    QStringList lines;
    // GetExpenseEntry splits a discounted row in two: 300.00 on payables settles the whole
    // invoice, and -6.00 on account 31 takes the discount off, leaving the 294.00 paid. The text
    // is the invoice line's own, "Roof", with the typed one in front when there is one: "March:
    // Roof".
    for (const EXPENSEENTRY& line : g.GetExpenseEntry())
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(line.chartid)
                     .arg(line.amount, 0, 'f', 2)
                     .arg(line.recordid2)
                     .arg(line.buildingid)
                     .arg(line.description);
    EXPECT_EQ((QStringList{"20 100.00 50 7 Roof", "20 300.00 51 8 March: Roof", "31 -6.00 51 8 Discount for March"}),
              lines);

    // Lines of 40.00 on the expense grid and these: the payment's total is the two grids' together.
    EXPENSEENTRY expense;
    // Stands for a line of the expense grid, on an account that none of the invoices use, without
    // building that grid.
    expense.chartid = 52;
    expense.amount = 40.0;
    expense.companyid = 3;
    accounting::PaymentLineSource page;
    page.expenseLines = {expense};
    page.invoiceLines = g.GetExpenseEntry();
    page.cashAccount = 10;
    double cash = 0.0;
    // paymentLinesFrom adds the bank line, the one with recordid2 -1. It takes the opposite sign
    // of the other lines: 40.00 + 100.00 + 300.00 - 6.00 gives -434.00.
    for (const EXPENSEENTRY& line : accounting::paymentLinesFrom(page))
        if (line.recordid2 == -1)
            cash += line.amount;
    double shownTotal = 0.0;
    EXPECT_EQ(0, g.OnGetAmount(&shownTotal));
    // 100.00 + 294.00: the grid reports the money paid, without the discount.
    EXPECT_DOUBLE_EQ(394.0, shownTotal);
    EXPECT_DOUBLE_EQ(-(40.0 + 394.0), cash);
}

// The grid reports the property its paid rows agree on, or -1 when there is none. A row without a
// property counts by its place: invoice 56 before 57 and 58 is passed over, but 59 after 57 turns
// the answer into -1.
TEST_F(InvoicePaymentGridTest, TheGridsPropertyGoesToThePage)
{
    addInvoice({56, 40.0, 0});
    addInvoice({57, 40.0, 7});
    addInvoice({58, 40.0, 7});
    addInvoice({59, 40.0, 0});
    addInvoice({60, 40.0, 8});
    CPayInvoice& g = grid();
    QSignalSpy chosen(&g, &CPayInvoice::propertyChosen);
    const struct {
        const char* name;
        std::vector<int> paying;
        int property;
    } cases[] = {
        {"nothing paid", {}, -1},
        {"all on property 7", {57, 58}, 7},
        {"a row without property before them is passed over", {56, 57, 58}, 7},
        {"one without property after them", {57, 59}, -1},
        {"two properties", {57, 60}, -1},
        {"none with a property", {56, 59}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before entered, since the rows that count are those with an amount.
        for (int row = 1; row < g.GetRowCount(); ++row)
            g.SetItemText(row, CPayInvoice::kAmount, QStringLiteral("0.00"));
        // Emptied after the reset and before the typing, so that the signals checked come from
        // this case's own edits.
        chosen.clear();
        // The last edit tells the page.
        if (c.paying.empty())
            entrytest::typeInto(g, 1, CPayInvoice::kAmount, QStringLiteral("0"));
        for (const int invoice : c.paying)
            entrytest::typeInto(g, rowOf(g, invoice), CPayInvoice::kAmount, QStringLiteral("10.00"));
        ASSERT_FALSE(chosen.isEmpty());
        // Only the last signal is compared, because the answer can change as amounts are typed one
        // after another: 57 alone is on one property, and 60 then adds a second.
        EXPECT_EQ(c.property, chosen.last().at(0).toInt());
    }
}

// A saved payment's grid lists the vendor's open invoices together with those the payment itself
// pays, even when these are marked paid.
TEST_F(InvoicePaymentGridTest, ASavedPaymentListsWhatItPays)
{
    addInvoice({50, 500.0});
    addPayment(61, 50, 200.0);
    addInvoice({51, 300.0, 8, 4, 6.0, 1});  // paid in full by payment 64 with its discount
    addPayment(64, 51, 294.0, false, 6.0);
    // Marked paid just like 51, but by payment 63, so it must stay off the list of payment 64.
    addInvoice({53, 90.0, 7, 0, 0.0, 1});  // another payment's
    addPayment(63, 53, 90.0);
    CPayInvoice& g = grid(64);
    const QStringList rows = shown(g);
    ASSERT_EQ(2, rows.size());
    // Invoice 50 is still open; what 64 put on 51 shows as its amount, ticked paid and discounted.
    EXPECT_EQ(QStringLiteral("50|20|0|7|A-50|2024-03-05|2024-04-05|300.00|None||0.00|"), rows[0]);
    const int row = rowOf(g, 51);
    EXPECT_EQ(QStringLiteral("294.00"), g.GetItemText(row, CPayInvoice::kAmount));
    EXPECT_TRUE(g.GetCheck(row, CPayInvoice::kPaid));
    EXPECT_TRUE(g.GetCheck(row, CPayInvoice::kDiscount));
    // The total is the 294.00 of money; the discount of 6.00 is not part of it.
    EXPECT_DOUBLE_EQ(294.0, g.total());
    // What it settles, the discount with it, is due again: Paid ticked once more pays the same.
    EXPECT_EQ(QStringLiteral("300.00"), g.GetItemText(row, CPayInvoice::kAmountDue));
    // Clearing Paid sets the amount to 0.00, so the 294.00 after the second tick is worked out
    // anew from 300.00 due less the discount, not left over from loading.
    g.SetCheck(row, CPayInvoice::kPaid, false);
    g.SetCheck(row, CPayInvoice::kPaid, true);
    EXPECT_EQ(QStringLiteral("294.00"), g.GetItemText(row, CPayInvoice::kAmount));
    const std::vector<PAYINVOICE> records = g.GetPayInvoices();
    ASSERT_EQ(1u, records.size());
    EXPECT_DOUBLE_EQ(300.0, records[0].amount + records[0].discount);

    // Voided, the payment pays nothing: the whole invoice is due, and the row stays listed.
    sql(QStringLiteral("UPDATE payments SET voided = 1 WHERE ID = 64"));
    // This destroys the first grid, so g must not be used below. The invoice still has its paid
    // mark of 1, which shows that the row is listed for the payment's lines and not as an open
    // invoice.
    CPayInvoice& voided = grid(64);
    EXPECT_EQ(QStringLiteral("300.00"), voided.GetItemText(rowOf(voided, 51), CPayInvoice::kAmountDue));
}

TEST_F(InvoicePaymentGridTest, WritingPostsTheRowsAndTheirPaidMarks)
{
    addInvoice({50, 500.0});
    addInvoice({51, 300.0, 8, 4, 6.0});
    // Payment 70 covers only 100.00 of 500.00. The paid mark set below is thus what ticks Paid on
    // loading, and it gives the write a mark to take back.
    addPayment(70, 50, 100.0);
    sql(QStringLiteral("UPDATE invoices SET paid = 1 WHERE ID = 50"));
    CPayInvoice& g = grid(70);
    ASSERT_EQ(2, g.dataRows());
    ASSERT_TRUE(g.GetCheck(rowOf(g, 50), CPayInvoice::kPaid));
    // Invoice 50 is paid only in part now; 51 in full with its discount.
    g.SetCheck(rowOf(g, 50), CPayInvoice::kPaid, false);
    // Typed after Paid is cleared, because clearing it sets the amount to 0.00. The 100.00 falls
    // short of the 500.00 due, so Paid stays clear.
    entrytest::typeInto(g, rowOf(g, 50), CPayInvoice::kAmount, QStringLiteral("100.00"));
    g.SetCheck(rowOf(g, 51), CPayInvoice::kDiscount, true);
    g.SetCheck(rowOf(g, 51), CPayInvoice::kPaid, true);

    // As the save does: the payment's lines again, its bank line first.
    sql(QStringLiteral("DELETE FROM expenseentry WHERE RecordType = 1 AND RecordID = 70"));
    // The bank line is the test's to write: 100.00 + 294.00 gives -394. WriteData is then left
    // with the lines that name an invoice.
    sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, buildingid, "
                       "Description, companyid, `date`, period) VALUES (1, 70, -1, 10, -394, 7, '', 3, '2024-03-20', "
                       "'2024-03-01')"));
    // A period of now stands for none: the date's month.
    EXPECT_TRUE(g.WriteData(70, COleDateTime(2024, 3, 20, 0, 0, 0), COleDateTime::GetCurrentTime()));
    // Both directions are covered: the mark of 50 goes from 1 to 0, that of 51 from 0 to 1.
    EXPECT_EQ((std::vector<QStringList>{{"50", "0"}, {"51", "1"}}),
              rows(QStringLiteral("SELECT ID, paid FROM invoices ORDER BY ID")));
    // RecordID2 > 0 leaves out the bank line written above. Sorting by invoice and account fixes
    // the order, so the discount line on 31 follows its payables line on 20.
    EXPECT_EQ((std::vector<QStringList>{{"50", "20", "100.00", "7", "2024-03-20", "2024-03-01"},
                                        {"51", "20", "300.00", "8", "2024-03-20", "2024-03-01"},
                                        {"51", "31", "-6.00", "8", "2024-03-20", "2024-03-01"}}),
              rows(QStringLiteral("SELECT RecordID2, ChartID, FORMAT(Amount, 2), buildingid, `date`, period FROM "
                                  "expenseentry WHERE RecordType = 1 AND RecordID = 70 AND RecordID2 > 0 ORDER BY "
                                  "RecordID2, ChartID")));
}

// Collecting a payment's lines must read the hidden grid as well as the shown one, without turning
// the hidden one into a window.
TEST_F(InvoicePaymentGridTest, TheLinesOfBothGridsLeaveTheShownOneInPlace)
{
    addInvoice({51, 60.0});
    sql(QStringLiteral("INSERT INTO payments (ID, VendorID, CompanyID, ChartID, ItemNumber, `Date`, period, Name, "
                       "Memo) VALUES (70, 9, 3, 10, '70', '2024-03-15', '2024-03-01', 'Acme', '')"));
    // The payment as saved so far: an expense of 40 with RecordID2 0, as it pays no invoice, and
    // its bank line of -40.
    sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, buildingid, "
                       "Description, companyid, `date`, period) VALUES (1, 70, 0, 52, 40, 7, 'Paint', 3, "
                       "'2024-03-15', '2024-03-01'), (1, 70, -1, 10, -40, 7, '', 3, '2024-03-15', '2024-03-01')"));
    // "Apply to Invoices" shows: the invoice grid on the window, the expense grid off it.
    CPayInvoice& invoices = grid(70);
    CAccountingGrid expenses(&session, 3);
    // 70 and 1 are the RecordID and RecordType of the lines just inserted. The grid is filled
    // without being attached.
    expenses.SetData(70, 1, 0, 0);
    entrytest::typeInto(invoices, rowOf(invoices, 51), CPayInvoice::kAmount, QStringLiteral("60.00"));

    accounting::PaymentLineSource page;
    page.expenseLines = expenses.GetExpenseEntry();
    page.invoiceLines = invoices.GetExpenseEntry();
    page.cashAccount = 10;
    QStringList lines;
    for (const EXPENSEENTRY& line : accounting::paymentLinesFrom(page))
        lines << QStringLiteral("%1 %2 %3").arg(line.chartid).arg(line.amount, 0, 'f', 2).arg(line.recordid2);
    // Expense lines come first, invoice lines next and the bank line last. The saved -40 does not
    // come back: there is one bank line, worked out anew as -(40.00 + 60.00).
    EXPECT_EQ((QStringList{"52 40.00 0", "20 60.00 51", "10 -100.00 -1"}), lines);
    EXPECT_TRUE(invoices.IsWindow());
    EXPECT_FALSE(expenses.IsWindow());
    // The payment's amount is both grids' totals, whichever shows.
    double shown = 0.0;
    double hidden = 0.0;
    EXPECT_EQ(0, invoices.OnGetAmount(&shown));
    expenses.OnGetAmount(&hidden);
    EXPECT_DOUBLE_EQ(60.0, shown);
    EXPECT_DOUBLE_EQ(100.0, shown + hidden);
}

// A cash-basis company's invoice keeps its lines waiting outside the ledger
// until payments settle them: the grid lists it from those, and its lines
// pay the invoice's expense account, not the payables account it never used.
TEST_F(InvoicePaymentGridTest, ACashBasisCompanysInvoicesAreReadFromTheirWaitingLines)
{
    // Set before the grid is built, so that it meets the company as cash basis from the start.
    sql(QStringLiteral("UPDATE companies SET cash_accounting = 1 WHERE ID = 3"));
    addInvoice({50, 500.0});
    // Copies both of the invoice's lines under record type 11 with written 0, so amounts, accounts
    // and RecordID2 match what addInvoice wrote.
    sql(QStringLiteral("INSERT INTO extraexpenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, buildingid, "
                       "unitid, Description, companyid, `date`, period, written) SELECT 11, RecordID, RecordID2, "
                       "ChartID, Amount, buildingid, unitid, Description, companyid, `date`, period, 0 FROM "
                       "expenseentry WHERE RecordType = 3"));
    // With the ledger lines gone, the 500.00 due can only come from the waiting ones.
    sql(QStringLiteral("DELETE FROM expenseentry WHERE RecordType = 3"));
    CPayInvoice& g = grid();
    ASSERT_EQ(1, g.dataRows());
    EXPECT_EQ(QStringLiteral("500.00"), g.GetItemText(1, CPayInvoice::kAmountDue));
    g.SetCheck(1, CPayInvoice::kPaid, true);
    QStringList lines;
    for (const EXPENSEENTRY& line : g.GetExpenseEntry())
        lines << QStringLiteral("%1 %2 %3").arg(line.chartid).arg(line.amount, 0, 'f', 2).arg(line.recordid2);
    // One line on account 31 for the whole amount, where the company on accruals gets its line on
    // payables account 20.
    EXPECT_EQ(QStringList{"31 500.00 50"}, lines);
}

// The descriptions b, c, a run in another order than the amounts and ids, so each click has to
// produce an order of its own.
TEST_F(InvoicePaymentGridTest, HeaderClicksChooseTheComparison)
{
    addInvoice({57, 5.0});
    addInvoice({58, 40.0});
    addInvoice({59, 300.0});
    CPayInvoice& g = grid();
    g.SetItemText(rowOf(g, 57), CPayInvoice::kDescription, QStringLiteral("b"));
    g.SetItemText(rowOf(g, 58), CPayInvoice::kDescription, QStringLiteral("c"));
    g.SetItemText(rowOf(g, 59), CPayInvoice::kDescription, QStringLiteral("a"));
    // The invoice ids from the top row down.
    const auto order = [&] {
        QStringList ids;
        for (int row = 1; row < g.GetRowCount(); ++row)
            ids << QString::number(g.invoiceOf(row).id);
        return ids.join(QLatin1Char(' '));
    };
    // Clicks the middle of the section, clear of the edges where a drag would resize it. The event
    // goes to the viewport, which is where a header view takes its mouse input;
    // sectionViewportPosition allows for scrolling.
    const auto clickHeader = [&](int column) {
        QHeaderView* header = g.horizontalHeader();
        const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    };
    // Amounts compare as numbers: 5 < 40 < 300, where text would put "300.00" before "40.00".
    clickHeader(CPayInvoice::kAmountDue);
    EXPECT_EQ(QStringLiteral("57 58 59"), order());
    // A second click on the same column turns the order round; the click on another column below
    // starts ascending again.
    clickHeader(CPayInvoice::kAmountDue);
    EXPECT_EQ(QStringLiteral("59 58 57"), order());
    // The description compares as text.
    clickHeader(CPayInvoice::kDescription);
    EXPECT_EQ(QStringLiteral("59 57 58"), order());
    // Rows keep their invoices' numbers when they move.
    for (int row = 1; row < g.GetRowCount(); ++row)
        EXPECT_EQ(QStringLiteral("A-%1").arg(g.invoiceOf(row).id), g.GetItemText(row, CPayInvoice::kInvoice));
}

// A double click marks the invoice as pending, and the next focus on the grid reads that one
// invoice again and clears the mark. The test goes through the outcomes in turn: a changed amount,
// a row that leaves the list and a row that is appended.
TEST_F(InvoicePaymentGridTest, ADoubleClickOpensTheInvoiceAndItsRowIsReadAgain)
{
    addInvoice({50, 500.0});
    addInvoice({51, 300.0, 8});
    // Statements may be answered from the session's last result: the refresh must still reach the server.
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("1");
    CPayInvoice& g = grid();
    entrytest::typeInto(g, rowOf(g, 50), CPayInvoice::kAmount, QStringLiteral("25.00"));
    QStringList opened;
    // Takes the place of the invoice page, so the changes made "meanwhile" are the statements the
    // test runs itself.
    g.setInvoiceOpener([&](DBPERM* s, QWidget* parent, int invoiceId) {
        EXPECT_EQ(&session, s);
        EXPECT_EQ(&g, parent);
        opened << QString::number(invoiceId);
    });
    QSignalSpy bracket(&g, &CPayInvoice::openingInvoice);
    gridkit::GridNotify click{gridkit::NM_DBLCLK, rowOf(g, 51), CPayInvoice::kDue, QString(), 0};
    g.SendNotify(click);
    click.column = CPayInvoice::kAmount;  // not a column that opens
    g.SendNotify(click);
    EXPECT_EQ(QStringList{"51"}, opened);
    // The two double clicks send three signals in all, false, true, true, while only one invoice
    // was opened. A listener must not count on them coming in pairs.
    ASSERT_EQ(3, bracket.count());
    EXPECT_EQ((QList<QVariant>{false}), bracket.at(0));
    EXPECT_EQ((QList<QVariant>{true}), bracket.at(1));
    EXPECT_EQ((QList<QVariant>{true}), bracket.at(2));
    // The later click on the amount column leaves the pending invoice as it was.
    EXPECT_EQ(51, g.refreshPending().id);

    // Meanwhile the invoice grew on its page, and another client paid part of invoice 50.
    sql(QStringLiteral("UPDATE expenseentry SET Amount = Amount * 2 WHERE RecordType = 3 AND RecordID = 51"));
    addPayment(61, 50, 100.0);
    QFocusEvent focus(QEvent::FocusIn);
    // sendEvent delivers at once, so the row has been read again when the call returns.
    QCoreApplication::sendEvent(&g, &focus);
    EXPECT_TRUE(g.refreshPending().isNull());
    // Only the invoice opened is read again; what was typed on the others stays.
    EXPECT_EQ(QStringLiteral("600.00"), g.GetItemText(rowOf(g, 51), CPayInvoice::kAmountDue));
    // The server would now give 400.00 after payment 61. The old 500.00 shows that this row was
    // not read.
    EXPECT_EQ(QStringLiteral("500.00"), g.GetItemText(rowOf(g, 50), CPayInvoice::kAmountDue));
    EXPECT_EQ(QStringLiteral("25.00"), g.GetItemText(rowOf(g, 50), CPayInvoice::kAmount));
    // A second focus reads nothing.
    sql(QStringLiteral("UPDATE expenseentry SET Amount = Amount * 2 WHERE RecordType = 3 AND RecordID = 51"));
    QCoreApplication::sendEvent(&g, &focus);
    EXPECT_EQ(QStringLiteral("600.00"), g.GetItemText(rowOf(g, 51), CPayInvoice::kAmountDue));

    // Paid in full elsewhere, the invoice leaves the list on return.
    g.SendNotify({gridkit::NM_DBLCLK, rowOf(g, 51), CPayInvoice::kInvoice, QString(), 0});
    sql(QStringLiteral("UPDATE invoices SET paid = 1 WHERE ID = 51"));
    QCoreApplication::sendEvent(&g, &focus);
    EXPECT_EQ(-1, rowOf(g, 51));
    EXPECT_EQ(1, g.dataRows());

    // An invoice opened that the grid does not list (sorted away, taken off meanwhile) is appended.
    sql(QStringLiteral("UPDATE invoices SET paid = 0 WHERE ID = 51"));
    g.SendNotify({gridkit::NM_DBLCLK, rowOf(g, 50), CPayInvoice::kInvoice, QString(), 0});
    g.DeleteRow(rowOf(g, 50));
    QCoreApplication::sendEvent(&g, &focus);
    EXPECT_EQ(QStringLiteral("A-50"), g.GetItemText(rowOf(g, 50), CPayInvoice::kInvoice));
    // Read afresh, the row now counts payment 61: 500.00 - 100.00.
    EXPECT_EQ(QStringLiteral("400.00"), g.GetItemText(rowOf(g, 50), CPayInvoice::kAmountDue));
    EXPECT_EQ(-1, rowOf(g, 51));
}

// No opener is set here, so the double click takes the grid's default way and asks the host frame
// to show the page.
TEST_F(InvoicePaymentGridTest, ADoubleClickHandsTheInvoicePageToTheHost)
{
    addInvoice({51, 300.0, 8});
    // Must exist before the double click, as it records the request the grid makes.
    ht::test::RecordingHostFrame frame;
    CPayInvoice& g = grid();
    g.SendNotify({gridkit::NM_DBLCLK, rowOf(g, 51), CPayInvoice::kInvoice, QString(), 0});
    ASSERT_EQ(1u, frame.requests.size());
    const EXPORTMENU& request = frame.requests[0];
    EXPECT_EQ(8, request.call_type);
    EXPECT_EQ(QStringLiteral("Purchase/Receive Inventory"), request.label);
    EXPECT_TRUE(request.view_lock);
    // The frame only records the request, so the test takes over the page and deletes it. This
    // comes before the check below, which leaves the test when it fails and would otherwise leak
    // the page.
    std::unique_ptr<QWidget> owned(request.icon_object);
    auto* page = qobject_cast<CInvoiceDlg*>(request.icon_object);
    ASSERT_NE(nullptr, page);
    // The page carries the id of the invoice on the clicked row.
    EXPECT_EQ(51, page->itemId());
}

}  // namespace
