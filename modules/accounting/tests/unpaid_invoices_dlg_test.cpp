// The outstanding invoices view on the test server, as a user works it: what
// it shows when it opens (or that no company is chosen), Find Now with the
// range and the text, Select All and None, the discount cell, an invoice or
// the payment page opened from a row and the row read again afterwards,
// "Pay Selected" (the question about a payment account that is no bank, a
// run that stood closing the view, a failed one keeping the ticks), the
// export, its ribbon entry, and a screenshot.

#include "controls/date_edit.h"
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/payables/unpaid_invoices_dlg.h"
#include "modules/accounting/receivables/page_link.h"
#include "modules/accounting/tests/unpaid_invoices_fixture.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

extern "C" void UnpaidInvoicesDlg(DBPERM* session, QWidget* parent, int first, int second);

namespace {

using View = CUnpaidInvoicesDlg;

class UnpaidInvoicesDlgTest : public accounting::test::UnpaidInvoicesTest {
protected:
    static QByteArray day(int fromToday)
    {
        return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate).toLatin1();
    }

    // Due in 5 and 40 days, overdue with an open discount of 2.00, and Birch's
    // due in 6 (the list's order among invoices due the same day is the server's).
    void someInvoices()
    {
        const QByteArray soon = day(5), later = day(40), overdue = day(-3), discountDay = day(10), birch = day(6);
        addInvoice({501, kAcme, "A-1", soon.constData(), 100});
        addInvoice({502, kAcme, "A-2", later.constData(), 50});
        addInvoice({503, kAcme, "A-3", overdue.constData(), 100, discountDay.constData(), 2});
        addInvoice({511, kBirch, "B-1", birch.constData(), 80});
    }

    std::unique_ptr<View> open()
    {
        auto view = std::make_unique<View>();
        EXPORTMENU entry;
        entry.parent_icon_id = kCompany;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->resize(900, 600);
        view->show();
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        QApplication::processEvents();
        return view;
    }

    // "reference amount" of each row from the top.
    static QStringList rowsOf(const View& view)
    {
        QStringList shown;
        for (int row = 1; row < view.grid->GetRowCount(); ++row)
            shown << view.grid->GetItemText(row, View::kReference) + QLatin1Char(' ')
                    + view.grid->GetItemText(row, View::kAmount);
        return shown;
    }
    // The user clicks the tick box of the cell.
    static void click(View& view, int row, int column)
    {
        view.grid->EnsureVisible(row, column);
        const QRect box = CGridCellCheck::CheckRect(view.grid->CellRect(row, column));
        QTest::mouseClick(view.grid->viewport(), Qt::LeftButton, {}, box.center());
    }
    static void tick(View& view, const char* reference, int column = View::kDueDate)
    {
        for (int row = 1; row < view.grid->GetRowCount(); ++row)
            if (view.grid->GetItemText(row, View::kReference) == QLatin1String(reference))
                click(view, row, column);
    }
    static QStringList ticked(const View& view)
    {
        QStringList references;
        for (const accounting::BatchInvoice& invoice : view.tickedInvoices())
            references << invoice.itemNumber;
        return references;
    }
    static void focusBack(View& view)
    {
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(view.grid, &back);
    }
    static QStringList callsOf(const ht::test::RecordingStandIn& module)
    {
        QStringList calls;
        for (const RecordedCall& call : module.calls())
            calls << QStringLiteral("%1 %2 %3").arg(call.function).arg(call.mode).arg(call.recordId);
        return calls;
    }
};

