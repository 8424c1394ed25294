// The receipt grid on the test server: what it lists for a new deposit and
// for one being edited, what a tick or a typed amount does, and the receipts
// and ledger lines it hands the deposit.

#include "controls/tests/entry_grid_support.h"
#include "modules/accounting/receivables/pay_sales_grid.h"
#include "modules/accounting/receivables/receipt_spread.h"
#include "modules/accounting/tests/deposit_fixture.h"
#include "tests/support/books_check.h"

#include <QFocusEvent>
#include <QSignalSpy>

#include <memory>

namespace {

using deposittest::SalePart;

// Holds one grid at a time for company 3, over the sales and deposits a test has added. Rows must
// be in the database before grid() is called, since that is when the grid loads them.
class PaySalesGridTest : public deposittest::DepositBooksTest {
protected:
    // An id of -1 loads the grid for a new deposit, any other id used here for editing that
    // deposit. A second call destroys the earlier grid, so a reference kept from the first call
    // must not be used afterwards.
    CPaySales& grid(int depositId = -1)
    {
        m_grid = std::make_unique<CPaySales>(&session, 3);
        m_grid->Attach();
        m_grid->resize(700, 300);
        m_grid->SetData(depositId);
        return *m_grid;
    }

    static int rowOf(const CPaySales& g, int saleId)
    {
        // Row 0 is the heading, so the search starts at 1. The sale's id sits as item data behind
        // the invoice cell, and -1 means the sale is not listed. Tests with several sales go
        // through here to stay independent of the row order.
        for (int row = 1; row < g.GetRowCount(); ++row)
            if (g.GetItemData(row, CPaySales::kInvoice) == saleId)
                return row;
        return -1;
    }

    // Each line: amount, property, unit, account, sale.
    static QStringList lineTexts(const std::vector<EXPENSEENTRY>& lines)
    {
        QStringList texts;
        // Two fixed decimals make the amounts comparable as text. A line of 75.00 for property 71,
        // no unit, account 102 and sale 503 reads "75.00|71|0|102|503".
        for (const EXPENSEENTRY& line : lines)
            texts << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(line.amount, 0, 'f', 2)
                         .arg(line.buildingid)
                         .arg(line.unitid)
                         .arg(line.chartid)
                         .arg(line.recordid2);
        return texts;
    }

private:
    // A derived fixture's members are destroyed before those of its base, so the grid goes before
    // whatever the base class holds.
    std::unique_ptr<CPaySales> m_grid;
};

TEST_F(PaySalesGridTest, ASaleShowsWhatEarlierDepositsLeftOwing)
{
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    // 30.00 of the 100.00 is already deposited, which leaves the 70.00 expected as owing below.
    addDeposit(601, QStringLiteral("1"), 501, 30.0);
    CPaySales& g = grid();
    ASSERT_EQ(1, g.dataRows());
    EXPECT_EQ(QStringLiteral("S-1"), g.GetItemText(1, CPaySales::kInvoice));
    EXPECT_EQ(QStringLiteral("2014-03-05"), g.GetItemText(1, CPaySales::kDate));
    EXPECT_EQ(QStringLiteral("Harbour Cafe"), g.GetItemText(1, CPaySales::kCustomer));
    EXPECT_EQ(QStringLiteral("70.00"), g.GetItemText(1, CPaySales::kAmountDue));
    EXPECT_EQ(QStringLiteral("0.00"), g.GetItemText(1, CPaySales::kAmount));
    EXPECT_FALSE(g.GetCheck(1, CPaySales::kPaid));
    // The cells carry numbers behind their text. 121 is the account that the receipt lines of
    // plain sales show further down, and the 71 behind the amount due is the sale's property.
    EXPECT_EQ(121, g.GetItemData(1, CPaySales::kDate));
    EXPECT_EQ(71, g.GetItemData(1, CPaySales::kAmountDue));
    // A listed row does not make the grid non-empty: what counts is whether an amount has been
    // taken.
    EXPECT_TRUE(g.IsEmpty());

    // A tick takes what is owing; clearing it gives it back.
    g.SetCheck(1, CPaySales::kPaid, true);
    EXPECT_EQ(QStringLiteral("70.00"), g.GetItemText(1, CPaySales::kAmount));
    EXPECT_DOUBLE_EQ(70.0, g.total());
    EXPECT_FALSE(g.IsEmpty());
    g.SetCheck(1, CPaySales::kPaid, false);
    EXPECT_EQ(QStringLiteral("0.00"), g.GetItemText(1, CPaySales::kAmount));
    EXPECT_TRUE(g.IsEmpty());
}

TEST_F(PaySalesGridTest, TypingTheAmountOwingTicksPaid)
{
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    addDeposit(601, QStringLiteral("1"), 501, 30.0);
    CPaySales& g = grid();
    // The amounts are typed one after another into the same row, so each case also starts from the
    // state the last one left. The tick appears once the amount reaches the 70.00 owing: 69.99 is
    // a cent short, and 75.00 is over and still ticks.
    const struct {
        const char* typed;
        bool paid;
    } cases[] = {{"70.00", true}, {"69.99", false}, {"75.00", true}, {"0", false}};
    for (const auto& c : cases) {
        entrytest::typeInto(g, 1, CPaySales::kAmount, QLatin1String(c.typed));
        EXPECT_EQ(c.paid, g.GetCheck(1, CPaySales::kPaid)) << c.typed;
    }
}

TEST_F(PaySalesGridTest, ListsWhatTheDepositBeingEditedHolds)
{
    // Paid in full: 30.00 in deposit 601, 70.00 in deposit 602.
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}}, 0, 3, true);
    addDeposit(601, QStringLiteral("1"), 501, 30.0);
    addDeposit(602, QStringLiteral("2"), 501, 70.0);
    // For a new deposit the sale is settled and stays out of the list. This grid is gone once the
    // next call replaces it.
    EXPECT_EQ(0, grid().dataRows());
    CPaySales& g = grid(602);
    ASSERT_EQ(1, g.dataRows());
    // Only the other deposit counts against the sale here: 100.00 less the 30.00 of deposit 601.
    // The 70.00 held by the deposit being edited remains available to it and comes up already
    // ticked.
    EXPECT_EQ(QStringLiteral("70.00"), g.GetItemText(1, CPaySales::kAmountDue));
    EXPECT_EQ(QStringLiteral("70.00"), g.GetItemText(1, CPaySales::kAmount));
    EXPECT_TRUE(g.GetCheck(1, CPaySales::kPaid));
    const std::vector<PAYSALES> receipts = g.GetPaySales();
    ASSERT_EQ(1u, receipts.size());
    EXPECT_TRUE(receipts[0].paid);
    EXPECT_DOUBLE_EQ(70.0, receipts[0].amount);
}

