// The vendor invoice page as a user works it (invoice_page_fixture.h).

#include "core/accounting/accounting_exports.h"
#include "core/modules/module_loader.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/accounting/payables/invoice_dlg.h"
#include "modules/accounting/payables/invoice_page.h"
#include "modules/accounting/tests/invoice_page_fixture.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/books_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include "controls/entry/accounting_grid.h"
#include "controls/entry/gen_journal_grid.h"
#include "modules/accounting/items/open_item.h"
#include "modules/accounting/payables/purchase_grid.h"
#include "modules/accounting/posting/gl_popup_dlg.h"
#include "modules/accounting/posting/split_item.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// These two exports are declared by hand, and TheCommandsHandThePageToTheHostAndItsScreens calls
// both through AccountingEditorFn pointers. C linkage keeps the parameter types out of the symbol
// name, so a changed parameter list would still link here: change these lines together with the
// definitions.
extern "C" void InvoiceDlg(DBPERM* session, QWidget* parent, int building, int record);
extern "C" void InvoiceNonModal(DBPERM* session, QWidget* parent, int building, int record);

namespace {

using invoicetest::InvoicePageTest;

// One unsaved page goes through the whole test and each step builds on the state the last one
// left. ACME is picked after BIRCH because the dates and the discount further down are worked out
// from vendor 21's terms.
TEST_F(InvoicePageTest, AVendorFillsTheHeaderAndItsTerms)
{
    CInvoiceDlg& page = openInvoice();
    EXPECT_EQ(QStringLiteral("Invoice #"), page.entryNumberLabel->text());
    EXPECT_EQ(QStringLiteral("Post Period"), page.periodLabel->text());
    const auto* dollars = page.findChild<QLabel*>(QStringLiteral("dollarsLabel"));
    ASSERT_NE(nullptr, dollars);
    EXPECT_EQ(QStringLiteral("D  O  L  L  A  R  S"), dollars->text());
    // Nothing is chosen yet, so the button is off; the same button is expected on as soon as a
    // vendor is picked below.
    EXPECT_FALSE(page.saveNewButton->isEnabled());
    EXPECT_EQ(QStringLiteral("Not Posted"), page.statusLabel->text());
    // 201 is what the fixture writes to companies.apid, so this shows the company's payables
    // account arriving as the default without a vendor.
    EXPECT_EQ(201, page.apCombo->GetData());
    EXPECT_EQ(105, page.glCombo->GetData());  // the first card account
    // isHidden() reads the widget's own hidden state, so the answer does not depend on whether the
    // window around it is on screen.
    EXPECT_TRUE(page.glCombo->isHidden());

    // Typing a code picks its vendor, wherever it is listed.
    page.vendorCodeEdit->setText(QStringLiteral("BIRCH"));
    // The handler is called directly after the text is set, as chooseVendor does after setting the
    // combo, so the lookup runs at a known moment.
    page.OnVendorCodeChange();
    EXPECT_EQ(22, page.vendorCombo->GetData());
    page.vendorCodeEdit->setText(QStringLiteral("ACME"));
    page.OnVendorCodeChange();
    EXPECT_EQ(21, page.vendorCombo->GetData());
    EXPECT_EQ(QStringLiteral("Acme Roofing Ltd"), page.nameLabel->text());
    // The street takes the first line, the city and postal code share the second. Vendor 21 has
    // province 0, and nothing is printed for it between the two.
    EXPECT_EQ(QStringLiteral("12 Main St\nKingston, K7L 1A1"), page.addressEdit->toPlainText());
    EXPECT_TRUE(page.saveNewButton->isEnabled());

    // Due at the end of the month; the discount 10 days on, 2 % of what is due.
    const struct {
        // Each row is traced from the invoice date: 1 January plus 10 days is 11 January, with 31
        // January as month end; 15 December plus 10 days is 25 December, with 31 December as month
        // end. The December row covers a month whose successor lies in another year.
        QDate date, due, discount;
    } terms[] = {{QDate(2015, 1, 1), QDate(2015, 1, 31), QDate(2015, 1, 11)},
                 {QDate(2015, 12, 15), QDate(2015, 12, 31), QDate(2015, 12, 25)}};
    for (const auto& t : terms) {
        // The date is changed with the vendor already chosen, so both dates have to be recomputed
        // by the date change alone. The second round also shows that dates computed earlier are
        // replaced and not kept.
        page.m_dateCtrl->setDate(t.date);
        EXPECT_EQ(t.due, page.dueDateEdit->date());
        EXPECT_EQ(t.discount, page.discountDateEdit->date());
    }
    // The discount follows the invoice total: 2 % of 50.00 gives the 1.00 expected below.
    enterLine(page, QStringLiteral("50"));
    page.UpdateTotals();
    EXPECT_EQ(QStringLiteral("50.00"), page.totalInvoiceLabel->text());
    EXPECT_EQ(QStringLiteral("1.00"), page.discountAmountEdit->text());

    // Paid at purchase shows its account; a new invoice is never paid in full.
    for (const char* paid : {"20", "50"}) {
        // Against a total of 50.00, paying 20 leaves 30.00 and paying 50 leaves nothing, yet the
        // status reads the same for both. The amount currently due is read after the loop, so it
        // belongs to the second round: 50.00 - 50.00 = 0.00.
        page.paidAtPurchaseEdit->setText(QString::fromLatin1(paid));
        EXPECT_FALSE(page.glCombo->isHidden());
        EXPECT_EQ(QStringLiteral("Partially Paid"), page.statusLabel->text());
    }
    EXPECT_EQ(QStringLiteral("0.00"), page.currentlyDueLabel->text());

    // Paid and Held exclude each other; the order tab stays shut without order lines.
    page.paidCheck->click();
    // Each click toggles its own box and must clear the other: Paid goes on, Held goes on and
    // takes Paid off, then Paid goes on again and takes Held off. Starting with both boxes clear
    // is what makes the sequence work.
    page.heldCheck->click();
    EXPECT_FALSE(page.paidCheck->isChecked());
    page.paidCheck->click();
    EXPECT_FALSE(page.heldCheck->isChecked());
    EXPECT_FALSE(page.ShowTabGrid(0));
    EXPECT_EQ(1, page.tabs->currentIndex());
    // The direct call above is refused by its return value; this click reaches the tab bar as a
    // user's would. Both ways have to leave tab 1 current with the typed-line grid in front.
    QTest::mouseClick(page.tabs, Qt::LeftButton, {}, page.tabs->tabRect(0).center());
    EXPECT_EQ(1, page.tabs->currentIndex());
    EXPECT_EQ(page.grid, page.grids->currentWidget());
}

// A new invoice takes its vendor's tax; a vendor whose tax the company's list
// does not offer leaves the tax chosen as it is.
TEST_F(InvoicePageTest, AVendorsTaxIsChosenWhenTheListOffersIt)
{
    sql(QStringLiteral("UPDATE companies SET province = 9 WHERE ID = 3"));
    // The province is copied from the company row instead of being written again, so the tax type
    // matches the company whatever number the line above sets.
    sql(QStringLiteral("INSERT INTO tax_types (id, name, province, order_id, percent, chartid) SELECT 90, 'GST', "
                       "province, 1, 5, 0 FROM companies WHERE ID = 3"));
    // Acme pays GST; Birch a tax of another province; Cedar none.
    sql(QStringLiteral("UPDATE vendors SET tax_id = IF(ID = 21, 90, 91)"));
    // Cedar is added after the UPDATE on purpose: that statement has no WHERE and gives 91 to
    // every vendor but 21, so an earlier insert would lose Cedar's tax_id of 0.
    sql(QStringLiteral("INSERT INTO vendors (ID, Name, VendorID, cheque_name, CompanyID, IsActive, tax_id) VALUES "
                       "(23, 'Cedar Works', 'CEDAR', 'Cedar', 3, 1, 0)"));
    CInvoiceDlg& page = openInvoice();
    const struct {
        // The order of the steps carries the test. Acme sets 90; Birch's 91 has no row in
        // tax_types, so 90 stays; Cedar's 0 clears the choice; Birch again leaves that 0 alone.
        // Visiting Birch after two different states tells "left as it is" apart from "reset to a
        // fixed value".
        int vendor, shown;
    } steps[] = {{21, 90}, {22, 90}, {23, 0}, {22, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.vendor);
        chooseVendor(page, s.vendor);
        EXPECT_EQ(s.shown, page.taxCombo->currentData().toInt());
    }
}

// The test follows one invoice through three states: what the first save writes, what a fresh page
// reads back, and what a second save changes. The second page is a new object, so whatever it
// shows came from the database.
TEST_F(InvoicePageTest, SavedLoadedAndSavedAgain)
{
    const int id = saveInvoice(QStringLiteral("80"));
    ASSERT_GT(id, 0);
    // The invoice is dated 10 March 2014: the period is stored as the first day of that month, the
    // due date as its last, following the vendor's end-of-month terms. The stored name is the
    // vendor's cheque name, not its list name.
    EXPECT_EQ((std::vector<QStringList>{{"21", "A-1", "201", "Acme Roofing Ltd", "2014-03-01", "2014-03-31"}}),
              rows(QStringLiteral("SELECT VendorID, ItemNumber, APChartID, Name, period, due_date FROM invoices")));
    // RecordID2 tells the lines of an invoice apart: 0 marks the typed expense line and -1 the
    // payables line that balances it, so 80.00 and -80.00 add up to zero.
    EXPECT_EQ((std::vector<QStringList>{{"101", "80.00", "0"}, {"201", "-80.00", "-1"}}),
              rows(QStringLiteral("SELECT ChartID, FORMAT(Amount, 2), RecordID2 FROM expenseentry WHERE RecordType = 3 "
                                  "ORDER BY iD")));

    // The invoice fixture's own list of tables to empty has Bills and workorder_invoice but not
    // futureitems, so a leftover row 41 could collide with the insert that follows.
    sql(QStringLiteral("DELETE FROM futureitems"));
    sql(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, Done, `Date`) VALUES (41, 4, 'Fix the roof', "
                       "0, '2014-03-01')"));
    sql(QStringLiteral("INSERT INTO Bills (TodoID, RefNumber) VALUES (41, 'WO-7')"));
    sql(QStringLiteral("INSERT INTO workorder_invoice (workorder_id, invoice_id) VALUES (41, %1)").arg(id));
    CInvoiceDlg& page = openInvoice(id);
    // A vendor is set on this page, which was enough to enable the button on a new invoice; on one
    // just loaded it stays off.
    EXPECT_FALSE(page.saveNewButton->isEnabled());
    EXPECT_EQ(21, page.vendorCombo->GetData());
    EXPECT_EQ(QStringLiteral("A-1"), page.m_entryNumberEdit->text());
    EXPECT_EQ(QStringLiteral("80.00"), page.totalInvoiceLabel->text());
    EXPECT_EQ(QStringLiteral("Not Paid"), page.statusLabel->text());
    EXPECT_EQ(QStringLiteral("Work Orders Selected: WO-7"), page.workOrdersLabel->text());
    EXPECT_EQ(QDate(2014, 3, 31), page.dueDateEdit->date());

