// A vendor invoice's save, delete and load on the test server. Company 3
// keeps its books on the accrual basis, company 4 on the cash basis. The
// invoice is from vendor 9, payables account 20; expense accounts 31 and 32
// on property 1; tax 7 is charged on account 25. Purchase order 70 has the
// lines 701 (60.00) and 702 (40.00).

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "modules/accounting/payables/invoice_lines.h"
#include "modules/accounting/payables/invoice_load.h"
#include "modules/accounting/payables/invoice_save.h"
#include "tests/support/admin_connection.h"
#include "tests/support/books_check.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

COleDateTime invoiceDay(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

// Quantity 1 and a unit price equal to the amount keep quantity times price in step with the
// amount. The line is put on company 3; newInvoice() overwrites that with the invoice's company,
// while receivingInvoice() leaves it as set here for the lines it receives.
EXPENSEENTRY typedLine(int account, double amount, const QString& description = QString())
{
    EXPENSEENTRY line;
    line.chartid = account;
    line.amount = amount;
    line.buildingid = 1;
    line.companyid = 3;
    line.quantity = 1.0;
    line.unitprice = amount;
    line.description = description;
    return line;
}

// 100.00 on account 31 with 5.00 of tax 7 (its tax line first, as the grid gives it) and 40.00 on account 32.
std::vector<EXPENSEENTRY> taxedLines()
{
    EXPENSEENTRY tax = typedLine(25, 5.0, QStringLiteral("GST: Roof"));
    // In the stored rows a RecordID2 of -2 marks the tax line, -1 the payables line and 0 a typed
    // expense; the expected rows of the tests rely on these values.
    tax.recordid2 = -2;
    EXPENSEENTRY roof = typedLine(31, 100.0, QStringLiteral("Roof"));
    EXPENSETAX detail;
    detail.tax_id = 7;
    detail.amount = 5.0;
    // The detail hangs on the taxed expense, not on the tax line. As the tax line comes first, the
    // taxed expense is the second row written, so a save that tied the detail to the first row
    // would fail the join in the tests.
    roof.taxes = {detail};
    return {tax, roof, typedLine(32, 40.0, QStringLiteral("Paint"))};
}

// Each test builds an invoice in memory with newInvoice() or receivingInvoice(), stores it through
// InvoiceSave and then reads the tables with plain SQL, so the result does not depend on the code
// that loads invoices. payWithDiscount() and makeOrder() insert the payments and orders around it
// directly. Tests of a refused or failed write compare snapshot() before and after.
class InvoiceSaveTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        // The base class comes first: the session and sql() used below belong to it.
        SqlSessionTest::SetUp();
        // Tests count and list whole tables without a filter, such as the single header expected
        // after a second save, so rows left from an earlier test would change their results.
        for (const char* table :
             {"invoices", "expenseentry", "extraexpenseentry", "expenseentry_tax", "purchaseorder_invoice",
              "workorder_invoice", "purchaseorders", "deleted_header", "deleted_expenseentry", "payments",
              "payment_invoice", "companies", "chartofaccounts", "futureitems", "bills"})
            sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        // The cash_accounting flag decides where the lines of an invoice go: for company 3 to
        // expenseentry as type 3, for company 4 to extraexpenseentry as type 11.
        sql(QStringLiteral("INSERT INTO companies (ID, Name, cash_accounting) VALUES (3, 'Lakeview', 0), (4, 'Cedar', "
                           "1)"));
        // The accounts both companies post to, in the shared chart: the bank 10, payables 20 and 21, paid at
        // purchase 12, tax 25 and the expenses.
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (10, '1000', 'Bank', 3, 1, 0), (12, '1010', 'Petty Cash', 3, 1, 0), (20, '2000', "
                           "'Payables', 11, 1, 0), (21, '2010', 'Other Payables', 11, 1, 0), (25, '2300', 'GST Paid', "
                           "13, 1, 0), (31, '5100', 'Roof', 19, 1, 0), (32, '5200', 'Paint', 19, 1, 0)"));
        // With no end-of-month day set, the invoice's date does not push its period into the next
        // month. HeaderValues sets the day itself.
        session.options[QStringLiteral("end_of_month")] = QString();
        // Problem reports are recorded so that saved() can print them when a save does not
        // succeed.
        recordProblemReports();
    }

    // The invoice has no id, which makes save() insert a header; a test that saves over a stored
    // invoice sets the id itself. The number is A-1 in each one, so a second new invoice needs
    // another number or is refused as a duplicate.
    accounting::VendorInvoice newInvoice(std::vector<EXPENSEENTRY> typed = taxedLines(), int company = 3)
    {
        accounting::VendorInvoice invoice;
        invoice.companyId = company;
        invoice.vendorId = 9;
        invoice.address = QStringLiteral("12 Main St");
        invoice.date = invoiceDay(2015, 1, 10);
        invoice.postingDate = invoiceDay(2015, 1, 1);
        invoice.dueDate = invoiceDay(2015, 1, 31);
        invoice.discountDate = invoiceDay(2015, 1, 20);
        invoice.buildingId = 1;
        invoice.apAccountId = 20;
        invoice.itemNumber = QStringLiteral("A-1");
        invoice.name = QStringLiteral("Acme Roofing");
        invoice.taxId = 7;
        // The typed lines come with company 3, so they are moved to the invoice's company before
        // the ledger lines are built from them.
        for (EXPENSEENTRY& line : typed)
            line.companyid = company;
        accounting::InvoiceLineSource source;
        source.expenseLines = std::move(typed);
        source.apAccount = invoice.apAccountId;
        // The ledger lines are the typed ones followed by a payables line that balances them. For
        // taxedLines() that is 5.00 + 100.00 + 40.00, so -145.00 on account 20.
        invoice.lines = accounting::invoiceLedgerLines(source);
        return invoice;
    }

    // Saves with an InvoiceSave of its own, without an order callback, and returns the id of the
    // header. A refused duplicate leaves that id at 0, so tests that go on to use it check that it
    // is above 0.
    int saved(const accounting::VendorInvoice& invoice)
    {
        accounting::InvoiceSave save(session);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns an int.
        EXPECT_EQ(accounting::InvoiceSave::Result::Saved, save.save(invoice))
            << problemReports().join(QLatin1Char('|')).toStdString();
        return save.savedId();
    }

    // A payment of the invoice as the payment page writes it: 98.00 from the bank, 2.00 discount on account 31.
    int payWithDiscount(int invoice, bool voided = false, const QString& cheque = QStringLiteral("101"))
    {
        sql(QStringLiteral("INSERT INTO payments (Name, `Date`, CompanyID, ItemNumber, voided) VALUES ('Acme', "
                           "'2015-01-15', 3, '%1', %2)")
                .arg(cheque)
                .arg(voided ? 1 : 0));
        // The highest id is the payment just inserted, as nothing else writes payments while a
        // test runs.
        const QString payment = value(QStringLiteral("SELECT MAX(iD) FROM payments"));
        // The three lines balance: -98 from the bank, 100 on payables and -2 of discount. The
        // payables and discount lines name the invoice in RecordID2, while the bank line has -1.
        // Changing the payables account and deleting the invoice both act on these lines.
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, "
                           "companyid, `date`) VALUES (1, %1, -1, 10, -98, 'Cheque', 3, '2015-01-15'), (1, %1, %2, 20, "
                           "100, 'Invoice', 3, '2015-01-15'), (1, %1, %2, 31, -2, 'Discount for Invoice', 3, "
                           "'2015-01-15')")
                .arg(payment)
                .arg(invoice));
        // The payment names the invoice here as well as in the RecordID2 of its lines.
        sql(QStringLiteral("INSERT INTO payment_invoice (payment_id, invoice_id) VALUES (%1, %2)")
                .arg(payment)
                .arg(invoice));
        return payment.toInt();
    }

    // Leaves order 70 open with nothing received. The row ids are fixed so that markReceived() and
    // receivingInvoice() can name the lines.
    void makeOrder()
    {
        sql(QStringLiteral(
            "INSERT INTO purchaseorders (ID, VendorID, Name, CompanyID, IsClosed) VALUES (70, 9, 'Acme', "
            "3, 0)"));
        sql(QStringLiteral("INSERT INTO extraexpenseentry (ID, RecordType, RecordID, RecordID2, ChartID, Amount, "
                           "Description, companyid, `date`) VALUES (701, 3, 70, 0, 31, 60, 'Shingles', 3, "
                           "'2015-01-02'), (702, 3, 70, 0, 32, 40, 'Nails', 3, '2015-01-02'), (703, 3, 70, -1, 20, "
                           "-100, '', 3, '2015-01-02')"));
    }

    // The order grid's part of the save: both order lines received, in the save's transaction.
    std::function<bool(int)> markReceived()
    {
        // The function holds a pointer to the fixture and must not outlive the test. It ignores
        // the number it is given and answers with the result of its commit.
        return [this](int) {
            // This scope opens while the save's own transaction is running, so the update has to
            // be undone with the rest when a later statement of the save fails.
            ht::TransactionScope scope(session);
            scope.run(QStringLiteral("UPDATE extraexpenseentry SET reconciled = 1 WHERE ID IN (701, 702)"));
            return scope.commit();
        };
    }

    // The invoice receiving both order lines, after its typed ones.
    accounting::VendorInvoice receivingInvoice(std::vector<EXPENSEENTRY> typed = {})
    {
        // Just the header is wanted from newInvoice(); its lines are replaced below by ones built
        // from both the typed and the received lines.
        accounting::VendorInvoice invoice = newInvoice({});
        accounting::InvoiceLineSource source;
        source.expenseLines = std::move(typed);
        for (const auto& [line, amount] : {std::pair{701, 60.0}, std::pair{702, 40.0}}) {
            EXPENSEENTRY received = typedLine(line == 701 ? 31 : 32, amount);
            // The received line names its order in recordid2 and the single order line in
            // extraexpenseentry_id. The second is what ends up in purchaseorder_invoice, so both
            // have to be set.
            received.recordid2 = 70;
            received.extraexpenseentry_id = line;  // the order line
            source.orderLines.push_back(received);
        }
        source.apAccount = 20;
        invoice.lines = accounting::invoiceLedgerLines(source);
        return invoice;
    }

    // Everything a save or delete may touch.
    QString snapshot()
    {
        // Joins the contents of the tables into one string, so a test compares the state before
        // and after with a single EXPECT_EQ. Row ids are part of it for most tables: lines deleted
        // and written again with equal values would get new ids and still show as a change.
        QStringList parts;
        // CONCAT_WS leaves out a NULL column. CONCAT would turn the whole row into NULL, and
        // GROUP_CONCAT would then drop that row from the comparison.
        for (const char* query :
             {"SELECT GROUP_CONCAT(CONCAT_WS(':', ID, ItemNumber, APChartID, Paid, period) ORDER BY ID) FROM invoices",
              "SELECT GROUP_CONCAT(CONCAT_WS(':', iD, RecordType, RecordID, RecordID2, ChartID, Amount) ORDER BY iD) "
              "FROM expenseentry",
              "SELECT GROUP_CONCAT(CONCAT_WS(':', ID, RecordType, RecordID, Amount, Reconciled) ORDER BY ID) FROM "
              "extraexpenseentry",
              "SELECT GROUP_CONCAT(CONCAT_WS(':', id, recordid, tax_id, tax_amount) ORDER BY id) FROM expenseentry_tax",
              "SELECT GROUP_CONCAT(CONCAT_WS(':', invoice_id, purchase_id)) FROM purchaseorder_invoice",
              "SELECT GROUP_CONCAT(CONCAT_WS(':', workorder_id, invoice_id)) FROM workorder_invoice",
              "SELECT GROUP_CONCAT(CONCAT_WS(':', ID, IsClosed)) FROM purchaseorders",
              "SELECT GROUP_CONCAT(iD) FROM deleted_header", "SELECT COUNT(*) FROM deleted_expenseentry"})
            parts << value(QString::fromLatin1(query));
        return parts.join(QLatin1Char('|'));
    }

    // Returns the invoice's lines in the order they were written, which is the order of
    // invoice.lines with the payables line last. Type 3 is a posted line and type 11 one that
    // waits in extraexpenseentry, so the same query serves both tables. FORMAT gives text with two
    // decimals and would put a comma into amounts from 1,000 up.
    std::vector<QStringList> ledgerOf(int invoice, const char* table = "expenseentry")
    {
        return rows(QStringLiteral("SELECT RecordType, RecordID2, ChartID, FORMAT(Amount, 2), buildingid, Description, "
                                   "period FROM %1 WHERE RecordID = %2 AND RecordType IN (3, 11) ORDER BY ID")
                        .arg(QLatin1String(table))
                        .arg(invoice));
    }
};

