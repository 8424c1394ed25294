// "Create Invoices" on the test server, as a user works it: the owner list
// with its figures, the selection links against the last invoice date, owners
// without activity left out, a company change, the run on its worker thread
// (the dialog held while it waits for another client's number), and the
// outcome told after the commit: invoices made, none made, or a failed run
// that wrote nothing.

#include "controls/date_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/records/sql_values.h"
#include "core/util/month_arithmetic.h"
#include "modules/accounting/owners/batch_owner_invoice.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "modules/accounting/tests/grid_texts.h"
#include "tests/support/admin_connection.h"
#include "tests/support/loaded_module.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

class BatchOwnerInvoiceTest : public accounting::test::BooksSetupTest {
protected:
    // Maple Holdings (9101, province 1) keeps the books: rent income 9504
    // (flagged for the fee), repairs 9506, bank 9508, management fees 9501,
    // payables 9503, tax paid 9507, payables bank 9509, owners' equity 9510
    // ("349"); Manage Co (9701) bills its fees. Birch Rentals (9102) has its
    // own vendor (9702) and expense account (9601), no "349".
    // Ann Never (9301, never billed) holds Elm Court (9201), 10 % fee: March
    // income 1000. Bob Billed (9302, last billed 2014-03-31, minimum fee 150)
    // holds Fir Lane (9202), fixed fee 40: income 600, repairs 100, and a
    // tenant who prepaid 200. Cal Idle (9303, never billed) holds Oak
    // (9203), where nothing happened. Dee Pine (9304) holds Birch's Pine (9204).
    void SetUp() override
    {
        BooksSetupTest::SetUp();
        makeCurrent(9101);
        for (const char* table :
             {"owners", "owner_building", "companies", "chartofaccounts", "buildings", "apts", "vendors", "invoices",
              "expenseentry", "expenseentry_tax", "payments", "batches", "tenanthistory", "tenantinfo",
              "bank_information", "tax_types", "direct_banking", "generalledger"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql("DELETE FROM options WHERE name = 'next_mgr_invoice'");
        sql("INSERT INTO companies (ID, Name, province, apid, gst_paid, bank_ap) VALUES (9101, 'Maple Holdings', 1, "
            "9503, 9507, 9509), (9102, 'Birch Rentals', 1, 9603, 9607, 9609)");
        sql("INSERT INTO tax_types (id, name, province, default_type) VALUES (5, 'HST', 1, 1)");
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID, accounttype, management_fee) VALUES "
            "(9504, '4000', 'Rent Income', 9101, 9, 1), (9506, '5000', 'Repairs', 9101, 7, 0), (9508, '1000', "
            "'Bank', 9101, 1, 0), (9501, '5100', 'Management Fees', 9101, 4, 0), (9503, '2000', 'Payables', 9101, "
            "13, 0), (9507, '2300', 'Tax Paid', 9101, 13, 0), (9509, '1010', 'Payables Bank', 9101, 1, 0), (9510, "
            "'349', 'Owners Equity', 9101, 13, 0), (9601, '5100', 'Birch Fees', 9102, 4, 0), (9602, '1000', 'Birch Bank', "
            "9102, 1, 0)");
        sql("INSERT INTO vendors (ID, Name, cheque_name, Address, City, CompanyID, IsActive) VALUES (9701, 'Manage "
            "Co', 'Manage Co Ltd', '5 King St', 'Guelph', 9101, 1), (9702, 'Birch Manager', 'Birch Manager', '', '', "
            "9102, 1)");
        sql("INSERT INTO buildings (ID, Name, companyid, rentincomeid, prepaidrentid, post_prepaid) VALUES (9201, "
            "'Elm Court', 9101, 9504, 0, 0), (9202, 'Fir Lane', 9101, 9504, 9508, 1), (9203, 'Oak', 9101, 9504, 0, "
            "0), (9204, 'Pine', 9102, 0, 0, 0)");
        sql("INSERT INTO apts (ID, Name, BuildingID) VALUES (9211, '101', 9202)");
        sql("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (9401, 9211, -200)");
        sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, Amount, Code, `date`) VALUES (9451, 9401, -200, "
                           "%1, '2014-03-02')")
                .arg(value("SELECT MIN(ID) FROM codes WHERE PlusMinus != 0")));
        sql("INSERT INTO owners (ID, Name, fee_min, isActive, lastinvoice) VALUES (9301, 'Ann Never', 0, 1, NULL), "
            "(9302, 'Bob Billed', 150, 1, '2014-03-31'), (9303, 'Cal Idle', 0, 1, NULL), (9304, 'Dee Pine', 0, 1, "
            "NULL)");
        sql("INSERT INTO owner_building (building_id, owner_id, percent, fee_fixed, fee_percent, unit_id, fee_min) "
            "VALUES (9201, 9301, 100, 0, 10, 0, 0), (9202, 9302, 100, 40, 0, 0, 0), (9203, 9303, 100, 0, 0, 0, 0), "
            "(9204, 9304, 100, 0, 5, 0, 0)");
        // Each journal balances against the bank.
        sql("INSERT INTO expenseentry (chartid, amount, buildingid, unitid, companyid, `date`, recordtype, recordid, "
            "invoice_owner) VALUES (9504, -1000, 9201, 0, 9101, '2014-03-10', 4, 1, 1), (9508, 1000, 0, 0, 9101, "
            "'2014-03-10', 4, 1, 0), (9504, -600, 9202, 0, 9101, '2014-03-10', 4, 2, 1), (9508, 600, 0, 0, 9101, "
            "'2014-03-10', 4, 2, 0), (9506, 100, 9202, 0, 9101, '2014-03-12', 4, 3, 1), (9508, -100, 0, 0, 9101, "
            "'2014-03-12', 4, 3, 0)");
    }

    std::unique_ptr<CBatchOwnerInvoice> open(const QDate& invoiceDay = QDate(2014, 3, 31))
    {
        auto dialog = std::make_unique<CBatchOwnerInvoice>(&session);
        dialog->show();
        QApplication::processEvents();
        dialog->fromCheck->setChecked(true);
        dialog->fromEdit->setDate(QDate(2014, 3, 1));
        dialog->untilEdit->setDate(QDate(2014, 3, 31));
        dialog->invoiceDateEdit->setDate(invoiceDay);
        dialog->vendorBox->SetCurSelData(9701, 0);
        dialog->expenseBox->SetCurSelData(9501, 0);
        return dialog;
    }
    // Per row: the owner's id, whether ticked, then the seven cells.
    static QStringList gridRows(const CBatchOwnerInvoice& d)
    {
        QStringList texts = accounting::test::gridTexts(*d.grid, 1, 7);
        for (int row = d.grid->GetFixedRowCount(); row < d.grid->GetRowCount(); ++row) {
            QString& text = texts[row - d.grid->GetFixedRowCount()];
            text.insert(text.indexOf(QLatin1Char('|')), d.grid->GetCheck(row, 0) ? QStringLiteral("|x")
                                                                                  : QStringLiteral("|-"));
        }
        return texts;
    }
    // The owners whose selected flags are set, by id.
    static QStringList selected(const CBatchOwnerInvoice& d)
    {
        QStringList ids;
        for (const auto& [id, owner] : d.batch())
            if (owner.selected)
                ids << QString::number(id);
        return ids;
    }
    static void waitForTheRun(CBatchOwnerInvoice& d)
    {
        QEventLoop loop;
        QObject::connect(&d, &CBatchOwnerInvoice::runFinished, &loop, &QEventLoop::quit);
        if (d.running())
            loop.exec();
    }
    std::vector<QStringList> snapshot()
    {
        std::vector<QStringList> all;
        for (const char* query :
             {"SELECT * FROM invoices ORDER BY ID", "SELECT * FROM expenseentry ORDER BY ID",
              "SELECT * FROM payments ORDER BY ID", "SELECT * FROM batches", "SELECT * FROM generalledger ORDER BY ID", "SELECT ID, lastinvoice FROM owners",
              "SELECT name, value FROM options WHERE name = 'next_mgr_invoice'"})
            for (QStringList& row : rows(QString::fromLatin1(query)))
                all.push_back(row);
        return all;
    }
    static QString shortDate(int year, int month, int day)
    {
        return COleDateTime(year, month, day, 0, 0, 0).Format(GetShortDateFormat(QLatin1Char('/')));
    }
};