    // Another vendor, none, or the same one picked again on a saved invoice asks first; No keeps the first with its
    // name and the address typed on the invoice.
    page.addressEdit->setPlainText(QStringLiteral("PO Box 9"));
    // -1 stands for no vendor and goes through setCurrentIndex(-1), Qt's index for an empty
    // selection. Clearing the prompts each round makes the comparison mean exactly one question
    // per attempt. The address was typed over beforehand, so a refusal that refilled it from
    // vendor 21 would show 12 Main St instead of PO Box 9.
    for (const int other : {22, -1, 21}) {
        SCOPED_TRACE(other);
        prompts.clear();
        prompts.answerNext(ht::IDNO);
        if (other > 0)
            chooseVendor(page, other);
        else {
            page.vendorCombo->setCurrentIndex(-1);
            page.OnVendorChange();
        }
        EXPECT_EQ(QStringList{"Are you sure you want to change the vendor on a cheque that has already been saved?"},
                  prompts.texts());
        EXPECT_EQ(21, page.vendorCombo->GetData());
        EXPECT_EQ(QStringLiteral("Acme Roofing Ltd"), page.nameLabel->text());
        EXPECT_EQ(QStringLiteral("PO Box 9"), page.addressEdit->toPlainText());
    }

    entrytest::typeInto(*page.grid, 1, CAccountingGrid::kAmount, QStringLiteral("90"));
    page.heldCheck->click();
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // The parts read: one invoice, so the save updated and did not add; Paid is 2, the value
    // stored for Held; the line is 90.00; work order 41 is still linked. The subquery on the
    // amount would fail if a second RecordID2 = 0 line existed, so it also shows that the old
    // 80.00 line is gone.
    EXPECT_EQ(QStringLiteral("1|2|90.00|41"),
              value(QStringLiteral("SELECT CONCAT_WS('|', COUNT(*), MAX(Paid), (SELECT FORMAT(Amount, 2) FROM "
                                   "expenseentry WHERE RecordType = 3 AND RecordID2 = 0), (SELECT "
                                   "GROUP_CONCAT(workorder_id) FROM workorder_invoice)) FROM invoices")));
    expectBooksAgree();
}