TEST_F(InvoiceSaveTest, ANewInvoiceWithItsLinesAndTaxes)
{
    accounting::VendorInvoice invoice = newInvoice();
    invoice.workOrders = {41, 42};
    const int id = saved(invoice);
    ASSERT_GT(id, 0);
    // The period, last but one, is the posting date of 1 January and not the invoice date of 10
    // January. The 0 after the name is Paid.
    EXPECT_EQ((std::vector<QStringList>{{"3", "9", "12 Main St", "2015-01-10", "1", "20", "A-1", "Acme Roofing", "0",
                                         "2015-01-20", "2015-01-31", "2015-01-01", "7"}}),
              rows(QStringLiteral("SELECT CompanyID, VendorID, Address, `Date`, BuildingID, APChartID, ItemNumber, "
                                  "Name, Paid, discount_date, due_date, period, tax_id FROM invoices")));
    // Four rows for three typed lines: the payables line closes the entry with -(5.00 + 100.00 +
    // 40.00) = -145.00. Each row has the period of the header.
    EXPECT_EQ((std::vector<QStringList>{{"3", "-2", "25", "5.00", "1", "GST: Roof", "2015-01-01"},
                                        {"3", "0", "31", "100.00", "1", "Roof", "2015-01-01"},
                                        {"3", "0", "32", "40.00", "1", "Paint", "2015-01-01"},
                                        {"3", "-1", "20", "-145.00", "1", "", "2015-01-01"}}),
              ledgerOf(id));
    // The tax detail sits on the taxed line's own row.
    EXPECT_EQ((std::vector<QStringList>{{"31", "3", "100.00", "7", "5.00"}}),
              rows(QStringLiteral("SELECT e.ChartID, t.recordtype, t.total_amount, t.tax_id, t.tax_amount FROM "
                                  "expenseentry_tax t JOIN expenseentry e ON e.iD = t.id WHERE t.recordid = %1")
                       .arg(id)));
    // Both work orders are linked by the invoice's id, one row for each.
    EXPECT_EQ(QStringLiteral("41,42"),
              value(QStringLiteral("SELECT GROUP_CONCAT(workorder_id ORDER BY workorder_id) FROM workorder_invoice "
                                   "WHERE invoice_id = %1")
                        .arg(id)));
}

