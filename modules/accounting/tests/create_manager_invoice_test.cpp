// "Create Invoice" of owner invoicing on the test server: the number from the
// management-invoice counter, the invoice and its four lines per property or
// unit with the sales tax of the company's province on the invoice date, two
// fees of one property summed, a missing vendor or account, and a statement
// made to fail, which leaves the database and the counter as they were, and
// two clients, each a program of its own, taking numbers at once.

#include "controls/date_edit.h"
#include "controls/parsed_edit.h"
#include "core/accounting/owner.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"
#include "modules/accounting/owners/create_manager_invoice.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "tests/support/another_client.h"
#include "tests/support/books_check.h"
#include "tests/support/conflict_injection.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <cstdio>

#include <memory>
#include <thread>

namespace {

constexpr char kOtherClientDatabase[] = "HT_MANAGER_INVOICE_OTHER_CLIENT_DB";

class CreateManagerInvoiceTest : public accounting::test::BooksSetupTest {
protected:
    // Maple Holdings (9101, province 3) keeps the owner's books: payables 9503,
    // tax paid 9507, expense 9501. Elm Court (9201) belongs to Maple, Fir Lane
    // (9202, unit 101 = 9211) to Birch Rentals (9102, province 10, tax paid
    // 9607). Manage Co (9701) is Maple's vendor.
    void SetUp() override
    {
        BooksSetupTest::SetUp();
        for (const char* table : {"companies", "chartofaccounts", "buildings", "apts", "vendors", "invoices",
                                  "expenseentry", "owners", "owner_building", "payments", "batches"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql("DELETE FROM options WHERE name = 'next_mgr_invoice'");
        sql("INSERT INTO companies SET ID = 9101, Name = 'Maple Holdings', province = 3, apid = 9503, gst_paid = 9507");
        sql("INSERT INTO companies SET ID = 9102, Name = 'Birch Rentals', province = 10, apid = 9603, gst_paid = 9607");
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (9501, '5100', 'Management Fees', "
            "9101), (9503, '2000', 'Payables', 9101), (9507, '2300', 'GST Paid', 9101), (9607, '2300', 'Birch GST', "
            "9102)");
        sql("INSERT INTO buildings (ID, Name, companyid) VALUES (9201, 'Elm Court', 9101), (9202, 'Fir Lane', 9102)");
        sql("INSERT INTO apts (ID, Name, BuildingID) VALUES (9211, '101', 9202)");
        sql("INSERT INTO vendors SET ID = 9701, Name = 'Manage Co', cheque_name = 'Manage Co Ltd', Address = '5 King "
            "St', City = 'Guelph', Postal = 'N1H 1A1', CompanyID = 9101, IsActive = 1");
    }

    std::unique_ptr<CCreateManagerInvoice> open(std::vector<BUILDING_INVOICE> lines,
                                                const QDate& day = QDate(2014, 3, 31))
    {
        auto dialog = std::make_unique<CCreateManagerInvoice>();
        dialog->session = &session;
        dialog->companyId = 9101;
        dialog->total = QStringLiteral("150.00");
        dialog->lines = std::move(lines);
        dialog->show();
        QApplication::processEvents();
        dialog->vendorBox->SetCurSelData(9701, 0);
        dialog->accountBox->SetCurSelData(9501, 0);
        dialog->dateEdit->setDate(day);
        return dialog;
    }
    // Each line: account|amount|property|unit|payables mark|description.
    QStringList lines()
    {
        QStringList texts;
        for (const QStringList& row :
             rows(QStringLiteral("SELECT CONCAT_WS('|', e.chartid, CAST(e.amount AS DOUBLE), e.buildingid, e.unitid, "
                                 "e.recordid2, e.description) FROM expenseentry e ORDER BY e.unitid, e.buildingid, "
                                 "e.recordid2 DESC, e.chartid, e.amount")))
            texts << row.value(0);
        return texts;
    }
    QString counter() { return value("SELECT GROUP_CONCAT(value) FROM options WHERE name = 'next_mgr_invoice'"); }
    std::vector<QStringList> snapshot()
    {
        std::vector<QStringList> all;
        for (const char* query : {"SELECT * FROM invoices ORDER BY ID", "SELECT * FROM expenseentry ORDER BY ID",
                                  "SELECT name, value FROM options WHERE name = 'next_mgr_invoice'"})
            for (QStringList& row : rows(QString::fromLatin1(query)))
                all.push_back(row);
        return all;
    }

    // Another program, as on another machine, creating an invoice of Elm
    // Court while this client holds the counter in `scope`; this client then
    // commits. The other's output names the number it got.
    QString otherClientInvoicesBeside(ht::TransactionScope& scope)
    {
        QProcess other;
        startOtherClient(other, QStringLiteral("CreateManagerInvoiceTest.DISABLED_OtherClientCreatesAnInvoice"),
                         QString::fromLatin1(kOtherClientDatabase));
        EXPECT_TRUE(other.waitForStarted());
        // Until it waits for the counter's lock, or has ended without.
        const bool waiting = waitForALockWaiter(60000, [&] { return !other.waitForFinished(5); });
        EXPECT_TRUE(waiting) << "the other client did not wait for the counter";
        EXPECT_EQ(QProcess::Running, other.state()) << "the other client took a number while the counter was held";
        EXPECT_TRUE(scope.commit());
        EXPECT_TRUE(other.waitForFinished(60000));
        const QString output = QString::fromUtf8(other.readAllStandardOutput());
        EXPECT_EQ(0, other.exitCode()) << output.toStdString();
        return output;
    }

    ht::test::ScriptedPrompts prompts;
};

HT_BOOKS_RULE_OFF(CreateManagerInvoiceTest, RealAccounts,
                  "Maple's invoice puts the tax of Fir Lane, Birch's property, on Birch's tax-paid account 9607: the "
                  "management invoice charges each property's tax to its own company's account");

TEST_F(CreateManagerInvoiceTest, TheFirstInvoiceTakesNumberOneAndItsLinesGoWhereTheyBelong)
{
    const auto dialog = open({{9201, 0, 100}, {9202, 9211, 50}}, QDate(2013, 3, 31));
    EXPECT_EQ(QStringLiteral("19.50"), dialog->gstEdit->text());
    dialog->resize(420, 240);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("create_invoice"));
    dialog->createButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("Invoice created successfully. It is invoice #1")}, prompts.texts());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("2"), counter());
    EXPECT_EQ(QStringLiteral("9701|1|9101|9503|0|0|0|Manage Co Ltd|2013-03-31|2013-04-30|2013-03-01|5 King St,\n"
                             "Guelph, N1H 1A1"),
              value("SELECT CONCAT_WS('|', vendorid, itemnumber, companyid, apchartid, paid, buildingid, unitid, "
                    "name, `date`, due_date, period, address) FROM invoices"));
    // Elm Court's tax to Maple's tax-paid account, Fir Lane's to Birch's; both
    // payables lines to Maple's payables account. Province 3 on 2013-03-31: 12 % HST.
    EXPECT_EQ((QStringList{"9501|100|9201|0|0|Management invoice", "9507|12|9201|0|0|Management invoice Tax: HST",
                           "9503|-100|9201|0|-1|Management invoice", "9503|-12|9201|0|-1|Management invoice Tax:HST",
                           "9501|50|9202|9211|0|Management invoice", "9607|6|9202|9211|0|Management invoice Tax: HST",
                           "9503|-50|9202|9211|-1|Management invoice",
                           "9503|-6|9202|9211|-1|Management invoice Tax: HST"}),
              lines());

    // The next takes 2; editing the total changes only the estimate.
    const auto second = open({{9201, 0, 10}});
    // 13 % of 4.50 is 0.585: shown as the cent it rounds to.
    second->totalEdit->setText(QStringLiteral("4.50"));
    EXPECT_EQ(QStringLiteral("0.59"), second->gstEdit->text());
    second->totalEdit->setText(QStringLiteral("1000.00"));
    EXPECT_EQ(QStringLiteral("130.00"), second->gstEdit->text());
    prompts.clear();
    second->createButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("Invoice created successfully. It is invoice #2")}, prompts.texts());
    EXPECT_EQ(QStringLiteral("3"), counter());
}

