/*
 * Seeds the ledger that the payment page tests share and opens pages on it. SetUp adds its rows to
 * those of the invoice page fixture; open() runs the Payments export under a recording frame,
 * takes the page out of the recorded request, loads it in the inherited sheet and hands back a
 * reference for the test to act on. The fixture owns the pages until TearDown, so one test can
 * hold several at once. The static helpers work on such a page, and glShown() also drives the
 * modal GL popup.
 */
#pragma once
// The payment page as a user works it, in the host's sheet, on the invoice
// page's ledger (invoice_page_fixture.h): bank account 102 is company 3's
// default paying account, Elm Court (71) its property. Payment 61 paid vendor
// 21 40.00 on Repairs and was voided; template 62 pays vendor 22.

#include "modules/accounting/payables/payment_dlg.h"
#include "modules/accounting/posting/gl_popup_dlg.h"
#include "modules/accounting/tests/invoice_page_fixture.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QTimer>

#include <memory>
#include <vector>

extern "C" void Payments(DBPERM* session, QWidget* parent, int building, int record);

namespace paymenttest {

class PaymentPageTest : public invoicetest::InvoicePageTest {
protected:
    void SetUp() override
    {
        // The base rows come first: the UPDATEs below change companies 3 and 4 and would match
        // nothing without them.
        InvoicePageTest::SetUp();
        sql(QStringLiteral("DELETE FROM payments_recur"));
        sql(QStringLiteral("UPDATE companies SET bank_ap = 102, buildingid = 71 WHERE ID = 3"));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (401, '1000', 'South Bank', 3, 1, 4)"));
        sql(QStringLiteral("UPDATE companies SET bank_ap = 401 WHERE ID = 4"));
        sql(QStringLiteral(
            "INSERT INTO payments (ID, VendorID, payment_type, companyid, Name, Address, Memo, ItemNumber, `date`, "
            "period, BuildingID, UnitID, ChartID, voided, void_date, printed, reconciled, tax_id) VALUES (61, 21, 0, "
            "3, 'Acme Roofing Ltd', '12 Main St', 'Roof', '305', '2014-03-12', '2014-03-01', 0, 0, 102, 1, "
            "'2014-03-20', 1, 0, 0)"));
        sql(QStringLiteral("INSERT INTO payments_recur (ID, VendorID, payment_type, companyid, Name, ItemNumber, "
                           "`date`, period, ChartID) VALUES (62, 22, 0, 3, 'Birch', '', '2014-03-15', '2014-03-01', "
                           "102)"));
        // The two lines balance, 40 on account 101 and -40 on bank account 102; RecordID2 -1 marks
        // the paying line.
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, companyid, "
                           "`date`) VALUES (1, 61, 0, 101, 40, 3, '2014-03-12'), (1, 61, -1, 102, -40, 3, "
                           "'2014-03-12')"));
        session.rights[40] = 1;
    }

    void TearDown() override
    {
        // The pages were given pointers to the inherited session and sheet, so they go before the
        // base fixture is torn down.
        m_pages.clear();
        InvoicePageTest::TearDown();
    }

    // The page as the export makes it, loaded in the sheet and shown.
    CPayment& open(int building, int record)
    {
        ht::test::RecordingHostFrame frame;
        Payments(&session, nullptr, building, record);
        std::unique_ptr<CPayment> page = journaltest::takePageRequest<CPayment>(frame.requests, "Payments",
                                                                                "Payables - Payments", true);
        EXPECT_NE(nullptr, page);
        page->resize(1000, 720);
        page->loadPage(&sheet);
        page->show();
        m_pages.push_back(std::move(page));
        return *m_pages.back();
    }

    static void chooseVendor(CPayment& page, int vendor)
    {
        page.vendorCombo->SetCurSelData(vendor, 0);
        page.OnPayeeChanged();
    }

    // What the GL popup lists as debit/credit per line; the popup is cancelled.
    static QStringList glShown(CPayment& page)
    {
        QStringList shown;
        // Queued before the command because the popup is modal: OnCommand() returns only once it
        // closes, and the timer fires inside its event loop.
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<CGLPopupDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, popup);
            for (int row = 1; row < popup->m_grid->GetRowCount(); row += 2)
                shown << popup->m_grid->GetItemText(row, CGenJournalGrid::kDebit) + QLatin1Char('/')
                        + popup->m_grid->GetItemText(row, CGenJournalGrid::kCredit);
            ht::test::saveScreenshot(popup, QStringLiteral("payment_gl_preview"));
            popup->cancelButton->click();
        });
        page.OnCommand(CPayment::kShowGL);
        return shown;
    }

private:
    // Held by pointer, so a page stays where it is, and earlier references stay good, when a later
    // open() grows the vector.
    std::vector<std::unique_ptr<CPayment>> m_pages;
};

}  // namespace paymenttest
