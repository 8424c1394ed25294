// The payment page's commands around its save, as a user gives them: the
// prints through the reports module's stand-in, Copy to new payment,
// Recreate, New, Open, the print entries the page gives the main window and
// the question before the page closes.

#include "controls/documents/print_start.h"
#include "core/modules/module_loader.h"
#include "modules/accounting/items/open_item_query.h"
#include "modules/accounting/payables/payment_commands.h"
#include "modules/accounting/tests/open_item_pick.h"
#include "modules/accounting/tests/payment_fixture.h"
#include "tests/support/loaded_module.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/stand_in_prints.h"
#include "tests/support/test_modules.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

namespace {

using paymenttest::PaymentTest;
using Commands = accounting::PaymentCommands;

class PaymentCommandsTest : public PaymentTest {
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        session.options[QStringLiteral("cheque_style_name")] = QStringLiteral("Laser Cheque");
    }

    QString printedMark(int id)
    {
        return value(QStringLiteral("SELECT printed FROM payments WHERE ID = ") + QString::number(id));
    }
};

// Print Cheque saves first, marks the cheque printed and asks the reports
// module for it; a printed cheque asks before it is printed again. Print
// Payment asks for the summary and marks nothing. Without the reports
// module the user is told and nothing is saved or marked.
TEST_F(PaymentCommandsTest, PrintsSaveFirstAndNeedTheReportsModule)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    std::vector<RecordedCall>& calls = reports.calls();
    CPayment& page = expensePayment(QStringLiteral("25"), QStringLiteral("301"));
    prompts.clear();
    page.OnCommand(Commands::kPrintCheque);
    EXPECT_EQ(QStringList{"You must first save this item before printing. Would you like to save?"}, prompts.texts());
    const int id = page.paymentId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(QStringLiteral("1"), printedMark(id));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(QStringLiteral("PrintReport"), calls[0].function);
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Laser Cheque;Item ID=%1;Item Type=Payment").arg(id)},
              calls[0].texts);
    calls.clear();

    // The summary: saved again, not marked.
    sql(QStringLiteral("UPDATE payments SET printed = 0"));
    prompts.clear();
    page.OnCommand(Commands::kPrintPayment);
    EXPECT_EQ(QStringList{"You must first save this item before printing. Would you like to save?"}, prompts.texts());
    EXPECT_EQ(QStringLiteral("0"), printedMark(id));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Payment Summary;Payment_ID=%1").arg(id)}, calls[0].texts);
    calls.clear();

    // A printed cheque: No to the reprint question prints and saves nothing.
    sql(QStringLiteral("UPDATE payments SET printed = 1, Memo = 'kept'"));
    CPayment& printed = openPayment(id);
    EXPECT_EQ(QStringLiteral("This cheque has been printed."), printed.printedLabel->text());
    printed.memoEdit->setText(QStringLiteral("changed"));
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    printed.OnCommand(Commands::kPrintCheque);
    EXPECT_EQ(QStringList{"This cheque has already been printed. Are you sure you would like to reprint it?"},
              prompts.texts());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(QStringLiteral("kept"), value(QStringLiteral("SELECT Memo FROM payments")));

    // The reports module missing: told; the new payment is not saved and nothing is marked.
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_missing_reports"));
    CPayment& unsaved = expensePayment(QStringLiteral("40"), QStringLiteral("302"));
    prompts.clear();
    unsaved.OnCommand(Commands::kPrintCheque);
    EXPECT_EQ(2, prompts.texts().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(0, unsaved.paymentId());
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());
    expectBooksAgree();
}

