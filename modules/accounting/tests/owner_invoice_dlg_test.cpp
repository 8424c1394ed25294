// "Owner Invoicing" on the test server: each holding's income, expense, the
// owner's share and fee, a range with and without its start, the owner's
// minimum fee, an owner without holdings, and the owner invoice report's
// parameters, through the reports module's stand-in or its absence.

#include "controls/date_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "modules/accounting/owners/create_manager_invoice.h"
#include "modules/accounting/owners/owner_invoice_dlg.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "modules/accounting/tests/grid_texts.h"
#include "tests/support/books_check.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

class OwnerInvoiceDlgTest : public accounting::test::BooksSetupTest {
protected:
    // Olive Grant (9301, minimum fee 150) holds Elm Court (9201) whole, 50 %,
    // fee 8 % plus 25, and unit 101 (9211) of Fir Lane (9202), all of it,
    // fee 2 %. Quinn Lee (9303) holds nothing. Company 9101 keeps the books:
    // fee income 9504 (flagged for the fee), repairs 9506 (an expense).
    void SetUp() override
    {
        BooksSetupTest::SetUp();
        makeCurrent(9101);
        for (const char* table : {"owners", "owner_building", "companies", "chartofaccounts", "buildings", "apts",
                                  "expenseentry", "tenanthistory", "tenantinfo", "vendors", "invoices"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql("INSERT INTO companies SET ID = 9101, Name = 'Maple Holdings'");
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID, accounttype, management_fee) VALUES "
            "(9504, '4000', 'Rent Income', 9101, 9, 1), (9506, '5000', 'Repairs', 9101, 7, 0), (9508, '1000', "
            "'Bank', 9101, 3, 0)");
        sql("INSERT INTO buildings (ID, Name, companyid) VALUES (9201, 'Elm Court', 9101), (9202, 'Fir Lane', 9101)");
        sql("INSERT INTO apts (ID, Name, BuildingID) VALUES (9211, '101', 9202), (9212, '102', 9202)");
        sql("INSERT INTO owners (ID, Name, fee_min, isActive) VALUES (9301, 'Olive Grant', 150, 1), (9303, 'Quinn "
            "Lee', 0, 1), (9304, 'Gone Owner', 0, 0)");
        sql("INSERT INTO owner_building (building_id, owner_id, percent, fee_fixed, fee_percent, unit_id) VALUES "
            "(9201, 9301, 50, 25, 8, -1), (9202, 9301, 100, 0, 2, 9211)");
        // Elm Court: 1000.01 of income in June, 400 in May, 120 of repairs in June.
        // Fir Lane: 300 of income on unit 101 and 200 on unit 102 in June. Each
        // its own document, against the bank.
        QStringList lines;
        const struct {
            int account;
            const char* amount;
            int building;
            int unit;
            const char* day;
        } entries[] = {{9504, "-1000.01", 9201, 0, "2014-06-10"},
                       {9504, "-400", 9201, 0, "2014-05-10"},
                       {9506, "120", 9201, 0, "2014-06-12"},
                       {9504, "-300", 9202, 9211, "2014-06-10"},
                       {9504, "-200", 9202, 9212, "2014-06-10"}};
        int document = 0;
        for (const auto& e : entries) {
            ++document;
            for (const auto& [account, amount] : {std::pair{e.account, QString::fromLatin1(e.amount)},
                                                  std::pair{9508, QStringLiteral("-(%1)").arg(e.amount)}})
                lines << QStringLiteral("(%1, %2, %3, %4, 9101, '%5', 3, %6)")
                             .arg(account)
                             .arg(amount)
                             .arg(e.building)
                             .arg(e.unit)
                             .arg(QLatin1String(e.day))
                             .arg(document);
        }
        sql("INSERT INTO expenseentry (chartid, amount, buildingid, unitid, companyid, `date`, recordtype, recordid) "
            "VALUES "
            + lines.join(QStringLiteral(", ")));
    }

    std::unique_ptr<COwnerInvoiceDlg> open()
    {
        auto dialog = std::make_unique<COwnerInvoiceDlg>(&session);
        dialog->show();
        QApplication::processEvents();
        dialog->untilEdit->setDate(QDate(2014, 6, 30));
        dialog->fromEdit->setDate(QDate(2014, 6, 1));
        return dialog;
    }
    // Per row: property, unit, then the five cells.
    static QStringList gridRows(const COwnerInvoiceDlg& d) { return accounting::test::gridTexts(*d.grid, 2, 5); }
    static QString totals(const COwnerInvoiceDlg& d)
    {
        return d.subtotalEdit->text() + QLatin1Char('|') + d.feeEdit->text() + QLatin1Char('|')
            + d.totalDueLabel->text();
    }

    ht::test::ScriptedPrompts prompts;
};

