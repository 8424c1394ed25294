// The sales invoice page as a user works it: who is billed and the bill-to
// text, the lines with their receivables pairs and taxes, the numbers of
// "Advance to next invoice", a loaded sale with what deposits received on it,
// recurring templates run by their scheduled item, delete, Escape, print,
// and the commands that hand the page to the host.

#include "controls/scheduled/future_command_runner.h"
#include "controls/scheduled/future_item_run.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_loader.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/accounting/receivables/sales_page.h"
#include "modules/accounting/tests/sales_page_fixture.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

// The module's two exported commands are declared here by hand, so their signatures must stay in
// step with the definitions. C linkage keeps the plain names, and the last test also assigns both
// to AccountingEditorFn, which stops compiling if a parameter changes.
extern "C" void SalesInvoicing(DBPERM* session, QWidget* parent, int building, int record);
extern "C" void SalesInvoicingNonModal(DBPERM* session, QWidget* parent, int building, int record);

namespace {

using salestest::SalesPageTest;

// Compared with the whole prompt text, so any change in the page's wording, even a space, fails
// the test that uses it.
const char* const kUnbalanced =
    "You are attempting to post an unbalanced entry. Please click on 'Show GL' above to determine what account is "
    "missing.";

// Adds two readers to the fixture that look past the widgets at what a save left in the database:
// the posted lines of an entry and the scheduled items that are due.
class SalesInvoicingTest : public SalesPageTest {
protected:
    // The stored lines of the sale: account, amount, recordid2, in the order they were written.
    std::vector<QStringList> storedLines(int id, const char* table = "expenseentry")
    {
        // The RecordType condition matters because an id is unique only within its own kind of
        // entry: deposit lines, type 6 in these tests, may carry the same RecordID. FORMAT returns
        // text with two decimals and a comma between thousands, so an expected 1000 would have to
        // be written "1,000.00". The same query serves templates when the table is
        // extraexpenseentry.
        return rows(QStringLiteral("SELECT ChartID, FORMAT(Amount, 2), RecordID2 FROM %1 WHERE RecordType = 7 AND "
                                   "RecordID = %2 ORDER BY ID")
                        .arg(QLatin1String(table))
                        .arg(id));
    }