TEST_F(PaySalesGridTest, AReceiptTakenBackToNothingReleasesItsSale)
{
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}}, 0, 3, true);
    addDeposit(602, QStringLiteral("2"), 501, 100.0);
    CPaySales& g = grid(602);
    ASSERT_EQ(1, g.dataRows());
    // Unticking sets the amount back to 0.00, but the sale was held by deposit 602 when the grid
    // was loaded, so it still has to be reported.
    g.SetCheck(1, CPaySales::kPaid, false);
    const std::vector<PAYSALES> receipts = g.GetPaySales();
    // Without its record the deposit would leave the sale marked paid and never listed again.
    ASSERT_EQ(1u, receipts.size());
    EXPECT_EQ(501, receipts[0].salesId);
    EXPECT_FALSE(receipts[0].paid);
    EXPECT_TRUE(receipts[0].lines.empty());
    // The receipt record and the ledger lines part ways here: the record releases the sale, while
    // nothing is left to post.
    EXPECT_TRUE(g.GetExpenseEntry().empty());
}

TEST_F(PaySalesGridTest, TenantPaymentsOfAChequeShowButStayOutOfTheReceipt)
{
    // A distributed cheque of 100.00: 25.00 paid a tenant, 75.00 held by deposit 602.
    addSale(503, QStringLiteral("C-1"), {{71, 0, 75.0}}, 1, 3, true);
    addPayment(701, 91, 25.0);
    // The tenant payment must belong to deposit 602 as well, as it would after the cheque had been
    // deposited whole.
    sql(QStringLiteral("UPDATE tenanthistory SET DepositID = 602 WHERE ID = 701"));
    sql(QStringLiteral("INSERT INTO sales_tenanthistory (sales_id, tenanthistory_id) VALUES (503, 701)"));
    addDeposit(602, QStringLiteral("2"), 503, 75.0);
    CPaySales& g = grid(602);
    ASSERT_EQ(1, g.dataRows());
    // The row shows the cheque as the bank sees it, 75.00 for the sale plus 25.00 from the tenant.
    // The tenant's share is kept behind the amount in cents, 2500, and is taken off again for the
    // receipt.
    EXPECT_EQ(QStringLiteral("100.00"), g.GetItemText(1, CPaySales::kAmount));
    EXPECT_EQ(2500, g.GetItemData(1, CPaySales::kAmount));
    EXPECT_EQ(1, g.GetItemData(1, CPaySales::kDescription));
    const std::vector<PAYSALES> receipts = g.GetPaySales();
    ASSERT_EQ(1u, receipts.size());
    EXPECT_DOUBLE_EQ(75.0, receipts[0].amount);
    // A cheque posts to account 102, where the plain sales in this suite post to 121.
    EXPECT_EQ((QStringList{"75.00|71|0|102|503"}), lineTexts(g.GetExpenseEntry()));
}