TEST_F(OwnerInvoiceDlgTest, EachHoldingShowsItsIncomeShareAndFee)
{
    const auto dialog = open();
    EXPECT_EQ(QStringLiteral("0.00"), dialog->feeEdit->text());
    EXPECT_EQ(QStringLiteral("0.00"), dialog->totalDueLabel->text());
    // Active owners only.
    EXPECT_EQ(-1, dialog->ownerBox->SetCurSelData(9304, 0));
    EXPECT_EQ(9101, dialog->companyBox->GetData());

    // From ticked: June only. Elm Court: 50 % of 1000.01 is 500.005 (a
    // double just below the half cent), shown as the cent it rounds to,
    // 500.01, and added as shown; its fee 25 + 8 % of 500.005 = 65.0004,
    // shown 65.00. Unit 101: 300, fee 6.00; unit 102 is not the owner's.
    dialog->fromCheck->setChecked(true);
    dialog->ownerBox->SetCurSelData(9301, 0);
    dialog->calculateButton->click();
    EXPECT_EQ((QStringList{"9201|-1|Elm Court|1000.01|120.00|500.01|65.00",
                           "9202|9211|101-Fir Lane|300.00||300.00|6.00"}),
              gridRows(*dialog));
    EXPECT_EQ(QStringLiteral("800.01|150.00|650.01"), totals(*dialog));

    // From not ticked: everything up to Until.
    sql("UPDATE owners SET fee_min = 0 WHERE ID = 9301");
    dialog->ownerBox->SetData(&session, true);
    dialog->fromCheck->setChecked(false);
    dialog->ownerBox->SetCurSelData(9301, 0);
    dialog->calculateButton->click();
    EXPECT_EQ(QStringLiteral("9201|-1|Elm Court|1400.01|120.00|700.01|81.00"), gridRows(*dialog).front());
    EXPECT_EQ(QStringLiteral("1000.01|87.00|913.01"), totals(*dialog));

    dialog->resize(640, 480);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("owner_invoicing"));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(OwnerInvoiceDlgTest, TheMinimumFeeAndAnOwnerWithoutHoldings)
{
    // A fee total of 40.00 under a minimum of 150.00.
    sql("UPDATE owner_building SET fee_fixed = 0, fee_percent = 0 WHERE owner_id = 9301");
    sql("UPDATE owner_building SET fee_fixed = 40 WHERE owner_id = 9301 AND unit_id = 9211");
    const auto dialog = open();
    dialog->fromCheck->setChecked(true);
    dialog->ownerBox->SetCurSelData(9301, 0);
    dialog->calculateButton->click();
    EXPECT_EQ(QStringLiteral("800.01|150.00|650.01"), totals(*dialog));

    sql("UPDATE owners SET fee_min = 75 WHERE ID = 9303");
    dialog->ownerBox->SetData(&session, true);
    dialog->ownerBox->SetCurSelData(9303, 0);
    dialog->calculateButton->click();
    EXPECT_TRUE(gridRows(*dialog).isEmpty());
    EXPECT_EQ(QStringLiteral("0.00|75.00|-75.00"), totals(*dialog));
}

// Create Invoice hands the fees shown to the management invoice: the total
// due as the estimate's base, one line per holding with its fee.
TEST_F(OwnerInvoiceDlgTest, CreateInvoiceBooksTheFeesShown)
{
    sql("UPDATE companies SET province = 1, apid = 9508, gst_paid = 9508 WHERE ID = 9101");
    sql("DELETE FROM options WHERE name = 'next_mgr_invoice'");
    sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID, accounttype) VALUES (9501, '5100', "
        "'Management Fees', 9101, 4)");
    sql("INSERT INTO vendors SET ID = 9701, Name = 'Manage Co', cheque_name = 'Manage Co', CompanyID = 9101, "
        "IsActive = 1");
    const auto dialog = open();
    dialog->fromCheck->setChecked(true);
    dialog->ownerBox->SetCurSelData(9301, 0);
    dialog->calculateButton->click();
    QString total;
    QTimer::singleShot(0, [&] {
        auto* create = qobject_cast<CCreateManagerInvoice*>(QApplication::activeModalWidget());
        if (!create)
            return;
        total = create->totalEdit->text();
        create->vendorBox->SetCurSelData(9701, 0);
        create->accountBox->SetCurSelData(9501, 0);
        create->createButton->click();
    });
    dialog->createButton->click();
    EXPECT_EQ(QStringLiteral("150.00"), total);
    EXPECT_EQ(QStringList{QStringLiteral("Invoice created successfully. It is invoice #1")}, prompts.texts());
    const QString invoice = QStringLiteral(" WHERE recordtype = 3 AND recordid = (SELECT ID FROM invoices)");
    EXPECT_EQ((std::vector<QStringList>{{"65", "9201", "0"}, {"6", "9202", "9211"}}),
              rows("SELECT CAST(amount AS DOUBLE), buildingid, unitid FROM expenseentry" + invoice
                   + " AND chartid = 9501 ORDER BY unitid"));
    EXPECT_EQ(QStringLiteral("0"), value("SELECT CAST(SUM(amount) AS DOUBLE) FROM expenseentry" + invoice));
}

TEST_F(OwnerInvoiceDlgTest, PrintInvoiceHandsTheReportItsParameters)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    ASSERT_TRUE(reports);
    reports.calls().clear();
    const auto dialog = open();
    dialog->ownerBox->SetCurSelData(9301, 0);
    dialog->OnPrintInvoice();
    dialog->fromCheck->setChecked(true);
    dialog->OnPrintInvoice();
    ASSERT_EQ(2u, reports.calls().size());
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Report Name=Owner Invoice;HT_OwnerList=9301;HT_Date_Start_Date=;HT_Date_End_Date=2014-06-30")},
              reports.calls()[0].texts);
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Owner Invoice;HT_OwnerList=9301;HT_Date_Start_Date=2014-06-01;"
                                         "HT_Date_End_Date=2014-06-30")},
              reports.calls()[1].texts);
}

TEST_F(OwnerInvoiceDlgTest, WithoutTheReportsModuleTheUserIsTold)
{
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_missing_reports"));
    const auto dialog = open();
    dialog->OnPrintInvoice();
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());
    EXPECT_EQ(1, prompts.texts().size());
}

}  // namespace
