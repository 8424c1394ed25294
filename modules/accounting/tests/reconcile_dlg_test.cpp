// The bank reconciliation view on the test server, as a user works it: what a
// new view shows, the lists of the chosen account and date, ticks by click,
// "Select All" and "Select None" with their counts, totals and summary, the
// adjustments in the summary, "Show all items", Refresh that keeps the user's
// ticks, Enter in the date picker reconciling them as they stand, the work kept
// for later coming back and "&Do Later" keeping it (a failure told, the view
// kept), the previous reconciliation's report, a row read again when the view
// is back, the export and its ribbon entry, and no company.

#include "controls/date_edit.h"
#include "controls/gridkit/grid_cell_check.h"
#include "controls/hyper_link.h"
#include "controls/parsed_edit.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/reconciliation/reconcile_dlg.h"
#include "modules/accounting/reconciliation/reconcile_grid.h"
#include "modules/accounting/reconciliation/reconcile_progress.h"
#include "modules/accounting/tests/reconcile_fixture.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

// Declared by hand with C linkage, the form in which the accounting module exports it. The
// parameters must match the definition, as the linker would not notice a difference.
extern "C" void ReconcileDlg(DBPERM* session, QWidget* parent, int first, int second);

namespace {

// Works the view through its widgets as a user would and reads the results from its labels, lists
// and tables. Qt does not emit the user signals when a value is set from code, so the helpers emit
// them themselves.
class ReconcileDlgTest : public accounting::test::ReconcileTest {
protected:
    // The view as the frame opens it for `company`.
    std::unique_ptr<CReconcileDlg> open(int company = kCompany)
    {
        // The order matters: the opening hint brings the company, carried in the parent_icon_id of
        // a menu entry, and the session hint comes after the view is shown and gives it the
        // database to read from. The entry lives only as long as this function.
        auto view = std::make_unique<CReconcileDlg>();
        EXPORTMENU entry;
        entry.parent_icon_id = company;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->resize(1000, 760);
        view->show();
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        // Lets queued work run, such as the closing of a view that was opened without a company.
        QApplication::processEvents();
        return view;
    }
    // The user sets the statement date and leaves the picker.
    static void setDate(CReconcileDlg& view, const QDate& date)
    {
        // setDate alone does not emit editingFinished, and it is that signal which stands for
        // leaving the picker and makes the view read its lists. It is emitted even if the date is
        // the same as before.
        view.dateEdit->setDate(date);
        emit view.dateEdit->editingFinished();
    }
    // The user picks the bank account.
    static void chooseAccount(CReconcileDlg& view, int account)
    {
        // SetCurSelData selects the entry and returns its index, but a selection from code is no
        // user choice for Qt. The activated signal with that index makes it one.
        emit view.accountBox->activated(view.accountBox->SetCurSelData(account, 0));
    }
    // Replaces the whole text and then reports the edit as finished, which is when the view
    // recalculates its figures.
    static void type(CParsedEdit* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }
    // The user clicks the tick box of the row.
    static void click(CReconcileGrid* grid, int row)
    {
        // The row may be scrolled out of sight, and a click on its rectangle would then miss the
        // viewport.
        grid->EnsureVisible(row, 0);
        // The tick box is part of the date cell, so its rectangle is worked out from that cell.
        // Clicking its centre, and not just the row, is what toggles the tick.
        const QRect box = CGridCellCheck::CheckRect(grid->CellRect(row, CReconcileGrid::DateColumn));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
    }
    // Finds the first row whose amount reads exactly like the text, or -1 if there is none. Row 0
    // is the heading and is skipped, so a real hit is at least 1. Use it with amounts that occur
    // once in the list.
    static int rowWith(CReconcileGrid* grid, const QString& amount)
    {
        for (int row = 1; row < grid->GetRowCount(); ++row)
            if (grid->GetItemText(row, CReconcileGrid::AmountColumn) == amount)
                return row;
        return -1;
    }
    // Counts and totals of both lists, then interest, charges, cleared balance and difference.
    static QStringList summary(const CReconcileDlg& view)
    {
        // The tests compare this list as a whole, so the order of the eight texts is fixed:
        // changing it here means changing every expected list below.
        return {view.depositCount->text(), view.depositTotal->text(),   view.chequeCount->text(),
                view.chequeTotal->text(),  view.interestValue->text(),  view.chargesValue->text(),
                view.clearedValue->text(), view.differenceValue->text()};
    }
    // Opens the March statement of the bank account.
    std::unique_ptr<CReconcileDlg> openMarch()
    {
        // The view starts on the end of last month, so the date has to be set to bring up the
        // March items.
        auto view = open();
        setDate(*view, QDate(2014, 3, 31));
        return view;
    }
};

TEST_F(ReconcileDlgTest, ANewViewShowsLastMonthsEndZerosAndEmptyLists)
{
    auto view = open();
    const QDate today = QDate::currentDate();
    // One day before the first of the current month, whatever the length of last month: on 10
    // March this is the last day of February.
    EXPECT_EQ(QDate(today.year(), today.month(), 1).addDays(-1), view->dateEdit->date());
    EXPECT_EQ(QStringLiteral("Company Name: North Books"), view->companyLine->text());
    EXPECT_EQ(kBank, view->accountBox->GetData());
    for (CParsedEdit* amount : {view->serviceEdit, view->interestEdit, view->errorEdit, view->endingEdit})
        EXPECT_EQ(QStringLiteral("0.00"), amount->text());
    // A row count of 1 is the heading alone, so both lists are empty.
    EXPECT_EQ(1, view->depositsGrid->GetRowCount());
    EXPECT_EQ(1, view->chequesGrid->GetRowCount());
    EXPECT_EQ((QStringList{"0", "0.00", "0", "0.00", "0.00", "0.00", "0.00", "0.00"}), summary(*view));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ReconcileDlgTest, WithoutACompanyItTellsAndCloses)
{
    auto view = open(-1);
    // The view closes itself; events are processed again before looking at its visibility so that
    // a queued close has been carried out.
    QApplication::processEvents();
    EXPECT_EQ(QStringList{QString::fromLatin1(accounting::kChooseCompanyFirst)}, prompts.texts());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(1, view->depositsGrid->GetRowCount());
}

TEST_F(ReconcileDlgTest, TicksAndSelectAllUpdateCountsTotalsAndSummary)
{
    // An entry already reconciled at the end of February. Its 80.00 on the bank account makes the
    // starting balance of March, and being reconciled it does not appear in the lists.
    sql("INSERT INTO generalledger (ID, ItemNumber, Date, Memo, companyid) VALUES (602, '13', '2014-02-20', 'Old', 3)");
    sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, date, CompanyID, Description, "
        "Reconciled, reconcile_date) VALUES (4, 602, 0, 102, 80, '2014-02-20', 3, 'Old in', 2, '2014-02-28'), (4, "
        "602, 0, 101, -80, '2014-02-20', 3, 'Old out', 2, '2014-02-28')");
    auto view = openMarch();
    // Heading included, so there are four deposits and five cheques, the same counts that "Select
    // All" reports further down.
    ASSERT_EQ(5, view->depositsGrid->GetRowCount());
    ASSERT_EQ(6, view->chequesGrid->GetRowCount());
    EXPECT_EQ(QStringLiteral("80.00"), view->startingValue->text());
    EXPECT_TRUE(view->lastReconciliationLine->text().startsWith(QStringLiteral("Last Reconciliation: ")));
    type(view->endingEdit, QStringLiteral("1000.00"));