TEST_F(PaySalesGridTest, AChequeLeftOpenPostsWhatItsRowShows)
{
    // A distributed cheque of 100.00 of which 25.00 paid a tenant, not yet deposited.
    addSale(503, QStringLiteral("C-1"), {{71, 0, 75.0}}, 1, 3);
    addPayment(701, 91, 25.0);
    sql(QStringLiteral("INSERT INTO sales_tenanthistory (sales_id, tenanthistory_id) VALUES (503, 701)"));
    CPaySales& g = grid();
    ASSERT_EQ(1, g.dataRows());
    EXPECT_EQ(QStringLiteral("100.00"), g.GetItemText(1, CPaySales::kAmountDue));
    // Only a ticked row brings the tenant payments along; they are the rest of what it shows.
    const struct {
        const char* typed;
        bool paid;
        QStringList lines;
    } cases[] = {
        {"60.00", false, {"60.00|71|0|102|503"}},
        {"10.00", false, {"10.00|71|0|102|503"}},
        {"100.00", true, {"75.00|71|0|102|503"}},
    };
    for (const auto& c : cases) {
        entrytest::typeInto(g, 1, CPaySales::kAmount, QLatin1String(c.typed));
        EXPECT_EQ(c.paid, g.GetCheck(1, CPaySales::kPaid)) << c.typed;
        // The total follows what the row shows and not what is posted: at 100.00 it stays 100.00
        // while the ledger line is 75.00.
        EXPECT_DOUBLE_EQ(QString::fromLatin1(c.typed).toDouble(), g.total()) << c.typed;
        const std::vector<PAYSALES> receipts = g.GetPaySales();
        ASSERT_EQ(1u, receipts.size()) << c.typed;
        EXPECT_EQ(c.paid, receipts[0].paid) << c.typed;
        EXPECT_EQ(c.lines, lineTexts(g.GetExpenseEntry())) << c.typed;
    }
}

TEST_F(PaySalesGridTest, TellsThePropertyAllReceiptsShare)
{
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    addSale(502, QStringLiteral("S-2"), {{71, 0, 40.0}});
    addSale(503, QStringLiteral("S-3"), {{73, 0, 60.0}});
    CPaySales& g = grid();
    // Set up before the first amount is entered, so that all three changes below are counted.
    QSignalSpy told(&g, &CPaySales::propertyChosen);
    // -1 stands both for no receipt at all, as here, and for receipts of different properties, as
    // after sale 503 is ticked.
    EXPECT_EQ(-1, g.propertyConsensus());
    entrytest::typeInto(g, rowOf(g, 501), CPaySales::kAmount, QStringLiteral("10.00"));
    g.SetCheck(rowOf(g, 502), CPaySales::kPaid, true);
    EXPECT_EQ(71, g.propertyConsensus());
    g.SetCheck(rowOf(g, 503), CPaySales::kPaid, true);
    EXPECT_EQ(-1, g.propertyConsensus());
    // One signal per change, sent even when the answer is the same as before: 71 for sale 501, 71
    // again for 502, then -1 once property 73 joins.
    ASSERT_EQ(3, told.count());
    EXPECT_EQ((QList<QVariant>{71}), told.at(0));
    EXPECT_EQ((QList<QVariant>{71}), told.at(1));
    EXPECT_EQ((QList<QVariant>{-1}), told.at(2));
}