    // A template's scheduled items to run on 1 April 2014.
    std::vector<TODOPARAM> dueItems()
    {
        // The template in the run test is dated 15 March 2014, so its item is already due on the 1
        // April used here. With -1 in the id fields the load still returns that item, without a
        // building, person or item being named.
        TODOPARAM filter;
        filter.Date = COleDateTime(2014, 4, 1, 0, 0, 0);
        filter.DueDate = filter.Date;
        filter.BuildingID = filter.AptID = filter.PersonID = filter.ID = -1;
        // The same type that saving a template writes into futureitems; with another value the
        // template's item would not be matched.
        filter.Type = QStringLiteral("8");
        return loadFutureItems(session, filter);
    }
};

// Works one page through four states in turn: untouched, billed to a customer, billed to an owner,
// and billed to nobody. Each state starts from what the one before left, so the order of the
// blocks matters.
TEST_F(SalesInvoicingTest, ANewPageAndWhoIsBilled)
{
    CSalesInvoicing& page = openSales();
    EXPECT_EQ(QStringLiteral("Owner"), page.customerTypeCombo->currentText());
    EXPECT_FALSE(page.ownerCombo->isHidden());
    EXPECT_TRUE(page.customerCombo->isHidden());
    // Both save buttons wait for somebody to be billed; choosing the customer below is what
    // enables them.
    EXPECT_FALSE(page.saveNewButton->isEnabled());
    EXPECT_FALSE(page.saveCloseButton->isEnabled());
    EXPECT_EQ(QString(), page.nameLabel->text());
    EXPECT_EQ(QString(), page.billToEdit->toPlainText());
    EXPECT_EQ(120, page.arAccountCombo->GetData());  // the company's "other_rec"
    EXPECT_EQ(QStringLiteral("0.00|0.00|0.00"), page.invoiceTotalLabel->text() + "|" + page.totalPaidLabel->text()
                                                    + "|" + page.netDueLabel->text());
    EXPECT_EQ(CSalesInvoicing::kSalesTab, page.tabs->currentIndex());
    EXPECT_TRUE(page.IsEmpty());

    // A customer: name, address lines each ending CR LF, the city followed by ", ", and its sales account.
    chooseCustomer(page);
    EXPECT_TRUE(page.ownerCombo->isHidden());
    EXPECT_FALSE(page.customerCombo->isHidden());
    EXPECT_EQ(QStringLiteral("Maple Cafe"), page.nameLabel->text());
    // Customer 31 has no province and no postal code, so the text ends right after the comma and
    // space. The empty second address line adds no blank line of its own.
    EXPECT_EQ(QStringLiteral("5 King St\r\nKingston, "), page.storedAddress());
    EXPECT_TRUE(page.saveNewButton->isEnabled());
    EXPECT_FALSE(page.IsEmpty());
    // Only an amount is typed, no account, so the 401 read back can come only from the default the
    // customer gave the grid.
    entrytest::typeInto(*page.lineGrid, 1, CAccountingGrid::kAmount, QStringLiteral("10"));
    ASSERT_EQ(1u, page.lineGrid->GetExpenseEntry().size());
    EXPECT_EQ(401, page.lineGrid->GetExpenseEntry()[0].chartid);

    // An owner: its address and trimmed postal code; the lines' default account is left as it was.
    chooseOwner(page);
    EXPECT_EQ(QStringLiteral("Olive Grant"), page.nameLabel->text());
    // The owner's postal code is stored with a space on either side, and its province is 0, so the
    // trimmed code follows the city's comma directly.
    EXPECT_EQ(QStringLiteral("9 Bay Rd\r\nPerth, K0H 2K0"), page.storedAddress());
    // The grid is emptied first, so that the next amount makes a fresh line and shows which
    // default account is in force now. Without the reset, the 401 could simply be left over from
    // the customer's line.
    page.lineGrid->Reset();
    entrytest::typeInto(*page.lineGrid, 1, CAccountingGrid::kAmount, QStringLiteral("10"));
    ASSERT_EQ(1u, page.lineGrid->GetExpenseEntry().size());
    EXPECT_EQ(401, page.lineGrid->GetExpenseEntry()[0].chartid);
    ht::test::saveScreenshot(&page, QStringLiteral("sales_page_owner"));

    // Nobody chosen: the page is empty again and cannot be saved.
    page.ownerCombo->setCurrentIndex(-1);
    // The fixture and the tests call this handler themselves after changing a combo, so the page
    // refreshes whether or not the change of index alone would trigger it.
    page.OnCustomerChange();
    EXPECT_EQ(QString(), page.storedAddress());
    EXPECT_FALSE(page.saveNewButton->isEnabled());
    // The page counts as empty although the test has not taken the typed 10 off the grid: with
    // nobody billed there is nothing that could be saved.
    EXPECT_TRUE(page.IsEmpty());
}

// Follows one taxed sale into all the tables it touches. 100.00 at 5 % gives 5.00 of tax and a
// total of 105.00, posted as two pairs that each add up to zero: -5.00 with 5.00 and -100.00 with
// 100.00.
TEST_F(SalesInvoicingTest, ATaxedSaleWritesItsPairsAndItsTaxRow)
{
    CSalesInvoicing& page = openSales();
    chooseCustomer(page);
    page.m_dateCtrl->setDate(QDate(2014, 3, 10));
    enterLine(page, QStringLiteral("100"));
    enterLine(page, QStringLiteral("0"), 3);  // a line of 0.00 posts nothing
    chooseTax(page, QStringLiteral("GST"));
    // The total includes the tax as soon as the code is chosen, before anything is saved.
    EXPECT_EQ(QStringLiteral("105.00"), page.invoiceTotalLabel->text());
    ASSERT_TRUE(page.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int id = page.itemId();
    ASSERT_GT(id, 0);
    // The number is 1 because the fixture emptied the sales table and "Advance" is on. The posting
    // day equals the sale's date, since no end-of-month day or typed month moves it. The address
    // is stored as text with its CR LF, so a later change to the customer does not reach it.
    EXPECT_EQ((std::vector<QStringList>{{"1", "31", "5 King St\r\nKingston, ", "1", "Maple Cafe", "2014-03-10",
                                         "2014-03-10", "3", "120", "0", "0"}}),
              rows(QStringLiteral("SELECT cust_type, CustomerID, Address, ItemNumber, Name, `date`, period, "
                                  "companyid, ARChartID, paid, sales_type FROM sales")));
    // The grid's tax line comes first, each line with its receivables line after it.
    EXPECT_EQ((std::vector<QStringList>{{"240", "-5.00", "-2"}, {"120", "5.00", "-1"}, {"401", "-100.00", "0"},
                                        {"120", "100.00", "-1"}}),
              storedLines(id));
    // The tax detail sits on the taxed sales line's own row.
    EXPECT_EQ((std::vector<QStringList>{{"401", "7", "-100.00", "61", "5.00"}}),
              rows(QStringLiteral("SELECT e.ChartID, t.recordtype, t.total_amount, t.tax_id, t.tax_amount FROM "
                                  "expenseentry_tax t JOIN expenseentry e ON e.ID = t.id WHERE t.recordid = %1")
                       .arg(id)));
    // After the save the edit already shows the number for the next sale, one above the 1 just
    // stored.
    EXPECT_EQ(QStringLiteral("2"), page.m_entryNumberEdit->text());
    expectBooksAgree();
}

// Where the server hands out row ids in steps (as a replicated cluster does),
// the tax row still sits on its own line.
TEST_F(SalesInvoicingTest, ATaxRowKeepsItsLineWhereIdsGoInSteps)
{
    CSalesInvoicing& page = openSales();
    chooseCustomer(page);
    page.m_dateCtrl->setDate(QDate(2014, 3, 10));
    enterLine(page, QStringLiteral("100"));
    chooseTax(page, QStringLiteral("GST"));
    // SET SESSION changes only the connection it runs on, so it goes through the same session the
    // page saves with. The ASSERT macros return from the function they stand in, which here is the
    // lambda and not the test.
    const auto idStep = [this](int step) {
        ht::TransactionScope scope(session);
        ASSERT_TRUE(scope.run(QStringLiteral("SET SESSION auto_increment_increment = %1").arg(step)));
        ASSERT_TRUE(scope.commit());
    };
    // With a step of 3 the four lines get ids such as 1, 4, 7 and 10. An id worked out by adding
    // one per line to the first would then hit no row, or the wrong one.
    idStep(3);
    const bool saved = page.SaveEntry();
    // The step goes back to 1 before the result is checked, because a failing ASSERT_TRUE leaves
    // the test at once and the connection would keep the step of 3.
    idStep(1);
    ASSERT_TRUE(saved) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // The join on the line's own id is the real check: a tax row with an id that no line has drops
    // out of the result, and one on a neighbouring line shows that line's account instead of 401.
    EXPECT_EQ((std::vector<QStringList>{{"401", "7", "-100.00", "61", "5.00"}}),
              rows(QStringLiteral("SELECT e.ChartID, t.recordtype, t.total_amount, t.tax_id, t.tax_amount FROM "
                                  "expenseentry_tax t JOIN expenseentry e ON e.ID = t.id WHERE t.recordid = %1")
                       .arg(page.itemId())));
    expectBooksAgree();
}

// A sale and its lines post to the posting day: the sale's date, or the
// first of a month the user typed; past the end-of-month day, a sale in its
// date's month posts to the first of the next month.
TEST_F(SalesInvoicingTest, ASalePostsToItsPostingDay)
{
    // One way of reaching a posting day: the two settings that influence it, and the period
    // expected on the sale and on its lines.
    struct Case {
        const char* endOfMonth;
        const char* typed;  // the posting period typed, or none (the edit hidden)
        const char* period;
    };
    // All four sales are dated 17 March. With no end-of-month day, or with the 20th, the 17th is
    // not past it and the date itself is the posting day. With the 15th it is past, so the sale
    // moves to 1 April. A typed 03/2014 gives the first of that month.
    const Case cases[] = {
        {"", nullptr, "2014-03-17"},
        {"20", nullptr, "2014-03-17"},
        {"15", nullptr, "2014-04-01"},
        {"", "03/2014", "2014-03-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.endOfMonth) + " " + (c.typed ? c.typed : "-"));
        // Both options are written in every round, so no case inherits a value from the one
        // before, and they are in place before the page is opened.
        session.options[QStringLiteral("end_of_month")] = QLatin1String(c.endOfMonth);
        session.options[QStringLiteral("posting_period")] = c.typed ? QStringLiteral("1") : QStringLiteral("0");
        CSalesInvoicing& page = openSales();
        chooseCustomer(page);
        page.m_dateCtrl->setDate(QDate(2014, 3, 17));
        if (c.typed) {
            // The month is typed key by key because setText would not send the signals that tell a
            // user's edit from a change made by the program. Selecting all first makes the typed
            // text replace the month already shown.
            page.m_periodEdit->setFocus();
            page.m_periodEdit->selectAll();
            QTest::keyClicks(page.m_periodEdit, QLatin1String(c.typed));
        }
        enterLine(page, QStringLiteral("40"));
        ASSERT_TRUE(page.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        const int id = page.itemId();
        EXPECT_EQ(QLatin1String(c.period), value(QStringLiteral("SELECT period FROM sales WHERE ID = %1").arg(id)));
        // Grouping by period gives a single row only if the sales line and its receivables line
        // share the same posting day; a stray line would add a second row.
        EXPECT_EQ((std::vector<QStringList>{{QLatin1String(c.period), "2"}}),
                  rows(QStringLiteral("SELECT period, COUNT(*) FROM expenseentry WHERE RecordType = 7 AND RecordID = "
                                      "%1 GROUP BY period")
                           .arg(id)));
    }
    expectBooksAgree();
}

// The tax list depends on the company's province, which can change while an invoice is open. The
// test covers a page opened with a province, one opened without, and the two moments at which an
// open page reads the list again: being shown and being activated.
TEST_F(SalesInvoicingTest, TaxesWaitForTheCompanysProvince)
{
    {
        CSalesInvoicing& page = openSales();
        // The company and the GST row both have province 9, so GST is offered after the fixed
        // first entry "None".
        ASSERT_EQ(2, page.taxCombo->count());
        EXPECT_EQ(QStringLiteral("None|GST"),
                  page.taxCombo->itemText(0) + QLatin1Char('|') + page.taxCombo->itemText(1));
    }
    // No province in Company Information: "None" is the one choice.
    const QString province = value(QStringLiteral("SELECT province FROM companies WHERE ID = 3"));
    sql(QStringLiteral("UPDATE companies SET province = 0 WHERE ID = 3"));
    CSalesInvoicing& page = openSales();
    ASSERT_EQ(1, page.taxCombo->count());
    EXPECT_EQ(QStringLiteral("None"), page.taxCombo->itemText(0));
    EXPECT_EQ(0, page.taxCombo->itemData(0).toInt());
    prompts.clear();
    chooseTax(page, QStringLiteral("None"));
    // chooseTax calls the handler directly, while this sends the signal a user's pick would send,
    // so whatever is connected to the combo runs as well. Neither way may raise a prompt about the
    // province.
    emit page.taxCombo->activated(0);
    EXPECT_TRUE(prompts.texts().isEmpty());

    // The province set in Company Information while the invoice stays open: the
    // taxes are there when its window is brought forward again, the choice kept.
    sql(QStringLiteral("UPDATE companies SET province = %1 WHERE ID = 3").arg(province));
    // The list is still the one read when the page opened; hiding and showing the page makes it
    // read the province again.
    page.hide();
    page.show();
    ASSERT_EQ(2, page.taxCombo->count());
    EXPECT_EQ(QStringLiteral("None|GST"), page.taxCombo->itemText(0) + QLatin1Char('|') + page.taxCombo->itemText(1));
    EXPECT_EQ(QStringLiteral("None"), page.taxCombo->currentText());
    chooseTax(page, QStringLiteral("GST"));
    // The event is sent straight to the page, because whether a test window really becomes active
    // depends on the platform it runs on.
    QEvent activated(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&page, &activated);
    // Refilling a combo normally loses its selection, so this checks that the page finds GST again
    // after the second reading.
    EXPECT_EQ(QStringLiteral("GST"), page.taxCombo->currentText());
    sql(QStringLiteral("UPDATE companies SET province = 0 WHERE ID = 3"));
    QCoreApplication::sendEvent(&page, &activated);
    EXPECT_EQ(1, page.taxCombo->count()) << "read again on activation too";
}

// A sale with no receivables account has nothing to set against its sales line: the -100.00 on 401
// would stand alone, so the save must refuse before it writes.
TEST_F(SalesInvoicingTest, NoReceivablesAccountWarnsAndWritesNothing)
{
    CSalesInvoicing& page = openSales();
    chooseCustomer(page);
    enterLine(page, QStringLiteral("100"));
    page.arAccountCombo->setCurrentIndex(-1);
    prompts.clear();
    EXPECT_FALSE(page.SaveEntry());
    // Exactly one warning is expected, so the user is not told twice about the same refusal.
    ASSERT_EQ(1, int(prompts.shown().size()));
    EXPECT_EQ(QString::fromLatin1(kUnbalanced), prompts.shown()[0].text);
    EXPECT_EQ(QStringLiteral("Warning"), prompts.shown()[0].caption);
    EXPECT_EQ(0, page.itemId());
    // Both tables are counted in one query, since a sale row without lines, or lines without a
    // sale, would be as wrong as a complete sale.
    EXPECT_EQ(QStringLiteral("0|0"), value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM sales), '|', (SELECT "
                                                          "COUNT(*) FROM expenseentry))")));
}

// The highest number is looked for over all companies: the stored rows belong to company 4, while
// the sale is saved for company 3.
TEST_F(SalesInvoicingTest, AdvanceTakesTheNextNumberOfEveryCompany)
{
    // The two stored numbers are 1041 and 998. Compared as text, 998 would be the higher one and
    // the next number 999; compared as numbers it is 1042, and the page then offers 1043. With
    // nothing stored, counting starts at 1.
    const struct {
        const char* stored;  // the highest number stored, of another company; empty: none
        const char* saved;
        const char* shown;
    } cases[] = {{"1041", "1042", "1043"}, {"", "1", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        // Clears the sale saved in the previous round as well, or its 1042 would still count as
        // the highest when the empty case runs.
        sql(QStringLiteral("DELETE FROM sales"));
        if (*c.stored)
            sql(QStringLiteral("INSERT INTO sales (ID, ItemNumber, companyid, Name) VALUES (900, '%1', 4, 'Old'), "
                               "(901, '998', 4, 'Older')")
                    .arg(QLatin1String(c.stored)));
        CSalesInvoicing& page = openSales();
        EXPECT_TRUE(page.m_advanceCheck->isChecked());
        // While "Advance" is ticked the number belongs to the page, so the user cannot edit it.
        EXPECT_FALSE(page.m_entryNumberEdit->isEnabled());
        chooseCustomer(page);
        enterLine(page, QStringLiteral("20"));
        ASSERT_TRUE(page.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QString::fromLatin1(c.saved),
                  value(QStringLiteral("SELECT ItemNumber FROM sales WHERE ID = %1").arg(page.itemId())));
        EXPECT_EQ(QString::fromLatin1(c.shown), page.m_entryNumberEdit->text());
    }

    // A number typed while the box is clear is kept as typed, apostrophes and all, with Ship Via's text.
    CSalesInvoicing& typed = openSales();
    chooseCustomer(typed);
    // click() sends the same signals as a user's click, so the page enables the edit by itself.
    // The fixture's saveSale uses setChecked instead and therefore calls UpdateEntryNumberEdit on
    // its own.
    typed.m_advanceCheck->click();
    EXPECT_TRUE(typed.m_entryNumberEdit->isEnabled());
    typed.m_entryNumberEdit->setText(QStringLiteral("O'B-7"));
    typed.shipViaCombo->setCurrentText(QStringLiteral("Bob's Van"));
    enterLine(typed, QStringLiteral("20"));
    ASSERT_TRUE(typed.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("O'B-7|Bob's Van"),
              value(QStringLiteral("SELECT CONCAT(ItemNumber, '|', ShipVia) FROM sales WHERE ID = %1")
                        .arg(typed.itemId())));
    expectBooksAgree();
}

// Separates what a loaded sale takes from its own row, such as address, number and month, from
// what is worked out anew from the ledger, namely the amounts deposits have received on it.
TEST_F(SalesInvoicingTest, ALoadedSaleShowsWhatItStoredAndWhatItReceived)
{
    session.options[QStringLiteral("posting_period")] = QStringLiteral("1");
    const int id = saveSale(QStringLiteral("100"));
    // A second sale without any deposit, to show that receipts are counted for the sale they name
    // and not for the customer as a whole.
    const int unpaid = saveSale(QStringLiteral("30"), QStringLiteral("S-2"));
    // The customer moved since; deposits 8 and 9 received 40.00 and 60.00 of the sale.
    sql(QStringLiteral("UPDATE customers SET Address = '77 New Rd' WHERE ID = 31"));
    // The stored address now differs from both the customer's old and new ones, so only a page
    // that reads the sale's own row can show it.
    sql(QStringLiteral("UPDATE sales SET Address = 'Old address', period = '2014-03-01' WHERE ID = %1").arg(id));
    // A deposit line points to the sale it pays through RecordID2 and credits receivables 120 with
    // a negative amount. The two credits of 40 and 60 add up to the full 100; the matching lines
    // on 102 carry -1 and belong to no sale.
    sql(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, `date`, period, "
                       "companyid) VALUES (8, 6, %1, 120, -40, '2014-03-20', '2014-03-01', 3), (8, 6, -1, 102, 40, "
                       "'2014-03-20', '2014-03-01', 3), (9, 6, %1, 120, -60, '2014-03-21', '2014-03-01', 3), (9, 6, "
                       "-1, 102, 60, '2014-03-21', '2014-03-01', 3)")
            .arg(id));

    CSalesInvoicing& open = openSales(unpaid);
    EXPECT_EQ(QStringLiteral("0.00"), open.totalPaidLabel->text());
    EXPECT_EQ(QStringLiteral("30.00"), open.netDueLabel->text());

    CSalesInvoicing& page = openSales(id);
    EXPECT_EQ(id, page.itemId());
    // A loaded sale must keep the number it was stored with, so "Advance" starts clear and a new
    // save does not renumber it.
    EXPECT_FALSE(page.m_advanceCheck->isChecked());
    EXPECT_EQ(QStringLiteral("S-1"), page.m_entryNumberEdit->text());
    EXPECT_EQ(QStringLiteral("Custmer"), page.customerTypeCombo->currentText());
    EXPECT_EQ(31, page.customerCombo->GetData());
    EXPECT_EQ(QStringLiteral("Old address"), page.storedAddress());
    EXPECT_EQ(QStringLiteral("03/2014"), page.m_periodEdit->text());
    // Total, received and still due: 100.00 less the deposits' 40.00 and 60.00 leaves 0.00.
    EXPECT_EQ(QStringLiteral("100.00|100.00|0.00"), page.invoiceTotalLabel->text() + "|"
                                                        + page.totalPaidLabel->text() + "|" + page.netDueLabel->text());
    // The button stays off for this loaded sale although a customer is chosen; the test saves
    // through SaveEntry directly.
    EXPECT_FALSE(page.saveNewButton->isEnabled());
    ht::test::saveScreenshot(&page, QStringLiteral("sales_page_loaded"));

    // Saved again on another day: the same row, its month kept, its lines replaced.
    page.m_dateCtrl->setDate(QDate(2014, 3, 28));
    ASSERT_TRUE(page.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(id, page.itemId());
    // The date moves to 28 March but the period stays on the first of the month, as stored, and
    // the old address is written back unchanged.
    EXPECT_EQ((std::vector<QStringList>{{"2014-03-28", "2014-03-01", "Old address"}}),
              rows(QStringLiteral("SELECT `date`, period, Address FROM sales WHERE ID = %1").arg(id)));
    // Two lines and not four: the earlier pair is removed when the sale is saved again. The
    // deposits' lines are of another type and not part of this list.
    EXPECT_EQ((std::vector<QStringList>{{"401", "-100.00", "0"}, {"120", "100.00", "-1"}}), storedLines(id));
    // The two sales are the paid and the unpaid one, so saving the loaded page added no row.
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM sales")));
    expectBooksAgree();
}

// A new template: its row, its scheduled item "7<id>;" and the link; a
// second save updates the same item; the item runs once into a sale; opened
// as a template it is deleted with its item and link.
TEST_F(SalesInvoicingTest, ATemplateRunsOnceAndGoesWithItsScheduledItem)
{
    CSalesInvoicing& page = openSales();
    chooseCustomer(page);
    page.m_dateCtrl->setDate(QDate(2014, 3, 15));
    // Ticking the box turns off both automatic numbering and the posting month: a template is not
    // posted itself, so it uses up no invoice number and has no month of its own to choose.
    page.recurCheck->click();
    EXPECT_FALSE(page.m_advanceCheck->isChecked());
    EXPECT_FALSE(page.m_advanceCheck->isEnabled());
    EXPECT_FALSE(page.m_periodEdit->isEnabled());
    page.m_entryNumberEdit->setText(QStringLiteral("R-1"));
    enterLine(page, QStringLiteral("250"));
    // The recurrence rule comes from the sheet that hosts the page, not from the page itself, so
    // it has to be set there before the save.
    sheet.rule = QStringLiteral("EVERY 1 MONTH;UNTIL 2014-12-31");
    ASSERT_TRUE(page.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int id = page.itemId();
    EXPECT_EQ((QStringList{"recur on", "recur on"}), sheet.calls);
    // No sale, one template and two lines. A template's lines go to extraexpenseentry, which keeps
    // them out of the posted ledger until the item runs.
    EXPECT_EQ(QStringLiteral("0|1|2"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM sales), '|', (SELECT COUNT(*) FROM "
                                   "sales_recur), '|', (SELECT COUNT(*) FROM extraexpenseentry))")));
    // The link table is the way from a template to its scheduled item; the id found here is
    // compared again after the second save, to prove that the item was updated and not replaced.
    const QString item = value(QStringLiteral("SELECT future_id FROM futureitems_sales WHERE sales_id = %1").arg(id));
    EXPECT_EQ((std::vector<QStringList>{{item, QStringLiteral("7%1;").arg(id), "EVERY 1 MONTH;UNTIL 2014-12-31", "8",
                                         "Recurring Sales Entry:Maple Cafe", "2014-03-15"}}),
              rows(QStringLiteral("SELECT ID, `sql`, recurrence, Type, Description, `Date` FROM futureitems")));

    // Saved again: the same scheduled item takes the new rule, which may hold an apostrophe.
    sheet.rule = QStringLiteral("EVERY 2 WEEK;it's");
    ASSERT_TRUE(page.SaveEntry());
    EXPECT_EQ(id, page.itemId());
    // One row with the same id and the new rule. The apostrophe arrives whole, so the rule's text
    // did not break the statement that stored it.
    EXPECT_EQ((std::vector<QStringList>{{item, "EVERY 2 WEEK;it's"}}),
              rows(QStringLiteral("SELECT ID, recurrence FROM futureitems")));
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM extraexpenseentry")));
    // Puts a plain monthly rule in place of the one with the apostrophe, so that the run below
    // starts from an ordinary item.
    sql(QStringLiteral("UPDATE futureitems SET recurrence = 'EVERY 1 MONTH'"));

    // The scheduled item copies the template into a sale once, whoever runs it how often.
    std::vector<TODOPARAM> items = dueItems();
    ASSERT_EQ(1u, items.size());
    // A copy taken before the run stands for a second user whose list was loaded earlier and still
    // shows the item as due.
    TODOPARAM stale = items[0];
    EXPECT_EQ(FutureItemRun::Ran, runFutureItem(session, nullptr, items[0], FutureItemWindows::None));
    // The stale copy must not make a second sale. The claim is checked against the stored item,
    // not against what the caller holds in memory.
    EXPECT_EQ(FutureItemRun::NotClaimed, runFutureItem(session, nullptr, stale, FutureItemWindows::None));
    // One sale with its two posted lines, although the item was run twice.
    EXPECT_EQ(QStringLiteral("1|2"), value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM sales), '|', (SELECT "
                                                          "COUNT(*) FROM expenseentry WHERE RecordType = 7))")));

    // Opened as a template and deleted: its lines, its scheduled item and the link go; the sale it made and the
    // item that ran (its rule cleared) stay.
    CSalesInvoicing& templ = openSales(id, true);
    // The page was opened by the template's id and the template flag, so the box shows what kind
    // of entry is loaded.
    EXPECT_TRUE(templ.recurCheck->isChecked());
    EXPECT_EQ(QStringLiteral("R-1"), templ.m_entryNumberEdit->text());
    EXPECT_EQ(QStringLiteral("250.00"), templ.invoiceTotalLabel->text());
    // Answers are queued before the command that asks, because the prompt is answered while
    // OnCommand is still running.
    prompts.answerNext(ht::IDYES);
    EXPECT_TRUE(templ.OnCommand(CAccountingParentDlg::kDeleteItem));
    EXPECT_EQ(0, templ.itemId());
    // Items are counted by a rule that is not empty, so the item that already ran, with its rule
    // cleared, is left out. The final 1 is the sale the run made, which deleting the template must
    // not touch.
    EXPECT_EQ(QStringLiteral("0|0|0|0|1"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM sales_recur), '|', (SELECT COUNT(*) FROM "
                                   "extraexpenseentry), '|', (SELECT COUNT(*) FROM futureitems WHERE Recurrence <> ''), "
                                   "'|', (SELECT COUNT(*) FROM futureitems_sales), '|', (SELECT COUNT(*) FROM sales))")));
    expectBooksAgree();
}

