// The reports that come with the program, printed the way the program prints
// them: PrintReport finds the report the start-up put into the database, the
// viewer is started on its package, reads its data through the data server
// and writes the PDF; each PDF holds the figures of a small office's books
// (data/report_fixture.sql).

#include "core/db/dbperm.h"
#include "core/db/sql_script.h"
#include "core/records/sql_statement.h"
#include "modules/Reports/chooser/report_parent.h"
#include "modules/Reports/launch/viewer_start.h"
#include "modules/Reports/server/report_server.h"
#include "modules/Reports/server/report_server_instance.h"
#include "modules/Reports/tests/reports_test_support.h"
#include "modules/Reports/viewer/report_prompt.h"
#include "modules/Reports/viewer/viewer_run.h"
#include "platform/settings_store.h"
#include "platform/view_interface.h"
#include "tests/support/pdf/pdf_text.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <optional>

// Both commands are declared by hand here, so a change to their parameters has to be repeated in
// these two lines. The request is one text of name=value pairs parted by semicolons.
HT_MODULE_EXPORT void PrintReport(DBPERM* session, QWidget* parent, QString request);
HT_MODULE_EXPORT void ViewReport(DBPERM* session, QWidget* parent, QString request);

namespace {

using namespace ht::reports;

// Runs the real launch code up to the point where a viewer process would be started, and swaps
// only that last step. printed() starts the process and reads back its PDF; viewed() merely keeps
// the command, so that a test can run the viewer's own classes in this process.
class ShippedReportsTest : public reports::test::ReportsSessionTest {
protected:
    void SetUp() override
    {
        // The base comes first: it connects the session used below and installs the recording
        // launcher, which the next step takes out again.
        ReportsSessionTest::SetUp();
        // The real launch, with the viewer told to write its PDF.
        setViewerLauncher({});
        // Stored ahead of startReportServer, so that the value is already in place when the server
        // comes up.
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), CReportSocket::portSetting(), 0);
        startReportServer();
        server = reportServer();
        // A failure here ends SetUp early, yet TearDown still runs; that is why TearDown tests the
        // pointer.
        ASSERT_NE(nullptr, server);
        // The server is handed the address of the fixture's own session, so it has to be detached
        // before the fixture is destroyed.
        server->setSession(&session);
        // The same company number that the requests send as HT_CompanyList and that the fiscal
        // year test writes into accperiods.
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("1");
        ASSERT_TRUE(folder.isValid());
        // One office for the whole suite.
        if (value(QStringLiteral("SELECT COUNT(*) FROM buildings WHERE id = 1")) == QLatin1String("0")) {
            // REPORTS_TEST_DATA has to be a string literal, because it is joined to the file name
            // at compile time.
            QFile fixture(QStringLiteral(REPORTS_TEST_DATA "/report_fixture.sql"));
            ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
            // The file holds many statements; they are split and run one by one, in the order of
            // the script.
            for (const QString& statement : ht::splitSqlScript(QString::fromUtf8(fixture.readAll())))
                sql(statement);
        }
    }

    void TearDown() override
    {
        // The starter set by printed() or viewed() refers to local variables of a call that has
        // returned, so it is dropped before anything else happens.
        setViewerStarter({});
        if (server)
            server->setSession(nullptr);
        // The base goes last, since it ends the session that the server was still holding until
        // the line above.
        ReportsSessionTest::TearDown();
    }

    // The text of the PDF the viewer writes for `request`, printed or viewed.
    QString printed(const QString& request, bool view = false)
    {
        // The counter goes up before it is used, giving report-1.pdf, report-2.pdf and so on, so
        // that a report that wrote nothing cannot be mistaken for the one before it.
        const QString pdf = folder.filePath(QStringLiteral("report-%1.pdf").arg(++m_printed));
        QProcess viewer;
        // What the viewer writes to its error channel appears in the test's own error output, next
        // to the failed expectations.
        viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Captures by reference, which holds because the process and the PDF's name live until
        // this function has read the result.
        setViewerStarter([&](const ViewerCommand& command) {
            viewer.setProgram(command.program);
            // The launch's own arguments stay as they are, and the PDF option is added behind
            // them.
            viewer.setArguments(command.arguments + QStringList{QStringLiteral("-pdf"), pdf});
            viewer.setWorkingDirectory(command.workingFolder);
            // Part of what the viewer is told travels in the environment and not on the command
            // line, as viewed() shows, so the process must get this one and not the test's.
            viewer.setProcessEnvironment(command.environment);
            viewer.start();
            // Waits for the start only. Waiting here for the end would block the thread that has
            // to answer the viewer's data requests, and neither side could go on.
            return viewer.waitForStarted();
        });
        // Both commands reach the same starter, so a viewed report writes a PDF here just as a
        // printed one does.
        if (view)
            ViewReport(&session, nullptr, request);
        else
            PrintReport(&session, nullptr, request);
        // The server answers on this thread while the viewer runs.
        reports::test::pumpEventsUntil(60000, [&] { return viewer.state() == QProcess::NotRunning; });
        // The wait above ends when the process does, or after 60 seconds. A process that was never
        // started also counts as not running and ends it at once. EXPECT is used because ASSERT
        // does not compile in a function that returns a value.
        EXPECT_EQ(QProcess::NormalExit, viewer.exitStatus());
        EXPECT_EQ(0, viewer.exitCode()) << request.toStdString();
        return ht::test::pdfText(pdf);
    }

    // What the viewer that ViewReport starts for `request` is told: its command line and environment.
    std::optional<ViewerOptions> viewed(const QString& request)
    {
        // Stays empty if the launch never gets as far as starting a viewer; the caller then
        // receives no options.
        std::optional<ViewerCommand> started;
        // Nothing is started. Returning true tells the launch that its viewer is up, so it carries
        // on as usual.
        setViewerStarter([&](const ViewerCommand& command) {
            started = command;
            return true;
        });
        ViewReport(&session, nullptr, request);
        std::optional<ViewerOptions> options =
            started ? parseViewerArguments(started->arguments, nullptr) : std::optional<ViewerOptions>();
        // The command line makes the options and the environment then adds to them, so this step
        // needs the parsed result.
        if (options)
            readViewerEnvironment(*options, started->environment);
        return options;
    }

    // Not owned: the fixture only borrows the pointer, and gives the server a session for the
    // length of one test.
    CReportSocket* server = nullptr;
    QTemporaryDir folder;
    // Numbers the PDF files within the test's folder; the table test prints dozens of reports into
    // the same one.
    int m_printed = 0;
};