TEST(ReceiptSpread, LaysAReceiptOverTheOpenAmountsInOrder)
{
    const std::vector<EXPENSEENTRY> open = [] {
        EXPENSEENTRY a;
        a.amount = 60.0;
        a.buildingid = 3;
        // Left at its defaults between the two real amounts: an entry with nothing open must be
        // passed over without making a line.
        EXPENSEENTRY none;
        EXPENSEENTRY b;
        b.amount = 40.0;
        b.buildingid = 5;
        return std::vector<EXPENSEENTRY>{a, none, b};
    }();
    const struct {
        double received;
        QStringList lines;  // amount@property
    } cases[] = {
        {70.0, {"60.00@3", "10.00@5"}},
        {120.0, {"60.00@3", "40.00@5", "20.00@9"}},
        {60.0, {"60.00@3"}},
        // Nothing to lay over: a refund goes whole to the row's property, and
        // a receipt the tenant payments cover wholly makes no line.
        {-10.0, {"-10.00@9"}},
        {0.0, {}},
    };
    for (const auto& c : cases) {
        QStringList lines;
        for (const EXPENSEENTRY& line : accounting::spreadReceipt(c.received, open, 9, 0))
            lines << QStringLiteral("%1@%2").arg(line.amount, 0, 'f', 2).arg(line.buildingid);
        EXPECT_EQ(c.lines, lines) << c.received;
    }
}

// The parts of a sale are read for every sale still owing on one of its
// properties, listed or not; a sale whose parts cancel out gets no row.
TEST_F(PaySalesGridTest, PartsOfASaleWithoutARowAreReadAsWell)
{
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    // 10.00 and -10.00 add up to nothing owing, which is why sale 504 has no row although both its
    // parts are open.
    addSale(504, QStringLiteral("S-4"), {{71, 0, 10.0}, {73, 0, -10.0}});
    CPaySales& g = grid();
    ASSERT_EQ(1, g.dataRows());
    EXPECT_EQ(501, g.GetItemData(1, CPaySales::kInvoice));
    // Asserted because at() on the next line would throw if the sale had not been read.
    ASSERT_EQ(1u, g.records().count(504));
    // As read, the parts have no account and no sale id yet. Both are present in the lines that
    // GetExpenseEntry returns for a receipt.
    EXPECT_EQ((QStringList{"10.00|71|0|0|0", "-10.00|73|0|0|0"}), lineTexts(g.records().at(504).lines));
}

TEST_F(PaySalesGridTest, AReceiptSpreadsOverTheSalesProperties)
{
    // Two parts with different properties, only the first of them with a unit, so the lines show
    // whether property and unit travel together.
    addSale(502, QStringLiteral("S-2"), {{71, 81, 60.0}, {73, 0, 40.0}});
    CPaySales& g = grid();
    ASSERT_EQ(1, g.dataRows());
    entrytest::typeInto(g, 1, CPaySales::kAmount, QStringLiteral("70.00"));
    // The first part is covered in full and the second gets 70.00 - 60.00 = 10.00 of its 40.00.
    EXPECT_EQ((QStringList{"60.00|71|81|121|502", "10.00|73|0|121|502"}), lineTexts(g.GetExpenseEntry()));
    entrytest::typeInto(g, 1, CPaySales::kAmount, QStringLiteral("120.00"));
    // The 20.00 above the sale's 100.00 falls to property 71 and unit 81, those of the first part.
    // It stays a line of its own and is not added to the 60.00.
    EXPECT_EQ((QStringList{"60.00|71|81|121|502", "40.00|73|0|121|502", "20.00|71|81|121|502"}),
              lineTexts(g.GetExpenseEntry()));
}