// The scheduled item's own delete script takes the template and its lines;
// the link row stays.
TEST_F(SalesInvoicingTest, AScheduledItemsScriptTakesItsTemplate)
{
    CSalesInvoicing& page = openSales(0, true);
    chooseCustomer(page);
    page.m_dateCtrl->setDate(QDate(2014, 3, 15));
    page.m_entryNumberEdit->setText(QStringLiteral("R-2"));
    enterLine(page, QStringLiteral("80"));
    ASSERT_TRUE(page.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // Runs the item's stored delete script without any sales page, as happens when the scheduled
    // item is removed from its own side. The script alone has to know which template it belongs
    // to.
    FutureCommandRunner runner(&session, nullptr);
    COleDateTime none;
    // A date with null status passes no day to the script, since the removal does not depend on
    // one.
    none.SetStatus(COleDateTime::null);
    EXPECT_TRUE(runner.run(value(QStringLiteral("SELECT deletesql FROM futureitems")), none));
    EXPECT_EQ(QStringLiteral("0|0|1"),
              value(QStringLiteral("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM sales_recur), (SELECT COUNT(*) FROM "
                                   "extraexpenseentry), (SELECT COUNT(*) FROM futureitems_sales))")));
    expectBooksAgree();
}

// Sale 12 and template 12 are unrelated: a loaded entry is saved into its own
// table whatever its Recur box says, and the other one is left alone.
TEST_F(SalesInvoicingTest, ALoadedEntryKeepsItsTable)
{
    // Sales and templates live in separate tables that each hand out their own ids, so the same id
    // in both is an ordinary case. The sale is stored without lines here, and the line entered
    // later is its only one.
    sql(QStringLiteral("INSERT INTO sales (ID, ItemNumber, companyid, CustomerID, cust_type, Name, `date`, period, "
                       "ARChartID) VALUES (12, 'S-12', 3, 31, 1, 'Maple Cafe', '2014-03-05', '2014-03-01', 120)"));
    // Number, customer and name all differ from those of the sale, so a save that reached the
    // wrong table would be visible in any of them.
    sql(QStringLiteral("INSERT INTO sales_recur (ID, ItemNumber, companyid, CustomerID, cust_type, Name, `date`, "
                       "period, ARChartID) VALUES (12, 'T-12', 3, 41, 0, 'Olive Grant', '2014-03-06', '2014-03-01', "
                       "120)"));
    sql(QStringLiteral("INSERT INTO extraexpenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, `date`, "
                       "period, companyid) VALUES (12, 7, 0, 401, -70, '2014-03-06', '2014-03-01', 3), (12, 7, -1, "
                       "120, 70, '2014-03-06', '2014-03-01', 3)"));
    // The item's script is a 7 followed by the template's id and a semicolon, so template 12 gives
    // "712;".
    sql(QStringLiteral("INSERT INTO futureitems (ID, `sql`, recurrence, type) VALUES (501, '712;', 'EVERY 1 MONTH', 8)"));
    sql(QStringLiteral("INSERT INTO futureitems_sales (future_id, sales_id) VALUES (501, 12)"));
    // A snapshot of everything that belongs to the template, joined into one string: number and
    // name, line amounts, script and rule. The same query after the sale is saved must give the
    // same text.
    const QString templateBefore = value(QStringLiteral(
        "SELECT CONCAT((SELECT CONCAT_WS(',', ItemNumber, Name) FROM sales_recur), '|', (SELECT GROUP_CONCAT(Amount "
        "ORDER BY ID) FROM extraexpenseentry), '|', (SELECT CONCAT_WS(',', `sql`, recurrence) FROM futureitems))"));

    CSalesInvoicing& sale = openSales(12);
    EXPECT_FALSE(sale.recurCheck->isChecked());
    EXPECT_FALSE(sale.recurCheck->isEnabled());
    // The box is disabled for a loaded entry, but setChecked still works on a disabled box, so the
    // test can bring about a state that a click could not.
    sale.recurCheck->setChecked(true);  // however the box came to be ticked
    enterLine(sale, QStringLiteral("45"));
    ASSERT_TRUE(sale.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // The sale's new line and its pair are in the posted ledger, under the id that the template
    // shares.
    EXPECT_EQ((std::vector<QStringList>{{"401", "-45.00", "0"}, {"120", "45.00", "-1"}}), storedLines(12));
    EXPECT_EQ(templateBefore, value(QStringLiteral(
        "SELECT CONCAT((SELECT CONCAT_WS(',', ItemNumber, Name) FROM sales_recur), '|', (SELECT GROUP_CONCAT(Amount "
        "ORDER BY ID) FROM extraexpenseentry), '|', (SELECT CONCAT_WS(',', `sql`, recurrence) FROM futureitems))")));

    // And the reverse: the template saved with its box cleared stays a template.
    CSalesInvoicing& templ = openSales(12, true);
    EXPECT_TRUE(templ.recurCheck->isChecked());
    EXPECT_EQ(QStringLiteral("Olive Grant"), templ.nameLabel->text());
    templ.recurCheck->setChecked(false);
    // A new number makes the save traceable: only the template may change, from T-12 to T-13,
    // while the sale stays S-12.
    templ.m_entryNumberEdit->setText(QStringLiteral("T-13"));
    ASSERT_TRUE(templ.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ((std::vector<QStringList>{{"12", "S-12"}}), rows(QStringLiteral("SELECT ID, ItemNumber FROM sales")));
    EXPECT_EQ((std::vector<QStringList>{{"12", "T-13"}}),
              rows(QStringLiteral("SELECT ID, ItemNumber FROM sales_recur")));
    EXPECT_EQ((std::vector<QStringList>{{"401", "-45.00", "0"}, {"120", "45.00", "-1"}}), storedLines(12));
    // Nothing was typed into the grid this time, so the 70.00 comes from the template's loaded
    // lines, written back to their own table.
    EXPECT_EQ((std::vector<QStringList>{{"401", "-70.00", "0"}, {"120", "70.00", "-1"}}),
              storedLines(12, "extraexpenseentry"));
    // The template still has one scheduled item and one link; saving it with the box clear neither
    // removes them nor adds a second set.
    EXPECT_EQ(QStringLiteral("1|1"), value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM futureitems), '|', "
                                                          "(SELECT COUNT(*) FROM futureitems_sales))")));
}