TEST_F(UnpaidInvoicesDlgTest, OpeningShowsWhatIsDueWithin30DaysAndAsksForTheListPane)
{
    someInvoices();
    ht::test::RecordingHostFrame frame;
    auto view = open();
    EXPECT_EQ(QStringList{QStringLiteral("fillListPane 0")}, frame.calls);
    EXPECT_FALSE(view->fromCheck->isChecked());
    EXPECT_TRUE(view->toCheck->isChecked());
    EXPECT_EQ(QDate::currentDate().addDays(30), view->toEdit->date());
    EXPECT_EQ(QDate::currentDate(), view->chequeDateEdit->date());
    EXPECT_EQ(kBank, view->accountBox->GetData());
    EXPECT_EQ(QStringLiteral("Vendor"), view->groupingBox->currentText());
    // The overdue invoice sorts by its discount date while the discount is open.
    EXPECT_EQ((QStringList{"A-1 100.00", "B-1 80.00", "A-3 100.00"}), rowsOf(*view));
    EXPECT_EQ(QString::fromLatin1(day(10)), view->grid->GetItemText(3, View::kDiscountDate));
    EXPECT_EQ(QStringLiteral("2.00"), view->grid->GetItemText(3, View::kDiscountAmount));
    EXPECT_EQ(CGridCellCheck::Class(), view->grid->GetCell(3, View::kDiscountAmount)->type);
    EXPECT_EQ(QStringLiteral("None"), view->grid->GetItemText(1, View::kDiscountDate));
    EXPECT_EQ(nullptr, view->grid->GetCell(1, View::kDiscountAmount)->type);
    EXPECT_TRUE(view->grid->GetItemState(1, View::kDiscountAmount) & gridkit::GVIS_READONLY);
    EXPECT_EQ(QStringLiteral("Acme"), view->grid->GetItemText(1, View::kVendor));
    EXPECT_EQ(kBirch, view->grid->GetItemData(2, View::kDiscountDate));
    EXPECT_EQ(QStringLiteral("Pay"), view->grid->GetItemText(2, View::kPay));
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(0, view->FillList(nullptr));
}

TEST_F(UnpaidInvoicesDlgTest, WithoutACompanyItTellsAndCloses)
{
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("-1");
    auto view = open();
    QApplication::processEvents();
    EXPECT_EQ(QStringList{QString::fromLatin1(accounting::kChooseCompanyFirst)}, prompts.texts());
    EXPECT_FALSE(view->isVisible());
}

TEST_F(UnpaidInvoicesDlgTest, FindNowTakesTheRangeAndTheText)
{
    someInvoices();
    auto view = open();
    view->toCheck->setChecked(false);
    view->findButton->click();
    EXPECT_EQ((QStringList{"A-1 100.00", "B-1 80.00", "A-3 100.00", "A-2 50.00"}), rowsOf(*view));
    view->textEdit->setText(QStringLiteral("birch"));
    view->findButton->click();
    EXPECT_EQ(QStringList{"B-1 80.00"}, rowsOf(*view));
    // The text is a search pattern: _ stands for one letter, % for any text.
    for (const char* pattern : {"b_rch", "B-%1"}) {
        view->textEdit->setText(QString::fromLatin1(pattern));
        view->findButton->click();
        EXPECT_EQ(QStringList{"B-1 80.00"}, rowsOf(*view)) << pattern;
    }
    view->textEdit->clear();
    view->fromCheck->setChecked(true);
    view->fromEdit->setDate(QDate::currentDate().addDays(1));
    view->findButton->click();
    EXPECT_EQ((QStringList{"A-1 100.00", "B-1 80.00", "A-2 50.00"}), rowsOf(*view));
}

