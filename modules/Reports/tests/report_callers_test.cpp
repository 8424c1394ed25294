// The requests the program's screens send, as those screens build them,
// through the real parser to the parameter dataset the viewer reads.

#include "core/reports/reports_exports.h"
#include "modules/Reports/request/report_variables.h"
#include "modules/Reports/server/report_dataset.h"
#include "modules/Reports/tests/reports_test_support.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

// Sends request strings through PrintReport and ViewReport and checks the launch the fixture
// records for each. A request is a list of name=value pairs divided by semicolons, which become
// variables, and its Report Name leads to the ID of a row in the reports table.
// buildParameterDataset then turns the launch's variables into the text searched here. The rows
// are stored once, while the launches and the shared ReportVariables are emptied before each
// request.
HT_MODULE_EXPORT void PrintReport(DBPERM* session, QWidget* parent, QString request);
HT_MODULE_EXPORT void ViewReport(DBPERM* session, QWidget* parent, QString request);

namespace {

using ReportCallersTest = reports::test::ReportsSessionTest;

TEST_F(ReportCallersTest, EachScreensRequestReachesTheViewerAsItsVariables)
{
    // Rows already there are removed first, so a report's name can lead to no ID but the one given
    // here.
    sql("DELETE FROM reports");
    sql("INSERT INTO reports (ID, Name, IndividualRecord) VALUES (51, 'Predeposit Slip', 0),"
        " (52, 'Tenant Account History', 3), (53, 'Rent Roll', 0), (54, 'Rent Roll Preview', 0),"
        " (55, 'Account Bank Slip', 0), (56, 'Bank Deposit Slips', 0), (57, 'Tenant Invoice', 0)");
    const struct {
        const char* caller;
        // Chooses PrintReport when true and ViewReport when false. HT_DirectPrint follows it, 1
        // for the deposit slip and 0 for the tenant file history, unless the request brings its
        // own value, as the REPORT link does with 2.
        bool print;
        const char* request;
        int reportId;
        // Elements that must be found in the dataset, which may hold others. The type follows the
        // name: HT_Date_ gives date, HT_String_ gives string, and other names give long even for
        // text such as B7. The length counts leading spaces, so " 3, 4" has 5.
        std::vector<const char*> elements;
    } cases[] = {
        {"deposit slip", true, "Report Name=Predeposit Slip;HT_CompanyList=2;HT_Date_Deposit_Date=2024-05-03;batch=B7",
         51,
         {"<HT_CompanyList length='1' type='long'><![CDATA[2]]></HT_CompanyList>",
          "<HT_Date_Deposit_Date length='10' type='date'><![CDATA[2024-05-03]]></HT_Date_Deposit_Date>",
          "<batch length='2' type='long'><![CDATA[B7]]></batch>",
          "<HT_DirectPrint length='1' type='long'><![CDATA[1]]></HT_DirectPrint>"}},
        {"tenant file history", false,
         "Report Name=Tenant Account History;HT_BuildingList=4;HT_TenantID=12;HT_Date_Start_Date=2000-01-01;"
         "HT_Date_End_Date=2024-05-17",
         52,
         {"<HT_TenantID length='2' type='long'><![CDATA[12]]></HT_TenantID>",
          "<HT_Date_Start_Date length='10' type='date'><![CDATA[2000-01-01]]></HT_Date_Start_Date>",
          "<HT_Date_End_Date length='10' type='date'><![CDATA[2024-05-17]]></HT_Date_End_Date>",
          "<Report_Name length='22' type='long'><![CDATA[Tenant Account History]]></Report_Name>",
          "<HT_DirectPrint length='1' type='long'><![CDATA[0]]></HT_DirectPrint>"}},
        {"transactions history", false,
         "Report Name=Tenant Account History;HT_BuildingList=4;HT_TenantID=0;HT_Date_Start_Date=1990-01-01;"
         "HT_Date_End_Date=2024-05-17",
         52,
         {"<HT_BuildingList length='1' type='long'><![CDATA[4]]></HT_BuildingList>",
          "<HT_TenantID length='1' type='long'><![CDATA[0]]></HT_TenantID>"}},
        {"charge run rent roll", true,
         "Report Name=Rent Roll;HT_BuildingList=-1;HT_Date_As_Of=2024-06-30;HT_String_AllBuildings= 3, 4", 53,
         {"<HT_BuildingList length='2' type='long'><![CDATA[-1]]></HT_BuildingList>",
          "<HT_Date_As_Of length='10' type='date'><![CDATA[2024-06-30]]></HT_Date_As_Of>",
          "<HT_String_AllBuildings length='5' type='string'><![CDATA[ 3, 4]]></HT_String_AllBuildings>"}},
        {"charge run preview", true, "Report Name=Rent Roll Preview;All_Buildings= 3, 4", 54,
         {"<All_Buildings length='5' type='long'><![CDATA[ 3, 4]]></All_Buildings>"}},
        {"payments bank slip", true, "Report Name=Account Bank Slip;Item ID=55;Item Type=Deposit", 55,
         {"<HT_ItemID length='2' type='long'><![CDATA[55]]></HT_ItemID>",
          "<HT_ItemType length='7' type='long'><![CDATA[Deposit]]></HT_ItemType>"}},
        {"payments deposit slips", false,
         "Report Name=Bank Deposit Slips;HT_BuildingList=4;HT_Date_Start_Date=2024-05-03;HT_Date_End_Date=2024-05-03;",
         56,
         {"<HT_Date_Start_Date length='10' type='date'><![CDATA[2024-05-03]]></HT_Date_Start_Date>"}},
        {"tenant invoices", true, "Report Name=Tenant Invoice;ID= 12, 13;", 57,
         {"<ID length='7' type='long'><![CDATA[ 12, 13]]></ID>"}},
        {"REPORT link", true, "Report Name=Rent Roll;HT_BuildingList=4;HT_DirectPrint=2;", 53,
         {"<HT_DirectPrint length='1' type='long'><![CDATA[2]]></HT_DirectPrint>"}},
        {"REPORTVIEW link", false, "Report Name=Rent Roll;HT_BuildingList=4;", 53,
         {"<HT_DirectPrint length='1' type='long'><![CDATA[0]]></HT_DirectPrint>"}},
    };
    for (const auto& c : cases) {
        launches.clear();
        // Each case starts from no variables, so a value found below comes from its own request or
        // from the entry point.
        ht::reports::ReportVariables::instance().clear();
        (c.print ? PrintReport : ViewReport)(&session, nullptr, QString::fromUtf8(c.request));
        // The test ends here unless there is exactly one launch, because the lines below read
        // launches[0].
        ASSERT_EQ(1u, launches.size()) << c.caller;
        EXPECT_EQ(c.reportId, launches[0].param.report_id) << c.caller;
        // The day is fixed, so the month's dates do not change with the day the test runs.
        const QString dataset = ht::reports::buildParameterDataset(launches[0].variables, QDate(2024, 5, 17));
        // Each element is looked for together with its line end, so nothing may follow it on its
        // line.
        for (const char* element : c.elements)
            EXPECT_TRUE(dataset.contains(QString::fromUtf8(element) + QStringLiteral("\r\n")))
                << c.caller << ": " << element << "\n" << dataset.toStdString();
    }
}

}  // namespace