// The first invoice takes number A-1; the second page then meets one obstacle after another on the
// same entry. Each obstacle is removed before the next is set up, so every prompt list holds the
// text of a single cause.
TEST_F(InvoicePageTest, SaveChecksAndRefusals)
{
    saveInvoice(QStringLiteral("10"));
    CInvoiceDlg& page = openInvoice();
    chooseVendor(page, 21);
    setDate(page.m_dateCtrl, 2014, 3, 10);
    enterLine(page, QStringLiteral("25"));

    // The same number of the same vendor.
    page.m_entryNumberEdit->setText(QStringLiteral("A-1"));
    prompts.clear();
    EXPECT_FALSE(page.ValidateEntry());
    EXPECT_EQ(QStringList{"An invoice from the chosen vendor already exists with the specified number. Please try "
                          "again."},
              prompts.texts());

    // Paid while something is owing asks; a payables account of another type asks too.
    page.m_entryNumberEdit->setText(QStringLiteral("A-2"));
    page.paidCheck->click();
    prompts.clear();
    // Answering No has to stop the save, and the page must stay usable for the next attempt. With
    // 25.00 entered and nothing paid, the whole 25.00 is still owing.
    prompts.answerNext(ht::IDNO);
    EXPECT_FALSE(page.ValidateEntry());
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].endsWith(QStringLiteral("There is still an amount owing of $25.00 on this "
                                                           "invoice.")));
    // This second click takes Paid off again, otherwise its question would come up beside the
    // account one. Account 105 has type 5 in the fixture's chart while 201 has type 1, which is
    // what makes the page ask.
    page.paidCheck->click();
    page.apCombo->SetCurSelData(105, 0);
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    EXPECT_FALSE(page.ValidateEntry());
    EXPECT_EQ(QStringList{"The A/P account selected is not set to type 'Accounts Payable'. Are you sure you want to "
                          "post to a different type of account?"},
              prompts.texts());

    // A failing statement: told, nothing stored, the entry kept; the retry writes it once.
    page.apCombo->SetCurSelData(201, 0);
    recordProblemReports();
    // Only inserts into expenseentry fail, so an invoice header could still get through on its
    // own. The count staying at 1, the invoice saved at the start, shows that header and lines are
    // stored together or not at all.
    failOn(QStringLiteral("expenseentry"), QStringLiteral("INSERT"));
    prompts.clear();
    EXPECT_FALSE(page.ValidateEntry());
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("The invoice could not be saved")));
    EXPECT_EQ(QStringLiteral("1"), count("invoices"));
    clearFailures();
    // Nothing on the page is touched between the failure and this retry, so it succeeds only if
    // the failed save left the entry and its new-invoice state intact. A count of 2 rules out a
    // leftover from the first attempt.
    EXPECT_TRUE(page.ValidateEntry());
    EXPECT_EQ(QStringLiteral("2"), count("invoices"));
    expectBooksAgree();
}

// A line with an amount but no account (here an order line whose account is
// gone) leaves the entry unbalanced: refused with its warning, nothing written.
class InvoicePageForgedLineTest : public InvoicePageTest {};
// The exemption is given by fixture name, which is why the empty subclass exists: the tests on
// InvoicePageTest keep the RealAccounts rule. Put a test here only if it needs a line without a
// real account.
HT_BOOKS_RULE_OFF(InvoicePageForgedLineTest, RealAccounts, "order line 701 is put on account 0 by hand");

// The account is removed before the vendor is chosen, because choosing the vendor is what brings
// the order lines into the page. The entry then holds 25.00 on Repairs and 60.00 on account 0.
TEST_F(InvoicePageForgedLineTest, AnUnbalancedEntryIsRefusedWithAWarning)
{
    makeOrder();
    sql(QStringLiteral("UPDATE extraexpenseentry SET ChartID = 0 WHERE ID = 701"));
    CInvoiceDlg& page = openInvoice();
    chooseVendor(page, 21);
    setDate(page.m_dateCtrl, 2014, 3, 10);
    enterLine(page, QStringLiteral("25"));
    entrytest::typeInto(*page.orderGrid, 1, page.orderGrid->col(CAccountingGrid::kAmount), QStringLiteral("60"));
    prompts.clear();
    EXPECT_FALSE(page.ValidateEntry());
    // shown() is used here instead of texts() because the caption is compared as well as the text.
    ASSERT_EQ(1u, prompts.shown().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("You are attempting to post an unbalanced entry. Please click on 'Show GL' above to "
                             "determine what account is missing."),
              prompts.shown()[0].text);
    EXPECT_EQ(QStringLiteral("Warning"), prompts.shown()[0].caption);
    EXPECT_EQ(QStringLiteral("0"), count("invoices"));
}

// Four operations share one ledger: the first invoice, 33.00 under A-1, is copied, later printed
// and finally deleted, while the split copy saved as A-9 stays behind. The final counts depend on
// both.
TEST_F(InvoicePageTest, CopySplitDeleteAndPrint)
{
    const int first = saveInvoice(QStringLiteral("33"));
    CInvoiceDlg& page = openInvoice();
    chooseVendor(page, 21);
    // The vendor is chosen before the copy; the 33.00 saved above is its only invoice, so the
    // total shows which one was taken.
    page.OnCopyLastInvoice();
    EXPECT_EQ(QStringLiteral("33.00"), page.totalInvoiceLabel->text());

    // Split over two properties, the line without a property.
    sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (73, 'Oak Row', 3, 1)"));
    // The property is emptied in three steps: the combo, the unit list that depends on it, and the
    // default the grid hands to its lines. Leaving out the last would let the line keep a property
    // of its own, and the split is meant for lines without one.
    page.m_propertyCombo->SetCurSelData(-1, 0);
    page.FillUnitList();
    page.grid->SetDefaultBuildingUnit(-1, -1, QString(), QString());
    // Each pair is a property id and its percentage: 50 % of 33.00 puts 16.50 on 71 and on 73,
    // while the 0 % entry for property 0 writes no line. The number set next must not be A-1,
    // since a repeated number of the same vendor is refused.
    page.setSplitPercentages({{0, 0.0}, {71, 50.0}, {73, 50.0}});
    page.m_entryNumberEdit->setText(QStringLiteral("A-9"));
    setDate(page.m_dateCtrl, 2014, 3, 12);
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ((std::vector<QStringList>{{"71", "16.50"}, {"73", "16.50"}}),
              rows(QStringLiteral("SELECT buildingid, FORMAT(SUM(Amount), 2) FROM expenseentry WHERE RecordType = 3 "
                                  "AND RecordID = %1 AND RecordID2 = 0 GROUP BY buildingid")
                       .arg(page.itemId())));

    // Printing saves first and names the report; without the reports module the user is told.
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    HMODULE reports = nullptr;
    LoadDll(reports, QStringLiteral("ht_test_reports"));
    ASSERT_NE(nullptr, reports);
    // The list of recorded calls is reached through the loaded module's own export, so this
    // reference is used only while the module is loaded; the last clear() comes before FreeDll.
    auto& calls = *ht::resolveExport(reports, ht::test::kHtTestRecordedCalls)();
    calls.clear();
    session.options[QStringLiteral("invoice_template")] = QStringLiteral("Vendor Invoice");
    CInvoiceDlg& printed = openInvoice(first);
    // The answer is queued before the command because the question is asked while OnCommand runs.
    // No must end the printing before the reports module is called, hence the empty list.
    prompts.answerNext(ht::IDNO);
    printed.OnCommand(CInvoiceDlg::kPrintInvoice);
    EXPECT_TRUE(calls.empty());
    prompts.answerNext(ht::IDYES);
    printed.OnCommand(CInvoiceDlg::kPrintInvoice);
    prompts.answerNext(ht::IDYES);
    printed.OnCommand(CInvoiceDlg::kPrintDetails);
    // Two Yes answers gave two calls. The invoice takes its report name from the invoice_template
    // option, while the details use a fixed name although that option is set.
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Vendor Invoice;Item ID=%1;").arg(first)}, calls[0].texts);
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Purchase Details;Item ID=%1;").arg(first)}, calls[1].texts);
    calls.clear();
    // "Print" offers both; the details are chosen as the user chooses them: made current, then Enter.
    QStringList offered;
    // The menu blocks inside OnCommand, so the choice is queued first and runs from the menu's own
    // event loop. A failing ASSERT in here leaves only the lambda, not the test. The action at
    // index 1 is the second of the two offered, the details.
    QTimer::singleShot(0, [&offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, menu);
        for (QAction* action : menu->actions())
            offered << action->text();
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    prompts.answerNext(ht::IDYES);
    printed.OnCommand(CAccountingParentDlg::kPrintItem);
    EXPECT_EQ((QStringList{"Print &Invoice", "Print &Details"}), offered);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Purchase Details;Item ID=%1;").arg(first)}, calls[0].texts);
    calls.clear();
    FreeDll(reports);
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_missing_reports"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    printed.OnCommand(CInvoiceDlg::kPrintInvoice);
    // Two texts are expected: the question answered with Yes and then the message about the report
    // that could not be made.
    EXPECT_EQ(2, prompts.texts().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());

    // Deleted: asked, archived, the page cleared.
    prompts.answerNext(ht::IDYES);
    printed.OnCommand(CAccountingParentDlg::kDeleteItem);
    EXPECT_EQ(0, printed.itemId());
    // One invoice is left, the split A-9, and one row has arrived in deleted_header for the
    // invoice just deleted.
    EXPECT_EQ(QStringLiteral("1|1"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM invoices), '|', (SELECT "
                                   "COUNT(*) FROM deleted_header))")));
    expectBooksAgree();
}