// Where the server hands out row ids in steps (as a replicated cluster does),
// the tax row still sits on its taxed line.
TEST_F(InvoiceSaveTest, ATaxRowKeepsItsLineWhereIdsGoInSteps)
{
    // The assertions inside return from the lambda alone, which is why it returns nothing and the
    // test carries on after a failure here.
    const auto idStep = [this](int step) {
        ht::TransactionScope scope(session);
        ASSERT_TRUE(scope.run(QStringLiteral("SET SESSION auto_increment_increment = %1").arg(step)));
        ASSERT_TRUE(scope.commit());
    };
    // With a step of 3 four lines get ids such as 1, 4, 7 and 10. The taxed line is the second, so
    // its id is 4; an id counted as first plus one would be 2 and join to no line.
    idStep(3);
    const int id = saved(newInvoice());
    // The step goes back to 1 before the assertion below, which would otherwise leave the test
    // with the session still at 3.
    idStep(1);
    ASSERT_GT(id, 0);
    EXPECT_EQ((std::vector<QStringList>{{"31", "3", "100.00", "7", "5.00"}}),
              rows(QStringLiteral("SELECT e.ChartID, t.recordtype, t.total_amount, t.tax_id, t.tax_amount FROM "
                                  "expenseentry_tax t JOIN expenseentry e ON e.iD = t.id WHERE t.recordid = %1")
                       .arg(id)));
}