// A cheque printed from its page is marked printed only once its print
// started: with no printer installed, into the PDF file chosen in its place.
// A print that did not start (the printer refused, no file chosen) is told
// and leaves the cheque saved but unprinted.
TEST_F(PaymentCommandsTest, AChequeIsMarkedPrintedOnlyOnceItsPrintStarted)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    const ht::test::StandInsPrintAsProgram asProgram;
    ht::test::ScriptedFiles files;
    QTemporaryDir folder;
    const QString save = QStringLiteral("You must first save this item before printing. Would you like to save?");
    const QString notMarked = QStringLiteral("The cheque was not printed, so it was not marked as printed.");
    const struct {
        const char* name;
        bool printerRefuses;
        QString chosenFile;  // empty: none chosen
        bool marked;
    } cases[] = {
        {"the printer refuses", true, QString(), false},
        {"no PDF file chosen", false, QString(), false},
        {"the PDF file chosen", false, folder.filePath(QStringLiteral("cheque.pdf")), true},
    };
    int number = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPayment& page = expensePayment(QStringLiteral("25"), QString::number(++number));
        if (c.printerRefuses)
            ht::PrintStart::setSetUp([](QPrinter&, const ht::PrintJob&) { return false; });
        else
            files.chooseNext(c.chosenFile);
        prompts.clear();
        page.OnCommand(Commands::kPrintCheque);
        ht::PrintStart::setSetUp({});
        const int id = page.paymentId();
        ASSERT_GT(id, 0);
        const QString request = QStringLiteral("Report Name=Laser Cheque;Item ID=%1;Item Type=Payment").arg(id);
        QStringList told{save};
        if (!c.printerRefuses && c.chosenFile.isEmpty())
            told << QStringLiteral("No printer is installed and no PDF file was chosen: \"%1\" was not printed.")
                        .arg(request);
        if (!c.marked)
            told << notMarked;
        EXPECT_EQ(told, prompts.texts());
        EXPECT_EQ(c.marked ? QStringLiteral("1") : QStringLiteral("0"), printedMark(id));
        if (c.marked) {
            EXPECT_TRUE(ht::test::pdfText(c.chosenFile).contains(QStringLiteral("Laser Cheque")));
        }
    }
    expectBooksAgree();
}

// A cheque whose print started but whose mark was refused is told: unmarked,
// it stays in Print Cheques with its number, and the next run prints it again.
TEST_F(PaymentCommandsTest, AChequePrintedButNotMarkedIsTold)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    recordProblemReports();
    CPayment& page = expensePayment(QStringLiteral("25"), QStringLiteral("301"));
    sql(QStringLiteral("CREATE TRIGGER payment_mark_refuse BEFORE UPDATE ON payments FOR EACH ROW IF NEW.printed <> "
                       "OLD.printed THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'; END IF"));
    prompts.clear();
    page.OnCommand(Commands::kPrintCheque);
    sql(QStringLiteral("DROP TRIGGER payment_mark_refuse"));
    problemReports();
    const int id = page.paymentId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(1u, reports.calls().size());
    EXPECT_EQ((QStringList{"You must first save this item before printing. Would you like to save?",
                           "The cheque was printed but could not be marked as printed: it stays in Print Cheques with "
                           "its number."}),
              prompts.texts());
    EXPECT_EQ(QStringLiteral("0"), printedMark(id));
    expectBooksAgree();
}

// Copy to new payment saves the payment as it is and leaves the page holding
// an unsaved copy: not voided, not printed, not reconciled. Saved, the copy
// is a second payment with the same lines.
TEST_F(PaymentCommandsTest, CopyToNewPaymentLeavesAnUnsavedCopy)
{
    CPayment& original = expensePayment(QStringLiteral("25"), QStringLiteral("EFT"));
    original.memoEdit->setText(QStringLiteral("Gutters"));
    ASSERT_TRUE(Commands(original).save(true));
    const int id = original.paymentId();
    sql(QStringLiteral("UPDATE payments SET printed = 1"));
    CPayment& page = openPayment(id);
    ASSERT_TRUE(page.copyLink->isEnabled());
    page.voidedCheck->click();
    page.voidDateEdit->setDate(QDate(2014, 3, 20));
    prompts.clear();
    page.copyLink->click();
    EXPECT_EQ((QStringList{"Would you like to save the current payment and create the new payment?",
                           "The new payment was successfully created and has now been loaded."}),
              prompts.texts());
    // The original was saved as it stood: voided.
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT voided FROM payments WHERE ID = ") + QString::number(id)));
    EXPECT_EQ(0, page.paymentId());
    EXPECT_FALSE(page.copyLink->isEnabled());
    EXPECT_FALSE(page.voidedCheck->isChecked());
    EXPECT_TRUE(page.voidedStamp->isHidden());
    EXPECT_EQ(QStringLiteral("This cheque has not been printed."), page.printedLabel->text());
    EXPECT_EQ(QStringLiteral("Gutters"), page.memoEdit->text());
    EXPECT_EQ(QStringLiteral("25.00"), page.amountEdit->text());
    ht::test::saveScreenshot(&page, QStringLiteral("payment_copied_to_new"));

    page.saveCloseButton->click();
    EXPECT_EQ(QStringList{"OK"}, sheet.calls.mid(sheet.calls.size() - 1));
    const int copy = value(QStringLiteral("SELECT MAX(ID) FROM payments")).toInt();
    EXPECT_NE(id, copy);
    EXPECT_EQ(QStringLiteral("22|0|Birch|EFT|NULL|2014-03-12|2014-03-01|0|2014-03-20"), header(copy));
    EXPECT_EQ(QStringLiteral("101:25.00:2014-03-12:2014-03-01 102:-25.00:2014-03-12:2014-03-01"), lines(copy));
    EXPECT_EQ(QStringLiteral("0"), printedMark(copy));
    expectBooksAgree();
}

