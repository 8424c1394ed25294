#pragma once
// The vendor invoice page's suites work it as a user does, on the journal
// suites' ledger (company 3, property 71 with unit 81): vendor 21 "Acme
// Roofing" (code ACME, due at the end of the month, 2 % within 10 days) and
// vendor 22 "Birch Supply" (code BIRCH, due in 30 days); payables account
// 201, Repairs 101, the card 105.

#include "controls/entry/accounting_grid.h"
#include "modules/accounting/payables/invoice_dlg.h"
#include "modules/accounting/tests/journal_page_fixture.h"

#include <QLineEdit>

#include <memory>
#include <vector>

namespace invoicetest {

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
        setDate(page.m_dateCtrl, 2014, 3, 10);
        page.m_entryNumberEdit->setText(number);
        enterLine(page, amount);
        EXPECT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        return page.itemId();
    }

    static void setDate(ht::DateEdit* edit, int y, int m, int d) { edit->setDate(QDate(y, m, d)); }

    // Order 70 of vendor 21, number 7: 60.00 of shingles (line 701) and 40.00 of nails (702) on Repairs.
    void makeOrder()
    {
        sql(QStringLiteral("DELETE FROM purchaseorders"));
        sql(QStringLiteral("INSERT INTO purchaseorders (ID, VendorID, ItemNumber, Name, CompanyID, IsClosed) VALUES "
                           "(70, 21, '7', 'Acme', 3, 0)"));
        sql(QStringLiteral("INSERT INTO extraexpenseentry (ID, RecordType, RecordID, RecordID2, ChartID, Amount, "
                           "Description, companyid, `date`, Reconciled) VALUES (701, 3, 70, 0, 101, 60, 'Shingles', "
                           "3, '2014-03-02', 0), (702, 3, 70, 0, 101, 40, 'Nails', 3, '2014-03-02', 0), (703, 3, 70, "
                           "-1, 201, -100, '', 3, '2014-03-02', 0)"));
    }

private:
    std::vector<std::unique_ptr<CInvoiceDlg>> m_invoicePages;
};

}  // namespace invoicetest