TEST_F(InvoiceSaveTest, SavingAgainReplacesTheLinesAndKeepsTheHeader)
{
    const int id = saved(newInvoice());
    // A row of type 5 under the invoice's id, written past the save. Saving again has to remove it
    // along with the invoice's own lines.
    sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, ChartID, Amount, `date`) VALUES (5, %1, 31, 0, "
                       "'2015-01-10')")
            .arg(id));
    accounting::VendorInvoice again = newInvoice({typedLine(32, 70.0, QStringLiteral("Paint"))});
    // The id makes this a second save of the stored invoice; without it the equal number would be
    // refused as a duplicate.
    again.id = id;
    again.paid = 2;
    again.workOrders = {43};
    EXPECT_EQ(id, saved(again));
    // One header with the new Paid value: the row was updated in place and not added a second
    // time.
    EXPECT_EQ(QStringLiteral("1|2"), value(QStringLiteral("SELECT CONCAT(COUNT(*), '|', MAX(Paid)) FROM invoices")));
    EXPECT_EQ((std::vector<QStringList>{{"3", "0", "32", "70.00", "1", "Paint", "2015-01-01"},
                                        {"3", "-1", "20", "-70.00", "1", "", "2015-01-01"}}),
              ledgerOf(id));
    // The type 5 row is gone, and so is the tax detail, since the new lines carry no tax and its
    // line was deleted. The work order is that of the second save.
    EXPECT_EQ(QStringLiteral("0|0|43"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM expenseentry WHERE recordtype = 5), '|', "
                                   "(SELECT COUNT(*) FROM expenseentry_tax), '|', (SELECT GROUP_CONCAT(workorder_id) "
                                   "FROM workorder_invoice))")));
}

TEST_F(InvoiceSaveTest, HeaderValues)
{
    const struct {
        const char* name;
        COleDateTime date;
        QString number;
        int paid;
        QString expected;  // number|paid|header period|line period
    } cases[] = {
        {"after the end-of-month day: the next month", invoiceDay(2015, 1, 28), QStringLiteral("1"), 0,
         QStringLiteral("1|0|2015-02-01|2015-02-01")},
        {"before it: its own month", invoiceDay(2015, 1, 20), QStringLiteral("2"), 1,
         QStringLiteral("2|1|2015-01-01|2015-01-01")},
        {"held, a quote in its number", invoiceDay(2015, 1, 5), QStringLiteral("O'Brien 3"), 2,
         QStringLiteral("O'Brien 3|2|2015-01-01|2015-01-01")},
        {"a number beyond ASCII", invoiceDay(2015, 1, 5), QStringLiteral("Café-é4"), 0,
         QStringLiteral("Café-é4|0|2015-01-01|2015-01-01")},
    };
    // A date after the 25th belongs to the next month: the 28th gives a period of 1 February
    // although the posting date is 1 January, while the 20th stays in January.
    session.options[QStringLiteral("end_of_month")] = QStringLiteral("25");
    // The cases are saved one after another into the same tables, so each has a number of its own;
    // an equal one would end as a duplicate.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        accounting::VendorInvoice invoice = newInvoice();
        invoice.date = c.date;
        invoice.itemNumber = c.number;
        invoice.paid = c.paid;
        const int id = saved(invoice);
        EXPECT_EQ(c.expected,
                  value(QStringLiteral("SELECT CONCAT_WS('|', ItemNumber, Paid, period, (SELECT "
                                       "GROUP_CONCAT(DISTINCT period) FROM expenseentry WHERE recordid = "
                                       "invoices.ID AND recordtype = 3)) FROM invoices WHERE ID = %1")
                            .arg(id)));
    }
    // A posting date within its month (none typed: the invoice's day): the header is the month, the lines the day.
    accounting::VendorInvoice invoice = newInvoice();
    // The 15th lies before the end-of-month day of 25 set above, so the month is not moved. The
    // header rounds the posting date down to 1 January and the lines keep the 15th.
    invoice.date = invoiceDay(2015, 1, 15);
    invoice.postingDate = invoice.date;
    invoice.itemNumber = QStringLiteral("5");
    const int id = saved(invoice);
    EXPECT_EQ(QStringLiteral("5|0|2015-01-01|2015-01-15"),
              value(QStringLiteral("SELECT CONCAT_WS('|', ItemNumber, Paid, period, (SELECT GROUP_CONCAT(DISTINCT "
                                   "period) FROM expenseentry WHERE recordid = invoices.ID AND recordtype = 3)) FROM "
                                   "invoices WHERE ID = %1")
                        .arg(id)));
    // The header names no user: the lines do.
    EXPECT_EQ(QStringLiteral("0|4"),
              value(QStringLiteral("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM invoices WHERE changedby = '%1'), "
                                   "(SELECT COUNT(*) FROM expenseentry WHERE recordtype = 3 AND changedby = '%1' AND "
                                   "recordid = %2))")
                        .arg(session.GetUser())
                        .arg(id)));
}