// The test follows order 70 through a partial bill: what the save records on the order, what is
// then offered to a new invoice, and what the same invoice shows when loaded. The last two differ
// on purpose, since a new invoice sees only what remains.
TEST_F(InvoicePageTest, AnOrderLineBilledOnTheOrderTabStaysBilledWhenOpenedAgain)
{
    makeOrder();
    CInvoiceDlg& page = openInvoice();
    chooseVendor(page, 21);
    // The vendor's open order lines come first, on their own tab.
    EXPECT_EQ(0, page.tabs->currentIndex());
    EXPECT_EQ(page.orderGrid, page.grids->currentWidget());
    // The order has three rows in extraexpenseentry, but 703 is its payables side with RecordID2
    // -1 and is not offered. In the label below, 7 is the order's number and (1) the line within
    // it.
    ASSERT_EQ(2u, page.orderGrid->lines().size());
    EXPECT_EQ(QStringLiteral("7 (1)"), page.orderGrid->GetItemText(1, CPurchaseGrid::kOrderLine));
    EXPECT_EQ(QStringLiteral("60.00"), page.orderGrid->GetItemText(1, CPurchaseGrid::kAmountDue));

    // Part of the first line, the second in full and closed.
    const int amount = page.orderGrid->col(CAccountingGrid::kAmount);
    entrytest::typeInto(*page.orderGrid, 1, amount, QStringLiteral("40"));
    entrytest::typeInto(*page.orderGrid, 3, amount, QStringLiteral("40"));
    page.orderGrid->SetCheck(3, CPurchaseGrid::kClosed, true);
    EXPECT_EQ(QStringLiteral("80.00"), page.totalInvoiceLabel->text());
    ht::test::saveScreenshot(&page, QStringLiteral("invoice_page_orders"));
    // The tabs switch the grids as the user clicks them.
    QTest::mouseClick(page.tabs, Qt::LeftButton, {}, page.tabs->tabRect(1).center());
    EXPECT_EQ(page.grid, page.grids->currentWidget());
    QTest::mouseClick(page.tabs, Qt::LeftButton, {}, page.tabs->tabRect(0).center());
    EXPECT_EQ(page.orderGrid, page.grids->currentWidget());
    setDate(page.m_dateCtrl, 2014, 3, 10);
    page.m_entryNumberEdit->setText(QStringLiteral("PO-1"));
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int id = page.itemId();
    // A billed line carries both ends of the link: RecordID2 is the order's id and
    // extraexpenseentry_id the order line. Any value above 0 in RecordID2 is therefore an order,
    // next to 0 for typed lines and -1 for payables.
    EXPECT_EQ((std::vector<QStringList>{{"70", "701", "40.00"}, {"70", "702", "40.00"}}),
              rows(QStringLiteral("SELECT RecordID2, extraexpenseentry_id, FORMAT(Amount, 2) FROM expenseentry WHERE "
                                  "RecordType = 3 AND RecordID = %1 AND RecordID2 > 0 ORDER BY iD")
                       .arg(id)));
    // Read in three parts: both lines are linked to the invoice; Reconciled is 0 for 701, which
    // still has 20.00 open, and 1 for 702, which was closed; the order itself stays open because
    // one of its lines does.
    EXPECT_EQ(QStringLiteral("701,702|0,1|0"),
              value(QStringLiteral("SELECT CONCAT((SELECT GROUP_CONCAT(purchase_id ORDER BY purchase_id) FROM "
                                   "purchaseorder_invoice), '|', (SELECT GROUP_CONCAT(Reconciled ORDER BY ID) FROM "
                                   "extraexpenseentry WHERE ID IN (701, 702)), '|', (SELECT IsClosed FROM "
                                   "purchaseorders))")));

    // A new invoice of the vendor is left what the first line still owes.
    CInvoiceDlg& next = openInvoice();
    chooseVendor(next, 21);
    ASSERT_EQ(1u, next.orderGrid->lines().size());
    EXPECT_EQ(QStringLiteral("20.00"), next.orderGrid->GetItemText(1, CPurchaseGrid::kAmountDue));

    // Opened again, the invoice shows what it billed of each line.
    CInvoiceDlg& again = openInvoice(id);
    EXPECT_EQ(0, again.tabs->currentIndex());
    // Here the closed line is shown too, with its tick, because this invoice billed it. Leaving it
    // out would lose 40.00 from the total.
    ASSERT_EQ(2u, again.orderGrid->lines().size());
    EXPECT_DOUBLE_EQ(40.0, again.orderGrid->lines()[0].amount);
    EXPECT_DOUBLE_EQ(40.0, again.orderGrid->lines()[1].amount);
    EXPECT_TRUE(again.orderGrid->GetCheck(3, CPurchaseGrid::kClosed));
    EXPECT_EQ(QStringLiteral("80.00"), again.totalInvoiceLabel->text());
    // Both tabs count: the typed lines join the order's.
    EXPECT_TRUE(again.ShowTabGrid(1));
    EXPECT_EQ(again.grid, again.grids->currentWidget());
    EXPECT_EQ(QStringLiteral("80.00"), again.totalInvoiceLabel->text());
    expectBooksAgree();
}