// A new payment and a copy start unreconciled: their paying lines carry no
// reconcile date. Both look the payee's bank details up again, so details
// removed meanwhile are not paid into.
TEST_F(PaymentCommandsTest, ANewPaymentOrACopyStartsAfresh)
{
    CPayment& page = openPayment();
    choosePayee(page, CPayment::kVendor, 21);
    page.dateEdit->setDate(QDate(2014, 3, 12));
    page.chequeCombo->setCurrentText(QStringLiteral("Direct"));
    payExpense(page, QStringLiteral("25"));
    ASSERT_TRUE(Commands(page).save(true));
    const int id = page.paymentId();
    EXPECT_LT(0, page.payeeBank().id);
    // Saving leaves "Copy to new payment" as it was: offered once a saved payment is opened.
    EXPECT_FALSE(page.copyLink->isEnabled());
    // The paying account's lines (102).
    const QString reconcileDates = QStringLiteral(
        "SELECT COUNT(*) FROM expenseentry WHERE RecordType = 1 AND ChartID = 102 AND reconcile_date IS NOT NULL");
    EXPECT_EQ(QStringLiteral("0"), value(reconcileDates));

    ASSERT_TRUE(Commands(page).OnCopyToNewPayment());
    EXPECT_EQ(-1, page.payeeBank().id);
    ASSERT_TRUE(Commands(page).save(true));
    EXPECT_NE(id, page.paymentId());
    EXPECT_LT(0, page.payeeBank().id);
    prompts.answerNext(ht::IDNO);
    page.OnCommand(Commands::kNewPayment);
    EXPECT_EQ(-1, page.payeeBank().id);
    EXPECT_EQ(QStringLiteral("0"), value(reconcileDates));
    expectBooksAgree();
}

// Recreate turns a voided cheque into a new payment on its void date,
// without a number, and shows it.
TEST_F(PaymentCommandsTest, RecreateWritesTheVoidedPaymentAnew)
{
    CPayment& original = expensePayment(QStringLiteral("25"), QStringLiteral("305"));
    original.voidedCheck->click();
    original.voidDateEdit->setDate(QDate(2014, 3, 20));
    ASSERT_TRUE(Commands(original).save(true));
    const int id = original.paymentId();
    CPayment& page = openPayment(id);
    ASSERT_FALSE(page.recreateButton->isHidden());
    prompts.clear();
    page.recreateButton->click();
    const int recreated = page.paymentId();
    EXPECT_GT(recreated, id);
    EXPECT_EQ(QStringLiteral("22|0|Birch|NULL|1|2014-03-20|2014-03-01|0|2014-03-20"), header(recreated));
    EXPECT_EQ(QStringLiteral("101:25.00:2014-03-20:2014-03-01 102:-25.00:2014-03-20:2014-03-01"), lines(recreated));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT voided FROM payments WHERE ID = ") + QString::number(id)));
    EXPECT_EQ(QString(), page.chequeCombo->currentText());
    EXPECT_TRUE(page.copyLink->isEnabled());
    expectBooksAgree();
}