TEST_F(InvoiceSaveTest, ASecondInvoiceOfTheSameNumberIsRefused)
{
    const int first = saved(newInvoice());
    // Taken after the first save, so it holds the invoice that the refused one must leave
    // untouched.
    const QString before = snapshot();
    accounting::InvoiceSave save(session);
    EXPECT_EQ(accounting::InvoiceSave::Result::Duplicate, save.save(newInvoice()));
    // A refused save reports no id, so a caller cannot mistake the stored invoice for the one it
    // tried to save.
    EXPECT_EQ(0, save.savedId());
    EXPECT_EQ(before, snapshot());
    // A stored invoice that is gone is not written again.
    sql(QStringLiteral("DELETE FROM invoices"));
    // The id names a header that no longer exists. The save has to fail rather than insert a new
    // header or write lines under an id that has none.
    accounting::VendorInvoice gone = newInvoice();
    gone.id = first;
    // Just the header is gone here; the first invoice's lines are still in the ledger, and the
    // failed save must not replace them either.
    const QString empty = snapshot();
    EXPECT_EQ(accounting::InvoiceSave::Result::Failed, save.save(gone));
    EXPECT_EQ(empty, snapshot());
    // Deleting the header by hand left its lines behind; they go as well, so the test does not end
    // with lines that have no invoice.
    sql(QStringLiteral("DELETE FROM expenseentry"));
}

TEST_F(InvoiceSaveTest, OnlyPaymentLinesOnTheFormerPayablesAccountFollow)
{
    const int id = saved(newInvoice());
    const int payment = payWithDiscount(id);
    // Lists the payment's lines as account and amount in the order payWithDiscount() wrote them:
    // bank, payables, discount.
    const QString paymentLines = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ChartID, ':', FORMAT(Amount, 2)) ORDER BY "
                                                "iD) FROM expenseentry WHERE RecordType = 1 AND RecordID = %1")
                                     .arg(payment);
    // The first round saves with the same payables account, which must leave the payment's lines
    // as they are.
    accounting::VendorInvoice again = newInvoice();
    again.id = id;
    saved(again);
    EXPECT_EQ(QStringLiteral("10:-98.00,20:100.00,31:-2.00"), value(paymentLines));
    again.apAccountId = 21;
    // newInvoice() builds its lines for account 20, so the payables line, known by its recordid2
    // of -1, is moved to 21 by hand. Header and line then name the same account.
    again.lines = newInvoice().lines;
    for (EXPENSEENTRY& line : again.lines)
        if (line.recordid2 == -1)
            line.chartid = 21;
    saved(again);
    // The line on 20 moves to 21. The discount line names the invoice too, but it is on 31 and
    // stays; a change made by invoice alone would have moved it to payables.
    EXPECT_EQ(QStringLiteral("10:-98.00,21:100.00,31:-2.00"), value(paymentLines));
}