// On a cash basis the lines wait in extraexpenseentry under record type 11 instead of going to
// expenseentry under type 3, so whatever works out an order line's remainder has to look there as
// well. The company flag is set before the first page opens.
TEST_F(InvoicePageTest, ACashBasisInvoiceBillsOrderLinesWithItsWaitingLines)
{
    sql(QStringLiteral("UPDATE companies SET cash_accounting = 1 WHERE ID = 3"));
    makeOrder();
    CInvoiceDlg& page = openInvoice();
    chooseVendor(page, 21);
    entrytest::typeInto(*page.orderGrid, 1, page.orderGrid->col(CAccountingGrid::kAmount), QStringLiteral("40"));
    setDate(page.m_dateCtrl, 2014, 3, 10);
    page.m_entryNumberEdit->setText(QStringLiteral("C-1"));
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int id = page.itemId();
    // The query is kept in a variable because it runs twice, after the first save and after the
    // second, and has to give the same single row both times.
    const QString billed = QStringLiteral("SELECT RecordID2, extraexpenseentry_id, FORMAT(Amount, 2) FROM "
                                          "extraexpenseentry WHERE RecordType = 11 AND RecordID = %1 AND RecordID2 > 0")
                               .arg(id);
    EXPECT_EQ((std::vector<QStringList>{{"70", "701", "40.00"}}), rows(billed));

    // What waits to be paid bills the line all the same.
    CInvoiceDlg& next = openInvoice();
    chooseVendor(next, 21);
    ASSERT_EQ(2u, next.orderGrid->lines().size());
    EXPECT_EQ(QStringLiteral("20.00"), next.orderGrid->GetItemText(1, CPurchaseGrid::kAmountDue));

    // Opened again it shows the billed line, and saving it again keeps it.
    CInvoiceDlg& again = openInvoice(id);
    ASSERT_EQ(2u, again.orderGrid->lines().size());
    EXPECT_DOUBLE_EQ(40.0, again.orderGrid->lines()[0].amount);
    EXPECT_EQ(QStringLiteral("40.00"), again.totalInvoiceLabel->text());
    ASSERT_TRUE(again.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ((std::vector<QStringList>{{"70", "701", "40.00"}}), rows(billed));
}

// A loaded invoice: the line a user adds takes the invoice's property and
// unit, the dates it holds none of follow the vendor's terms from its own
// date, and its number takes no more than the 30 characters stored.
TEST_F(InvoicePageTest, ALoadedInvoiceGivesItsUnitToNewLinesAndItsDateToTheTerms)
{
    const int id = saveInvoice(QStringLiteral("80"));
    ASSERT_GT(id, 0);
    // The row is changed behind the page's back, after the save and before a new page loads it,
    // because saveInvoice has no way to leave the dates empty.
    sql(QStringLiteral("UPDATE invoices SET BuildingID = 71, UnitID = 81, due_date = NULL, discount_date = NULL WHERE "
                       "ID = %1")
            .arg(id));
    CInvoiceDlg& page = openInvoice(id);
    EXPECT_EQ(81, page.m_unitCombo->GetData());
    // One of the two lines is the saved expense; the last is the blank one waiting for input, and
    // that is the line whose property and unit are read below.
    ASSERT_EQ(2u, page.grid->lines().size());
    EXPECT_EQ(71, page.grid->lines().back().buildingid);
    EXPECT_EQ(81, page.grid->lines().back().unitid);
    // Acme Roofing: due at the end of the month, 2 % within 10 days of the invoice's 10 March 2014.
    EXPECT_EQ(QDate(2014, 3, 31), page.dueDateEdit->date());
    EXPECT_EQ(QDate(2014, 3, 20), page.discountDateEdit->date());

    // The field is emptied first: with A-1 left in it, only 27 of the typed digits would fit. Of
    // 35 digits typed, the first 30 stay.
    page.m_entryNumberEdit->clear();
    QTest::keyClicks(page.m_entryNumberEdit, QString(35, QLatin1Char('7')));
    EXPECT_EQ(QString(30, QLatin1Char('7')), page.m_entryNumberEdit->text());
}

TEST_F(InvoicePageTest, WorkOrdersChosenInTheFutureItemsModule)
{
    sql(QStringLiteral("DELETE FROM futureitems"));
    // Work orders 41 and 42 belong to vendor 21 and 43 to vendor 22, all on property 71, so only
    // the vendor can keep 43 out of the list.
    sql(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, BuildingID, AptID, PersonID, persontype, "
                       "Done, `Date`) VALUES (41, 4, 'Fix the roof', 71, 0, 21, 2, 0, '2014-03-01'), (42, 4, "
                       "'Paint the hall', 71, 0, 21, 2, 0, '2014-03-02'), (43, 4, 'Other vendor', 71, 0, 22, 2, 0, "
                       "'2014-03-03')"));
    sql(QStringLiteral("INSERT INTO Bills (TodoID, RefNumber) VALUES (41, 'WO-7'), (42, 'WO-8')"));
    CInvoiceDlg& page = openInvoice();
    chooseVendor(page, 21);
    page.m_propertyCombo->SetCurSelData(71, 0);
    page.FillUnitList();
    QStringList listed;
    // The dialog is modal and click() returns only when it closes, so the handler is queued
    // beforehand and fills `listed` from inside. Row 1 is the second entry, WO-8, whose work order
    // id 42 is the one expected in the link table after the save.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("workOrders"));
        ASSERT_NE(nullptr, list);
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            listed << list->topLevelItem(row)->text(0);
        list->topLevelItem(1)->setCheckState(0, Qt::Checked);
        ht::test::saveScreenshot(dialog, QStringLiteral("choose_work_order"));
        dialog->accept();
    });
    page.workOrdersButton->click();
    EXPECT_EQ((QStringList{"WO-7", "WO-8"}), listed);
    EXPECT_EQ(QStringLiteral("Work Orders Selected: WO-8"), page.workOrdersLabel->text());

    setDate(page.m_dateCtrl, 2014, 3, 10);
    enterLine(page, QStringLiteral("15"));
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("42"), value(QStringLiteral("SELECT GROUP_CONCAT(workorder_id) FROM workorder_invoice")));
}