TEST_F(CreateManagerInvoiceTest, TheTaxFollowsTheProvinceAndTheDate)
{
    const struct {
        int province;
        QDate day;
        const char* tax;
    } cases[] = {
        {3, QDate(2013, 3, 31), "12|Management invoice Tax: HST"},
        {3, QDate(2013, 4, 1), "5|Management invoice Tax: GST"},
        {8, QDate(2010, 6, 30), "13|Management invoice Tax: HST"},
        {8, QDate(2010, 7, 1), "15|Management invoice Tax: HST"},
        {1, QDate(2010, 7, 1), "13|Management invoice Tax: HST"},
        {1, QDate(2010, 6, 30), "5|Management invoice Tax: GST"},
        {10, QDate(2005, 1, 1), "13|Management invoice Tax: HST"},
        {5, QDate(2014, 1, 1), "5|Management invoice Tax: GST"},
    };
    // Two default tax types in province 5: the rate does not depend on either.
    sql("INSERT INTO tax_types (name, province, default_type) VALUES ('Federal', 5, 1), ('Sales', 5, 1)");
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.province).arg(c.day.toString(Qt::ISODate)).toStdString());
        sql("DELETE FROM expenseentry");
        sql(QStringLiteral("UPDATE companies SET province = %1 WHERE ID = 9101").arg(c.province));
        const auto dialog = open({{9201, 0, 100}}, c.day);
        dialog->createButton->click();
        EXPECT_EQ(QString::fromLatin1(c.tax),
                  value("SELECT CONCAT_WS('|', CAST(amount AS DOUBLE), description) FROM expenseentry WHERE chartid "
                        "= 9507"));
    }
}