// One request with the texts its PDF must and must not hold. Both lists are matched as parts of
// the whole text, so a short figure also matches inside a longer one: "50.00" is found in
// "150.00". Pick texts for leavesOut that no wanted figure contains.
struct PrintedReport {
    // Kept exactly as a caller sends it, including stray spaces, closing semicolons, empty values
    // and dates such as 2026-10-1, so these odd forms are tested too.
    const char* request;
    // Many figures hang together, so a change to the fixture moves several rows. Total income
    // 6011.00 less expenses 3400.00 gives the net income 2611.00, which the balance sheet shows
    // again; the EFT batch is 226.00 + 1250.50 = 1476.50; the net tax is 39.00 - 26.00 = 13.00.
    std::vector<const char*> shows;
    // Mostly names or entries from another property, period or record, which would appear if the
    // report ignored a part of its request. An empty list checks nothing.
    std::vector<const char*> leavesOut;
};

// Each report our code asks for by name, and the statements of the Reports
// window, with the pairs its callers send.
const PrintedReport kReports[] = {
    {"Report Name=Rent Roll;HT_BuildingList=-1;HT_String_AllBuildings= 1",
     {"Rent Roll", "Maple Court", "Tremblay, Ann", "1250.50", "50.00", "150.00", "250.50", "Singh, Bob", "15.00",
      "Vacant", "Total for the property", "Units: 3", "2230.50", "1230.50"},
     {"Birch Manor", "Dubois"}},
    {"Report Name=Rent Roll Preview;All_Buildings= 1, 2",
     {"Rent Roll Preview", "Corner Cafe", "2000.00", "Dubois, Carla", "1125.00", "Total to be charged", "5330.50",
      "5420.50"},
     {"Vacant"}},
    {"Report Name=Tenant Account History;HT_BuildingList=1;HT_TenantID=11;HT_Date_Start_Date=2026-10-02;"
     "HT_Date_End_Date=2026-11-30",
     {"Maple Court, unit 101: Tremblay, Ann", "From 2026-10-02 to 2026-11-30", "Balance forward", "Payment #123",
      "Key deposit Paid", "Rent - November rent", "2026-11-05", "Payment #131", "1000.00", "2250.50", "250.50"},
     {"October rent", "Singh"}},
    // Without a property the tenancy is found by itself; without a tenancy every one of the property is listed.
    {"Report Name=Tenant Account History;HT_BuildingList=0;HT_TenantID=12;HT_Date_Start_Date=2026-10-01;"
     "HT_Date_End_Date=2026-11-30",
     {"Maple Court, unit 102: Singh, Bob", "Payment", "980.00"},
     {"Tremblay", "Balance forward"}},
    {"Report Name=Tenant Account History;HT_BuildingList=2;HT_TenantID=0;HT_Date_Start_Date=2026-11-01;"
     "HT_Date_End_Date=2026-11-30",
     {"Birch Manor, unit 201: Dubois, Carla", "Payment #77", "500.00", "Birch Manor, unit C1: Corner Cafe", "150.00"},
     {"Maple Court"}},
    {"Report Name=Payment Summary;Payment_ID=821",
     {"Paid to Ace Plumbing Ltd., cheque 1001 on 2026-11-20", "INV-42", "2026-11-10", "226.00"},
     {"Dan Leroux"}},
    {"Report Name=Account Bank Slip;HT_DepositID=501;Item ID=501",
     {"Deposit 12 of 2026-10-05 into 1000 Chequing Account", "Tremblay, Ann (Maple Court 101)", "123",
      "Suds Laundry Co.", "339.00", "980.00", "Deposit total, items: 4", "2719.50"},
     {"Deposit 13"}},
    {"Report Name=Account Bank Slip;Item ID=502;Item Type=Deposit",
     {"Deposit 13 of 2026-11-06", "131", "Deposit total, items: 1", "1000.00"},
     {"Deposit 12"}},
    {"Report Name=Bank Deposit Slips;HT_BuildingList=2;HT_Date_Start_Date=2026-11-01;HT_Date_End_Date=2026-11-30;",
     {"Bank Deposit Slips", "Not deposited yet", "Dubois, Carla (Birch Manor 201)", "77", "600.00",
      "Received in the period, items: 1"},
     {"Tremblay"}},
    {"Report Name=Predeposit Slip;HT_CompanyList=1;HT_Date_Deposit_Date=2026-11-27;batch=10:15:00",
     {"Deposit of 2026-11-27, batch 10:15:00", "Dubois, Carla", "Cheque 78", "500.00", "995.00", "Total, payments: 2",
      "1495.00"},
     {"Other batch"}},
    {"Report Name=Reconciled Entries;HT_CompanyList=1;HT_AccountList=10;HT_Date_Start_Date=2026-10-1;"
     "HT_Date_End_Date=2026-10-31",
     // The deposit is one row of what the bank took, whatever receipts it held.
     {"Reconciled from 2026-10-01 to 2026-10-31", "1000 Chequing Account, reconciled to 2026-10-31",
      "Deposit 12 October rents 2719.50", "Cleared in this reconciliation 2719.50"},
     {"Journal 5", "339.00", "980.00"}},
    {"Report Name=General Journal;ID=701;TableType=GJ",
     {"Entry 5 of 2026-11-15: Furnace repair", "Repairs and Maintenance", "Chequing Account", "400.00"},
     {"recurring", "Pest control"}},
    {"Report Name=General Journal;ID=702;TableType=GJR",
     {"Entry R1 of 2026-12-01: Monthly pest control (recurring template)", "Pest control", "55.00"},
     {"Furnace"}},
    {"Report Name=GST/HST Return Preview;HT_CompanyList=1;HT_BuildingList=-1;HT_Date_Start_Date=2026-10-01;"
     "HT_Date_End_Date=2026-11-30",
     {"GST/HST Return Preview", "Net Tax", "Laundry Income", "300.00", "39.00", "26.00", "13.00"},
     {}},
    {"Report Name=EFT Summary;HT_Text_Batch_ID=0 ;HT_CompanyList=1",
     {"Batch 0", "Ace Plumbing", "226.00", "Tremblay, Ann", "1250.50", "Batch total, items: 2", "1476.50"},
     {"Singh"}},
    {"Report Name=Cheque Distribution;ID=602",
     {"Cheque 77 from Ontario Works of 2026-11-20: Shelter allowance", "Dubois, Carla", "600.00",
      "Total, tenancies: 1"},
     {}},
    {"Report Name=Cam Reconcilliation;HT_BuildingID=2;HT_AptID=202;HT_Date_Start_Date=2026-11-01;"
     "HT_Date_End_Date=2026-11-30",
     {"CAM Reconciliation", "Birch Manor", "Corner Cafe", "800.00", "200.00", "150.00", "50.00", "Total owed"},
     {"Dubois"}},
    {"Report Name=Owner Invoice;HT_OwnerList=951;HT_Date_Start_Date=;HT_Date_End_Date=2026-11-30",
     {"Greenfield Investments", "Maple Court", "3230.50", "600.00", "129.22", "Subtotal and management"},
     {}},
    {"Report Name=Owner Cheque Stub;items=823",
     {"Greenfield Investments, cheque 1003 of 2026-11-30", "November distribution", "2000.00", "Total of the cheque"},
     {"Ace"}},
    {"Report Name=Invoice Stub;",
     {"Invoice Vouchers", "Ace Plumbing Ltd., cheque 1001", "INV-42", "226.00", "Total of the batch"},
     {"Greenfield"}},
    {"Report Name=Vendor Ledger;HT_VendorID=801;HT_Company_List=1;HT_Date_Start_Date=2000-1-1;"
     "HT_Date_End_Date=2030-12-31;",
     {"From 2000-01-01 to 2030-12-31", "Ace Plumbing", "Invoice INV-42", "Payment 1001", "226.00", "Totals for the period, and what is owed", "0.00"},
     {}},
    {"Report Name=Employee Ledger;HT_EmployeeList=901;HT_Date_Start_Date=2000-01-01;HT_Date_End_Date=2030-01-01;"
     "HT_CompanyList=-1;HT_BuildingList=-1",
     {"Dan Leroux", "1002", "2000.00", "350.00", "110.40", "32.60", "1507.00"},
     {}},
    {"Report Name=Tenant Invoice;ID= 961;",
     {"Invoice 1 to Carla Dubois, 201-40 Birch Ave, dated 2026-11-01, due 2026-11-15", "November rent", "1100.00",
      "Amount due"},
     {}},
    {"Report Name=Purchase Details;Item ID=811;",
     {"Invoice INV-42 from Ace Plumbing", "Repairs and Maintenance", "Maple Court 101", "Leak repair", "226.00"},
     {}},
    {"Report Name=Invoice_Template_1;Item ID=811;",
     {"Vendor Invoice", "INV-42", "due 2026-12-10", "200.00", "26.00", "226.00"},
     {}},
    {"Report Name=Sales Invoice;Item ID=601;Item Type=Deposit",
     {"Invoice R-7 to Suds Laundry Co.", "Laundry share", "300.00", "39.00", "339.00"},
     {}},
    {"Report Name=Purchase Order;Item ID=971;Item Type=Deposit",
     {"Order PO-3 to Ace Plumbing", "ship to Maple Court, unit 103", "Water heater", "350.00"},
     {}},
    {"Report Name=Trial Balance;HT_CompanyList=1;HT_Date_As_Of=2026-11-30",
     {"As of 2026-11-30", "Rent Receivable", "1880.50", "Security Deposits Held", "613.50", "7280.50"},
     {}},
    {"Report Name=Income Statement;HT_CompanyList=1;HT_Date_Start_Date=2026-10-01;HT_Date_End_Date=2026-11-30",
     {"Rent Income", "5561.00", "Total Income", "6011.00", "Total Expenses", "3400.00", "Net income", "2611.00"},
     {"Rent Receivable"}},
    {"Report Name=Balance Sheet;HT_CompanyList=1;HT_Date_As_Of=2026-11-30",
     {"Total Assets", "1267.00", "Total Liabilities", "656.00", "Net income to date", "2611.00",
      "Total liabilities and equity"},
     {"Rent Income"}},
    {"Report Name=General Ledger Detail;HT_CompanyList=1;HT_Date_Start_Date=2026-11-01;HT_Date_End_Date=2026-11-30",
     {"1000 Chequing Account", "Balance forward", "2719.50", "Deposit 13", "Journal 5", "Cheque 1003", "-613.50",
      "Invoice INV-42"},
     {"Deposit 12"}},
    {"Report Name=Aged Receivables;HT_Date_As_Of=2027-01-15",
     {"61 - 90 Days", "Tremblay, Ann", "250.50", "Singh, Bob", "980.00", "1880.50"},
     {}},
    {"Report Name=Tenant List;HT_BuildingList=1",
     {"Tenant List", "Tremblay, Ann", "Marc Tremblay", "2025-06-01", "Singh, Bob", "Tenancies: 2"},
     {"Dubois", "Vacant"}},
    {"Report Name=Vacancy List",
     {"Vacancy List", "Maple Court", "103", "1400.00", "Vacant units: 1"},
     {"Tremblay"}},
};