TEST_F(BatchOwnerInvoiceTest, TheListShowsEachOwnersFiguresAndTicksTheUnbilled)
{
    const auto dialog = open();
    EXPECT_EQ(9101, dialog->companyBox->GetData());
    EXPECT_FALSE(dialog->equityBox->isVisibleTo(dialog.get()));
    dialog->calculateButton->click();
    // Bob: a fee of 40 under the minimum of 150 shows 150; his prepaid 200
    // stays out of Net (600 - 100 - 150). Billed on 2014-03-31: not ticked for
    // an invoice of the same day.
    EXPECT_EQ((QStringList{"9301|x|Ann Never|1000.00|0.00|0.00|100.00|900.00|",
                           "9302|-|Bob Billed|600.00|200.00|100.00|150.00|350.00|" + shortDate(2014, 3, 31),
                           "9303|x|Cal Idle|0.00|0.00|0.00|0.00|0.00|"}),
              gridRows(*dialog));
    EXPECT_EQ((QStringList{"9301", "9303"}), selected(*dialog));
    dialog->resize(760, 420);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("batch_owner_invoicing"));

    // An invoice of the next day bills Bob too.
    dialog->invoiceDateEdit->setDate(QDate(2014, 4, 1));
    dialog->select(CBatchOwnerInvoice::Selection::Unbilled);
    EXPECT_EQ((QStringList{"9301", "9302", "9303"}), selected(*dialog));
    dialog->select(CBatchOwnerInvoice::Selection::None);
    EXPECT_TRUE(selected(*dialog).isEmpty());
    EXPECT_FALSE(dialog->grid->GetCheck(2, 0));
    // A tick in the grid is the owner's flag.
    dialog->grid->SetCheck(2, 0, true);
    EXPECT_EQ(QStringList{"9302"}, selected(*dialog));
    dialog->select(CBatchOwnerInvoice::Selection::All);
    EXPECT_EQ((QStringList{"9301", "9302", "9303"}), selected(*dialog));

    // Owners without income, expense or prepaid rent are left out when asked.
    dialog->skipIdleCheck->setChecked(true);
    dialog->calculateButton->click();
    EXPECT_EQ((QStringList{"9301", "9302"}), selected(*dialog));
    EXPECT_EQ(2, dialog->grid->GetRowCount() - 1);

    // The cheque box shows the equity account, "349" chosen.
    dialog->chequeCheck->setChecked(true);
    EXPECT_TRUE(dialog->equityBox->isVisibleTo(dialog.get()));
    EXPECT_EQ(9510, dialog->equityBox->GetData());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// Another company: its own vendors and accounts at once (its only vendor