TEST_F(CreateManagerInvoiceTest, TwoFeesOfOnePropertyOrUnitAreSummed)
{
    const auto dialog = open({{9201, 0, 100}, {9201, -1, 50}, {9202, 9211, 20}, {9202, 9211, 5}});
    dialog->createButton->click();
    EXPECT_EQ((QStringList{"9501|150|9201|0|0|Management invoice", "9507|7.5|9201|0|0|Management invoice Tax: GST",
                           "9503|-150|9201|0|-1|Management invoice", "9503|-7.5|9201|0|-1|Management invoice Tax:GST",
                           "9501|25|9202|9211|0|Management invoice",
                           "9607|1.25|9202|9211|0|Management invoice Tax: GST",
                           "9503|-25|9202|9211|-1|Management invoice",
                           "9503|-1.25|9202|9211|-1|Management invoice Tax: GST"}),
              lines());
    EXPECT_EQ(QStringLiteral("0"), value("SELECT CAST(SUM(amount) AS DOUBLE) FROM expenseentry"));
}

// The company's only vendor is chosen as the dialog opens, and bills the fees.
TEST_F(CreateManagerInvoiceTest, TheCompanysOnlyVendorIsChosen)
{
    CCreateManagerInvoice dialog;
    dialog.session = &session;
    dialog.companyId = 9101;
    dialog.total = QStringLiteral("100.00");
    dialog.lines = {{9201, 0, 100}};
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(9701, dialog.vendorBox->GetData());
    dialog.accountBox->SetCurSelData(9501, 0);
    dialog.createButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("Invoice created successfully. It is invoice #1")}, prompts.texts());
    EXPECT_EQ(QStringLiteral("9701"), value("SELECT GROUP_CONCAT(vendorid) FROM invoices"));
}

TEST_F(CreateManagerInvoiceTest, AMissingVendorOrAccountWritesNothing)
{
    for (const bool vendorMissing : {true, false}) {
        SCOPED_TRACE(vendorMissing);
        prompts.clear();
        const auto dialog = open({{9201, 0, 100}});
        (vendorMissing ? static_cast<CDBList*>(dialog->vendorBox) : dialog->accountBox)->setCurrentIndex(-1);
        dialog->createButton->click();
        EXPECT_EQ(QStringList{QStringLiteral("You must select a valid vendor and expense account.")}, prompts.texts());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM invoices"));
        EXPECT_TRUE(counter().isEmpty());
    }
    // No lines: nothing written and nothing told.
    prompts.clear();
    const auto empty = open({});
    empty->createButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_FALSE(empty->isVisible());
    EXPECT_TRUE(counter().isEmpty());
}

// The vendor deleted by another user while the dialog was open: the invoice
// row is not written, so no lines go under an invoice that does not exist.
TEST_F(CreateManagerInvoiceTest, AVendorGoneSinceTheDialogOpenedWritesNothing)
{
    open({{9201, 0, 100}})->createButton->click();
    const auto before = snapshot();
    const auto dialog = open({{9201, 0, 100}});
    sql("DELETE FROM vendors WHERE ID = 9701");
    prompts.clear();
    dialog->createButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("The invoice could not be created. Nothing was written.")}, prompts.texts());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(before, snapshot());
}