    click(view->depositsGrid, rowWith(view->depositsGrid, QStringLiteral("500.00")));
    click(view->chequesGrid, rowWith(view->chequesGrid, QStringLiteral("100.00")));
    // Cleared balance is start plus deposits minus cheques: 80 + 500 - 100 = 480. The difference
    // is the ending balance less that: 1000 - 480 = 520.
    EXPECT_EQ((QStringList{"1", "500.00", "1", "100.00", "0.00", "0.00", "480.00", "520.00"}), summary(*view));
    // A second click on the same box takes the tick away: 80 - 100 = -20, and the difference grows
    // to 1000 + 20 = 1020.
    click(view->depositsGrid, rowWith(view->depositsGrid, QStringLiteral("500.00")));
    EXPECT_EQ((QStringList{"0", "0.00", "1", "100.00", "0.00", "0.00", "-20.00", "1020.00"}), summary(*view));

    view->selectAllLink->click();
    // Everything ticked: 80 + 735 - 220 = 595, leaving 1000 - 595 = 405.
    EXPECT_EQ((QStringList{"4", "735.00", "5", "220.00", "0.00", "0.00", "595.00", "405.00"}), summary(*view));
    view->selectNoneLink->click();
    // Without ticks the starting balance remains as the cleared one, 80.00, and the difference is
    // 1000 - 80 = 920.
    EXPECT_EQ((QStringList{"0", "0.00", "0", "0.00", "0.00", "0.00", "80.00", "920.00"}), summary(*view));
}

