// The vendor invoice page as a user works it, on the journal suites' ledger
// (company 3, property 71 with unit 81): vendor 21 "Acme Roofing" (code
// ACME, due at the end of the month, 2 % within 10 days) and vendor 22
// "Birch Supply" (code BIRCH, due in 30 days); payables account 201,
// Repairs 101, the card 105.

#include "core/accounting/accounting_exports.h"
#include "core/modules/module_loader.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/accounting/payables/invoice_dlg.h"
#include "modules/accounting/payables/invoice_page.h"
#include "modules/accounting/tests/journal_page_fixture.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include "controls/entry/accounting_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

extern "C" void InvoiceDlg(DBPERM* session, QWidget* parent, int building, int record);
extern "C" void InvoiceNonModal(DBPERM* session, QWidget* parent, int building, int record);

namespace {

class InvoicePageTest : public journaltest::JournalPageTest {
protected:
    void SetUp() override
    {
        JournalPageTest::SetUp();
        for (const char* table : {"invoices", "vendors", "vendor_gl", "tax_types", "expenseentry_tax",
                                  "workorder_invoice", "purchaseorder_invoice", "payments", "payment_invoice", "Bills"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (201, '2000', 'Payables', 1, 1, 3), (105, '2100', 'Visa', 5, 1, 3)"));
        sql(QStringLiteral("UPDATE companies SET apid = 201 WHERE ID = 3"));
        sql(QStringLiteral("INSERT INTO vendors (ID, Name, VendorID, cheque_name, Address, City, Postal, Province, "
                           "due_type, due_days, discount_days, discount_percent, CompanyID, IsActive) VALUES (21, "
                           "'Acme Roofing', 'ACME', 'Acme Roofing Ltd', '12 Main St', 'Kingston', 'K7L 1A1', 0, 2, 1, "
                           "10, 2, 3, 1), (22, 'Birch Supply', 'BIRCH', 'Birch', '', '', '', 0, 1, 30, 0, 0, 3, 1)"));
        sql(QStringLiteral("INSERT INTO vendor_gl (vendorid, chartid, companyid) VALUES (21, 101, 3)"));
        session.rights[44] = 1;
    }

    void TearDown() override
    {
        m_invoicePages.clear();
        JournalPageTest::TearDown();
    }

    CInvoiceDlg& openInvoice(int id = 0)
    {
        auto page = std::make_unique<CInvoiceDlg>(&session, nullptr, 0, 0);
        page->setItemId(id);
        page->resize(1000, 720);
        page->loadPage(&sheet);
        page->show();
        m_invoicePages.push_back(std::move(page));
        return *m_invoicePages.back();
    }

    static void chooseVendor(CInvoiceDlg& page, int vendor)
    {
        page.vendorCombo->SetCurSelData(vendor, 0);
        page.OnVendorChange();
    }

    // A line of `amount` on Repairs.
    static void enterLine(CInvoiceDlg& page, const QString& amount, int row = 1)
    {
        entrytest::choose(*page.grid, row, CAccountingGrid::kAccount, QStringLiteral("5100"));
        entrytest::typeInto(*page.grid, row, CAccountingGrid::kAmount, amount);
    }

    // A saved invoice of vendor 21: `amount` on Repairs, number `number`; its id.
    int saveInvoice(const QString& amount, const QString& number = QStringLiteral("A-1"))
    {
        CInvoiceDlg& page = openInvoice();
        chooseVendor(page, 21);
        setDate(page.dateEdit, 2014, 3, 10);
        page.entryNumberEdit->setText(number);
        enterLine(page, amount);
        EXPECT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        return page.itemId();
    }

    static void setDate(ht::DateEdit* edit, int y, int m, int d) { edit->setDate(QDate(y, m, d)); }

private:
    std::vector<std::unique_ptr<CInvoiceDlg>> m_invoicePages;
};

TEST_F(InvoicePageTest, AVendorFillsTheHeaderAndItsTerms)
{
    CInvoiceDlg& page = openInvoice();
    EXPECT_EQ(QStringLiteral("Invoice #"), page.entryNumberLabel->text());
    EXPECT_FALSE(page.saveNewButton->isEnabled());
    EXPECT_EQ(QStringLiteral("Not Posted"), page.statusLabel->text());
    EXPECT_EQ(201, page.apCombo->GetData());
    EXPECT_EQ(105, page.glCombo->GetData());  // the first card account
    EXPECT_TRUE(page.glCombo->isHidden());

    // Typing a code picks its vendor, wherever it is listed.
    page.vendorCodeEdit->setText(QStringLiteral("BIRCH"));
    page.OnVendorCodeChange();
    EXPECT_EQ(22, page.vendorCombo->GetData());
    page.vendorCodeEdit->setText(QStringLiteral("ACME"));
    page.OnVendorCodeChange();
    EXPECT_EQ(21, page.vendorCombo->GetData());
    EXPECT_EQ(QStringLiteral("Acme Roofing Ltd"), page.nameLabel->text());
    EXPECT_EQ(QStringLiteral("12 Main St\nKingston, K7L 1A1"), page.addressEdit->toPlainText());
    EXPECT_TRUE(page.saveNewButton->isEnabled());

    // Due at the end of the month; the discount 10 days on, 2 % of what is due.
    const struct {
        QDate date, due, discount;
    } terms[] = {{QDate(2015, 1, 1), QDate(2015, 1, 31), QDate(2015, 1, 11)},
                 {QDate(2015, 12, 15), QDate(2015, 12, 31), QDate(2015, 12, 25)}};
    for (const auto& t : terms) {
        page.dateEdit->setDate(t.date);
        EXPECT_EQ(t.due, page.dueDateEdit->date());
        EXPECT_EQ(t.discount, page.discountDateEdit->date());
    }
    enterLine(page, QStringLiteral("50"));
    page.UpdateTotals();
    EXPECT_EQ(QStringLiteral("50.00"), page.totalInvoiceLabel->text());
    EXPECT_EQ(QStringLiteral("1.00"), page.discountAmountEdit->text());

    // Paid at purchase shows its account; a new invoice is never paid in full.
    for (const char* paid : {"20", "50"}) {
        page.paidAtPurchaseEdit->setText(QString::fromLatin1(paid));
        EXPECT_FALSE(page.glCombo->isHidden());
        EXPECT_EQ(QStringLiteral("Partially Paid"), page.statusLabel->text());
    }
    EXPECT_EQ(QStringLiteral("0.00"), page.currentlyDueLabel->text());

    // Paid and Held exclude each other; the order tab stays shut without order lines.
    page.paidCheck->click();
    page.heldCheck->click();
    EXPECT_FALSE(page.paidCheck->isChecked());
    page.paidCheck->click();
    EXPECT_FALSE(page.heldCheck->isChecked());
    EXPECT_FALSE(page.selectTab(0));
    EXPECT_EQ(1, page.tabs->currentIndex());
}

TEST_F(InvoicePageTest, SavedLoadedAndSavedAgain)
{
    const int id = saveInvoice(QStringLiteral("80"));
    ASSERT_GT(id, 0);
    EXPECT_EQ((std::vector<QStringList>{{"21", "A-1", "201", "Acme Roofing Ltd", "2014-03-01", "2014-03-31"}}),
              rows(QStringLiteral("SELECT VendorID, ItemNumber, APChartID, Name, period, due_date FROM invoices")));
    EXPECT_EQ((std::vector<QStringList>{{"101", "80.00", "0"}, {"201", "-80.00", "-1"}}),
              rows(QStringLiteral("SELECT ChartID, FORMAT(Amount, 2), RecordID2 FROM expenseentry WHERE RecordType = 3 "
                                  "ORDER BY iD")));

    sql(QStringLiteral("INSERT INTO Bills (TodoID, RefNumber) VALUES (41, 'WO-7')"));
    sql(QStringLiteral("INSERT INTO workorder_invoice (workorder_id, invoice_id) VALUES (41, %1)").arg(id));
    CInvoiceDlg& page = openInvoice(id);
    EXPECT_FALSE(page.saveNewButton->isEnabled());
    EXPECT_EQ(21, page.vendorCombo->GetData());
    EXPECT_EQ(QStringLiteral("A-1"), page.entryNumberEdit->text());
    EXPECT_EQ(QStringLiteral("80.00"), page.totalInvoiceLabel->text());
    EXPECT_EQ(QStringLiteral("Not Paid"), page.statusLabel->text());
    EXPECT_EQ(QStringLiteral("Work Orders Selected: WO-7"), page.workOrdersLabel->text());
    EXPECT_EQ(QDate(2014, 3, 31), page.dueDateEdit->date());

    // Another vendor on a saved invoice asks first; No keeps the first.
    prompts.answerNext(ht::IDNO);
    chooseVendor(page, 22);
    EXPECT_EQ(21, page.vendorCombo->GetData());

    entrytest::typeInto(*page.grid, 1, CAccountingGrid::kAmount, QStringLiteral("90"));
    page.heldCheck->click();
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("1|2|90.00|41"),
              value(QStringLiteral("SELECT CONCAT_WS('|', COUNT(*), MAX(Paid), (SELECT FORMAT(Amount, 2) FROM "
                                   "expenseentry WHERE RecordType = 3 AND RecordID2 = 0), (SELECT "
                                   "GROUP_CONCAT(workorder_id) FROM workorder_invoice)) FROM invoices")));
    expectBooksAgree();
}

TEST_F(InvoicePageTest, SaveChecksAndRefusals)
{
    saveInvoice(QStringLiteral("10"));
    CInvoiceDlg& page = openInvoice();
    chooseVendor(page, 21);
    setDate(page.dateEdit, 2014, 3, 10);
    enterLine(page, QStringLiteral("25"));

    // The same number of the same vendor.
    page.entryNumberEdit->setText(QStringLiteral("A-1"));
    prompts.clear();
    EXPECT_FALSE(page.ValidateEntry());
    EXPECT_EQ(QStringList{"An invoice from the chosen vendor already exists with the specified number. Please try "
                          "again."},
              prompts.texts());

    // Paid while something is owing asks; a payables account of another type asks too.
    page.entryNumberEdit->setText(QStringLiteral("A-2"));
    page.paidCheck->click();
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    EXPECT_FALSE(page.ValidateEntry());
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].endsWith(QStringLiteral("There is still an amount owing of $25.00 on this "
                                                           "invoice.")));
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
    failOn(QStringLiteral("expenseentry"), QStringLiteral("INSERT"));
    prompts.clear();
    EXPECT_FALSE(page.ValidateEntry());
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("The invoice could not be saved")));
    EXPECT_EQ(QStringLiteral("1"), count("invoices"));
    clearFailures();
    EXPECT_TRUE(page.ValidateEntry());
    EXPECT_EQ(QStringLiteral("2"), count("invoices"));
    expectBooksAgree();
}