// chosen), while the grid keeps the other company's owners until Calculate,
// and Create is refused on that list.
TEST_F(BatchOwnerInvoiceTest, ACompanyChangeWaitsForCalculateBeforeCreate)
{
    const auto dialog = open();
    dialog->calculateButton->click();
    const QStringList listed = gridRows(*dialog);
    dialog->companyBox->SetCurSelData(9102, 0);
    emit dialog->companyBox->activated(dialog->companyBox->currentIndex());
    EXPECT_EQ(9702, dialog->vendorBox->GetData());
    EXPECT_EQ(listed, gridRows(*dialog));
    EXPECT_EQ((QStringList{"9301", "9303"}), selected(*dialog));
    EXPECT_EQ(-1, dialog->vendorBox->SetCurSelData(9701, 0));
    EXPECT_LE(0, dialog->vendorBox->SetCurSelData(9702, 0));
    EXPECT_EQ(-1, dialog->expenseBox->SetCurSelData(9501, 0));
    dialog->expenseBox->SetCurSelData(9601, 0);
    EXPECT_EQ(-1, dialog->equityBox->GetData());

    dialog->createButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("Press Calculate to list the owners of the company selected before creating "
                                         "invoices.")},
              prompts.texts());
    EXPECT_FALSE(dialog->running());
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM invoices"));

    dialog->calculateButton->click();
    EXPECT_EQ(QStringList{"9304|x|Dee Pine|0.00|0.00|0.00|0.00|0.00|"}, gridRows(*dialog));
}