// A template's page opened for a template that is not stored holds a new
// template: the sale that has the id is not touched.
TEST_F(SalesInvoicingTest, AMissingTemplateLeavesTheSaleWithItsIdAlone)
{
    sql(QStringLiteral("INSERT INTO sales (ID, ItemNumber, companyid, CustomerID, cust_type, Name, `date`, period, "
                       "ARChartID) VALUES (12, 'S-12', 3, 31, 1, 'Maple Cafe', '2014-03-05', '2014-03-01', 120)"));
    sql(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, `date`, period, "
                       "companyid) VALUES (12, 7, 0, 401, -70, '2014-03-05', '2014-03-01', 3), (12, 7, -1, 120, 70, "
                       "'2014-03-05', '2014-03-01', 3)"));
    // Gathers the sale and its lines into one string, so a single comparison before and after
    // covers the number, name, customer, type, date and every amount.
    const QString query = QStringLiteral(
        "SELECT CONCAT((SELECT CONCAT_WS(',', ItemNumber, Name, CustomerID, cust_type, `date`) FROM sales), '|', "
        "(SELECT GROUP_CONCAT(CONCAT_WS(',', ChartID, Amount) ORDER BY ID) FROM expenseentry))");
    const QString saleBefore = value(query);

    CSalesInvoicing& page = openSales(12, true);
    // The requested 12 is dropped when no template has it. If the page kept that id, its save
    // could write over whatever has the number 12.
    EXPECT_EQ(0, page.itemId());
    EXPECT_TRUE(page.recurCheck->isChecked());
    // An owner is billed here while the stored sale bills a customer, so an overwritten sale would
    // differ in name, customer and type at once.
    chooseOwner(page);
    page.m_dateCtrl->setDate(QDate(2014, 3, 15));
    page.m_entryNumberEdit->setText(QStringLiteral("T-1"));
    enterLine(page, QStringLiteral("45"));
    ASSERT_TRUE(page.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(saleBefore, value(query));
    // The new template's id is read from the page and not assumed, because the table chooses it.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(page.itemId()), "T-1", "Olive Grant"}}),
              rows(QStringLiteral("SELECT ID, ItemNumber, Name FROM sales_recur")));
    EXPECT_EQ((std::vector<QStringList>{{"401", "-45.00", "0"}, {"120", "45.00", "-1"}}),
              storedLines(page.itemId(), "extraexpenseentry"));
    // The new template gets its link to a scheduled item, as any first save of a template does.
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM futureitems_sales")));
    expectBooksAgree();
}