// Each statement made to fail: the counter, the invoice and its lines stay as
// they were, the user is told and the dialog stays for a retry.
TEST_F(CreateManagerInvoiceTest, AFailingStatementLeavesTheCounterAndTheBooksAsTheyWere)
{
    sql("INSERT INTO options (name, value) VALUES ('next_mgr_invoice', '7')");
    const std::pair<const char*, const char*> failures[] = {{"options", "UPDATE"},
                                                            {"invoices", "INSERT"},
                                                            {"expenseentry", "INSERT"}};
    for (const auto& [table, event] : failures) {
        SCOPED_TRACE(std::string(table) + " " + event);
        const auto before = snapshot();
        const auto dialog = open({{9201, 0, 100}, {9202, 9211, 50}});
        prompts.clear();
        failOn(QLatin1String(table), QLatin1String(event));
        dialog->createButton->click();
        clearFailures();
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ(QStringList{QStringLiteral("The invoice could not be created. Nothing was written.")},
                  prompts.texts());
        EXPECT_TRUE(dialog->isVisible());
    }
    // The first write of the counter fails too without leaving it.
    sql("DELETE FROM options WHERE name = 'next_mgr_invoice'");
    failOn(QStringLiteral("options"), QStringLiteral("INSERT"));
    const auto dialog = open({{9201, 0, 100}});
    dialog->createButton->click();
    clearFailures();
    EXPECT_TRUE(counter().isEmpty());
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM invoices"));
    prompts.clear();
    dialog->createButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("Invoice created successfully. It is invoice #1")}, prompts.texts());
}

// A commit refused as a cluster refuses the one that lost to another
// node's: the whole invoice is made again and takes its number once;
// refused every time, the user is told once, nothing stands, and creating
// again makes it once.
TEST_F(CreateManagerInvoiceTest, ARefusedCommitMakesTheWholeInvoiceAgain)
{
    using ht::test::ConflictInjection;
    const struct {
        const char* what;
        int refused;
        bool made;
        const char* told;
    } cases[] = {
        {"the first commit refused", 1, true, "Invoice created successfully. It is invoice #7"},
        {"every commit refused", ConflictInjection::kEvery, false,
         "The invoice could not be created. Nothing was written."},
    };
    recordProblemReports();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql("DELETE FROM invoices");
        sql("DELETE FROM expenseentry");
        sql("DELETE FROM options WHERE name = 'next_mgr_invoice'");
        sql("INSERT INTO options (name, value) VALUES ('next_mgr_invoice', '7')");
        const auto before = snapshot();
        const auto dialog = open({{9201, 0, 100}, {9202, 9211, 50}});
        prompts.clear();
        {
            ConflictInjection conflicts(session);
            conflicts.failCommits(c.refused);
            dialog->createButton->click();
            EXPECT_EQ(c.made ? 2 : ht::kConflictAttempts, conflicts.commits());
        }
        EXPECT_EQ(QStringList{QString::fromLatin1(c.told)}, prompts.texts());
        EXPECT_EQ(QStringList(), problemReports());
        if (!c.made) {
            EXPECT_EQ(before, snapshot());
            EXPECT_TRUE(dialog->isVisible());
            prompts.clear();
            dialog->createButton->click();
            EXPECT_EQ(QStringList{QStringLiteral("Invoice created successfully. It is invoice #7")}, prompts.texts());
        }
        EXPECT_EQ(QStringLiteral("7"), value("SELECT GROUP_CONCAT(itemnumber) FROM invoices"));
        EXPECT_EQ(QStringLiteral("8"), counter());
        EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db()));
    }
}