TEST_F(InvoiceSaveTest, ReceivedOrderLinesAreLinkedAndTheirOrderClosed)
{
    makeOrder();
    accounting::InvoiceSave save(session);
    // The callback has to be in place before save(), which runs it as part of its own work.
    save.writeOrderLines = markReceived();
    ASSERT_EQ(accounting::InvoiceSave::Result::Saved, save.save(receivingInvoice()));
    const int id = save.savedId();
    // Despite its name, invoice_id holds the id of the ledger row and not of the invoice, and
    // purchase_id that of the order line. Each received line thus leads back to its own order
    // line.
    EXPECT_EQ((std::vector<QStringList>{{"31", "701"}, {"32", "702"}}),
              rows(QStringLiteral("SELECT e.ChartID, p.purchase_id FROM purchaseorder_invoice p JOIN expenseentry e ON "
                                  "e.iD = p.invoice_id ORDER BY p.purchase_id")));
    // The order closes because both its lines, 701 and 702, are now received.
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT IsClosed FROM purchaseorders WHERE ID = 70")));

    // A payment template numbered as the order keeps its reconciled line.
    sql(QStringLiteral("INSERT INTO extraexpenseentry (ID, RecordType, RecordID, RecordID2, ChartID, Amount, "
                       "companyid, `date`, Reconciled) VALUES (710, 1, 70, -1, 10, -50, 3, '2015-01-02', 1), (711, 1, "
                       "70, 0, 31, 50, 3, '2015-01-02', 1)"));

    // Deleted, the invoice gives its order lines back.
    ASSERT_EQ(accounting::RemovalOutcome::Removed, save.remove(id));
    EXPECT_EQ(QStringLiteral("0|0,0|0|1"),
              value(QStringLiteral("SELECT CONCAT((SELECT IsClosed FROM purchaseorders WHERE ID = 70), '|', (SELECT "
                                   "GROUP_CONCAT(Reconciled) FROM extraexpenseentry WHERE ID IN (701, 702)), '|', "
                                   "(SELECT COUNT(*) FROM purchaseorder_invoice), '|', (SELECT Reconciled FROM "
                                   "extraexpenseentry WHERE ID = 710))")));
}

TEST_F(InvoiceSaveTest, DeletingArchivesTheInvoiceAndUnlinksItsPayments)
{
    accounting::VendorInvoice invoice = newInvoice();
    invoice.workOrders = {41};
    const int id = saved(invoice);
    // This type 5 row has to go with the invoice, yet it is not archived: the archive below holds
    // type 3 alone.
    sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, ChartID, Amount, `date`) VALUES (5, %1, 31, 0, "
                       "'2015-01-10')")
            .arg(id));
    const int payment = payWithDiscount(id);
    accounting::InvoiceSave save(session);
    ASSERT_EQ(accounting::RemovalOutcome::Removed, save.remove(id));
    EXPECT_EQ((std::vector<QStringList>{{QString::number(id), "3", "", "A-1", "2015-01-10", "Acme Roofing"}}),
              rows(QStringLiteral("SELECT iD, RecordType, Memo, ItemNumber, `Date`, Name FROM deleted_header")));
    // The four archived rows are the tax line, the two expenses and the payables line.
    EXPECT_EQ(QStringLiteral("3:4"),
              value(QStringLiteral("SELECT CONCAT(GROUP_CONCAT(DISTINCT RecordType), ':', "
                                   "COUNT(*)) FROM deleted_expenseentry")));
    EXPECT_EQ(QStringLiteral("0|0"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM invoices), '|', (SELECT "
                                   "COUNT(*) FROM expenseentry WHERE RecordType IN (3, 5)))")));
    // The payment keeps its three lines. The payables and discount lines, which named the invoice,
    // now have 0 there, and the bank line keeps its -1.
    EXPECT_EQ(QStringLiteral("-1,0,0"),
              value(QStringLiteral("SELECT GROUP_CONCAT(RecordID2 ORDER BY iD) FROM "
                                   "expenseentry WHERE RecordType = 1 AND RecordID = %1")
                        .arg(payment)));
    // Tax detail and work orders stay with the id they belonged to.
    EXPECT_EQ(QStringLiteral("1|1"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM expenseentry_tax), '|', "
                                   "(SELECT COUNT(*) FROM workorder_invoice))")));
    // A second delete finds no header and says so, which callers can tell apart from a delete that
    // failed.
    EXPECT_EQ(accounting::RemovalOutcome::AlreadyGone, save.remove(id));
    sql(QStringLiteral("DELETE FROM payments"));
    sql(QStringLiteral("DELETE FROM expenseentry"));
}

// Another client deletes the invoice while this one deletes it too: this
// delete waits for the other's commit and finds the invoice gone, rather than
// reading it unlocked and archiving and deleting what another user removed.
TEST_F(InvoiceSaveTest, AnInvoiceAnotherClientIsDeletingIsFoundGone)
{
    const int id = saved(newInvoice());
    // A connection of its own, so its open transaction holds locks that the session under test has
    // to wait for.
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    other.exec(QStringLiteral("DELETE FROM invoices WHERE id = %1").arg(id));
    other.exec(QStringLiteral("DELETE FROM expenseentry WHERE recordid = %1 AND recordtype = 3").arg(id));
    // Starts as a result the test does not expect, so a removal that sets nothing cannot pass.
    accounting::RemovalOutcome outcome = accounting::RemovalOutcome::Failed;
    // The removal blocks on the row lock, so it runs on another thread while this one stays free
    // to commit.
    std::thread mine([&] { outcome = accounting::InvoiceSave(session).remove(id); });
    // The wait has to be seen before the commit. Otherwise the removal might start after it and
    // find the invoice gone without having met the lock.
    const bool waiting = waitForARowLockWaiter();
    other.exec(QStringLiteral("COMMIT"));
    // The commit and the join come before the expectations whether or not a wait was seen: a
    // thread still joinable when it is destroyed would end the whole program.
    mine.join();
    EXPECT_TRUE(waiting) << "the delete did not wait for the other client";
    EXPECT_EQ(accounting::RemovalOutcome::AlreadyGone, outcome);
    EXPECT_EQ(QStringLiteral("0|0"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM deleted_header), '|', "
                                   "(SELECT COUNT(*) FROM deleted_expenseentry))")));
}