TEST_F(BatchOwnerInvoiceTest, AMissingVendorOrAccountStartsNoRun)
{
    for (const bool vendorMissing : {true, false}) {
        SCOPED_TRACE(vendorMissing);
        prompts.clear();
        const auto dialog = open();
        dialog->calculateButton->click();
        (vendorMissing ? static_cast<CDBList*>(dialog->vendorBox) : dialog->expenseBox)->setCurrentIndex(-1);
        dialog->createButton->click();
        EXPECT_EQ(QStringList{QStringLiteral("You must select a valid vendor and expense account.")}, prompts.texts());
        EXPECT_FALSE(dialog->running());
        EXPECT_TRUE(dialog->isVisible());
    }
}

// Owner cheques asked for with no equity account chosen (no "349" among
// several accounts): refused before the run, nothing written; once the user
// picks one, each owner's disbursement is charged to it.
TEST_F(BatchOwnerInvoiceTest, OwnerChequesWaitForAnEquityAccountToBeChosen)
{
    sql("UPDATE chartofaccounts SET AccountNumber = '3400' WHERE ID = 9510");
    const auto dialog = open();
    dialog->calculateButton->click();
    dialog->chequeCheck->click();
    ASSERT_TRUE(dialog->equityBox->isVisibleTo(dialog.get()));
    ASSERT_EQ(-1, dialog->equityBox->GetData());
    const auto before = snapshot();
    dialog->createButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("You must select an equity account for the cheques to owners.")},
              prompts.texts());
    EXPECT_FALSE(dialog->running());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(before, snapshot());

    prompts.clear();
    int equityRow = -1;
    for (int row = 0; row < dialog->equityBox->count() && equityRow < 0; ++row) {
        const qintptr position = dialog->equityBox->GetItemData(row);
        if (position >= 0 && dialog->equityBox->GetItemDBData(int(position)).ID == 9510)
            equityRow = row;
    }
    ASSERT_LE(0, equityRow);
    dialog->equityBox->setCurrentIndex(equityRow);
    emit dialog->equityBox->activated(equityRow);
    ASSERT_EQ(9510, dialog->equityBox->GetData());
    dialog->createButton->click();
    waitForTheRun(*dialog);
    EXPECT_EQ(QStringList{QStringLiteral("Invoices created successfully. The first invoice #1.")}, prompts.texts());
    // Ann: income 1000 less her fee of 100 and its 13.00 of HST; the cheque's debit on
    // the equity account, its credit on the payables bank.
    EXPECT_EQ((std::vector<QStringList>{{"9301", "9510", "887.00"}, {"9301", "9509", "-887.00"}}),
              rows("SELECT p.VendorID, e.chartid, e.amount FROM payments p JOIN expenseentry e ON e.recordtype = 1 "
                   "AND e.recordid = p.ID WHERE p.payment_type = 3 ORDER BY p.VendorID, e.amount DESC"));
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM expenseentry WHERE chartid < 1"));
}