// All rows run in one test, with one session and one server. The report variables are cleared in
// SetUp and not between rows, so a row must also come out right after the ones before it.
TEST_F(ShippedReportsTest, EachReportPrintsTheFiguresOfTheBooks)
{
    for (const PrintedReport& report : kReports) {
        // Adds the request to the message of each failure below, including those raised inside
        // printed().
        SCOPED_TRACE(report.request);
        const QString text = printed(QString::fromUtf8(report.request));
        // EXPECT and not ASSERT, so that one run lists each missing text of each report instead of
        // stopping at the first.
        for (const char* shown : report.shows)
            EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << "missing " << shown << " in\n" << text.toStdString();
        for (const char* left : report.leavesOut)
            EXPECT_FALSE(text.contains(QString::fromUtf8(left))) << "unwanted " << left << " in\n" << text.toStdString();
        // Whose books they are.
        EXPECT_TRUE(text.contains(QLatin1String("Maple Holdings"))) << text.toStdString();
    }
    // Looked at once after the whole table, outside the trace, so a failure shows the texts but
    // not the request that caused them.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
}

// A cheque paid in a batch has a bank line per line it paid (the repair and
// its tax): the bank shows one cheque of 452.00, and so does the report of
// the reconciliation that cleared it, named by its payee.
TEST_F(ShippedReportsTest, TheReconciledEntriesShowAChequeAsOneRowOfItsBankAmount)
{
    // Dated June 2028, away from the 2026 entries the other requests ask for. VendorID is 0, so
    // the payee's name can only come from the payment's own Name. It is marked reconciled on
    // 2028-06-30, the end date of the request below.
    sql("INSERT INTO payments (id, VendorID, Address, Memo, ItemNumber, Date, ChartID, CompanyID, Name, voided, "
        "payment_type, period, printed, reconciled, reconcile_date) VALUES (841, 0, '', '', '1041', '2028-06-15', 10, "
        "1, 'Harbour Roofing', 0, 0, '2028-06-01', 1, 1, '2028-06-30')");
    // Four lines for one cheque: 400.00 and 52.00 on accounts 17 and 14, and the same amounts
    // negative on account 10, the account the request names. Only the two lines on account 10 are
    // reconciled. Together the four add up to zero.
    sql("INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, Description, date, companyid, "
        "period, Reconciled, reconcile_date) VALUES (841, 1, 0, 17, 400.00, 'Roof repair', '2028-06-15', 1, "
        "'2028-06-01', 0, NULL), (841, 1, 0, 14, 52.00, 'HST: HST', '2028-06-15', 1, '2028-06-01', 0, NULL), (841, 1, "
        "-1, 10, -400.00, 'Roof repair', '2028-06-15', 1, '2028-06-01', 1, '2028-06-30'), (841, 1, -1, 10, -52.00, "
        "'HST: HST', '2028-06-15', 1, '2028-06-01', 1, '2028-06-30')");
    const QString text = printed(QStringLiteral("Report Name=Reconciled Entries;HT_CompanyList=1;HT_AccountList=10;"
                                                "HT_Date_Start_Date=2028-6-1;HT_Date_End_Date=2028-06-30"));
    // The office is shared by the whole suite, so the added rows are taken out again as soon as
    // the text has been read, before any of it is checked.
    sql("DELETE FROM expenseentry WHERE RecordType = 1 AND RecordID = 841");
    sql("DELETE FROM payments WHERE id = 841");
    // 452.00 is 400.00 + 52.00, a sum that none of the inserted rows holds, so it can only appear
    // if the lines were added up.
    for (const char* shown : {"Cheque 1041", "Harbour Roofing", "452.00"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << "missing " << shown << " in\n" << text.toStdString();
    // The single amounts and their descriptions belong to the lines; finding one would mean that
    // the cheque was listed line by line.
    for (const char* left : {"400.00", "HST", "Roof repair"})
        EXPECT_FALSE(text.contains(QLatin1String(left))) << "unwanted " << left << " in\n" << text.toStdString();
}

// A preview keeps the office's figures of an earlier request that this one does not give.
TEST_F(ShippedReportsTest, TheViewedRentRollShowsTheChosenProperties)
{
    // The second argument sends the request through ViewReport instead of PrintReport.
    const QString text = printed(QStringLiteral("Report Name=Rent Roll;HT_BuildingList=2"), true);
    EXPECT_TRUE(text.contains(QLatin1String("Birch Manor"))) << text.toStdString();
    // The figure agrees with the table above: 5330.50 for properties 1 and 2 together, less
    // 2230.50 for property 1, leaves 3100.00 for property 2.
    EXPECT_TRUE(text.contains(QLatin1String("3100.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Maple Court"))) << text.toStdString();
}

// A statement opened for the user asks for its period (or its day) first,
// starting from the company's fiscal year that holds today (or today); what
// the user chose is what its query and its title read.
TEST_F(ShippedReportsTest, TheStatementsAskForTheirPeriodStartingFromTheFiscalYear)
{
    // Leaves company 1 with a single period, April 2019, so the fiscal year can only be worked out
    // from an April start, carried forward to the year that holds today.
    sql("DELETE FROM accperiods WHERE CompanyID = 1");
    sql("INSERT INTO accperiods (CompanyID, Start, End, PeriodNo, active) VALUES (1, '2019-04-01', '2019-04-30', 0, 1)");
    const QDate today = QDate::currentDate();
    // From April on, the year began this calendar year, before that in the last one. On 2026-11-30
    // it runs from 2026-04-01 to 2027-03-31; on 2026-02-10 from 2025-04-01 to 2026-03-31.
    const QDate yearStart(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
    const QString start = yearStart.toString(Qt::ISODate);
    const QString end = yearStart.addYears(1).addDays(-1).toString(Qt::ISODate);
    const QString day = today.toString(Qt::ISODate);
    // An earlier view leaves its dates among the report variables; the statements start from their own.
    printed(QStringLiteral("Report Name=Tenant Account History;HT_TenantID=11;HT_Date_Start_Date=1990-01-01;"
                           "HT_Date_End_Date=2026-11-30"),
            true);
    const struct {
        const char* name;
        // The dates the prompt must start with, by variable name. The whole map is compared, so a
        // date asked for too many or too few fails as well.
        std::map<QString, QString> defaults;
        // What the user is taken to enter in place of the defaults.
        std::map<QString, QString> chosen;
        const char* titled;
        // The same figure the printed report shows in the table above when its request carries
        // these dates.
        const char* figure;
    } cases[] = {
        {"Trial Balance", {{"HT_Date_As_Of", day}}, {{"HT_Date_As_Of", "2026-11-30"}}, "As of 2026-11-30", "7280.50"},
        {"Balance Sheet", {{"HT_Date_As_Of", day}}, {{"HT_Date_As_Of", "2026-11-30"}}, "As of 2026-11-30", "1267.00"},
        {"Aged Receivables", {{"HT_Date_As_Of", day}}, {{"HT_Date_As_Of", "2027-01-15"}}, "As of 2027-01-15", "1880.50"},
        {"Income Statement",
         {{"HT_Date_Start_Date", start}, {"HT_Date_End_Date", end}},
         {{"HT_Date_Start_Date", "2026-10-01"}, {"HT_Date_End_Date", "2026-11-30"}},
         "From 2026-10-01 to 2026-11-30",
         "2611.00"},
        {"General Ledger Detail",
         {{"HT_Date_Start_Date", start}, {"HT_Date_End_Date", end}},
         {{"HT_Date_Start_Date", "2026-11-01"}, {"HT_Date_End_Date", "2026-11-30"}},
         "From 2026-11-01 to 2026-11-30",
         "2719.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The launch as the Reports window makes it; the viewer run here, shown to the user.
        std::optional<ViewerOptions> options = viewed(QStringLiteral("Report Name=%1").arg(QLatin1String(c.name)));
        // ASSERT leaves the whole test and not just this case, as the options are used right
        // below.
        ASSERT_TRUE(options.has_value());

        std::map<QString, QString> offered;
        QString askedFor;
        ViewerRun run;
        // The callback plays the user. load() hands it the title and the values to ask for, and it
        // answers with the values to use. The dialog is built but never shown; its editors are
        // read and set directly.
        const bool loaded = run.load(*options, [&](const QString& title, const std::vector<PromptedValue>& values) {
            askedFor = title;
            ReportPromptDialog dialog(title, values);
            for (const PromptedValue& value : values) {
                // Asked under its description ("From", "To", "As of"), not its name.
                EXPECT_FALSE(value.label.startsWith(QLatin1String("HT_"))) << value.label.toStdString();
                auto* box = qobject_cast<QDateEdit*>(dialog.editor(value.name));
                // The cast gives null for a missing editor and for one that is no date box. The
                // lambda returns a value, so ASSERT cannot be used, and the loop skips that value
                // instead.
                EXPECT_NE(nullptr, box) << value.name.toStdString();
                if (!box)
                    continue;
                // Read before the date is changed below, otherwise the user's choice would be
                // recorded as the default.
                offered[value.name] = box->date().toString(Qt::ISODate);
                const auto chosen = c.chosen.find(value.name);
                if (chosen != c.chosen.end())
                    box->setDate(QDate::fromString(chosen->second, Qt::ISODate));
            }
            // Collected from the dialog after the dates were set, so this also tests the way from
            // an editor back to its value.
            return std::optional<std::vector<PromptedValue>>(dialog.values());
        });
        ASSERT_TRUE(loaded) << run.error().toStdString();
        EXPECT_EQ(QString::fromLatin1(c.name), askedFor);
        EXPECT_EQ(c.defaults, offered);
        // Each chosen date is followed to both places: the run's variables and the query text,
        // where it must stand in single quotes.
        for (const auto& [name, chosen] : c.chosen) {
            EXPECT_EQ(chosen, run.variables().at(name));
            EXPECT_TRUE(run.query().contains(QStringLiteral("'%1'").arg(chosen))) << run.query().toStdString();
        }
        const ReportTable& table = run.table();
        // Here contains() looks for a whole subtitle and not for a part of one, so company and
        // period must each be an entry of their own.
        EXPECT_TRUE(table.subtitles.contains(QStringLiteral("Maple Holdings"))) << table.subtitles.join(u'|').toStdString();
        EXPECT_TRUE(table.subtitles.contains(QString::fromLatin1(c.titled))) << table.subtitles.join(u'|').toStdString();
        // Cells are joined with bars and rows with line breaks, so a figure can only be found
        // inside one cell, never across two.
        QStringList shown;
        for (const QStringList& row : table.texts)
            shown << row.join(u'|');
        EXPECT_TRUE(shown.join(u'\n').contains(QLatin1String(c.figure))) << shown.join(u'\n').toStdString();
    }
}

// A statement asked for with its dates (a request or a link) offers those
// dates; only a date the request does not give starts from its default.
TEST_F(ShippedReportsTest, AStatementAskedForWithItsDatesOffersThem)
{
    // Today as the date boxes give it back, in the form 2026-11-30.
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    const struct {
        const char* request;
        // What the boxes must start with; a variable given with an empty value, as for Aged
        // Receivables, counts as not given.
        std::map<QString, QString> offered;
    } cases[] = {
        {"Report Name=Trial Balance;HT_Date_As_Of=2026-11-30", {{"HT_Date_As_Of", "2026-11-30"}}},
        {"Report Name=Aged Receivables;HT_Date_As_Of=", {{"HT_Date_As_Of", day}}},
        {"Report Name=Income Statement;HT_Date_Start_Date=2026-10-01;HT_Date_End_Date=2026-11-30",
         {{"HT_Date_Start_Date", "2026-10-01"}, {"HT_Date_End_Date", "2026-11-30"}}},
        // An earlier request's end date is not this one's.
        {"Report Name=Balance Sheet", {{"HT_Date_As_Of", day}}},
    };
    // The order matters: Trial Balance sends HT_Date_As_Of=2026-11-30 first, and Balance Sheet,
    // which sends no date, must still offer today at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        std::optional<ViewerOptions> options = viewed(QString::fromLatin1(c.request));
        ASSERT_TRUE(options.has_value());
        std::map<QString, QString> offered;
        ViewerRun run;
        ASSERT_TRUE(run.load(*options, [&](const QString& title, const std::vector<PromptedValue>& values) {
            ReportPromptDialog dialog(title, values);
            // An editor that is no date box is passed over here, but its name is then missing from
            // the map and the comparison below fails.
            for (const PromptedValue& value : values)
                if (auto* box = qobject_cast<QDateEdit*>(dialog.editor(value.name)))
                    offered[value.name] = box->date().toString(Qt::ISODate);
            // The values go back untouched, as when the user presses OK at once.
            return std::optional<std::vector<PromptedValue>>(dialog.values());
        })) << run.error().toStdString();
        EXPECT_EQ(c.offered, offered);
        // OK keeps them: the report is of the dates offered.
        for (const auto& [name, value] : c.offered)
            EXPECT_EQ(value, run.variables().at(name));
    }
}

// The statements a bookkeeper looks for are in the Reports window's types,
// and "Go" opens each in the viewer.
TEST_F(ShippedReportsTest, TheReportsWindowListsTheStatements)
{
    std::vector<ViewerLaunch> opened;
    // Replaces the real launcher, so "Go" starts no viewer and its launches are collected in this
    // test.
    setViewerLauncher([&](const ViewerLaunch& launch) { opened.push_back(launch); });
    CReportParent view;
    view.resize(400, 300);
    view.show();
    // The window gets its session through this hint, so it must come before the lists are filled.
    view.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    const struct {
        const char* type;
        // Names that must be among the type's reports; others may be listed beside them.
        QStringList lists;
    } types[] = {
        {"Financial",
         {"Aged Receivables", "Balance Sheet", "General Ledger Detail", "Income Statement", "Trial Balance"}},
        {"Property", {"Rent Roll", "Tenant List", "Vacancy List"}},
        {"Payroll", {"Employee Ledger"}},
    };
    for (const auto& type : types) {
        SCOPED_TRACE(type.type);
        QTreeWidget pane;
        view.FillList(&pane);
        // Stays -1 when no entry of the pane has the type's name, which the check after the loop
        // catches. The number belonging to the type is stored in the entry's user data.
        int chosen = -1;
        for (int row = 0; row < pane.topLevelItemCount(); ++row)
            if (pane.topLevelItem(row)->text(0) == QLatin1String(type.type))
                chosen = pane.topLevelItem(row)->data(0, Qt::UserRole).toInt();
        ASSERT_GE(chosen, 0);
        view.OnListPane(1, chosen);
        // Collected row by row, so a name's place in this list is also its row in the grid.
        QStringList listed;
        for (int row = 0; row < view.grid->GetRowCount(); ++row)
            listed << view.grid->GetItemText(row, 0);
        for (const QString& name : type.lists) {
            const int row = int(listed.indexOf(name));
            ASSERT_GE(row, 0) << name.toStdString() << " not in " << listed.join(u',').toStdString();
            // "Go" opens the row that has the focus, so the focus is set before the button is
            // looked at.
            view.grid->SetFocusCell(row, 0);
            ASSERT_TRUE(view.goButton->isEnabled());
            // Emptied before the click, so that the count of one below belongs to this click
            // alone.
            opened.clear();
            view.goButton->click();
            ASSERT_EQ(1u, opened.size());
            // The launch carries the report's ID and not its name, so the expected ID is looked up
            // by name in the database.
            EXPECT_EQ(value(ht::sql("SELECT ID FROM reports WHERE Name = ?", name)).toInt(), opened[0].param.report_id);
        }
    }
    // What the program prints for one record is not offered there.
    QTreeWidget pane;
    view.FillList(&pane);
    // Listed under number 0 instead of a type's own number from the pane.
    view.OnListPane(1, 0);
    QStringList all;
    for (int row = 0; row < view.grid->GetRowCount(); ++row)
        all << view.grid->GetItemText(row, 0);
    EXPECT_FALSE(all.contains(QStringLiteral("Account Bank Slip"))) << all.join(u',').toStdString();
    // Shows that the list was really filled; with an empty one the check above would pass without
    // proving anything.
    EXPECT_TRUE(all.contains(QStringLiteral("Trial Balance"))) << all.join(u',').toStdString();
}

}  // namespace