// The frame's company may differ from the one the session keeps: the
// starting balance is of the company whose items the lists show.
TEST_F(ReconcileDlgTest, TheStartingBalanceIsOfTheViewsCompany)
{
    sql("INSERT INTO generalledger (ID, ItemNumber, Date, Memo, companyid) VALUES (602, '13', '2014-02-20', 'Old', 3)");
    sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, date, CompanyID, Description, "
        "Reconciled, reconcile_date) VALUES (4, 602, 0, 102, 80, '2014-02-20', 3, 'Old in', 2, '2014-02-28'), (4, "
        "602, 0, 101, -80, '2014-02-20', 3, 'Old out', 2, '2014-02-28')");
    // The session now names company 4 while the view is opened for company 3, which owns the
    // reconciled 80.00. A starting balance looked up by the session's company would miss that
    // entry.
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("4");
    auto view = openMarch();
    EXPECT_EQ(QStringLiteral("80.00"), view->startingValue->text());
    EXPECT_TRUE(view->lastReconciliationLine->text().startsWith(QStringLiteral("Last Reconciliation: ")));
}

TEST_F(ReconcileDlgTest, AServiceChargeAndABankErrorLowerTheClearedBalance)
{
    auto view = openMarch();
    type(view->endingEdit, QStringLiteral("100.00"));
    type(view->serviceEdit, QStringLiteral("10.00"));
    type(view->errorEdit, QStringLiteral("2.50"));
    type(view->interestEdit, QStringLiteral("1.25"));
    // Service charge and bank error are shown as one figure, 10.00 + 2.50 = 12.50. With nothing
    // reconciled and nothing ticked the cleared balance is 1.25 - 12.50 = -11.25, and the
    // difference 100 + 11.25 = 111.25.
    EXPECT_EQ(QStringLiteral("12.50"), view->chargesValue->text());
    EXPECT_EQ(QStringLiteral("1.25"), view->interestValue->text());
    EXPECT_EQ(QStringLiteral("-11.25"), view->clearedValue->text());
    EXPECT_EQ(QStringLiteral("111.25"), view->differenceValue->text());
}

// The figures show the cent that is stored: a typed half cent rounds away
// from zero, and an amount below half a cent is never "-0.00".
TEST_F(ReconcileDlgTest, TheFiguresShowTheStoredCent)
{
    auto view = openMarch();
    // As a double, 2.675 lies slightly below the half cent, so rounding the binary value directly
    // would give 2.67. The expected 2.68 needs rounding that goes by the typed decimal.
    type(view->interestEdit, QStringLiteral("2.675"));
    // Rounds to zero from below; plain formatting of such a value would keep the sign and print
    // "-0.00".
    type(view->serviceEdit, QStringLiteral("-0.001"));
    EXPECT_EQ(QStringLiteral("2.68"), view->interestValue->text());
    EXPECT_EQ(QStringLiteral("0.00"), view->chargesValue->text());
}

TEST_F(ReconcileDlgTest, ShowAllItemsListsEveryOpenItemAndEveryReconciledAmount)
{
    // Reconciled on 30 April, after the statement date of this view. It is left out of the March
    // starting balance and joins it only when all items are shown.
    sql("INSERT INTO generalledger (ID, ItemNumber, Date, Memo, companyid) VALUES (602, '13', '2014-04-02', 'Later', "
        "3)");
    sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, date, CompanyID, Description, "
        "Reconciled, reconcile_date) VALUES (4, 602, 0, 102, 80, '2014-04-02', 3, 'Later in', 2, '2014-04-30'), (4, "
        "602, 0, 101, -80, '2014-04-02', 3, 'Later out', 2, '2014-04-30')");
    auto view = openMarch();
    EXPECT_EQ(QStringLiteral("0.00"), view->startingValue->text());
    // The 10.00 item is open but not part of the March list, which makes it the marker for whether
    // the date limit is in force.
    EXPECT_EQ(-1, rowWith(view->chequesGrid, QStringLiteral("10.00")));
    view->showAllCheck->click();
    EXPECT_GT(rowWith(view->chequesGrid, QStringLiteral("10.00")), 0);
    // With the date limit lifted, the amount reconciled in April counts as well, so the start goes
    // from 0.00 to 80.00.
    EXPECT_EQ(QStringLiteral("80.00"), view->startingValue->text());
    view->showAllCheck->click();
    EXPECT_EQ(-1, rowWith(view->chequesGrid, QStringLiteral("10.00")));
}