// Recreate on a voided cheque never saved: declined, nothing is written;
// accepted, the cheque is saved as it stands and written anew on its void
// date without a number.
TEST_F(PaymentCommandsTest, RecreateSavesANewVoidedPaymentFirst)
{
    CPayment& page = expensePayment(QStringLiteral("25"), QStringLiteral("305"));
    page.voidedCheck->click();
    page.voidDateEdit->setDate(QDate(2014, 3, 20));
    const QString ids = QStringLiteral("SELECT IFNULL(GROUP_CONCAT(ID ORDER BY ID), '') FROM payments");
    prompts.answerNext(ht::IDNO);
    page.recreateButton->click();
    EXPECT_EQ(QString(), value(ids));
    EXPECT_EQ(0, page.paymentId());

    prompts.clear();
    page.recreateButton->click();
    const QStringList stored = value(ids).split(QLatin1Char(','));
    ASSERT_EQ(2, stored.size());
    EXPECT_EQ(QStringLiteral("22|0|Birch|305|1|2014-03-12|2014-03-01|1|2014-03-20"), header(stored[0].toInt()));
    EXPECT_EQ(stored[1].toInt(), page.paymentId());
    EXPECT_EQ(QStringLiteral("22|0|Birch|NULL|1|2014-03-20|2014-03-01|0|2014-03-20"), header(page.paymentId()));
    EXPECT_EQ(QStringLiteral("101:25.00:2014-03-20:2014-03-01 102:-25.00:2014-03-20:2014-03-01"),
              lines(page.paymentId()));
    expectBooksAgree();
}

// New asks before it clears a payment with a payee; Open shows "Open an
// existing item" on the page's payments, unless the user cancelled, and loads
// the one picked. The page opens it under its own right: a bookkeeper without
// the right to open items from other modules (68) opens payments too.
TEST_F(PaymentCommandsTest, NewAndOpen)
{
    CPayment& saved = expensePayment(QStringLiteral("25"));
    ASSERT_TRUE(Commands(saved).save(true));
    const int id = saved.paymentId();

    CPayment& page = expensePayment(QStringLiteral("10"));
    prompts.clear();
    prompts.answerNext(ht::IDCANCEL);
    page.OnCommand(Commands::kNewPayment);
    EXPECT_EQ(QStringList{"Would you like to save the current payment?"}, prompts.texts());
    EXPECT_EQ(22, page.chosenPayee());
    prompts.answerNext(ht::IDNO);
    page.OnCommand(Commands::kNewPayment);
    EXPECT_EQ(0, page.chosenPayee());
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
    // No payee: cleared at once.
    prompts.clear();
    page.OnCommand(Commands::kNewPayment);
    EXPECT_EQ(QStringList(), prompts.texts());

    session.rights[68] = 0;
    choosePayee(page, CPayment::kVendor, 21);
    prompts.answerNext(ht::IDCANCEL);
    auto cancelled = accounting::test::pickWhenOpen(id);
    page.OnCommand(Commands::kOpenPayment);
    QApplication::processEvents();
    EXPECT_FALSE(cancelled->shown);
    EXPECT_EQ(0, page.paymentId());
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    auto seen = accounting::test::pickWhenOpen(id);
    page.OnCommand(Commands::kOpenPayment);
    EXPECT_EQ(QStringList{"Would you like to save the current payment?"}, prompts.texts());
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(int(accounting::kPaymentItems), seen->kind);
    EXPECT_EQ(3, seen->company);
    EXPECT_EQ(id, page.paymentId());
    EXPECT_EQ(QStringLiteral("Birch"), page.nameEdit->text());
}