// A run that bills nobody says why, and that no cheque was written: in a
// chart where no account is marked for the fee, no income is charged one.
TEST_F(BatchOwnerInvoiceTest, ARunThatBillsNobodySaysWhy)
{
    sql("UPDATE chartofaccounts SET management_fee = 0");
    const auto dialog = open();
    dialog->calculateButton->click();
    ASSERT_EQ((QStringList{"9301", "9303"}), selected(*dialog));
    dialog->chequeCheck->setChecked(true);
    dialog->createButton->click();
    waitForTheRun(*dialog);
    EXPECT_EQ(QStringList{QStringLiteral(
                  "No invoices were created: none of the owners selected owes a management fee.\nNo account of this "
                  "company is marked \"Use to Calculate Management Fee\": mark the income accounts the fee is charged "
                  "on in the Chart of Accounts.\nNo cheques to owners were written: an owner's cheque pays out what "
                  "is left after the owner's invoice.")},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM payments"));
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM invoices"));
}

// The run waits for another client holding the invoice numbers: meanwhile
// the dialog shows its progress, refuses to close and takes no change; then
// it tells the first number and closes.
TEST_F(BatchOwnerInvoiceTest, TheRunHoldsTheDialogAndTellsTheFirstNumber)
{
    sql("INSERT INTO options (name, value) VALUES ('next_mgr_invoice', '7')");
    const auto dialog = open();
    dialog->calculateButton->click();

    ht::test::AdminConnection other(databaseName());
    const QString lock = ht::sqlText(ht::numberLockName(databaseName(), ht::NumberSeries::ManagementInvoices));
    ASSERT_EQ(QStringLiteral("1"), other.value(QStringLiteral("SELECT GET_LOCK(%1, 5)").arg(lock)));
    dialog->createButton->click();
    ASSERT_TRUE(dialog->running());
    EXPECT_TRUE(waitForALockWaiter());
    for (const QWidget* widget : std::initializer_list<const QWidget*>{
             dialog->grid, dialog->createButton, dialog->cancelButton, dialog->calculateButton,
             dialog->selectAllLink, dialog->selectNoneLink, dialog->selectUnbilledLink, dialog->companyBox})
        EXPECT_FALSE(widget->isEnabled()) << widget->metaObject()->className();
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    // Enter, which is OK in this dialog, holds too.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &enter);
    EXPECT_TRUE(dialog->isVisible());
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("batch_owner_invoicing_running"));
    other.value(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(lock));
    waitForTheRun(*dialog);

    EXPECT_EQ(QStringList{QStringLiteral("Invoices created successfully. The first invoice #7.")}, prompts.texts());
    // Cal owes no fee: the last owner is shown, Ann alone is billed.
    EXPECT_EQ(QStringLiteral("Creating invoice for Cal Idle"), dialog->progressLabel->text());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("7|9701|9101"), value("SELECT CONCAT_WS('|', itemnumber, vendorid, companyid) FROM "
                                                   "invoices"));
    EXPECT_EQ(QStringLiteral("8"), value("SELECT value FROM options WHERE name = 'next_mgr_invoice'"));
    // Every owner ticked is marked billed on the day, Cal too.
    EXPECT_EQ(QStringLiteral("9301,9302,9303"),
              value("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM owners WHERE lastinvoice = '2014-03-31'"));
    EXPECT_EQ(QStringLiteral("9304"), value("SELECT GROUP_CONCAT(ID) FROM owners WHERE lastinvoice IS NULL"));
    // No cheques asked: the manager's payment alone.
    EXPECT_EQ(QStringLiteral("9701"), value("SELECT GROUP_CONCAT(VendorID) FROM payments"));
}