TEST_F(InvoicePageTest, CopySplitDeleteAndPrint)
{
    const int first = saveInvoice(QStringLiteral("33"));
    CInvoiceDlg& page = openInvoice();
    chooseVendor(page, 21);
    page.OnCopyLastInvoice();
    EXPECT_EQ(QStringLiteral("33.00"), page.totalInvoiceLabel->text());

    // Split over two properties, the line without a property.
    sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (73, 'Oak Row', 3, 1)"));
    page.propertyCombo->SetCurSelData(-1, 0);
    page.FillUnitList();
    page.grid->SetDefaultBuildingUnit(-1, -1, QString(), QString());
    page.setSplitPercentages({{0, 0.0}, {71, 50.0}, {73, 50.0}});
    page.entryNumberEdit->setText(QStringLiteral("A-9"));
    setDate(page.dateEdit, 2014, 3, 12);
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
    auto& calls = *ht::resolveExport(reports, ht::test::kHtTestRecordedCalls)();
    calls.clear();
    session.options[QStringLiteral("invoice_template")] = QStringLiteral("Vendor Invoice");
    CInvoiceDlg& printed = openInvoice(first);
    prompts.answerNext(ht::IDNO);
    printed.OnCommand(CInvoiceDlg::kPrintInvoice);
    EXPECT_TRUE(calls.empty());
    prompts.answerNext(ht::IDYES);
    printed.OnCommand(CInvoiceDlg::kPrintInvoice);
    prompts.answerNext(ht::IDYES);
    printed.OnCommand(CInvoiceDlg::kPrintDetails);
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Vendor Invoice;Item ID=%1;").arg(first)}, calls[0].texts);
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Purchase Details;Item ID=%1;").arg(first)}, calls[1].texts);
    calls.clear();
    FreeDll(reports);
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_missing_reports"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    printed.OnCommand(CInvoiceDlg::kPrintInvoice);
    EXPECT_EQ(2, prompts.texts().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());

    // Deleted: asked, archived, the page cleared.
    prompts.answerNext(ht::IDYES);
    printed.OnCommand(CAccountingParentDlg::kDeleteItem);
    EXPECT_EQ(0, printed.itemId());
    EXPECT_EQ(QStringLiteral("1|1"), value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM invoices), '|', (SELECT "
                                                          "COUNT(*) FROM deleted_header))")));
    expectBooksAgree();
}

TEST_F(InvoicePageTest, TheCommandsHandThePageToTheHostAndItsScreens)
{
    const int id = saveInvoice(QStringLiteral("45"));
    ht::test::RecordingHostFrame frame;
    const AccountingEditorFn dialog = &InvoiceDlg;
    const AccountingEditorFn nonModal = &InvoiceNonModal;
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
        std::unique_ptr<QWidget> owned(request.icon_object);
        auto* page = qobject_cast<CInvoiceDlg*>(request.icon_object);
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(c.entry, page->itemId());
        if (c.entry > 0) {
            page->resize(1000, 720);
            page->loadPage(&sheet);
            page->show();
            ht::test::saveScreenshot(page, QStringLiteral("invoice_page_invoices"));
            page->tabs->setCurrentIndex(0);
            ht::test::saveScreenshot(page, QStringLiteral("invoice_page_orders"));
        }
    }
}

}  // namespace
