// The payment page as a user works it, on the ledger of payment_page_fixture.h.

#include "controls/entry/accounting_grid.h"
#include "controls/entry/gen_journal_grid.h"
#include "core/accounting/accounting_exports.h"
#include "modules/accounting/payables/invoice_payment_grid.h"
#include "modules/accounting/payables/payment_dlg.h"
#include "modules/accounting/posting/gl_popup_dlg.h"
#include "modules/accounting/tests/payment_page_fixture.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>

extern "C" void PaymentsNonModal(DBPERM* session, QWidget* parent, int building, int record);

namespace {

using paymenttest::PaymentPageTest;

TEST_F(PaymentPageTest, TheExportsOpenEachKindOfPayment)
{
    ht::test::RecordingHostFrame frame;
    session.rights[40] = 0;
    PaymentsNonModal(&session, nullptr, 0, 0);
    EXPECT_TRUE(frame.requests.empty());
    session.rights[40] = 1;
    PaymentsNonModal(&session, nullptr, 0, 0);
    std::unique_ptr<CPayment> ribbon = journaltest::takePageRequest<CPayment>(frame.requests, "Payments",
                                                                              "Payables - Payments", false);
    ASSERT_NE(nullptr, ribbon);
    EXPECT_EQ(0, ribbon->paymentId());

    const struct {
        const char* name;
        int building, record;
        int payment, vendor;
        bool recurring;
    } cases[] = {{"new", 0, 0, 0, 0, false},
                 {"to a vendor", -6, 22, 0, 22, false},
                 {"a saved payment", 0, 61, 61, 21, false},
                 {"a template", -5, 62, 62, 22, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPayment& page = open(c.building, c.record);
        EXPECT_EQ(c.payment, page.paymentId());
        EXPECT_EQ(c.recurring, page.isRecurring());
        EXPECT_EQ(c.vendor, page.chosenPayee());
        EXPECT_EQ(c.recurring, page.recurs());
        // A given payee stays; a new payment waits for one.
        EXPECT_EQ(c.vendor == 0, page.payeeLists->isEnabled());
        EXPECT_FALSE(page.saveNewButton->isEnabled());
        EXPECT_EQ(c.vendor != 0, page.saveCloseButton->isEnabled());
        EXPECT_EQ(3, page.companyId());
        EXPECT_EQ(QStringLiteral("Vendor|Tenant|Owner"),
                  QStringList({page.payeeKindCombo->itemText(0), page.payeeKindCombo->itemText(1),
                               page.payeeKindCombo->itemText(2)})
                      .join(QLatin1Char('|')));
        EXPECT_EQ(QStringLiteral("Direct"), page.chequeCombo->itemText(0));
        // The fixture's company has no province yet.
        EXPECT_EQ(QStringLiteral("None"), page.taxCombo->itemText(0));
        EXPECT_EQ(1, page.taxCombo->count());
    }
    // The template told the sheet that it recurs.
    ASSERT_FALSE(sheet.calls.isEmpty());
    EXPECT_EQ(QStringLiteral("recur on"), sheet.calls.last());
}

TEST_F(PaymentPageTest, ASavedPaymentShowsWhatWasStored)
{
    CPayment& page = open(0, 61);
    EXPECT_EQ(QStringLiteral("Acme Roofing Ltd"), page.nameEdit->text());
    EXPECT_EQ(QStringLiteral("Roof"), page.memoEdit->text());
    EXPECT_EQ(QStringLiteral("305"), page.chequeCombo->currentText());
    EXPECT_EQ(QDate(2014, 3, 12), page.dateEdit->date());
    EXPECT_EQ(102, page.accountCombo->GetData());
    EXPECT_EQ(QStringLiteral("Bank"), page.accountNameLabel->text());
    EXPECT_EQ(QStringLiteral("40.00"), page.amountEdit->text());
    EXPECT_EQ(CPayment::kExpensesTab, page.tabs->currentIndex());
    EXPECT_EQ(QStringLiteral("This cheque has been printed."), page.printedLabel->text());
    // Its vendor is shown as stored: no balance or code is taken from the vendor.
    EXPECT_EQ(21, page.chosenPayee());
    EXPECT_EQ(QString(), page.balanceLabel->text());
    EXPECT_EQ(QString(), page.vendorCodeEdit->text());
    // A saved payment cannot become a template.
    EXPECT_FALSE(page.recurCheck->isEnabled());
    // Voided: the stamp, its date and Recreate; unticking hides all three.
    EXPECT_FALSE(page.voidedStamp->isHidden());
    EXPECT_EQ(QDate(2014, 3, 20), page.voidDateEdit->date());
    EXPECT_FALSE(page.recreateButton->isHidden());
    ht::test::saveScreenshot(&page, QStringLiteral("payment_page_voided"));
    page.voidedCheck->click();
    EXPECT_TRUE(page.voidedStamp->isHidden());
    EXPECT_TRUE(page.voidDateEdit->isHidden());
    EXPECT_TRUE(page.recreateButton->isHidden());
}

// A new payment without a current company, and a payment deleted since its
// id was handed over (it names no company, whatever is current).
TEST_F(PaymentPageTest, WithoutACompanyThePageTellsAndCloses)
{
    const struct {
        const char* name;
        bool currentCompany;
        int record;
    } cases[] = {{"a payment with no row", true, 999}, {"no current company", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.currentCompany)
            session.options[QStringLiteral("AccountingCompany")] = QString();
        prompts.clear();
        sheet.calls.clear();
        ht::test::RecordingHostFrame frame;
        PaymentsNonModal(&session, nullptr, 0, c.record);
        std::unique_ptr<CPayment> page = journaltest::takePageRequest<CPayment>(frame.requests, "Payments",
                                                                                "Payables - Payments", false);
        ASSERT_NE(nullptr, page);
        EXPECT_FALSE(page->loadPage(&sheet));
        EXPECT_EQ(QStringList{"You must select an accounting company first."}, prompts.texts());
        EXPECT_EQ(QStringList{"Cancel"}, sheet.calls);
    }
}

// Enter anywhere on the page is "Save and New", never the sheet's own
// button; while "Save and New" is disabled (a stored payment shown) it does
// nothing. Escape never closes the page.
TEST_F(PaymentPageTest, EnterSavesAndStartsANewPaymentEscapeLeavesThePageOpen)
{
    const QString payments = QStringLiteral("SELECT COUNT(*) FROM payments");
    // The sheet's buttons pressed by the page (it also hears whether the page recurs).
    const auto pressed = [this] {
        return sheet.calls.filter(QRegularExpression(QStringLiteral("^(OK|Cancel)$")));
    };
    // The bank may run into overdraft: the save asks nothing.
    sql(QStringLiteral("DELETE FROM bank_information WHERE person_type = 0 AND account_id = 102"));
    sql(QStringLiteral("INSERT INTO bank_information (account_id, companyid, person_type, current_cheque, reserve) "
                       "VALUES (102, 3, 0, 500, -1000)"));
    CPayment& page = open(0, 0);
    chooseVendor(page, 22);
    page.chequeCombo->setCurrentText(QStringLiteral("EFT"));
    page.selectTab(CPayment::kExpensesTab);
    entrytest::choose(*page.expenseGrid, 1, CAccountingGrid::kAccount, QStringLiteral("5100"));
    entrytest::typeInto(*page.expenseGrid, 1, CAccountingGrid::kAmount, QStringLiteral("25"));
    sheet.calls.clear();
    prompts.clear();
    QTest::keyClick(page.memoEdit, Qt::Key_Escape);
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(QStringLiteral("1"), value(payments));
    QTest::keyClick(page.memoEdit, Qt::Key_Return);
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringLiteral("2"), value(payments));
    EXPECT_EQ(QStringLiteral("22|25.00"),
              value(QStringLiteral("SELECT CONCAT_WS('|', p.VendorID, -SUM(e.Amount)) FROM payments p JOIN expenseentry e "
                                   "ON e.RecordType = 1 AND e.RecordID = p.ID AND e.RecordID2 = -1 WHERE p.ID <> 61")));
    // A new payment, on the same page, that closes without a question.
    EXPECT_EQ(0, page.paymentId());
    EXPECT_EQ(0, page.chosenPayee());
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(QStringList(), pressed());
    EXPECT_TRUE(page.mayClose());
    EXPECT_EQ(QStringList(), prompts.texts());

    CPayment& stored = open(0, 61);
    ASSERT_FALSE(stored.saveNewButton->isEnabled());
    stored.memoEdit->setText(QStringLiteral("Changed"));
    QTest::keyClick(stored.memoEdit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QStringLiteral("Roof"), value(QStringLiteral("SELECT Memo FROM payments WHERE ID = 61")));
    EXPECT_EQ(QStringList(), pressed());
}

TEST_F(PaymentPageTest, ACompanyChangeAppliesItsDefaults)
{
    session.options[QStringLiteral("hide_buildings")] = QStringLiteral("1");
    CPayment& page = open(0, 0);
    // Company 3: its bank account, its property, its period's start.
    EXPECT_EQ(102, page.accountCombo->GetData());
    EXPECT_EQ(71, page.propertyCombo->GetData());
    EXPECT_EQ(QDate(2014, 3, 1), page.dateEdit->date());
    EXPECT_EQ(-1, page.propertyCombo->FindStringExact(QStringLiteral("Pine Hall")));

    page.companyCombo->SetCurSelData(4, 0);
    page.OnCompanyChanged();
    EXPECT_EQ(4, page.companyId());
    EXPECT_EQ(401, page.accountCombo->GetData());
    EXPECT_EQ(QStringLiteral("South Bank"), page.accountNameLabel->text());
    // Company 4 names no property: "[None]", and only its own properties are listed.
    EXPECT_EQ(-1, page.propertyCombo->GetData());
    EXPECT_NE(-1, page.propertyCombo->FindStringExact(QStringLiteral("Pine Hall")));
    EXPECT_EQ(-1, page.propertyCombo->FindStringExact(QStringLiteral("Elm Court")));
    EXPECT_EQ(-1, page.vendorCombo->FindStringExact(QStringLiteral("Acme Roofing")));

    // A company with no paying account chooses none; the account name shown is left as it was.
    sql(QStringLiteral("UPDATE companies SET bank_ap = 0 WHERE ID = 3"));
    page.companyCombo->SetCurSelData(3, 0);
    page.OnCompanyChanged();
    EXPECT_EQ(3, page.companyId());
    EXPECT_EQ(nullptr, page.accountCombo->GetCurData());
    EXPECT_EQ(QStringLiteral("South Bank"), page.accountNameLabel->text());
}

TEST_F(PaymentPageTest, TheInitialPropertyAndUnitOfANewPayment)
{
    sql(QStringLiteral("UPDATE companies SET buildingid = 0 WHERE ID = 3"));
    CPayment& page = open(71, 0);
    EXPECT_EQ(71, page.propertyCombo->GetData());
    EXPECT_TRUE(page.unitCombo->isEnabled());
    // The property's units only, as the property was given.
    EXPECT_EQ(-1, page.unitCombo->FindStringExact(QStringLiteral("[None]")));
}

TEST_F(PaymentPageTest, AVendorFillsTheChequeAndItsInvoicesTab)
{
    const int invoice = saveInvoice(QStringLiteral("80"));
    ASSERT_GT(invoice, 0);
    CPayment& page = open(0, 0);
    EXPECT_FALSE(page.saveCloseButton->isEnabled());
    // The code picks its vendor.
    page.vendorCodeEdit->setText(QStringLiteral("ACME"));
    page.OnVendorCodeChanged();
    EXPECT_EQ(21, page.vendorCombo->GetData());
    EXPECT_EQ(QStringLiteral("Acme Roofing Ltd"), page.nameEdit->text());
    EXPECT_EQ(QStringLiteral("12 Main St\nKingston, K7L 1A1"),
              page.addressEdit->toPlainText().remove(QLatin1Char('\r')));
    // Invoiced 80.00, paid 40.00 by payment 61.
    EXPECT_EQ(QStringLiteral("40.00"), page.balanceLabel->text());
    EXPECT_TRUE(page.saveCloseButton->isEnabled());
    EXPECT_TRUE(page.saveNewButton->isEnabled());
    // Its open invoices wait on their tab: the page stays on the tab it showed.
    EXPECT_EQ(CPayment::kExpensesTab, page.tabs->currentIndex());
    QTest::mouseClick(page.tabs, Qt::LeftButton, {}, page.tabs->tabRect(CPayment::kInvoicesTab).center());
    EXPECT_EQ(page.invoiceGrid, page.grids->currentWidget());
    EXPECT_EQ(1, page.invoiceGrid->dataRows());
    ht::test::saveScreenshot(&page, QStringLiteral("payment_page_invoices"));

    // Paying the invoice counts in the amount; so do expense lines on the other tab.
    entrytest::typeInto(*page.invoiceGrid, 1, CPayInvoice::kAmount, QStringLiteral("30"));
    page.UpdateTotalAmount();
    EXPECT_EQ(QStringLiteral("30.00"), page.amountEdit->text());
    QTest::mouseClick(page.tabs, Qt::LeftButton, {}, page.tabs->tabRect(CPayment::kExpensesTab).center());
    EXPECT_EQ(page.expenseGrid, page.grids->currentWidget());
    entrytest::choose(*page.expenseGrid, 1, CAccountingGrid::kAccount, QStringLiteral("5100"));
    entrytest::typeInto(*page.expenseGrid, 1, CAccountingGrid::kAmount, QStringLiteral("12.50"));
    page.UpdateTotalAmount();
    EXPECT_EQ(QStringLiteral("42.50"), page.amountEdit->text());
    ht::test::saveScreenshot(&page, QStringLiteral("payment_page_expenses"));

    // A typed name is a payee too; clearing the vendor empties the cheque.
    page.vendorCombo->setCurrentIndex(-1);
    page.OnPayeeChanged();
    EXPECT_EQ(QString(), page.nameEdit->text());
    EXPECT_EQ(0, page.invoiceGrid->dataRows());
    EXPECT_FALSE(page.saveCloseButton->isEnabled());
    QTest::keyClicks(page.nameEdit, QStringLiteral("Cash"));
    EXPECT_TRUE(page.saveCloseButton->isEnabled());
}

// Paying invoices of one property makes it the payment's property; invoices
// of two properties leave the payment without one. New expense lines keep
// the property they had.
TEST_F(PaymentPageTest, ThePaidInvoicesChooseThePaymentsProperty)
{
    sql(QStringLiteral("UPDATE companies SET buildingid = 0 WHERE ID = 3"));
    const int elm = saveInvoice(QStringLiteral("80"), QStringLiteral("A-1"));
    const int pine = saveInvoice(QStringLiteral("50"), QStringLiteral("A-2"));
    ASSERT_GT(elm, 0);
    ASSERT_GT(pine, 0);
    sql(QStringLiteral("UPDATE invoices SET BuildingID = 71 WHERE ID = %1").arg(elm));
    sql(QStringLiteral("UPDATE invoices SET BuildingID = 72 WHERE ID = %1").arg(pine));
    CPayment& page = open(0, 0);
    EXPECT_EQ(-1, page.propertyCombo->GetData());
    chooseVendor(page, 21);
    ASSERT_EQ(2, page.invoiceGrid->dataRows());
    const int elmRow = page.invoiceGrid->rowOf({elm, 0});
    const int pineRow = page.invoiceGrid->rowOf({pine, 0});

    entrytest::typeInto(*page.invoiceGrid, elmRow, CPayInvoice::kAmount, QStringLiteral("30"));
    EXPECT_EQ(71, page.propertyCombo->GetData());
    EXPECT_TRUE(page.unitCombo->isEnabled());
    EXPECT_EQ(QStringLiteral("30.00"), page.amountEdit->text());
    page.selectTab(CPayment::kExpensesTab);
    entrytest::choose(*page.expenseGrid, 1, CAccountingGrid::kAccount, QStringLiteral("5100"));
    entrytest::typeInto(*page.expenseGrid, 1, CAccountingGrid::kAmount, QStringLiteral("10"));
    ASSERT_EQ(1u, page.expenseGrid->GetExpenseEntry().size());
    EXPECT_NE(71, page.expenseGrid->GetExpenseEntry()[0].buildingid);

    page.selectTab(CPayment::kInvoicesTab);
    entrytest::typeInto(*page.invoiceGrid, pineRow, CPayInvoice::kAmount, QStringLiteral("50"));
    EXPECT_EQ(-1, page.propertyCombo->GetData());
    EXPECT_EQ(QStringLiteral("[None]"), page.propertyCombo->currentText());
    EXPECT_FALSE(page.unitCombo->isEnabled());
    entrytest::typeInto(*page.invoiceGrid, elmRow, CPayInvoice::kAmount, QStringLiteral("0"));
    EXPECT_EQ(72, page.propertyCombo->GetData());
}

TEST_F(PaymentPageTest, RecurTurnsThePageIntoAnExpensePayment)
{
    CPayment& page = open(0, 0);
    page.advanceCheck->click();
    EXPECT_FALSE(page.chequeCombo->isEnabled());
    page.tabs->setCurrentIndex(CPayment::kInvoicesTab);
    sheet.calls.clear();
    page.recurCheck->click();
    EXPECT_EQ(QStringList{"recur on"}, sheet.calls);
    EXPECT_TRUE(page.OnQueryRecur());
    EXPECT_EQ(CPayment::kExpensesTab, page.tabs->currentIndex());
    EXPECT_FALSE(page.advanceCheck->isChecked());
    EXPECT_FALSE(page.advanceCheck->isEnabled());
    EXPECT_FALSE(page.tabs->isEnabled());
    EXPECT_FALSE(page.periodEdit->isEnabled());
    EXPECT_TRUE(page.chequeCombo->isEnabled());
}

// A template's copy, and a new entry after it, may be made a payment: "Recur" can be unticked.
TEST_F(PaymentPageTest, ATemplatesCopyMayStopRecurring)
{
    CPayment& page = open(-5, 62);
    EXPECT_TRUE(page.recurCheck->isChecked());
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    page.copyLink->click();
    EXPECT_EQ(0, page.paymentId());
    EXPECT_TRUE(page.recurCheck->isEnabled());
    page.Reset();
    EXPECT_TRUE(page.recurCheck->isEnabled());
}

TEST_F(PaymentPageTest, ThePeriodFollowsTheDateUntilTyped)
{
    session.options[QStringLiteral("posting_period")] = QStringLiteral("1");
    CPayment& page = open(0, 0);
    EXPECT_FALSE(page.periodEdit->isHidden());
    page.dateEdit->setDate(QDate(2014, 4, 9));
    EXPECT_EQ(QStringLiteral("04/2014"), page.periodEdit->text());
    page.periodEdit->setFocus();
    page.periodEdit->selectAll();
    QTest::keyClicks(page.periodEdit, QStringLiteral("05/2014"));
    page.dateEdit->setDate(QDate(2014, 6, 9));
    EXPECT_EQ(QStringLiteral("05/2014"), page.periodEdit->text());
}

TEST_F(PaymentPageTest, ShowGLListsTheExpenseLineAndItsPayingLine)
{
    CPayment& page = open(0, 0);
    prompts.clear();
    page.OnCommand(CPayment::kShowGL);
    EXPECT_EQ(QStringList{"No items to be posted to the GL"}, prompts.texts());
    chooseVendor(page, 22);
    page.selectTab(CPayment::kExpensesTab);
    entrytest::choose(*page.expenseGrid, 1, CAccountingGrid::kAccount, QStringLiteral("5100"));
    entrytest::typeInto(*page.expenseGrid, 1, CAccountingGrid::kAmount, QStringLiteral("100"));
    // One group: the line of the page's company and its paying line on the bank.
    const std::vector<EXPENSEENTRY> lines = page.MakePaymentLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(101, lines[0].chartid);
    EXPECT_EQ(102, lines[1].chartid);
    EXPECT_EQ(3, lines[0].companyid);
    EXPECT_EQ(3, lines[1].companyid);
    EXPECT_EQ((QStringList{"100.00/", "/100.00"}), glShown(page));
}

TEST_F(PaymentPageTest, BothGridsLinesArePaidByOneLine)
{
    ASSERT_GT(saveInvoice(QStringLiteral("80")), 0);
    CPayment& page = open(0, 0);
    // The invoice and the expense line are both of Elm Court: one group of the page's company.
    EXPECT_EQ(71, page.propertyCombo->GetData());
    chooseVendor(page, 21);
    entrytest::typeInto(*page.invoiceGrid, 1, CPayInvoice::kAmount, QStringLiteral("30"));
    page.selectTab(CPayment::kExpensesTab);
    entrytest::choose(*page.expenseGrid, 1, CAccountingGrid::kAccount, QStringLiteral("5100"));
    entrytest::typeInto(*page.expenseGrid, 1, CAccountingGrid::kAmount, QStringLiteral("100"));
    page.UpdateTotalAmount();
    EXPECT_EQ(QStringLiteral("130.00"), page.amountEdit->text());
    EXPECT_EQ((QStringList{"100.00/", "30.00/", "/130.00"}), glShown(page));
}

}  // namespace