// A run that made no invoice, and one that failed, say so, and end the
// dialog as a run that made invoices does; a failed run leaves the database
// as it was.
TEST_F(BatchOwnerInvoiceTest, NoInvoiceOrAFailedRunIsToldAsSuch)
{
    sql("INSERT INTO options (name, value) VALUES ('next_mgr_invoice', '7')");
    {
        const auto dialog = open();
        dialog->calculateButton->click();
        dialog->select(CBatchOwnerInvoice::Selection::None);
        dialog->grid->SetCheck(3, 0, true);
        ASSERT_EQ(QStringList{"9303"}, selected(*dialog));
        dialog->createButton->click();
        waitForTheRun(*dialog);
        EXPECT_EQ(QStringList{QStringLiteral("No invoices were created: none of the owners selected owes a "
                                             "management fee.")},
                  prompts.texts());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(QDialog::Accepted, dialog->result());
        EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM invoices"));
    }

    const auto calculated = [this] {
        auto dialog = open();
        dialog->calculateButton->click();
        dialog->select(CBatchOwnerInvoice::Selection::All);
        return dialog;
    };
    const auto before = snapshot();
    for (const auto& [table, event] : std::initializer_list<std::pair<const char*, const char*>>{
             {"invoices", "INSERT"}, {"payments", "INSERT"}, {"owners", "UPDATE"}, {"options", "INSERT"}}) {
        SCOPED_TRACE(std::string(table) + " " + event);
        const auto dialog = calculated();
        prompts.clear();
        failOn(QLatin1String(table), QLatin1String(event));
        dialog->createButton->click();
        waitForTheRun(*dialog);
        clearFailures();
        EXPECT_EQ(QStringList{QStringLiteral("The invoices could not be created. Nothing was written.")},
                  prompts.texts());
        EXPECT_EQ(before, snapshot());
        EXPECT_FALSE(dialog->isVisible());
    }
    // With the cheques asked for, each owner invoiced gets one on the equity account.
    const auto dialog = calculated();
    prompts.clear();
    dialog->chequeCheck->setChecked(true);
    dialog->createButton->click();
    waitForTheRun(*dialog);
    EXPECT_EQ(QStringList{QStringLiteral("Invoices created successfully. The first invoice #7.")}, prompts.texts());
    EXPECT_EQ(QStringLiteral("7,8"), value("SELECT GROUP_CONCAT(itemnumber ORDER BY itemnumber) FROM invoices"));
    EXPECT_EQ(QStringLiteral("9301,9302"),
              value("SELECT GROUP_CONCAT(VendorID ORDER BY VendorID) FROM payments WHERE payment_type = 3"));
}

// An owner billed by another office after Calculate is not billed twice:
// left out, and named with the outcome.
TEST_F(BatchOwnerInvoiceTest, AnOwnerBilledSinceCalculateIsLeftOutAndNamed)
{
    const auto dialog = open(QDate(2014, 4, 1));
    dialog->calculateButton->click();
    ASSERT_EQ((QStringList{"9301", "9302", "9303"}), selected(*dialog));
    sql("UPDATE owners SET lastinvoice = '2014-04-01' WHERE ID = 9301");
    dialog->createButton->click();
    waitForTheRun(*dialog);
    EXPECT_EQ(QStringList{QStringLiteral("Invoices created successfully. The first invoice #1.\nBilled since the list "
                                         "was calculated, and left out: Ann Never.")},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("1|9202"), value("SELECT CONCAT_WS('|', i.itemnumber, GROUP_CONCAT(DISTINCT e.buildingid)) "
                                              "FROM invoices i JOIN expenseentry e ON e.recordid = i.ID AND "
                                              "e.recordtype = 3 GROUP BY i.ID"));
}

// The export runs the dialog modally, for a user with the right.
TEST_F(BatchOwnerInvoiceTest, TheExportNeedsItsRight)
{
    const ht::test::LoadedModule accounting(QStringLiteral("Accounting"));
    ASSERT_TRUE(accounting);
    const AccountingEditorFn command = accounting.get(ht::accounting::kBatchOwnerInvoice);
    ASSERT_NE(nullptr, command);
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        session.rights[size_t(ht::Right::OwnerInvoicing)] = allowed ? 1 : 0;
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* running = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = running->objectName() + QLatin1Char('|') + running->windowTitle();
                running->reject();
            }
        });
        command(&session, nullptr, 0, 0);
        QApplication::processEvents();
        EXPECT_EQ(allowed ? QStringLiteral("CBatchOwnerInvoice|Create Invoices") : QString(), shown);
    }
}

}  // namespace