TEST_F(SalesInvoicingTest, DeletingASaleArchivesItAndFreesItsReceipts)
{
    const int id = saveSale(QStringLiteral("100"));
    const int other = saveSale(QStringLiteral("30"), QStringLiteral("S-2"));
    // One deposit of 70 pays parts of both sales: 40 on the first and 30 on the second. Deleting
    // the first must release only its own line.
    sql(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, `date`, period, "
                       "companyid) VALUES (8, 6, %1, 120, -40, '2014-03-20', '2014-03-01', 3), (8, 6, %2, 120, -30, "
                       "'2014-03-20', '2014-03-01', 3), (8, 6, -1, 102, 70, '2014-03-20', '2014-03-01', 3)")
            .arg(id)
            .arg(other));
    CSalesInvoicing& page = openSales(id);

    // A delete that fails is told and changes nothing.
    recordProblemReports();
    // The failure is set on the deletion of the sale row itself, so whatever the page had already
    // done to the lines, the archive or the deposit has to be undone with it.
    failOn(QStringLiteral("sales"), QStringLiteral("DELETE"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kDeleteItem);
    // First the question, then the notice. The entry also keeps its id on the page, so the user
    // can try again.
    EXPECT_EQ((QStringList{"Are you sure you would like to delete the current entry?",
                           "The sale could not be deleted; it is still stored as it was."}),
              prompts.texts());
    EXPECT_EQ(id, page.itemId());
    // Two sales and seven lines: two for each sale and three for the deposit. Nothing may be left
    // in the archive after the failed attempt.
    EXPECT_EQ(QStringLiteral("2|7|0"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM sales), '|', (SELECT COUNT(*) FROM "
                                   "expenseentry), '|', (SELECT COUNT(*) FROM deleted_header))")));
    // Lifts the forced failure, so the same page can now delete the same sale.
    clearFailures();

    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kDeleteItem);
    EXPECT_EQ(0, page.itemId());
    EXPECT_EQ((std::vector<QStringList>{{QString::number(other)}}), rows(QStringLiteral("SELECT ID FROM sales")));
    // The billed name goes into the memo column of the archive and the name column stays empty.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(id), "7", "Maple Cafe", "", "S-1"}}),
              rows(QStringLiteral("SELECT id, recordtype, memo, name, itemnumber FROM deleted_header")));
    // Only the sale's own pair is archived; the deposit's lines remain in the ledger, as checked
    // below.
    EXPECT_EQ((std::vector<QStringList>{{"401", "-100.00"}, {"120", "100.00"}}),
              rows(QStringLiteral("SELECT ChartID, FORMAT(Amount, 2) FROM deleted_expenseentry ORDER BY ID")));
    EXPECT_EQ(std::vector<QStringList>(), storedLines(id));
    // The deposit keeps the money it received; its line no longer points to the sale.
    EXPECT_EQ((std::vector<QStringList>{{"0", "-40.00"}, {QString::number(other), "-30.00"}, {"-1", "70.00"}}),
              rows(QStringLiteral("SELECT RecordID2, FORMAT(Amount, 2) FROM expenseentry WHERE RecordType = 6 ORDER BY "
                                  "ID")));
}

