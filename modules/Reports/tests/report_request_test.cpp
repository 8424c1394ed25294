// Report requests as callers send them: the pairs read from the text, where
// PrintReport and ViewReport send a request, the report variables the viewer
// starts with, and the look-up of a report's id by its name.

#include "core/db/function_rights.h"
#include "core/reports/reports_exports.h"
#include "modules/Reports/request/report_param.h"
#include "modules/Reports/request/report_variables.h"
#include "modules/Reports/tests/reports_test_support.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

// The tests hand these three entry points a request as text, a row of name=value pairs parted by
// semicolons, and then look at what the fixture recorded: launches for the viewer, prints for the
// document printer. LookUpReport takes a bare name instead and returns the report's id.
HT_MODULE_EXPORT void PrintReport(DBPERM* session, QWidget* parent, QString request);
HT_MODULE_EXPORT void ViewReport(DBPERM* session, QWidget* parent, QString request);
HT_MODULE_EXPORT int LookUpReport(DBPERM* session, QWidget* parent, QString name);

namespace {

using Pairs = std::map<QString, QString>;

// The parser cuts the text at each semicolon, skips empty pieces and splits a piece at its first
// equals sign, so ";;a=b=c;" gives a single pair, "a" with "b=c". Spaces stay, on both sides of
// the sign. A piece without the sign is kept under the empty name, names differ by case, and a
// repeated name takes its last value.
TEST(ReportRequestTextTest, PiecesBecomePairsAsWritten)
{
    const struct {
        const char* request;
        Pairs pairs;
    } cases[] = {
        {"Report Name=Rent Roll;HT_BuildingList=-1;;", {{"Report Name", "Rent Roll"}, {"HT_BuildingList", "-1"}}},
        {";;a=b=c;", {{"a", "b=c"}}},
        {"xyz", {{"", "xyz"}}},
        {"ID= 12, 14;", {{"ID", " 12, 14"}}},
        {"HT_Text_Batch_ID=0 ;name =x", {{"HT_Text_Batch_ID", "0 "}, {"name ", "x"}}},
        {"a=1;A=2;a=3", {{"a", "3"}, {"A", "2"}}},
        {"a=;=b", {{"a", ""}, {"", "b"}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pairs, ht::reports::parseRequestPairs(QString::fromUtf8(c.request))) << c.request;
}

// Adds four known reports to the shared session fixture, so a test can tell by id which one a
// request reached.
class ReportRequestTest : public reports::test::ReportsSessionTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the statements and the session option below need
        // what it sets up.
        ReportsSessionTest::SetUp();
        sql("DELETE FROM reports");
        // The last name holds both kinds of quote; its single quotes are doubled here only for
        // SQL, and the stored name is O'Brien's "List".
        sql("INSERT INTO reports (ID, Name, IndividualRecord) VALUES (31, 'Rent Roll', 4), (32, 'Standard Cheque', 0),"
            " (33, 'Bank Cheque', 0), (34, 'O''Brien''s \"List\"', 0)");
        // With this style chosen, a Bank Cheque for given items goes to the document printer both
        // when printed and when viewed, as the cases of the next test expect.
        session.options[QStringLiteral("cheque_style_name")] = QStringLiteral("Bank Cheque");
    }
};

// Each case must end in one launch or one document print, never both. Standard Cheque shows how
// narrow the choice is: printing with Item ID=-1 goes to the document printer, while viewing the
// same request, or printing Item ID=5, goes to the viewer.
TEST_F(ReportRequestTest, PrintAndViewSendEachRequestToTheViewerOrTheDocumentPrinter)
{
    const struct {
        bool print;
        const char* request;
        bool toDocument;
        int reportId;
        // Without a value in the request this is "1" for a print and "0" for a view; a value in
        // the request wins, so viewing with HT_DirectPrint=2 gives "2".
        const char* directPrint;  // as the viewer gets it
        // Cases that leave this out get 0, which is also what the unreadable "order=x" must give,
        // while "order=3" gives 3.
        int sort = 0;
    } cases[] = {
        {true, "Report Name=Rent Roll;HT_BuildingList=-1;;", false, 31, "1"},
        {false, "Report Name=Rent Roll;HT_BuildingList=-1;;", false, 31, "0"},
        {true, "Report Name=Rent Roll;HT_DirectPrint=2;", false, 31, "2"},
        {false, "HT_DirectPrint=2;Report Name=Rent Roll", false, 31, "2"},
        {true, "Report Name=Standard CHEQUE;Item ID=-1;order=3", true, 32, "1", 3},
        {true, "Report Name=Standard Cheque;Item ID=-1;order=x", true, 32, "1", 0},
        {true, "Report Name=Standard Cheque;Item ID=5", false, 32, "1"},
        {false, "Report Name=Standard Cheque;Item ID=-1", false, 32, "0"},
        {true, "Report Name=Bank Cheque;Item ID=12,13;Item Type=Payment", true, 33, "1"},
        {false, "Report Name=Bank Cheque;Item ID=12", true, 33, "0"},
        {true, "HT_BuildingList=4", false, 0, "1"},
    };
    for (const auto& c : cases) {
        // Both records grow with every call, so they are emptied for the size checks to count this
        // case alone.
        launches.clear();
        prints.clear();
        (c.print ? PrintReport : ViewReport)(&session, nullptr, QString::fromUtf8(c.request));
        ASSERT_EQ(c.toDocument ? 1u : 0u, prints.size()) << c.request;
        ASSERT_EQ(c.toDocument ? 0u : 1u, launches.size()) << c.request;
        // The two assertions above end the test on a wrong count, so element 0 exists here.
        const CReportParam& param = c.toDocument ? prints[0].param : launches[0].param;
        EXPECT_EQ(c.reportId, param.report_id) << c.request;
        EXPECT_EQ(QString::fromUtf8(c.directPrint), param.value(QStringLiteral("HT_DirectPrint"))) << c.request;
        // This holds even for the request that names no report: the parameter is still there, and
        // the id is 0.
        EXPECT_TRUE(param.has(QStringLiteral("Report Name"))) << c.request;
        if (c.toDocument) {
            EXPECT_EQ(c.print, prints[0].direct) << c.request;
            EXPECT_EQ(c.sort, prints[0].param.sort) << c.request;
        } else {
            EXPECT_EQ(c.print, launches[0].generate) << c.request;
            EXPECT_EQ(QString::fromUtf8(c.directPrint), launches[0].variables.at(QStringLiteral("HT_DirectPrint")))
                << c.request;
        }
    }
}

// The viewer's variables outlive a request. The launches are not cleared in between, so indexes 0
// to 3 follow the four calls.
TEST_F(ReportRequestTest, AViewKeepsEarlierVariablesButTheRequestsOwnPairsReplaceThemAndPrintingStartsAfresh)
{
    // Extra is given only here, which makes it the marker for what survives: the next view still
    // has it, and the print after that must not.
    ViewReport(&session, nullptr, QStringLiteral("Report Name=Rent Roll;HT_BuildingList=3;Extra=e"));
    ViewReport(&session, nullptr, QStringLiteral("Report Name=Rent Roll;HT_BuildingList=7"));
    ASSERT_EQ(2u, launches.size());
    EXPECT_EQ(QStringLiteral("7"), launches[1].variables.at(QStringLiteral("HT_BuildingList")));
    EXPECT_EQ(QStringLiteral("e"), launches[1].variables.at(QStringLiteral("Extra")));

    PrintReport(&session, nullptr, QStringLiteral("Report Name=Rent Roll;HT_BuildingList=5"));
    ViewReport(&session, nullptr, QStringLiteral("Report Name=Rent Roll"));
    ASSERT_EQ(4u, launches.size());
    EXPECT_EQ(QStringLiteral("5"), launches[2].variables.at(QStringLiteral("HT_BuildingList")));
    EXPECT_EQ(0u, launches[2].variables.count(QStringLiteral("Extra")));
    // The print left "1" behind for HT_DirectPrint, yet a view sets its own "0"; the building list
    // of 5 is carried over as usual.
    EXPECT_EQ(QStringLiteral("0"), launches[3].variables.at(QStringLiteral("HT_DirectPrint")));
    EXPECT_EQ(QStringLiteral("5"), launches[3].variables.at(QStringLiteral("HT_BuildingList")));
}

TEST_F(ReportRequestTest, WithoutTheReportRightNothingHappens)
{
    // Only this right is taken away; the session itself stays valid.
    session.rights[size_t(ht::Right::Reports)] = 0;
    // A permitted print would clear the earlier variables, so finding this one afterwards shows
    // that the refused call stopped before touching them.
    ht::reports::ReportVariables::instance().set(QStringLiteral("kept"), QStringLiteral("1"));
    PrintReport(&session, nullptr, QStringLiteral("Report Name=Rent Roll"));
    ViewReport(&session, nullptr, QStringLiteral("Report Name=Bank Cheque"));
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(prints.empty());
    EXPECT_EQ(1u, ht::reports::ReportVariables::instance().snapshot().count(QStringLiteral("kept")));
}

// Until a viewer is installed, a report asked for is told as one that cannot
// show, never dropped without a word; the document printer is always there and
// tells a report it cannot find.
TEST_F(ReportRequestTest, WithNothingInstalledToShowItTheUserIsTold)
{
    // Empty functions take out the recorders that the other tests rely on, so both requests meet
    // the fallback behaviour.
    ht::reports::setViewerLauncher({});
    ht::reports::setDocumentPrinter({});
    ViewReport(&session, nullptr, QStringLiteral("Report Name=Rent Roll"));
    // Left as constructed, this print has no report chosen, which leads to the second message.
    ht::reports::DocumentPrint print;
    ht::reports::printDocument(print);
    EXPECT_EQ((QStringList{
                  QStringLiteral("The report viewer is not installed, so the report cannot be shown or printed."),
                  QStringLiteral("Error 113: The selected report cannot be found.")}),
              prompts.texts());
}

// The name is compared as plain data: quotes inside it neither break the statement nor widen the
// match, so the third case finds nothing. A longer name that merely begins with a stored one, such
// as "Rent Roll Preview", is no match either, and every miss returns 0.
TEST_F(ReportRequestTest, LookUpFindsTheNameAsItStandsQuotesIncluded)
{
    const struct {
        const char* name;
        int id;
    } cases[] = {
        {"Rent Roll", 31},
        {"O'Brien's \"List\"", 34},
        {"x' OR '1'='1", 0},
        {"", 0},
        {"Rent Roll Preview", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.id, LookUpReport(&session, nullptr, QString::fromUtf8(c.name))) << c.name;
}

}  // namespace