TEST_F(ReconcileDlgTest, RefreshKeepsTheUsersTicksAndAnotherDateShowsTheKeptOnes)
{
    // Work kept from an earlier sitting: a service charge of 7.00 with its account and one ticked
    // deposit, the one of 150.00. It is stored before the view opens, so the view has to find it
    // by company, account and date.
    accounting::ReconcileProgress(session).save(kCompany, kBank, kMarch31, {{7.0, kService}, {}, {}},
                                                {{301, 6, 301, accounting::ReconcileItemKind::Deposit, true}});
    auto view = openMarch();
    // The kept work comes back with the account and date.
    EXPECT_EQ(QStringLiteral("7.00"), view->serviceEdit->text());
    EXPECT_EQ(kService, view->serviceAccountBox->GetData());
    // 150 - 7 = 143 is cleared, and with an ending balance of 0.00 the difference is -143.
    EXPECT_EQ((QStringList{"1", "150.00", "0", "0.00", "0.00", "7.00", "143.00", "-143.00"}), summary(*view));

    // Both changes go against the kept work: a cheque is ticked that was not kept, and the kept
    // deposit is unticked. After Refresh neither may have fallen back.
    click(view->chequesGrid, rowWith(view->chequesGrid, QStringLiteral("45.00")));
    click(view->depositsGrid, rowWith(view->depositsGrid, QStringLiteral("150.00")));
    view->refreshButton->click();
    EXPECT_TRUE(view->chequesGrid->isTicked(rowWith(view->chequesGrid, QStringLiteral("45.00"))));
    EXPECT_FALSE(view->depositsGrid->isTicked(rowWith(view->depositsGrid, QStringLiteral("150.00"))));
    // Now only the cheque and the charge count: -45 - 7 = -52, and the difference is 52. The
    // charge shows that Refresh leaves the adjustments alone too.
    EXPECT_EQ((QStringList{"0", "0.00", "1", "45.00", "0.00", "7.00", "-52.00", "52.00"}), summary(*view));

    // Leaving the date or choosing the account again shows the kept ticks only.
    setDate(*view, QDate(2014, 3, 31));
    // The date is unchanged, yet leaving the picker reads the lists anew. The unsaved cheque tick
    // is gone and the kept deposit tick is back, the opposite of Refresh.
    EXPECT_FALSE(view->chequesGrid->isTicked(rowWith(view->chequesGrid, QStringLiteral("45.00"))));
    EXPECT_TRUE(view->depositsGrid->isTicked(rowWith(view->depositsGrid, QStringLiteral("150.00"))));
    chooseAccount(*view, kBank);
    EXPECT_EQ((QStringList{"1", "150.00", "0", "0.00", "0.00", "7.00", "143.00", "-143.00"}), summary(*view));
}