// The preview is asked for twice on one page: empty, where a message replaces the popup, and with
// 30.00 entered of which 10.00 was paid at purchase.
TEST_F(InvoicePageTest, ShowGLPreviewsTheLinesASaveWrites)
{
    CInvoiceDlg& page = openInvoice();
    prompts.clear();
    page.OnCommand(CAccountingParentDlg::kShowGL);
    EXPECT_EQ(QStringList{"No items to be posted to the GL."}, prompts.texts());
    chooseVendor(page, 21);
    enterLine(page, QStringLiteral("30"));
    page.paidAtPurchaseEdit->setText(QStringLiteral("10"));
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<CGLPopupDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, popup);
        // Entries start at row 1 and take two grid rows each, hence the step of 2. Debit and
        // credit are joined with a slash, so an empty side shows which way the amount goes.
        for (int row = 1; row < popup->m_grid->GetRowCount(); row += 2)
            shown << popup->m_grid->GetItemText(row, CGenJournalGrid::kDebit) + QLatin1Char('/')
                    + popup->m_grid->GetItemText(row, CGenJournalGrid::kCredit);
        popup->cancelButton->click();
    });
    page.OnCommand(CAccountingParentDlg::kShowGL);
    // The line, the paid-at-purchase pair, the payables balance.
    EXPECT_EQ((QStringList{"30.00/", "/10.00", "10.00/", "/30.00"}), shown);

    // The invoice number is typed for each invoice: "Advance to next invoice" starts clear.
    EXPECT_FALSE(page.m_advanceCheck->isHidden());
    EXPECT_EQ(QStringLiteral("Advance to next invoice"), page.m_advanceCheck->text());
    EXPECT_FALSE(page.m_advanceCheck->isChecked());
    EXPECT_TRUE(page.m_entryNumberEdit->isEnabled());
    // Ticking the box locks the number field. PrepareNextEntry has to undo both, otherwise the
    // next invoice would start with a field that takes no number.
    page.m_advanceCheck->click();
    EXPECT_FALSE(page.m_entryNumberEdit->isEnabled());
    page.PrepareNextEntry();
    EXPECT_FALSE(page.m_advanceCheck->isChecked());
    EXPECT_TRUE(page.m_entryNumberEdit->isEnabled());
}

// A submission shares its id with invoice 70 and purchase order 70: it goes
// to the approval tables under a record type of its own, and every row of
// that invoice and that order, their taxes, links, work order and payment
// included, stays as it was.
TEST_F(InvoicePageTest, ASubmissionForApprovalLeavesTheInvoiceAndOrderOfItsIdAlone)
{
    for (const char* table : {"invoice_confirm", "extraexpenseentry_tax"})
        sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // The fixture has emptied the table, so the counter can be set and the next invoice gets id
    // 70, the id makeOrder gives its order. The ASSERT that follows stops the test if the ids do
    // not meet, since the rest would then prove nothing.
    sql(QStringLiteral("ALTER TABLE invoices AUTO_INCREMENT = 70"));
    ASSERT_EQ(70, saveInvoice(QStringLiteral("80")));
    makeOrder();
    sql(QStringLiteral("INSERT INTO expenseentry_tax (recordid, recordtype, id, total_amount, tax_id, tax_amount) "
                       "SELECT 70, 3, ID, 80, 90, 4 FROM expenseentry WHERE RecordType = 3 AND RecordID2 = 0"));
    sql(QStringLiteral("INSERT INTO workorder_invoice (workorder_id, invoice_id) VALUES (41, 70)"));
    sql(QStringLiteral("INSERT INTO payments (ID, Name, `Date`, CompanyID, ItemNumber) VALUES (500, 'Acme', "
                       "'2014-03-15', 3, '12')"));
    // Payment 500 has record type 1, and its first line names invoice 70 in RecordID2. That gives
    // the number 70 a further meaning in the same table, which the submission must not touch
    // either.
    sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, companyid, `date`) "
                       "VALUES (1, 500, 70, 105, 80, 3, '2014-03-15'), (1, 500, -1, 102, -80, 3, '2014-03-15')"));
    // This sets up the collision: the first submission also gets id 70, so any statement that goes
    // by id without the record type would hit the invoice or the order.
    sql(QStringLiteral("ALTER TABLE invoice_confirm AUTO_INCREMENT = 70"));
    // The snapshot turns each table into one string, so a changed, added or missing row shows up
    // in a single comparison. Record type 20 is left out because the submission writes its own
    // lines there; everything else in extraexpenseentry has to stay the same.
    const auto ofId70 = [this] {
        QStringList parts;
        for (const char* query :
             {"SELECT CONCAT_WS(':', ID, VendorID, ItemNumber, APChartID, Paid, period) FROM invoices",
              "SELECT GROUP_CONCAT(CONCAT_WS(':', ID, RecordType, RecordID, RecordID2, ChartID, Amount) ORDER BY ID) "
              "FROM expenseentry",
              "SELECT GROUP_CONCAT(CONCAT_WS(':', ID, RecordType, RecordID, RecordID2, Amount, Reconciled) ORDER BY "
              "ID) FROM extraexpenseentry WHERE RecordType != 20",
              "SELECT GROUP_CONCAT(CONCAT_WS(':', recordtype, recordid, id, tax_amount)) FROM expenseentry_tax",
              "SELECT CONCAT_WS(':', IsClosed, (SELECT COUNT(*) FROM purchaseorder_invoice), (SELECT "
              "GROUP_CONCAT(CONCAT(workorder_id, '>', invoice_id)) FROM workorder_invoice)) FROM purchaseorders"})
            parts << value(QString::fromLatin1(query));
        return parts.join(QLatin1Char('|'));
    };
    const QString before = ofId70();

    CInvoiceDlg& page = openInvoice();
    EXPECT_FALSE(page.approvalButton->isEnabled());
    chooseVendor(page, 21);
    EXPECT_TRUE(page.approvalButton->isEnabled());
    // An order line received and closed, and a typed line.
    entrytest::typeInto(*page.orderGrid, 1, page.orderGrid->col(CAccountingGrid::kAmount), QStringLiteral("60"));
    page.orderGrid->SetCheck(1, CPurchaseGrid::kClosed, true);
    ASSERT_TRUE(page.ShowTabGrid(1));
    enterLine(page, QStringLiteral("25"));
    setDate(page.m_dateCtrl, 2014, 3, 12);
    page.m_entryNumberEdit->setText(QStringLiteral("B-7"));

    // Without a payables account it is refused, and the page stays in approval mode.
    page.apCombo->setCurrentIndex(-1);
    prompts.clear();
    // The click switches the page to approval mode before the save is refused. The mode has to
    // outlast the refusal, because the ordinary save button pressed below must then finish the
    // submission and not write an invoice.
    page.approvalButton->click();
    EXPECT_EQ(QStringList{"You must select an A/P account."}, prompts.texts());
    EXPECT_TRUE(page.approvalMode());
    EXPECT_EQ(QStringLiteral("0"), count("invoice_confirm"));
    page.apCombo->SetCurSelData(201, 0);
    prompts.clear();
    page.saveNewButton->click();
    EXPECT_EQ(QStringList(), prompts.texts());

    EXPECT_EQ(QStringLiteral("70:21:B-7:201:2014-03-01"),
              value(QStringLiteral("SELECT CONCAT_WS(':', ID, VendorID, ItemNumber, APChartID, period) FROM "
                                   "invoice_confirm")));
    // The typed line has RecordID2 0 and the order line has the order's id, 70. Payables are
    // written as two lines, -25.00 and -60.00, one for each part, and not as one line of -85.00.
    EXPECT_EQ((std::vector<QStringList>{{"70", "0", "101", "25.00"},
                                        {"70", "70", "101", "60.00"},
                                        {"70", "-1", "201", "-25.00"},
                                        {"70", "-1", "201", "-60.00"}}),
              rows(QStringLiteral("SELECT RecordID, RecordID2, ChartID, FORMAT(Amount, 2) FROM extraexpenseentry "
                                  "WHERE RecordType = 20 ORDER BY ID")));
    EXPECT_EQ(before, ofId70());
    EXPECT_EQ(QStringLiteral("1"), count("invoices"));
    // The page is cleared, no line cell focused; its next save is an invoice again.
    EXPECT_FALSE(page.approvalMode());
    EXPECT_EQ(0, page.itemId());
    EXPECT_FALSE(page.approvalButton->isEnabled());
    EXPECT_FALSE(page.grid->GetFocusCell().IsValid());

    // Invoice 70 itself submitted: a submission of its own, neither the invoice nor submission 70 rewritten.
    CInvoiceDlg& loaded = openInvoice(70);
    loaded.approvalButton->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ((std::vector<QStringList>{{"70", "B-7"}, {"71", "A-1"}}),
              rows(QStringLiteral("SELECT ID, ItemNumber FROM invoice_confirm ORDER BY ID")));
    EXPECT_EQ(QStringLiteral("4|2"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM extraexpenseentry WHERE "
                                   "RecordType = 20 AND RecordID = 70), '|', (SELECT COUNT(*) "
                                   "FROM extraexpenseentry WHERE RecordType = 20 AND RecordID = "
                                   "71))")));
    EXPECT_EQ(before, ofId70());
    expectBooksAgree();
}