TEST_F(UnpaidInvoicesDlgTest, TicksSelectAllNoneAndTheDiscountTheRunTakes)
{
    someInvoices();
    auto view = open();
    view->selectAllLink->click();
    EXPECT_EQ((QStringList{"A-1", "B-1", "A-3"}), ticked(*view));
    view->selectNoneLink->click();
    EXPECT_TRUE(ticked(*view).isEmpty());
    tick(*view, "A-3");
    ASSERT_EQ(1u, view->tickedInvoices().size());
    EXPECT_EQ(503, view->tickedInvoices()[0].invoiceId);
    EXPECT_DOUBLE_EQ(100.0, view->tickedInvoices()[0].outstanding);
    // The discount counts only once its cell is ticked.
    EXPECT_DOUBLE_EQ(0.0, view->tickedInvoices()[0].discount);
    tick(*view, "A-3", View::kDiscountAmount);
    EXPECT_DOUBLE_EQ(2.0, view->tickedInvoices()[0].discount);
    // Dated from the invoices, the cheque date is not asked.
    view->invoiceDatesCheck->setChecked(true);
    EXPECT_FALSE(view->chequeDateEdit->isEnabled());
    view->invoiceDatesCheck->setChecked(false);
    EXPECT_TRUE(view->chequeDateEdit->isEnabled());
}

// A double click opens the invoice and "Pay" the payment page for the
// vendor; back in the view the row is read again, or the list when the
// invoice is no longer outstanding.
TEST_F(UnpaidInvoicesDlgTest, PagesOpenedFromARowAndTheRowReadAgain)
{
    someInvoices();
    ht::test::RecordingStandIn accounting(QStringLiteral("accounting"), QStringLiteral("ht_test_accounting"));
    auto view = open();
    view->grid->SendNotify({gridkit::NM_DBLCLK, 1, View::kReference, QString(), 0});
    EXPECT_EQ(QStringList{"InvoiceDlg -5 501"}, callsOf(accounting));
    payOnPage(501, 30);
    focusBack(*view);
    EXPECT_EQ((QStringList{"A-1 70.00", "B-1 80.00", "A-3 100.00"}), rowsOf(*view));

    accounting.calls().clear();
    view->grid->SendCellMessage(0x400 + 10, 511, 0);
    EXPECT_EQ(QStringList{"Payments -6 42"}, callsOf(accounting));
    payOnPage(511, 80);
    focusBack(*view);
    EXPECT_EQ((QStringList{"A-1 70.00", "A-3 100.00"}), rowsOf(*view));
    // Nothing opened since: the focus reads nothing.
    payOnPage(503, 10);
    focusBack(*view);
    EXPECT_EQ((QStringList{"A-1 70.00", "A-3 100.00"}), rowsOf(*view));

    // The vendor taken off the invoice meanwhile: the row read again names none, so "Pay" opens no vendor's page.
    view->grid->SendNotify({gridkit::NM_DBLCLK, 1, View::kReference, QString(), 0});
    sql(QStringLiteral("UPDATE invoices SET VendorID = NULL, Name = NULL WHERE ID = 501"));
    focusBack(*view);
    EXPECT_EQ(QStringLiteral("A-1"), view->grid->GetItemText(1, View::kReference));
    EXPECT_EQ(0, int(view->grid->GetItemData(1, View::kDiscountDate)));
    EXPECT_EQ(QString(), view->grid->GetItemText(1, View::kVendor));
}

