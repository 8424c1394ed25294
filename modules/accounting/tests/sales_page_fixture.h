#pragma once
// The ledger the sales suites work on: the journal suites' company 3 in its
// March 2014 period with property 71 and unit 81, and besides: receivables
// 120 (the company's "other_rec"), sales 401, GST collected 240 and tax 61
// "GST" at 5 %; customer 31 "Maple Cafe" (sales account 401) and owner 41
// "Olive Grant". The pages sit on the recording sheet.

#include "controls/entry/accounting_grid.h"
#include "modules/accounting/receivables/sales_invoicing.h"
#include "modules/accounting/tests/journal_page_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <vector>

namespace salestest {

class SalesPageTest : public journaltest::JournalPageTest {
protected:
    void SetUp() override
    {
        JournalPageTest::SetUp();
        emptyTables({"sales", "sales_recur", "futureitems_sales", "expenseentry_tax", "extraexpenseentry_tax",
                     "customers", "owners", "owner_building", "tax_types", "tax_types_group"});
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (120, '1200', 'Receivables', 2, 1, 3), (401, '4000', 'Sales', 9, 1, 3), (240, "
                           "'2400', 'GST Collected', 13, 1, 3)"));
        sql(QStringLiteral("UPDATE companies SET province = 9, other_rec = 120, prop_custom1 = 240 WHERE ID = 3"));
        sql(QStringLiteral("INSERT INTO tax_types (id, name, province, order_id, percent, chartid) VALUES (61, 'GST', "
                           "9, 1, 5, 8)"));
        sql(QStringLiteral("INSERT INTO customers (ID, Name, Address, Address2, City, Province, Postal, AccountID, "
                           "CompanyID, IsActive) VALUES (31, 'Maple Cafe', '5 King St', '', 'Kingston', 0, '', 401, 3, "
                           "1)"));
        sql(QStringLiteral("INSERT INTO owners (ID, Name, address, city, province, postal, isActive) VALUES (41, 'Olive "
                           "Grant', '9 Bay Rd', 'Perth', 0, ' K0H 2K0 ', 1)"));
        session.rights[60] = 1;
    }

    void TearDown() override
    {
        m_salesPages.clear();
        JournalPageTest::TearDown();
    }

    // A sales page on the sheet: a new sale (0), or the sale or template `id`.
    CSalesInvoicing& openSales(int id = 0, bool isTemplate = false)
    {
        auto page = std::make_unique<CSalesInvoicing>(&session, nullptr, 0, 0);
        page->isRecurring = isTemplate;
        page->setItemId(id);
        page->resize(1000, 720);
        page->loadPage(&sheet);
        page->show();
        m_salesPages.push_back(std::move(page));
        return *m_salesPages.back();
    }

    static void chooseCustomer(CSalesInvoicing& page, int customer = 31)
    {
        page.customerTypeCombo->setCurrentIndex(1);
        page.OnCustomerTypeChange();
        page.customerCombo->SetCurSelData(customer, 0);
        page.OnCustomerChange();
    }

    static void chooseOwner(CSalesInvoicing& page, int owner = 41)
    {
        page.customerTypeCombo->setCurrentIndex(0);
        page.OnCustomerTypeChange();
        page.ownerCombo->SetCurSelData(owner, 0);
        page.OnCustomerChange();
    }

    // A line of `amount` on Sales.
    static void enterLine(CSalesInvoicing& page, const QString& amount, int row = 1)
    {
        entrytest::choose(*page.lineGrid, row, CAccountingGrid::kAccount, QStringLiteral("4000"));
        entrytest::typeInto(*page.lineGrid, row, CAccountingGrid::kAmount, amount);
    }

    static void chooseTax(CSalesInvoicing& page, const QString& name)
    {
        page.taxCombo->setCurrentIndex(page.taxCombo->findText(name));
        page.OnTaxCodeChange();
    }

    // A new sale to customer 31 of `amount` dated 10 March 2014, numbered `number`: its id.
    int saveSale(const QString& amount, const QString& number = QStringLiteral("S-1"))
    {
        CSalesInvoicing& page = openSales();
        chooseCustomer(page);
        page.m_dateCtrl->setDate(QDate(2014, 3, 10));
        page.m_advanceCheck->setChecked(false);
        page.UpdateEntryNumberEdit();
        page.m_entryNumberEdit->setText(number);
        enterLine(page, amount);
        EXPECT_TRUE(page.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        return page.itemId();
    }

private:
    std::vector<std::unique_ptr<CSalesInvoicing>> m_salesPages;
};

}  // namespace salestest