// A stored cheque opened on a page where "Advance to next chq" was ticked
// keeps its own number when it is saved again: the box is unticked and the
// number can be edited, and the account's counter stays where it was.
TEST_F(PaymentCommandsTest, AnOpenedChequeKeepsItsNumber)
{
    CPayment& saved = expensePayment(QStringLiteral("25"), QStringLiteral("100"));
    ASSERT_TRUE(Commands(saved).save(true));
    const int id = saved.paymentId();

    CPayment& page = openPayment();
    page.advanceCheck->click();
    ASSERT_FALSE(page.chequeCombo->isEnabled());
    accounting::test::pickWhenOpen(id);
    page.OnCommand(Commands::kOpenPayment);
    ASSERT_EQ(id, page.paymentId());
    EXPECT_FALSE(page.advanceCheck->isChecked());
    EXPECT_TRUE(page.chequeCombo->isEnabled());
    EXPECT_EQ(QStringLiteral("100"), page.chequeCombo->currentText());

    page.memoEdit->setText(QStringLiteral("Gutters too"));
    prompts.clear();
    ASSERT_TRUE(Commands(page).save(true));
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ((std::vector<QStringList>{{"100", "Gutters too"}}),
              rows(QStringLiteral("SELECT ItemNumber, Memo FROM payments")));
    EXPECT_EQ(QStringLiteral("500"),
              value(QStringLiteral("SELECT current_cheque FROM bank_information WHERE person_type = 0")));
    EXPECT_EQ(QStringLiteral("100"), page.chequeCombo->currentText());
    expectBooksAgree();
}

// Closing the page asks only when its payment changed since it was loaded,
// saved or cleared: Cancel keeps it open, No closes, Yes saves and closes.
TEST_F(PaymentCommandsTest, ClosingAsksAboutUnsavedChanges)
{
    CPayment& fresh = openPayment();
    prompts.clear();
    EXPECT_TRUE(fresh.mayClose());
    EXPECT_EQ(QStringList(), prompts.texts());

    CPayment& page = expensePayment(QStringLiteral("10"));
    sheet.calls.clear();
    prompts.answerNext(ht::IDCANCEL);
    page.cancelButton->click();
    EXPECT_EQ(QStringList{"Would you like to save the current payment?"}, prompts.texts());
    EXPECT_EQ(QStringList(), sheet.calls);
    prompts.answerNext(ht::IDNO);
    EXPECT_TRUE(page.mayClose());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
    prompts.answerNext(ht::IDYES);
    page.cancelButton->click();
    EXPECT_EQ(QStringList{"Cancel"}, sheet.calls);
    const int id = page.paymentId();
    EXPECT_GT(id, 0);

    // A stored payment opened and left as it was closes without a question; changed, it asks.
    CPayment& stored = openPayment(id);
    prompts.clear();
    EXPECT_TRUE(stored.mayClose());
    EXPECT_EQ(QStringList(), prompts.texts());
    stored.memoEdit->setText(QStringLiteral("later"));
    prompts.answerNext(ht::IDCANCEL);
    EXPECT_FALSE(stored.mayClose());
    EXPECT_EQ(QStringList{"Would you like to save the current payment?"}, prompts.texts());
}

// While the invoice grid opens an invoice the page refuses to close and asks
// nothing; Cancel then closes only a page without a payee. Once the invoice
// is open the question comes back.
TEST_F(PaymentCommandsTest, WhileAnInvoiceOpensThePageStaysWithoutAQuestion)
{
    CPayment& page = expensePayment(QStringLiteral("10"));
    emit page.invoiceGrid->openingInvoice(false);
    prompts.clear();
    sheet.calls.clear();
    EXPECT_EQ(1, page.queryClose());
    page.cancelButton->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringList(), sheet.calls);
    emit page.invoiceGrid->openingInvoice(true);
    prompts.answerNext(ht::IDCANCEL);
    EXPECT_EQ(1, page.queryClose());
    EXPECT_EQ(QStringList{"Would you like to save the current payment?"}, prompts.texts());

    CPayment& fresh = openPayment();
    emit fresh.invoiceGrid->openingInvoice(false);
    prompts.clear();
    sheet.calls.clear();
    fresh.cancelButton->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringList{"Cancel"}, sheet.calls);
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
}

// The page gives the main window's Print its two entries.
TEST_F(PaymentCommandsTest, ThePrintEntriesOfThePage)
{
    CPayment& page = openPayment();
    ht::test::RecordingHostFrame frame;
    page.FillList(nullptr);
    EXPECT_EQ((QStringList{"addPrintItem Print Cheque 32785", "addPrintItem Print Payment 32786",
                           "showContextCategory 35002"}),
              frame.calls);
    for (const int id : {57600, 57601, 57603, 57607, 32783, 32785, 32786, 32787})
        EXPECT_TRUE(page.isCommandEnabled(id)) << id;
}

}  // namespace