// "&Do Later", or Escape in the view, keeps the work and closes.
TEST_F(ReconcileDlgTest, DoLaterKeepsTheWorkUnderThePickersDateAndCloses)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Do Later");
        // Both ways of leaving run in one test. The work kept by the first pass is removed, or the
        // second would open with its ticks and the clicks below would take them away.
        sql("DELETE FROM recon_save");
        sql("DELETE FROM recon_adj");
        auto view = openMarch();
        // The 10.00 cheque is listed only with this on. Its tick is still kept under the picker's
        // date, as the expected rows show.
        view->showAllCheck->click();
        click(view->chequesGrid, rowWith(view->chequesGrid, QStringLiteral("10.00")));
        click(view->depositsGrid, rowWith(view->depositsGrid, QStringLiteral("500.00")));
        type(view->interestEdit, QStringLiteral("1.25"));
        // Only selects the entry, without the signal of a user choice; the account is still
        // stored, so the view must read the box when it keeps the work.
        view->interestAccountBox->SetCurSelData(kInterest, 0);
        if (escape)
            QTest::keyClick(view->interestEdit, Qt::Key_Escape);
        else
            view->laterButton->click();
        QApplication::processEvents();
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ((QStringList{QStringLiteral("1|204|2014-03-31"), QStringLiteral("4|601|2014-03-31")}),
                  firstColumn("SELECT CONCAT_WS('|', recordtype, recordid, recon_date) FROM recon_save ORDER BY "
                              "recordtype"));
        // The untouched service charge is kept as 0.00 with -1 for no account, next to the
        // interest of 1.25 on account 104.
        EXPECT_EQ(QStringLiteral("2014-03-31|0.00|-1|1.25|104"),
                  value("SELECT CONCAT_WS('|', recon_date, service, service_id, interest, interest_id) FROM "
                        "recon_adj"));
    }
}

TEST_F(ReconcileDlgTest, ADoLaterThatFailsIsToldAndTheViewStays)
{
    // One tick is kept beforehand, so the test can tell whether a failed save destroys earlier
    // work.
    accounting::ReconcileProgress(session).save(kCompany, kBank, kMarch31, {},
                                                {{301, 6, 301, accounting::ReconcileItemKind::Deposit, true}});
    auto view = openMarch();
    view->selectAllLink->click();
    // The view loads its kept work before this point; from here on, writing a tick fails.
    failOn(QStringLiteral("recon_save"), QStringLiteral("INSERT"));
    prompts.clear();
    view->laterButton->click();
    QApplication::processEvents();
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(view->isVisible());
    // The earlier row is still there and none of the "Select All" ticks was added: old ticks must
    // not be lost when the new ones can't be written.
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM recon_save"));
}

// "&Reconcile" hands the ticks, the adjustments and the difference on: a
// refusal keeps the view with the focus on the box it names, a declined
// difference writes nothing, a finish marks the ticked items and closes.
TEST_F(ReconcileDlgTest, ReconcileFinishesTheTickedItemsAndCloses)
{
    auto view = openMarch();
    click(view->depositsGrid, rowWith(view->depositsGrid, QStringLiteral("150.00")));
    click(view->chequesGrid, rowWith(view->chequesGrid, QStringLiteral("100.00")));
    type(view->interestEdit, QStringLiteral("1.25"));
    // 150 - 100 + 1.25 = 51.25, so the statement balances and the difference question cannot come
    // up. The refusal that follows is then due to the interest account alone.
    type(view->endingEdit, QStringLiteral("51.25"));
    ASSERT_EQ(QStringLiteral("0.00"), view->differenceValue->text());
    // Counts reconciled rows over all accounts, so "0" shows that a refused or declined attempt
    // wrote nothing anywhere, the adjustments included.
    const QString reconciled = QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE Reconciled = 2");

    view->reconcileButton->click();
    EXPECT_EQ(QStringList{"You must select an account for your interest."}, prompts.texts());
    EXPECT_EQ(view->interestAccountBox, view->focusWidget());
    EXPECT_EQ(QStringLiteral("0"), value(reconciled));

    view->interestAccountBox->SetCurSelData(kInterest, 0);
    // Off by 1.25 on purpose. With the account now chosen, the next question is the one about the
    // difference, and it is answered with No.
    type(view->endingEdit, QStringLiteral("50.00"));
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    view->reconcileButton->click();
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("The cleared balance and your ending balance")));
    EXPECT_EQ(QStringLiteral("0"), value(reconciled));
    // A close might still be queued, so events run before the view is found to be open.
    QApplication::processEvents();
    EXPECT_TRUE(view->isVisible());

    // Enter in a box presses "&Reconcile", the view's default.
    type(view->endingEdit, QStringLiteral("51.25"));
    prompts.clear();
    // Answers the question about printing a report. The No refers to the printout only; the
    // reconciliation itself goes through.
    prompts.answerNext(ht::IDNO);
    QTest::keyClick(view->endingEdit, Qt::Key_Return);
    EXPECT_EQ(QStringList{"Would you like to print a reconciliation report now?"}, prompts.texts());
    QApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
    // On the bank: the deposit with the payment in it, the cheque's lines; the interest's two lines.
    EXPECT_EQ((QStringList{"1|Acme part|2014-03-31", "1|Acme rest|2014-03-31", "4|interest earned|2014-03-31",
                           "4|interest earned|2014-03-31", "6|D1 bank|2014-03-31", "10|Rent 401|2014-03-31"}),
              firstColumn("SELECT CONCAT_WS('|', RecordType, Description, reconcile_date) FROM expenseentry WHERE "
                          "Reconciled = 2 AND (ChartID = 102 OR RecordType = 4) ORDER BY RecordType, Description"));
}