// Open runs the page's own picker: a bookkeeper without the right the
// export checks for other modules still opens an invoice.
TEST_F(InvoicePageTest, OpenPicksAnInvoiceOfThePage)
{
    const int id = saveInvoice(QStringLiteral("45"));
    // Right 68 is withdrawn only after the invoice is saved, so the opening alone runs without it.
    session.rights[68] = 0;
    CInvoiceDlg& page = openInvoice();
    int kind = -1;
    // The picker is modal, so its handling is queued before the command. The search runs first
    // because it fills the grid; only then is there a first row to focus and open. `kind` starts
    // at -1 and would keep that value if the dialog never appeared.
    QTimer::singleShot(0, [&kind] {
        auto* dialog = qobject_cast<COpenItem*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        kind = dialog->m_documentKind;
        dialog->findButton->click();
        dialog->grid->SetFocusCell(1, 1);
        dialog->openButton->click();
    });
    page.OnCommand(CAccountingParentDlg::kOpenItem);
    EXPECT_EQ(1, kind);
    EXPECT_EQ(id, page.itemId());
    EXPECT_EQ(QStringLiteral("A-1"), page.m_entryNumberEdit->text());
    EXPECT_EQ(QStringLiteral("45.00"), page.totalInvoiceLabel->text());
}

// A tax corrected in "General Ledger Posting" comes back to its line on OK
// and is the one saved; Cancel keeps the computed one.
TEST_F(InvoicePageTest, ATaxCorrectedInTheLedgerPreviewIsSaved)
{
    // Taxes are offered only once the company has a province.
    sql(QStringLiteral("UPDATE companies SET province = 9 WHERE ID = 3"));
    sql(QStringLiteral("INSERT INTO tax_types (id, name, province, order_id, percent, chartid) SELECT 90, 'GST', "
                       "province, 1, 5, 0 FROM companies WHERE ID = 3"));
    CInvoiceDlg& page = openInvoice();
    chooseVendor(page, 21);
    // The tax is set through the combo's index, so its handler is called by hand, and before the
    // line is typed: 100.00 at 5 % then gives the total of 105.00.
    page.taxCombo->setCurrentIndex(page.taxCombo->findData(90));
    page.OnTaxChange();
    enterLine(page, QStringLiteral("100"));
    setDate(page.m_dateCtrl, 2014, 3, 10);
    page.m_entryNumberEdit->setText(QStringLiteral("T-1"));
    EXPECT_EQ(QStringLiteral("105.00"), page.totalInvoiceLabel->text());
    // Opens the preview, notes what the first row offered, types a new tax and closes with OK or
    // Cancel. The queued lambda holds references to locals and parameters; that works because
    // OnCommand runs it and returns before this function ends. The ASSERT needs the void inner
    // lambda, since the outer one returns a value.
    const auto correct = [&page](const QString& typed, bool ok) {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<CGLPopupDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, popup);
            shown << popup->m_grid->GetItemText(1, CGenJournalGrid::kMemo)
                  << popup->m_grid->GetItemText(1, CGenJournalGrid::kDebit);
            entrytest::typeInto(*popup->m_grid, 1, CGenJournalGrid::kDebit, typed);
            (ok ? popup->okButton : popup->cancelButton)->click();
        });
        page.OnCommand(CAccountingParentDlg::kShowGL);
        return shown;
    };
    EXPECT_EQ((QStringList{"GST: ", "5.00"}), correct(QStringLiteral("3"), false));
    EXPECT_EQ(QStringLiteral("105.00"), page.totalInvoiceLabel->text());
    // The preview offers 5.00 again, so the 3 typed before Cancel was dropped and not merely
    // hidden. After OK the total is 100.00 + 4.50.
    EXPECT_EQ((QStringList{"GST: ", "5.00"}), correct(QStringLiteral("4.50"), true));
    EXPECT_EQ(QStringLiteral("104.50"), page.totalInvoiceLabel->text());
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // RecordID2 -2 marks the tax line. The payables line follows the corrected tax, -(100.00 +
    // 4.50), so the three lines still add up to zero; the tax table below holds the same 4.50.
    EXPECT_EQ((std::vector<QStringList>{{"-2", "4.50"}, {"0", "100.00"}, {"-1", "-104.50"}}),
              rows(QStringLiteral("SELECT RecordID2, FORMAT(Amount, 2) FROM expenseentry WHERE RecordType = 3 ORDER "
                                  "BY ID")));
    EXPECT_EQ(QStringLiteral("90:4.50"),
              value(QStringLiteral("SELECT CONCAT(tax_id, ':', FORMAT(tax_amount, 2)) FROM expenseentry_tax")));
    expectBooksAgree();
}