TEST_F(InvoiceSaveTest, AFailingStatementLeavesTheDatabaseAsItWas)
{
    makeOrder();
    // Statements that a second save of a stored invoice runs, refused one at a time. An entry the
    // save never reached would let it succeed and so fail the test.
    const struct {
        const char* table;
        const char* event;
    } failures[] = {{"invoices", "UPDATE"},
                    {"expenseentry", "DELETE"},
                    {"expenseentry", "INSERT"},
                    {"expenseentry_tax", "INSERT"},
                    {"expenseentry_tax", "DELETE"},
                    {"workorder_invoice", "INSERT"},
                    {"purchaseorder_invoice", "INSERT"},
                    {"purchaseorders", "UPDATE"},
                    {"expenseentry", "UPDATE"}};
    const int id = saved(newInvoice());
    // The payment is needed for the last entry: moving its payables line to another account is an
    // update of expenseentry. The removal further down updates the same lines to unlink them.
    payWithDiscount(id);
    for (const auto& f : failures) {
        SCOPED_TRACE(std::string(f.table) + " " + f.event);
        const QString before = snapshot();
        failOn(QString::fromLatin1(f.table), QString::fromLatin1(f.event));
        // The invoice is made to reach all the listed statements: taxed lines for
        // expenseentry_tax, received lines for purchaseorder_invoice and purchaseorders, and below
        // a new payables account for the payment's line and a work order for workorder_invoice.
        accounting::VendorInvoice again = receivingInvoice(taxedLines());
        again.id = id;
        again.apAccountId = 21;
        again.workOrders = {44};
        accounting::InvoiceSave save(session);
        save.writeOrderLines = markReceived();
        EXPECT_EQ(accounting::InvoiceSave::Result::Failed, save.save(again));
        // The snapshot includes the Reconciled flag of the order lines, so the callback's update
        // must be undone too.
        EXPECT_EQ(before, snapshot());
        // Lifted before the next round, so that each round meets just its own failure.
        clearFailures();
    }
    // A new invoice whose lines fail leaves no header behind either.
    failOn(QStringLiteral("expenseentry"), QStringLiteral("INSERT"));
    const QString before = snapshot();
    accounting::VendorInvoice other = newInvoice();
    // With the number A-1 the save would be refused as a duplicate before it wrote any line.
    other.itemNumber = QStringLiteral("B-2");
    accounting::InvoiceSave save(session);
    EXPECT_EQ(accounting::InvoiceSave::Result::Failed, save.save(other));
    EXPECT_EQ(before, snapshot());
    clearFailures();

    // The delete, failing at each of its tables.
    for (const auto& f :
         {std::pair{"deleted_header", "INSERT"}, std::pair{"deleted_expenseentry", "INSERT"},
          std::pair{"invoices", "DELETE"}, std::pair{"expenseentry", "UPDATE"}, std::pair{"expenseentry", "DELETE"}}) {
        // The same invoice serves all the rounds, since a removal that fails must leave it stored.
        // The last two entries are the unlinking of the payment's lines and the deletion of the
        // invoice's own.
        SCOPED_TRACE(std::string("delete ") + f.first + " " + f.second);
        const QString stored = snapshot();
        failOn(QString::fromLatin1(f.first), QString::fromLatin1(f.second));
        EXPECT_EQ(accounting::RemovalOutcome::Failed, save.remove(id));
        EXPECT_EQ(stored, snapshot());
        clearFailures();
    }
    sql(QStringLiteral("DELETE FROM payments"));
    sql(QStringLiteral("DELETE FROM expenseentry"));
}

TEST_F(InvoiceSaveTest, CashBasisLinesWaitOutsideTheLedger)
{
    // The order puts type 3 rows into extraexpenseentry, the table where the invoice's waiting
    // lines go, so the checks below can tell the two apart.
    makeOrder();
    const int id = saved(newInvoice(taxedLines(), 4));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")));
    // The same four lines and amounts as for company 3, but with type 11 and in the other table.
    EXPECT_EQ((std::vector<QStringList>{{"11", "-2", "25", "5.00", "1", "GST: Roof", "2015-01-01"},
                                        {"11", "0", "31", "100.00", "1", "Roof", "2015-01-01"},
                                        {"11", "0", "32", "40.00", "1", "Paint", "2015-01-01"},
                                        {"11", "-1", "20", "-145.00", "1", "", "2015-01-01"}}),
              ledgerOf(id, "extraexpenseentry"));
    // Invoice and order numbers may meet: the order's lines are not the invoice's.
    EXPECT_EQ(QStringLiteral("3"),
              value(QStringLiteral("SELECT COUNT(*) FROM extraexpenseentry WHERE recordtype = 3")));
    accounting::StoredInvoice stored;
    ASSERT_TRUE(accounting::loadVendorInvoice(session, id, stored));
    // The load reports that the lines came from outside the ledger; the accrual invoice in
    // LoadingShowsWhatWasPaid gives false.
    EXPECT_TRUE(stored.pendingLines);
    accounting::InvoiceSave save(session);
    ASSERT_EQ(accounting::RemovalOutcome::Removed, save.remove(id));
    // The waiting lines are gone and the three order lines remain. The archive holds the four
    // lines as type 3, not as the 11 they waited under.
    EXPECT_EQ(QStringLiteral("0|3|4"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM extraexpenseentry WHERE recordtype = 11), '|', "
                                   "(SELECT COUNT(*) FROM extraexpenseentry WHERE recordtype = 3), '|', (SELECT "
                                   "COUNT(*) FROM deleted_expenseentry WHERE RecordType = 3))")));
    sql(QStringLiteral("DELETE FROM extraexpenseentry"));
}