// Leaving the date picker reads the lists for its date, the user's ticks
// dropped; Enter in it presses "&Reconcile" only, on the ticks as they stand.
TEST_F(ReconcileDlgTest, EnterInTheDatePickerReconcilesTheTicksAsTheyStand)
{
    auto view = openMarch();
    // Focus changes reach the widgets as real events only in an active window, and the first half
    // of the test depends on the picker losing its focus.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // Ticks the 500.00 deposit, which matches the ending balance exactly. The ASSERT leaves only
    // this lambda, not the test, when it fails.
    const auto tickTransfer = [&view] {
        click(view->depositsGrid, rowWith(view->depositsGrid, QStringLiteral("500.00")));
        ASSERT_EQ(QStringLiteral("0.00"), view->differenceValue->text());
    };
    type(view->endingEdit, QStringLiteral("500.00"));

    tickTransfer();
    // Focus goes into the picker and out again without any change. That alone reads the lists
    // again and drops the tick, so the difference returns to the full 500.00.
    view->dateEdit->setFocus();
    view->endingEdit->setFocus();
    EXPECT_EQ(QStringLiteral("500.00"), view->differenceValue->text());
    ASSERT_TRUE(prompts.texts().isEmpty());

    // Ticked again because the step before dropped it. This time the focus stays in the picker
    // when Enter is pressed.
    tickTransfer();
    view->dateEdit->setFocus();
    prompts.answerNext(ht::IDNO);
    QTest::keyClick(view->dateEdit, Qt::Key_Return);
    // The question about printing is the sole one. Had Enter read the lists first, the tick would
    // be gone and the question about a difference of 500.00 would have come instead.
    EXPECT_EQ(QStringList{"Would you like to print a reconciliation report now?"}, prompts.texts());
    EXPECT_EQ((QStringList{"4|Transfer in|2014-03-31"}),
              firstColumn("SELECT CONCAT_WS('|', RecordType, Description, reconcile_date) FROM expenseentry WHERE "
                          "Reconciled = 2 AND ChartID = 102"));
    QApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(ReconcileDlgTest, ThePreviousReconciliationOpensItsReport)
{
    // Takes the place of the Reports module and records each call with its texts, so no report is
    // opened.
    ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    auto view = openMarch();
    view->previousLink->click();
    ASSERT_EQ(1u, reports.calls().size());
    EXPECT_EQ(QStringLiteral("ViewReport"), reports.calls()[0].function);
    // Company and account go along as parameters in one string separated by semicolons, after the
    // name of the report.
    EXPECT_EQ(QStringList{"Report Name=Reconciled Entries;HT_CompanyList=3;HT_AccountList=102"},
              reports.calls()[0].texts);

    // Without the reports module the loader tells the user and nothing is called.
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_no_such_module"));
    // Clears the recorded call of the first half, so an empty list afterwards means that nothing
    // was called this time.
    reports.calls().clear();
    prompts.clear();
    view->previousLink->click();
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(reports.calls().empty());
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());
}