// Split across units, a property without units takes its share: each share
// is posted on its own property with its tax, and the invoice balances.
TEST_F(InvoicePageTest, AUnitSplitPostsEachShareWithItsTaxOnItsProperty)
{
    sql(QStringLiteral("UPDATE companies SET province = 9 WHERE ID = 3"));
    sql(QStringLiteral("INSERT INTO tax_types (id, name, province, order_id, percent, chartid) SELECT 90, 'GST', "
                       "province, 1, 5, 0 FROM companies WHERE ID = 3"));
    sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (73, 'Oak Row', 3, 1)"));
    // With every area at 0 there is no size to weigh the shares by, and the split comes out even
    // between unit 81 and Oak Row, which has no units.
    sql(QStringLiteral("UPDATE apts SET Area = 0"));
    CInvoiceDlg& page = openInvoice();
    chooseVendor(page, 21);
    page.m_propertyCombo->SetCurSelData(-1, 0);
    page.FillUnitList();
    page.grid->SetDefaultBuildingUnit(-1, -1, QString(), QString());
    page.taxCombo->setCurrentIndex(page.taxCombo->findData(90));
    page.OnTaxChange();
    enterLine(page, QStringLiteral("100"));
    setDate(page.m_dateCtrl, 2014, 3, 10);
    page.m_entryNumberEdit->setText(QStringLiteral("U-1"));

    // Across units, as proportional gives it: unit 81 and Oak Row, half each.
    QStringList offered;
    // The split dialog blocks inside click(), so this is queued first. Choosing the units radio
    // fills the grid, whose columns 0 and 2 are read as name and percentage, before OK accepts the
    // values as offered.
    QTimer::singleShot(0, [&offered] {
        auto* split = qobject_cast<CSplitItem*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, split);
        split->unitsRadio->click();
        for (int row = 1; row < split->grid->GetRowCount(); ++row)
            offered << split->grid->GetItemText(row, 0) + QLatin1Char('|') + split->grid->GetItemText(row, 2);
        split->okButton->click();
    });
    page.splitButton->click();
    EXPECT_EQ((QStringList{"Oak Row|50.00", "Elm Court|50.00"}), offered);
    // The preview of the shares offers no tax to correct: each share carries only part of its row's tax.
    QTimer::singleShot(0, [] {
        auto* popup = qobject_cast<CGLPopupDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, popup);
        EXPECT_TRUE(popup->m_amounts.empty());
        popup->okButton->click();
    });
    page.OnCommand(CAccountingParentDlg::kShowGL);
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();

    // Expense, tax and payables lines by property and unit.
    EXPECT_EQ((std::vector<QStringList>{{"71", "81", "-2", "2.50"},
                                        {"71", "81", "-1", "-52.50"},
                                        {"71", "81", "0", "50.00"},
                                        {"73", "0", "-2", "2.50"},
                                        {"73", "0", "-1", "-52.50"},
                                        {"73", "0", "0", "50.00"}}),
              rows(QStringLiteral("SELECT buildingid, unitid, RecordID2, FORMAT(SUM(Amount), 2) FROM expenseentry "
                                  "WHERE RecordType = 3 AND RecordID = %1 GROUP BY buildingid, unitid, RecordID2 "
                                  "ORDER BY buildingid, unitid, RecordID2")
                       .arg(page.itemId())));
    // Each expense share carries its own tax.
    EXPECT_EQ((std::vector<QStringList>{{"71", "90", "2.50"}, {"73", "90", "2.50"}}),
              rows(QStringLiteral("SELECT e.buildingid, t.tax_id, FORMAT(t.tax_amount, 2) FROM expenseentry_tax t "
                                  "JOIN expenseentry e ON e.ID = t.id WHERE t.recordtype = 3 AND t.recordid = %1 "
                                  "ORDER BY e.buildingid")
                       .arg(page.itemId())));
    expectBooksAgree();
}

// The exports do not show a window themselves; they hand a page to the host frame. The recording
// frame stands in for that host, so the request and the page inside it can be read.
TEST_F(InvoicePageTest, TheCommandsHandThePageToTheHostAndItsScreens)
{
    const int id = saveInvoice(QStringLiteral("45"));
    ht::test::RecordingHostFrame frame;
    const AccountingEditorFn dialog = &InvoiceDlg;
    const AccountingEditorFn nonModal = &InvoiceNonModal;
    // Without right 44 the export must send no request at all. The right is given back straight
    // after, as the cases below need it.
    session.rights[44] = 0;
    nonModal(&session, nullptr, 71, 0);
    EXPECT_TRUE(frame.requests.empty());
    session.rights[44] = 1;
    const struct {
        const char* name;
        AccountingEditorFn fn;
        int building, record;
        bool lock;
        int entry;
    } cases[] = {{"new for a unit", nonModal, 71, 81, false, 0}, {"an invoice to open", dialog, 0, id, true, id}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame.requests.clear();
        c.fn(&session, nullptr, c.building, c.record);
        ASSERT_EQ(1u, frame.requests.size());
        const EXPORTMENU& request = frame.requests[0];
        EXPECT_EQ(8, request.call_type);
        EXPECT_EQ(QStringLiteral("InvoiceDlg"), request.view_name);
        EXPECT_EQ(QStringLiteral("Payables - Purchase/Receive Inventory"), request.panel + " - " + request.label);
        EXPECT_EQ(c.lock, request.view_lock);
        // The test takes ownership of the page it was handed, so it is freed at the end of each
        // round, also when a later ASSERT leaves the test early.
        std::unique_ptr<QWidget> owned(request.icon_object);
        auto* page = qobject_cast<CInvoiceDlg*>(request.icon_object);
        ASSERT_NE(nullptr, page);
        // The id is read before loadPage, so it was set by the export itself and not by the
        // loading.
        EXPECT_EQ(c.entry, page->itemId());
        if (c.entry == 0) {
            // The unit it was called for is no default: the page starts as one opened from the ribbon.
            page->loadPage(&sheet);
            CInvoiceDlg& plain = openInvoice();
            EXPECT_EQ(plain.m_propertyCombo->GetData(), page->m_propertyCombo->GetData());
            EXPECT_EQ(plain.m_unitCombo->GetData(), page->m_unitCombo->GetData());
        }
        if (c.entry > 0) {
            page->resize(1000, 720);
            page->loadPage(&sheet);
            page->show();
            ht::test::saveScreenshot(page, QStringLiteral("invoice_page_invoices"));
        }
    }
}

}  // namespace

namespace {

// An invoice opened, or saved, has nothing to save: closing asks nothing
// until the user changes it.
TEST_F(InvoicePageTest, ClosingAsksToSaveOnlyWhatTheUserChanged)
{
    const int id = saveInvoice(QStringLiteral("100.00"));
    ASSERT_GT(id, 0);
    prompts.clear();

    CInvoiceDlg& opened = openInvoice(id);
    // queryClose gives 0 when the page may close and 1, as in the last case, when the user's
    // Cancel keeps it open.
    EXPECT_EQ(0, opened.queryClose());
    EXPECT_EQ(QStringList(), prompts.texts());

    CInvoiceDlg& saved = openInvoice(id);
    // The save runs on an unchanged invoice and must leave the page with nothing to save, as a
    // fresh load does.
    saved.OnCommand(CAccountingParentDlg::kSaveItem);
    EXPECT_EQ(0, saved.queryClose());
    EXPECT_EQ(QStringList(), prompts.texts());

    CInvoiceDlg& changed = openInvoice(id);
    // Changing one amount is enough to bring up the question. Cancel must keep the page as it was,
    // still holding the same invoice.
    entrytest::typeInto(*changed.grid, 1, CAccountingGrid::kAmount, QStringLiteral("120.00"));
    prompts.answerNext(ht::IDCANCEL);
    EXPECT_EQ(1, changed.queryClose());
    EXPECT_EQ(QStringList{"Would you like to save the current item?"}, prompts.texts());
    EXPECT_EQ(id, changed.itemId());
}

}  // namespace
