#pragma once
// The suites that save, delete and command payments work the payment page as
// a user does, in the host's sheet, on the invoice page's ledger
// (invoice_page_fixture.h): company 3 pays from Bank (102, its default paying
// account), whose next cheque is 500, which may run 1000.00 into overdraft
// and whose own bank row is institution 001, account 9876. Vendor 21 "Acme Roofing" (account number AC-7) has a
// bank row (002 / 111); vendor 22 "Birch Supply" has none. Owner 51 "Olive
// Oak" owns Elm Court (71) and has a bank row (003 / 333). Tax GST (61)
// charges 5 %. The bank module is its stand-in, whose bank password opens
// those rows; its editor enters what `zelmont` is told to.

#include "controls/entry/accounting_grid.h"
#include "core/accounting/accounting_exports.h"
#include "modules/accounting/payables/invoice_payment_grid.h"
#include "modules/accounting/payables/payment_dlg.h"
#include "modules/accounting/tests/invoice_page_fixture.h"
#include "core/tests/plugins/ht_test_zelmont.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/test_modules.h"

#include <QComboBox>

#include <memory>
#include <vector>

extern "C" void Payments(DBPERM* session, QWidget* parent, int building, int record);

namespace paymenttest {

class PaymentTest : public invoicetest::InvoicePageTest {
protected:
    void SetUp() override
    {
        InvoicePageTest::SetUp();
        emptyTables({"payments_recur", "futureitems_payment", "direct_banking", "bank_information", "owners",
                     "owner_building", "extraexpenseentry_tax", "tax_types", "tax_types_group"});
        // The expense grid reads the tax types of its company's province; its tax lines go to their line's account.
        sql(QStringLiteral("UPDATE companies SET province = 1 WHERE ID = 3"));
        sql(QStringLiteral("INSERT INTO tax_types (id, name, province, order_id, percent, chartid) VALUES (61, 'GST', "
                           "1, 1, 5, 0)"));
        sql(QStringLiteral("UPDATE companies SET bank_ap = 102, buildingid = 71 WHERE ID = 3"));
        sql(QStringLiteral("UPDATE vendors SET AccountNumber = 'AC-7' WHERE ID = 21"));
        sql(QStringLiteral("INSERT INTO owners (ID, Name, isActive) VALUES (51, 'Olive Oak', 1)"));
        sql(QStringLiteral("INSERT INTO owner_building (owner_id, building_id) VALUES (51, 71)"));
        sql(QStringLiteral("INSERT INTO bank_information (account_id, companyid, person_type, current_cheque, reserve, "
                           "name, institution, branch, account) VALUES (102, 3, 0, 500, -1000, 'North Books', '001', "
                           "'10001', '9876'), (21, 0, 2, 1, 0, 'Acme', '002', '20002', '111'), (51, 0, 4, 1, 0, "
                           "'Olive', '003', '30003', '333')"));
        session.rights[40] = 1;
        session.options.remove(QStringLiteral("bank_password"));
        ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
        zelmont = std::make_unique<ht::test::RecordingStandIn>(QStringLiteral("Zelmont"),
                                                               QStringLiteral("ht_test_zelmont"));
        zelmont->get(ht::test::kHtTestZelmontAnswers)(QStringLiteral("open sesame"), QString());
        zelmont->get(ht::test::kHtTestZelmontHolder)(QString(), QString(), QString());
        zelmont->get(ht::test::kHtTestZelmontOutcome)(0);
    }

    void TearDown() override
    {
        m_pages.clear();
        if (zelmont) {
            zelmont->get(ht::test::kHtTestZelmontHolder)(QString(), QString(), QString());
            zelmont.reset();
        }
        ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QString());
        InvoicePageTest::TearDown();
    }

    // The page as the export makes it (a new payment, or the stored payment
    // `record`), loaded in the sheet and shown.
    CPayment& openPayment(int record = 0, int building = 0)
    {
        ht::test::RecordingHostFrame frame;
        Payments(&session, nullptr, building, record);
        std::unique_ptr<CPayment> page =
            journaltest::takePageRequest<CPayment>(frame.requests, "Payments", "Payables - Payments", true);
        EXPECT_NE(nullptr, page);
        page->resize(1000, 720);
        page->loadPage(&sheet);
        page->show();
        m_pages.push_back(std::move(page));
        return *m_pages.back();
    }