// Escape asks to save what the page holds: Cancel keeps it, No clears it,
// Yes saves it and clears the page for the next sale.
TEST_F(SalesInvoicingTest, EscapeAsksToSaveTheCurrentSale)
{
    CSalesInvoicing& page = openSales();
    // One event object serves all four key presses. It is sent straight to the page, so the test
    // does not depend on which widget has the focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    prompts.clear();
    QApplication::sendEvent(&page, &escape);
    EXPECT_TRUE(prompts.texts().isEmpty());  // nothing to save

    // Used twice, because answering No clears the page and the last round needs a filled one
    // again.
    const auto fill = [&] {
        chooseCustomer(page);
        page.m_advanceCheck->setChecked(false);
        page.UpdateEntryNumberEdit();
        page.m_entryNumberEdit->setText(QStringLiteral("E-1"));
        enterLine(page, QStringLiteral("12"));
    };
    fill();
    prompts.answerNext(ht::IDCANCEL);
    QApplication::sendEvent(&page, &escape);
    EXPECT_EQ(QStringList{"Would you like to save the current item?"}, prompts.texts());
    // Cancel leaves the page as it was, so the same content can be used for the next answer
    // without filling it in again.
    EXPECT_EQ(QStringLiteral("Maple Cafe"), page.nameLabel->text());

    prompts.answerNext(ht::IDNO);
    QApplication::sendEvent(&page, &escape);
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM sales")));
    EXPECT_EQ(QString(), page.nameLabel->text());
    // No drops the content without storing it: the sales table is still empty and so is the page.
    EXPECT_TRUE(page.IsEmpty());

    fill();
    prompts.answerNext(ht::IDYES);
    QApplication::sendEvent(&page, &escape);
    EXPECT_EQ(QStringLiteral("E-1"), value(QStringLiteral("SELECT ItemNumber FROM sales")));
    // After Yes the page no longer holds the sale it has just saved, so the next save makes a new
    // sale and does not overwrite E-1.
    EXPECT_EQ(0, page.itemId());
    EXPECT_EQ(QString(), page.nameLabel->text());
    EXPECT_TRUE(page.IsEmpty());
}