TEST_F(UnpaidInvoicesDlgTest, PaySelectedAsksAboutAnAccountThatIsNoBank)
{
    someInvoices();
    auto view = open();
    tick(*view, "A-1");
    view->accountBox->SetCurSelData(kNotABank, 0);
    prompts.answerNext(ht::IDNO);
    view->payButton->click();
    EXPECT_EQ(QStringList{"Are you sure you would like to use 2100 -- Other Payables as your payment account? It is "
                          "marked in the system as 'Accounts Payable', and a bank account or credit card account is "
                          "expected."},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
    QApplication::processEvents();
    EXPECT_TRUE(view->isVisible());
}

// Enter is "&Pay Selected" wherever the focus is, but on a button, which
// presses itself.
TEST_F(UnpaidInvoicesDlgTest, EnterPaysSelected)
{
    someInvoices();
    auto view = open();
    tick(*view, "A-1");
    view->accountBox->SetCurSelData(kNotABank, 0);
    prompts.clear();
    QApplication::setActiveWindow(view.get());
    view->findButton->setFocus();
    ASSERT_EQ(view->findButton, QApplication::focusWidget());
    QTest::keyClick(view->findButton, Qt::Key_Return);
    EXPECT_EQ(QStringList(), prompts.texts());
    prompts.answerNext(ht::IDNO);
    view->textEdit->setFocus();
    QTest::keyClick(view->textEdit, Qt::Key_Return);
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].startsWith(QLatin1String("Are you sure you would like to use 2100 -- Other Payables")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
    QApplication::processEvents();
    EXPECT_TRUE(view->isVisible());
}

TEST_F(UnpaidInvoicesDlgTest, PaySelectedPaysTheTickedInvoicesAndCloses)
{
    someInvoices();
    auto view = open();
    tick(*view, "A-3");
    tick(*view, "A-3", View::kDiscountAmount);
    tick(*view, "B-1");
    view->chequeDateEdit->setDate(QDate(2014, 4, 15));
    prompts.answerNext(ht::IDNO);
    view->payButton->click();
    EXPECT_EQ(QStringList{"Would you like to print invoice vouchers now?"}, prompts.texts());
    QApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ((std::vector<QStringList>{{"41", "-98.00", "2014-04-15"}, {"42", "-80.00", "2014-04-15"}}),
              rows(QStringLiteral("SELECT p.VendorID, FORMAT(SUM(e.Amount), 2), p.`date` FROM payments p JOIN "
                                  "expenseentry e ON e.RecordID = p.ID AND e.RecordType = 1 AND e.RecordID2 = -1 "
                                  "GROUP BY p.ID ORDER BY p.VendorID")));
    EXPECT_EQ(QStringLiteral("80.00"), value(QStringLiteral("SELECT amount FROM direct_banking")));
}

TEST_F(UnpaidInvoicesDlgTest, AFailedRunIsToldAndTheViewKeepsItsTicks)
{
    someInvoices();
    auto view = open();
    tick(*view, "A-1");
    tick(*view, "B-1");
    failOn(QStringLiteral("payment_invoice"), QStringLiteral("INSERT"));
    view->payButton->click();
    EXPECT_EQ(QStringList{accounting::batchFailedText()}, prompts.texts());
    QApplication::processEvents();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ((QStringList{"A-1", "B-1"}), ticked(*view));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));

    // Nothing ticked: nothing written, nothing asked, the view closes.
    view->selectNoneLink->click();
    prompts.clear();
    view->payButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    QApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(UnpaidInvoicesDlgTest, TheExportAsksTheFrameForTheViewWithTheRight)
{
    ht::test::RecordingHostFrame frame;
    UnpaidInvoicesDlg(&session, nullptr, 0, 0);
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("Accounting"), frame.requests[0].module);
    EXPECT_EQ(QStringLiteral("UnpaidInvoicesDlg"), frame.requests[0].view_name);
    EXPECT_EQ(&CUnpaidInvoicesDlg::kViewClass, accounting::menuView(QStringLiteral("UnpaidInvoicesDlg")));
    bool placed = false;
    for (const accounting::RibbonRow& row : accounting::ribbonTable())
        if (QLatin1String(row.viewName) == QLatin1String("UnpaidInvoicesDlg"))
            placed = row.built;
    EXPECT_TRUE(placed);

    session.rights[size_t(ht::Right::UnpaidInvoices)] = 0;
    UnpaidInvoicesDlg(&session, nullptr, 0, 0);
    EXPECT_EQ(1u, frame.requests.size());
}

TEST_F(UnpaidInvoicesDlgTest, Screenshot)
{
    someInvoices();
    auto view = open();
    view->toCheck->setChecked(false);
    view->findButton->click();
    tick(*view, "A-3");
    tick(*view, "A-3", View::kDiscountAmount);
    tick(*view, "B-1");
    QApplication::processEvents();
    ht::test::saveScreenshot(view.get(), QStringLiteral("outstanding_invoices"));
}

}  // namespace