// Another client holding the counter, as a batch run or a second office
// creating an invoice does: this one waits for its commit and takes the next
// number, never the same.
TEST_F(CreateManagerInvoiceTest, AnotherClientTakingTheCounterMakesThisOneWaitForTheNextNumber)
{
    sql("INSERT INTO options (name, value) VALUES ('next_mgr_invoice', '100')");
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    const QString lock = ht::numberLockName(databaseName(), ht::NumberSeries::ManagementInvoices);
    ASSERT_EQ(QStringLiteral("1"), other.value(QStringLiteral("SELECT GET_LOCK(%1, 5)").arg(ht::sqlText(lock))));
    ASSERT_EQ(QStringLiteral("100"),
              other.value(QStringLiteral("SELECT value FROM options WHERE name = 'next_mgr_invoice' FOR UPDATE")));
    other.execAll({QStringLiteral("INSERT INTO invoices (itemnumber, vendorid, companyid) VALUES (100, 9701, 9101)"),
                   QStringLiteral("UPDATE options SET value = '101' WHERE name = 'next_mgr_invoice'")});

    int number = 0;
    std::thread mine([&] {
        number = ManagerInvoice(session).create(9701, 9501, 9101, COleDateTime(2014, 3, 31, 0, 0, 0), {{9201, 0, 100}});
    });
    const bool waiting = waitForALockWaiter();
    other.exec(QStringLiteral("COMMIT"));
    other.value(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(ht::sqlText(lock)));
    mine.join();

    EXPECT_TRUE(waiting) << "the invoice did not wait for the other client";
    EXPECT_EQ(101, number);
    EXPECT_EQ(QStringLiteral("102"), counter());
    EXPECT_EQ(QStringLiteral("100,101"), value("SELECT GROUP_CONCAT(itemnumber ORDER BY itemnumber) FROM invoices"));
}

// The other client of the tests below: a program of its own creating one
// invoice. Run only by those tests, which name their database.
TEST_F(CreateManagerInvoiceTest, DISABLED_OtherClientCreatesAnInvoice)
{
    const QString database = qEnvironmentVariable(kOtherClientDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "run by the two-client tests";
    ht::test::AnotherClient client(database);
    DBPERM& other = client.session();
    ASSERT_EQ(0, client.connectResult()) << other.LastErrorMessage().toStdString();
    const int number = ManagerInvoice(other).create(9701, 9501, 9101, COleDateTime(2014, 3, 31, 0, 0, 0),
                                                    {{9201, 0, 25}});
    std::printf("invoice %d\n", number);
    std::fflush(stdout);
}

// Two clients, each a program of its own, create invoices at once: the one
// that comes second waits for the first one's commit and takes the next number.
TEST_F(CreateManagerInvoiceTest, TwoClientsCreatingInvoicesGetTheirOwnNumbers)
{
    sql("INSERT INTO options (name, value) VALUES ('next_mgr_invoice', '100')");
    ht::TransactionScope scope(session);
    ASSERT_EQ(100,
              ManagerInvoice(session).create(9701, 9501, 9101, COleDateTime(2014, 3, 31, 0, 0, 0), {{9201, 0, 100}}));
    const QString output = otherClientInvoicesBeside(scope);
    EXPECT_TRUE(output.contains(QStringLiteral("invoice 101\n"))) << output.toStdString();
    EXPECT_EQ(QStringLiteral("102"), counter());
    EXPECT_EQ(QStringLiteral("100,101"), value("SELECT GROUP_CONCAT(itemnumber ORDER BY itemnumber) FROM invoices"));
}

// The same beside a batch run of this client: the invoice numbers after the run's.
TEST_F(CreateManagerInvoiceTest, AnInvoiceBesideABatchRunNumbersAfterIt)
{
    sql("INSERT INTO options (name, value) VALUES ('next_mgr_invoice', '100')");
    sql("UPDATE companies SET bank_ap = 9509 WHERE ID = 9101");
    sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (9509, '1010', 'Bank', 9101)");
    sql("INSERT INTO owners (ID, Name, isActive) VALUES (9301, 'Olive Grant', 1)");
    sql("INSERT INTO owner_building (building_id, owner_id, percent, fee_fixed, fee_percent, unit_id) VALUES "
        "(9201, 9301, 100, 50, 0, 0)");
    OWNER run;
    run.SetDB(&session);
    const COleDateTime day(2014, 3, 31, 0, 0, 0);
    ht::TransactionScope scope(session);
    ASSERT_EQ(100,
              run.CreateBatchInvoices(day, run.GetBatchList(9101, COleDateTime(2014, 3, 1, 0, 0, 0), day), 9701, 9501,
                                      9101, COleDateTime(2014, 3, 1, 0, 0, 0), day, false, -1));
    const QString output = otherClientInvoicesBeside(scope);
    EXPECT_TRUE(output.contains(QStringLiteral("invoice 101\n"))) << output.toStdString();
    EXPECT_EQ(QStringLiteral("102"), counter());
    EXPECT_EQ(QStringLiteral("100,101"), value("SELECT GROUP_CONCAT(itemnumber ORDER BY itemnumber) FROM invoices"));
}

}  // namespace