// The focused list gets its focus back as its window is active again: its
// current row is read again; a click into the list reads nothing.
TEST_F(ReconcileDlgTest, BackFromADocumentTheFocusedRowIsReadAgain)
{
    session.options.remove(QStringLiteral("use_last_query"));
    auto view = openMarch();
    CReconcileGrid* cheques = view->chequesGrid;
    cheques->setFocus();
    // Sends the focus event straight to the list with a chosen reason, as the reaction depends on
    // that reason. sendEvent returns after the event is handled, so the row count can be checked
    // at once.
    const auto focusBack = [cheques](Qt::FocusReason reason) {
        QFocusEvent back(QEvent::FocusIn, reason);
        QApplication::sendEvent(cheques, &back);
    };
    struct Case {
        const char* line;
        Qt::FocusReason reason;
        bool readAgain;
    };
    // The first case leaves the "Hydro paid" row in the list and the second removes it. The view
    // is not refilled between cases, so the third has to use another row, "D2 bank".
    const Case cases[] = {{"Hydro paid", Qt::MouseFocusReason, false},
                          {"Hydro paid", Qt::OtherFocusReason, true},
                          {"D2 bank", Qt::ActiveWindowFocusReason, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Opens all entries again, so that the reading before the change finds the focused row
        // still open and keeps it.
        sql("UPDATE expenseentry SET Reconciled = 0, reconcile_date = NULL");
        const int row = rowWith(cheques, c.line == QLatin1String("D2 bank") ? "25.00" : "45.00");
        ASSERT_GT(row, 0);
        cheques->SetFocusCell(row, CReconcileGrid::AmountColumn);
        const int rows = cheques->GetRowCount();
        // Reading a row that is still open must not change the list. This separates the effect of
        // the reading itself from that of the update below.
        focusBack(c.reason);
        ASSERT_EQ(rows, cheques->GetRowCount());
        // Changed directly in the database, as a document opened from the list could do it. The
        // view learns of it only by reading the row again.
        sql(QStringLiteral("UPDATE expenseentry SET Reconciled = 2, reconcile_date = '2014-03-31' WHERE Description "
                           "= '%1'")
                .arg(QLatin1String(c.line)));
        focusBack(c.reason);
        // A reconciled item no longer belongs in the list, so reading it again removes one row.
        // After a mouse click the outdated row stays.
        EXPECT_EQ(c.readAgain ? rows - 1 : rows, cheques->GetRowCount());
    }
    sql("UPDATE expenseentry SET Reconciled = 0, reconcile_date = NULL");
}

TEST_F(ReconcileDlgTest, TheExportAsksTheFrameForTheViewWithTheRight)
{
    ht::test::RecordingHostFrame frame;
    // The exported function creates no view itself; it asks the host frame for one, and the
    // recording frame keeps that request.
    ReconcileDlg(&session, nullptr, 0, 0);
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("Accounting"), frame.requests[0].module);
    EXPECT_EQ(QStringLiteral("ReconcileDlg"), frame.requests[0].view_name);
    EXPECT_TRUE(frame.requests[0].view_lock);
    // The name in the request must lead to this view class in the accounting table, or the frame
    // could not create the view it is asked for.
    EXPECT_EQ(&CReconcileDlg::kViewClass, accounting::menuView(QStringLiteral("ReconcileDlg")));

    // With the right set to 0 the same call makes no further request, so the count stays at one.
    session.rights[size_t(ht::Right::BankReconciliation)] = 0;
    ReconcileDlg(&session, nullptr, 0, 0);
    EXPECT_EQ(1u, frame.requests.size());
}

TEST_F(ReconcileDlgTest, Screenshot)
{
    auto view = openMarch();
    type(view->endingEdit, QStringLiteral("700.00"));
    type(view->serviceEdit, QStringLiteral("4.00"));
    view->serviceAccountBox->SetCurSelData(kService, 0);
    type(view->interestEdit, QStringLiteral("1.25"));
    view->interestAccountBox->SetCurSelData(kInterest, 0);
    click(view->depositsGrid, rowWith(view->depositsGrid, QStringLiteral("500.00")));
    click(view->depositsGrid, rowWith(view->depositsGrid, QStringLiteral("150.00")));
    click(view->chequesGrid, rowWith(view->chequesGrid, QStringLiteral("100.00")));
    // 500 + 150 - 100 + 1.25 - 4 = 547.25, and 700 - 547.25 = 152.75. Checking the figures first
    // keeps a picture with wrong ones from being taken as correct.
    EXPECT_EQ(QStringLiteral("547.25"), view->clearedValue->text());
    EXPECT_EQ(QStringLiteral("152.75"), view->differenceValue->text());
    // Lets pending repaints happen, so the picture shows the ticks and figures set above.
    QApplication::processEvents();
    ht::test::saveScreenshot(view.get(), QStringLiteral("reconcile_statement"));
}

}  // namespace