// A new sale bills active owners only; a sale billed to an owner who has
// since left loads with that owner and is saved and printed again.
TEST_F(SalesInvoicingTest, ASaleKeepsItsOwnerOnceTheOwnerLeft)
{
    // The owner is stored as inactive from the start, which is the state a departed owner is in
    // when an old sale is opened.
    sql(QStringLiteral("INSERT INTO owners (ID, Name, address, city, province, postal, isActive) VALUES (42, 'Ray "
                       "Stone', '3 Elm St', 'Perth', 0, '', 0)"));
    CSalesInvoicing& fresh = openSales();
    fresh.ownerCombo->SetCurSelData(42, 0);
    // Owner 42 is not in the list of a new sale, so selecting him finds nothing and the combo
    // gives no valid id.
    EXPECT_LT(fresh.ownerCombo->GetData(), 1);

    sql(QStringLiteral("INSERT INTO sales (ID, ItemNumber, companyid, CustomerID, cust_type, Name, Address, `date`, "
                       "period, ARChartID) VALUES (12, 'S-12', 3, 42, 0, 'Ray Stone', '3 Elm St', '2014-03-05', "
                       "'2014-03-01', 120)"));
    sql(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, `date`, period, "
                       "companyid) VALUES (12, 7, 0, 401, -70, '2014-03-05', '2014-03-01', 3), (12, 7, -1, 120, 70, "
                       "'2014-03-05', '2014-03-01', 3)"));
    CSalesInvoicing& page = openSales(12);
    // For the loaded sale the list does contain him. Without that, the combo would be blank and a
    // save would lose who was billed.
    EXPECT_EQ(42, page.ownerCombo->GetData());
    EXPECT_EQ(QStringLiteral("Ray Stone"), page.nameLabel->text());
    EXPECT_FALSE(page.IsEmpty());
    ASSERT_TRUE(page.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // Saving the sale again keeps the owner's id, the owner type 0 and the name.
    EXPECT_EQ((std::vector<QStringList>{{"42", "0", "Ray Stone"}}),
              rows(QStringLiteral("SELECT CustomerID, cust_type, Name FROM sales WHERE ID = 12")));
    expectBooksAgree();
}