    static void choosePayee(CPayment& page, int kind, int payee)
    {
        page.payeeKindCombo->setCurrentIndex(kind);
        page.OnPayeeKindChanged();
        if (kind == CPayment::kVendor)
            page.vendorCombo->SetCurSelData(payee, 0);
        else if (kind == CPayment::kOwner)
            page.ownerCombo->SetCurSelData(payee, 0);
        page.OnPayeeChanged();
    }

    static void chooseTax(CPayment& page, const QString& name)
    {
        page.taxCombo->setCurrentIndex(page.taxCombo->findText(name));
        page.OnTaxChanged();
    }

    // `amount` on Repairs on the expense tab.
    static void payExpense(CPayment& page, const QString& amount, int row = 1)
    {
        page.selectTab(CPayment::kExpensesTab);
        entrytest::choose(*page.expenseGrid, row, CAccountingGrid::kAccount, QStringLiteral("5100"));
        entrytest::typeInto(*page.expenseGrid, row, CAccountingGrid::kAmount, amount);
        page.UpdateTotalAmount();
    }

    // A new page paying vendor 22 `amount` on Repairs, dated 12 March 2014,
    // with GST when `taxed`.
    CPayment& expensePayment(const QString& amount, const QString& number = QStringLiteral("EFT"), bool taxed = false)
    {
        CPayment& page = openPayment();
        choosePayee(page, CPayment::kVendor, 22);
        page.dateEdit->setDate(QDate(2014, 3, 12));
        page.chequeCombo->setCurrentText(number);
        if (taxed)
            chooseTax(page, QStringLiteral("GST"));
        payExpense(page, amount);
        return page;
    }

    // Every table a payment writes, counted.
    QString stored()
    {
        return value(QStringLiteral(
            "SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM payments), (SELECT COUNT(*) FROM payments_recur), (SELECT "
            "COUNT(*) FROM expenseentry), (SELECT COUNT(*) FROM extraexpenseentry), (SELECT COUNT(*) FROM "
            "expenseentry_tax), (SELECT COUNT(*) FROM extraexpenseentry_tax), (SELECT COUNT(*) FROM payment_invoice), "
            "(SELECT COUNT(*) FROM direct_banking), (SELECT COUNT(*) FROM futureitems), (SELECT COUNT(*) FROM "
            "futureitems_payment), (SELECT IFNULL(SUM(paid), 0) FROM invoices), (SELECT current_cheque FROM bank_information "
            "WHERE person_type = 0))"));
    }

    // The stored payment's header as "payee|type|name|number|unique|date|period|voided|void date".
    QString header(int id)
    {
        return value(QStringLiteral("SELECT CONCAT_WS('|', VendorID, payment_type, Name, IFNULL(ItemNumber, 'NULL'), "
                                    "IFNULL(unique_cheque, 'NULL'), `date`, period, voided, IFNULL(void_date, "
                                    "'NULL')) FROM payments WHERE ID = ")
                     + QString::number(id));
    }

    // Its lines as "account:amount:date:period", in id order.
    QString lines(int id, const char* table = "expenseentry")
    {
        return value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', ChartID, Amount, `date`, period) ORDER BY ID "
                                    "SEPARATOR ' ') FROM ")
                     + QLatin1String(table) + QStringLiteral(" WHERE RecordType = 1 AND RecordID = ")
                     + QString::number(id));
    }

    // The direct-banking queue as "payee|amount|day|their account|name|reference|our institution|our account|batch".
    QString queue()
    {
        return value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', recordid, amount, post_date, cust_account, "
                                    "name, ref_id, institution, account, batch_id) ORDER BY id SEPARATOR ' ') FROM "
                                    "direct_banking"));
    }

    std::unique_ptr<ht::test::RecordingStandIn> zelmont;

private:
    std::vector<std::unique_ptr<CPayment>> m_pages;
};

}  // namespace paymenttest