TEST_F(InvoiceSaveTest, LoadingShowsWhatWasPaid)
{
    accounting::VendorInvoice invoice = newInvoice({typedLine(31, 60.0), typedLine(32, 40.0)});
    // newInvoice() does not fill in a payment at purchase, so the lines are built again with
    // 100.00 paid from account 12.
    accounting::InvoiceLineSource source;
    source.expenseLines = {typedLine(31, 60.0), typedLine(32, 40.0)};
    source.apAccount = 20;
    source.paidAtPurchase = 100.0;
    source.paidAccount = 12;
    invoice.lines = accounting::invoiceLedgerLines(source);
    // Work order 43 is gone since: the scheduled-items list no longer shows it.
    invoice.workOrders = {41, 42, 43};
    invoice.paid = 2;
    const int id = saved(invoice);
    sql(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, Done, `Date`) VALUES (41, 4, 'Roof', 0, "
                       "'2015-01-05'), (42, 4, 'Paint', 0, '2015-01-06')"));
    // The reference numbers run against the ids, 108 for 41 and 107 for 42, so an order by id
    // would show in the list checked below.
    sql(QStringLiteral("INSERT INTO bills (TodoID, RefNumber) VALUES (41, '108'), (42, '107')"));
    payWithDiscount(id, false, QStringLiteral("101"));
    payWithDiscount(id, false, QStringLiteral("102"));
    payWithDiscount(id, true, QStringLiteral("103"));

    accounting::StoredInvoice stored;
    ASSERT_TRUE(accounting::loadVendorInvoice(session, id, stored));
    // A reference into stored, so it shows the values of a later load into the same object.
    const accounting::VendorInvoice& header = stored.invoice;
    EXPECT_EQ(QStringLiteral("9|12 Main St|A-1|2015-01-10|2015-01-31|2015-01-20|20|2|7|2015-01-01"),
              QStringList({QString::number(header.vendorId), header.address, header.itemNumber,
                           header.date.Format(QStringLiteral("%Y-%m-%d")),
                           header.dueDate.Format(QStringLiteral("%Y-%m-%d")),
                           header.discountDate.Format(QStringLiteral("%Y-%m-%d")), QString::number(header.apAccountId),
                           QString::number(header.paid), QString::number(header.taxId),
                           header.postingDate.Format(QStringLiteral("%Y-%m-%d"))})
                  .join(QLatin1Char('|')));
    // Two payments that stand, each 100.00 with 2.00 discount; the voided one counts for nothing.
    EXPECT_DOUBLE_EQ(196.0, stored.alreadyPaid);
    // Each standing payment brings 98.00 in money and 2.00 in discount, so two make 196.00 and
    // 4.00. The 100.00 paid at purchase is reported on its own and is not part of either sum.
    EXPECT_DOUBLE_EQ(4.0, stored.discountUsed);
    EXPECT_DOUBLE_EQ(100.0, stored.paidAtPurchase);
    EXPECT_EQ(12, stored.paidAccount);
    // The voided payment's number is still listed, though its amounts are not counted.
    EXPECT_EQ(QStringLiteral("Cheque #s: 101,102,103"), stored.cheques);
    // In the list's order (by reference number).
    EXPECT_EQ((std::vector<int>{42, 41}), header.workOrders);
    // Work order 43 was saved with the invoice but has no row in futureitems, so two of the three
    // come back.
    ASSERT_EQ(2u, stored.workOrders.size());
    EXPECT_EQ(QStringLiteral("107"), stored.workOrders[0].bill.RefNumber);
    EXPECT_FALSE(stored.pendingLines);

    // A discount date the server holds as none stays unset, for the vendor's terms to fill.
    sql(QStringLiteral("UPDATE invoices SET discount_date = '0000-00-00'"));
    ASSERT_TRUE(accounting::loadVendorInvoice(session, id, stored));
    // The zero date must not come back as a valid date, or it would pass for a discount date
    // someone had entered.
    EXPECT_NE(COleDateTime::valid, stored.invoice.discountDate.GetStatus());
    // An id with no header makes the load return false.
    EXPECT_FALSE(accounting::loadVendorInvoice(session, id + 1, stored));
    sql(QStringLiteral("DELETE FROM payments"));
    sql(QStringLiteral("DELETE FROM expenseentry"));
}

}  // namespace