// A template's page opened for a new template starts with "Recur" ticked,
// and what it saves is a template.
TEST_F(SalesInvoicingTest, ANewTemplatePageStartsRecurring)
{
    CSalesInvoicing& page = openSales(0, true);
    // The fixture sets the page's isRecurring before loading it, and with no stored entry to read,
    // that flag alone decides the box.
    EXPECT_TRUE(page.recurCheck->isChecked());
    chooseOwner(page);
    page.m_dateCtrl->setDate(QDate(2014, 3, 15));
    page.m_entryNumberEdit->setText(QStringLiteral("T-2"));
    enterLine(page, QStringLiteral("45"));
    ASSERT_TRUE(page.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // The save went to the template table and left the sales table empty, without the box ever
    // being clicked.
    EXPECT_EQ(QStringLiteral("0|1"), value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM sales), '|', (SELECT "
                                                          "COUNT(*) FROM sales_recur))")));
    expectBooksAgree();
}

TEST_F(SalesInvoicingTest, PrintSavesFirstThroughTheReportsModule)
{
    // Requests for the Reports module are sent to a test library that only records its calls, so
    // nothing is really printed.
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    HMODULE reports = nullptr;
    // The test loads the library itself to reach its list of calls. A library loaded twice in one
    // process is one copy, so this is the list the page's call is added to.
    LoadDll(reports, QStringLiteral("ht_test_reports"));
    ASSERT_NE(nullptr, reports);
    auto& calls = *ht::resolveExport(reports, ht::test::kHtTestRecordedCalls)();
    calls.clear();
    session.options[QStringLiteral("sales_invoice")] = QStringLiteral("Sales Invoice");
    CSalesInvoicing& page = openSales();
    chooseCustomer(page);
    enterLine(page, QStringLiteral("15"));
    // No to the question means neither a save nor a print: a report reads a stored sale, and there
    // is none yet.
    prompts.answerNext(ht::IDNO);
    page.OnCommand(CAccountingParentDlg::kPrintItem);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM sales")));
    // A page that cannot be saved prints nothing.
    page.arAccountCombo->setCurrentIndex(-1);
    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kPrintItem);
    EXPECT_TRUE(calls.empty());
    // With the account back in place the same page can be saved, which shows that the missing
    // account was what held the print back.
    page.arAccountCombo->SetCurSelData(120, 0);
    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kPrintItem);
    ASSERT_EQ(1u, calls.size());
    // The report gets the sale's id, which exists only after the save; this is why the page must
    // save before it calls the module.
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Sales Invoice;Item ID=%1;Item Type=Deposit").arg(page.itemId())},
              calls[0].texts);
    // The list belongs to the library, so it is emptied before the library is released and not
    // used after that.
    calls.clear();
    FreeDll(reports);

    // Without the reports module the user is told, after the save.
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_missing_reports"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kPrintItem);
    // Two prompts: the question about saving, then the notice that the report could not be made.
    EXPECT_EQ(2, prompts.texts().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // Takes the missing library's name out again, so a later test in the same program does not
    // look for it.
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());
    expectBooksAgree();
}

// The commands do not show a window themselves. They build a page and pass it to the host frame in
// a request, which the recording frame keeps for the test to examine.
TEST_F(SalesInvoicingTest, TheCommandsHandThePageToTheHost)
{
    const int id = saveSale(QStringLiteral("45"));
    sql(QStringLiteral("INSERT INTO sales_recur (ID, ItemNumber, companyid, Name) VALUES (12, 'T-1', 3, 'Olive')"));
    sql(QStringLiteral("INSERT INTO futureitems (ID, `sql`, recurrence, type) VALUES (501, '712;', 'EVERY 2 WEEK', 8)"));
    sql(QStringLiteral("INSERT INTO futureitems_sales (future_id, sales_id) VALUES (501, 12)"));
    ht::test::RecordingHostFrame frame;
    // Calling through this type ties the test to the signature the host uses for the module's
    // commands.
    const AccountingEditorFn dialog = &SalesInvoicing;
    const AccountingEditorFn nonModal = &SalesInvoicingNonModal;
    // Without this right neither command may send a request, whether for a new sale or a stored
    // one.
    session.rights[60] = 0;
    nonModal(&session, nullptr, 0, 0);
    dialog(&session, nullptr, 0, id);
    EXPECT_TRUE(frame.requests.empty());
    session.rights[60] = 1;
    // Each case gives the arguments of a call and what must come out of it: whether the view is
    // locked, the id the page holds, whether it is a template, and the rule passed along. The
    // building argument tells the two kinds of record apart: 0 opens sale `id`, -5 opens template
    // 12.
    const struct {
        const char* name;
        AccountingEditorFn fn;
        int building, record;
        bool lock;
        int entry;
        bool isTemplate;
        const char* rule;
    } cases[] = {{"a new sale", nonModal, 71, 0, false, 0, false, ""},
                 {"a sale to open", dialog, 0, id, true, id, false, ""},
                 {"a template", dialog, -5, 12, true, 12, true, "EVERY 2 WEEK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round looks at requests[0], so the previous request has to go first.
        frame.requests.clear();
        c.fn(&session, nullptr, c.building, c.record);
        ASSERT_EQ(1u, frame.requests.size());
        const EXPORTMENU& request = frame.requests[0];
        EXPECT_EQ(8, request.call_type);
        EXPECT_EQ(QStringLiteral("SalesInvoicing"), request.view_name);
        EXPECT_EQ(QStringLiteral("Receivables - Sales Invoicing"), request.panel + " - " + request.label);
        EXPECT_EQ(c.lock, request.view_lock);
        EXPECT_EQ(c.record, request.record_id);
        EXPECT_EQ(c.building, request.context_building_id);
        // For the template, the rule is the one stored with item 501, found through the link row;
        // a sale has no item and gives an empty text.
        EXPECT_EQ(QString::fromLatin1(c.rule), request.string_arg);
        // No host takes the page here, so the test owns it. The pointer is set before the checks
        // that can leave the test early, so the page is freed in that case too.
        std::unique_ptr<QWidget> owned(request.icon_object);
        auto* page = qobject_cast<CSalesInvoicing*>(request.icon_object);
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(c.entry, page->itemId());
        EXPECT_EQ(c.isTemplate, page->isRecurring);
        // Only the stored sale is loaded and shown. Its id is known as soon as the page is made,
        // while the lines and their total are read when loadPage runs on a sheet.
        if (c.entry == id) {
            page->resize(1000, 720);
            page->loadPage(&sheet);
            page->show();
            EXPECT_EQ(QStringLiteral("45.00"), page->invoiceTotalLabel->text());
            ht::test::saveScreenshot(page, QStringLiteral("sales_page"));
        }
    }
}

}  // namespace