TEST_F(PaySalesGridTest, WriteDataClearsOnlyTheRowsNotTicked)
{
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    addSale(502, QStringLiteral("S-2"), {{71, 0, 40.0}});
    CPaySales& g = grid();
    g.SetCheck(rowOf(g, 501), CPaySales::kPaid, true);
    g.SetCheck(rowOf(g, 502), CPaySales::kPaid, true);
    // Both sales are marked paid by hand, because only then can a cleared mark be seen. The first
    // write finds both rows ticked and leaves the sum at 2.
    sql(QStringLiteral("UPDATE sales SET paid = 1"));
    EXPECT_TRUE(g.WriteData(0, COleDateTime(), COleDateTime()));
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT SUM(paid) FROM sales")));
    // 10.00 of the 40.00 owing takes the tick away, so the second write clears sale 502 and leaves
    // 501 as it was.
    entrytest::typeInto(g, rowOf(g, 502), CPaySales::kAmount, QStringLiteral("10.00"));
    EXPECT_TRUE(g.WriteData(0, COleDateTime(), COleDateTime()));
    EXPECT_EQ((QStringList{"501|1", "502|0"}), joined(QStringLiteral("SELECT ID, paid FROM sales ORDER BY ID")));
}

TEST_F(PaySalesGridTest, ADoubleClickOpensTheSaleAndReloadsOnReturn)
{
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    addSale(503, QStringLiteral("C-1"), {{73, 0, 50.0}}, 1);
    CPaySales& g = grid();
    QStringList opened;
    // Takes the place of the real sale page, so a double click only records which sale was asked
    // for and whether it is a cheque. The last argument of addSale above is what makes 503 a
    // cheque.
    g.setSaleOpener([&](DBPERM* s, QWidget* parent, int saleId, bool cheque) {
        EXPECT_EQ(&session, s);
        EXPECT_EQ(&g, parent);
        opened << QStringLiteral("%1 %2").arg(saleId).arg(cheque ? "cheque" : "sale");
    });
    QSignalSpy bracket(&g, &CPaySales::openingSale);
    gridkit::GridNotify click{gridkit::NM_DBLCLK, rowOf(g, 503), CPaySales::kCustomer, QString(), 0};
    g.SendNotify(click);
    click.row = rowOf(g, 501);
    click.column = CPaySales::kInvoice;
    g.SendNotify(click);
    click.column = CPaySales::kAmount;  // not a column that opens
    g.SendNotify(click);
    click.row = 0;  // a heading: no sale, so a new one
    click.column = CPaySales::kInvoice;
    g.SendNotify(click);
    EXPECT_EQ((QStringList{"503 cheque", "501 sale", "0 sale"}), opened);
    // Two signals for each of the three openings, false before and true after, make six. The
    // seventh is a lone true for the click on the amount column, which is why index 4 holds true
    // and not false.
    ASSERT_EQ(7, bracket.count());
    EXPECT_EQ((QList<QVariant>{false}), bracket.at(0));
    EXPECT_EQ((QList<QVariant>{true}), bracket.at(1));
    EXPECT_EQ((QList<QVariant>{true}), bracket.at(4));
    // The last opening was for a new sale, id 0, so nothing is remembered. Opening 501 again below
    // makes the grid keep that id until the focus returns.
    EXPECT_EQ(0, g.saleToReopen());
    click.row = rowOf(g, 501);
    g.SendNotify(click);
    EXPECT_EQ(501, g.saleToReopen());

    // The sale was paid elsewhere meanwhile: coming back shows it no more.
    sql(QStringLiteral("UPDATE sales SET paid = 1 WHERE ID = 501"));
    // The event is sent straight to the grid, so the test does not depend on the window system
    // giving it the focus. It makes the grid reload and forget the sale it had opened.
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(&g, &focus);
    EXPECT_EQ(0, g.saleToReopen());
    ASSERT_EQ(1, g.dataRows());
    EXPECT_EQ(503, g.GetItemData(1, CPaySales::kInvoice));
}

TEST_F(PaySalesGridTest, ACashBasisCompanyCountsTheSalesPendingLines)
{
    // Company 3 is the one the grid is built for, and the flag must be set before grid() loads the
    // sales.
    sql(QStringLiteral("UPDATE companies SET cash_accounting = 1 WHERE ID = 3"));
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    // Kept apart until paid, the sale's own lines wait in the pending table.
    sql(QStringLiteral("INSERT INTO extraexpenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, "
                       "period, buildingid, unitid, companyid) SELECT RecordType, RecordID, RecordID2, ChartID, "
                       "Amount * 2, `date`, period, buildingid, unitid, companyid FROM expenseentry WHERE "
                       "RecordType = 7"));
    CPaySales& g = grid();
    ASSERT_EQ(1, g.dataRows());
    EXPECT_EQ(QStringLiteral("200.00"), g.GetItemText(1, CPaySales::kAmountDue));
}

}  // namespace
