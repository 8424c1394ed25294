// The datasets the viewer reads, character by character: a statement's result
// with each column type's encoding, and the parameter dataset of the report
// variables with the month's dates.

#include "core/db/result_set.h"
#include "modules/Reports/request/report_variables.h"
#include "modules/Reports/server/report_dataset.h"
#include "modules/Reports/tests/reports_test_support.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Compares dataset text with literal expectations, both for a statement's result and for the
// report variables. The first tests build their results and variable maps in memory and pass the
// day in, so they need no session. The later ones use the session fixture, where parameterDataset
// joins the session's options, user and company to the shared ReportVariables before writing.
// Small helpers supply the heading, the frame and the month's date rows, so a case spells out
// little more than what it is about.
const QString kHead = QStringLiteral("<?xml version=\"1.0\"?>\r\n");

// One column of the result with its single value. The numeric type decides the type name and
// whether the value is written as text or as base64.
struct Cell {
    const char* column;
    int type;
    // An empty array is not the same as none: it is a value of length 0, while none becomes a null
    // field pointer.
    std::optional<QByteArray> bytes;  // none: NULL
};

// A one-row result of `cells`, as the connector would give it.
CResultSet oneRow(const std::vector<Cell>& cells)
{
    // The columns go in before the row, because AddRowToCache is handed the result's own column
    // list.
    CResultSet result;
    for (const Cell& cell : cells)
        result.AddColumn(COLUMN{QString::fromUtf8(cell.column), cell.type, 0});
    // Holds the values that the field pointers lead to, so it has to live until the row has been
    // added. Calling data() detaches each copy, which keeps the const cells from being reached
    // through a writable pointer.
    std::vector<QByteArray> bytes;
    std::vector<char*> fields;
    std::vector<unsigned long> lengths;
    for (const Cell& cell : cells)
        bytes.push_back(cell.bytes.value_or(QByteArray()));
    for (size_t i = 0; i < cells.size(); ++i) {
        // NULL is marked by the null pointer and not by the length, which is 0 for an empty value
        // as well.
        fields.push_back(cells[i].bytes ? bytes[i].data() : nullptr);
        lengths.push_back(cells[i].bytes ? bytes[i].size() : 0);
    }
    result.AddRowToCache(fields.data(), lengths, result.GetColumnList());
    // The number of rows is set apart from adding the row, and the expected text opens with
    // rows='1'.
    result.SetRowCount(1);
    return result;
}

// Puts element lines into the frame of a one-row result. The column count is the number of line
// ends in them, so each element must end in one and contain none: the three-column statement in
// the last test gives columns='3'.
QString oneRowDataset(const QString& elements)
{
    // The count is filled in before the elements are appended, so a percent sign in a value cannot
    // be taken for a placeholder.
    return kHead + QStringLiteral("<dataset rows='1' version='2' columns='%1'>\r\n  <data>\r\n")
                       .arg(elements.count(QStringLiteral("\r\n"))) +
           elements + QStringLiteral("  </data>\r\n</dataset>");
}

// Text types get a CDATA section, the others base64, even when their type name is empty as for 15
// and 246. The length counts the stored bytes, not the written ones: abc has 3 though YWJj has
// four characters, and Привет has 12, two bytes a letter. In a]]>b the section is closed and
// reopened between ]] and >, since ]]> would end it early, and the length stays 5.
TEST(ReportDatasetTest, EachColumnTypeIsWrittenAsTheViewerReadsIt)
{
    const struct {
        Cell cell;
        const char* element;
    } cases[] = {
        {{"v", 15, "abc"}, "<v length='3' type='' b='base64'>YWJj</v>\r\n"},
        {{"v", 253, "abc"}, "<v length='3' type='string' ><![CDATA[abc]]></v>\r\n"},
        {{"n", 3, std::nullopt}, "<n length='0' type='long' ><![CDATA[]]></n>\r\n"},
        {{"d", 5, "2.5"}, "<d length='3' type='double' ><![CDATA[2.5]]></d>\r\n"},
        {{"s", 1, "7"}, "<s length='1' type='short' ><![CDATA[7]]></s>\r\n"},
        {{"day", 10, "2024-02-29"}, "<day length='10' type='date' ><![CDATA[2024-02-29]]></day>\r\n"},
        {{"m", 246, "12.50"}, "<m length='5' type='' b='base64'>MTIuNTA=</m>\r\n"},
        {{"blob", 252, QByteArray("\x01\xff", 2)}, "<blob length='2' type='object' b='base64'>Af8=</blob>\r\n"},
        {{"z", 6, std::nullopt}, "<z length='0' type='null' b='base64'></z>\r\n"},
        {{"e", 254, ""}, "<e length='0' type='string' ><![CDATA[]]></e>\r\n"},
        {{"t", 253, "a]]>b"}, "<t length='5' type='string' ><![CDATA[a]]]]><![CDATA[>b]]></t>\r\n"},
        {{"name", 253, "Привет"}, "<name length='12' type='string' ><![CDATA[Привет]]></name>\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oneRowDataset(QString::fromUtf8(c.element)), ht::reports::BuildResultDataset(oneRow({c.cell})))
            << c.element;
}

// A default-made result has neither columns nor rows. The data element is then left out
// altogether, not written empty.
TEST(ReportDatasetTest, AFailedStatementGivesAnEmptyDataset)
{
    EXPECT_EQ(kHead + QStringLiteral("<dataset rows='0' version='2' columns='0'>\r\n</dataset>"),
              ht::reports::BuildResultDataset(CResultSet()));
}

// Checks names and encoding together. A code written as text has a name, while 6 and 252 have a
// name and are still binary, which is why the second expectation adds them.
TEST(ReportDatasetTest, TypeNamesCoverEveryCode)
{
    // The range runs past 254, the highest named code, so codes without a name are covered too:
    // they give an empty name and count as binary.
    for (int code = 0; code < 300; ++code) {
        const QString name = ht::reports::datasetTypeName(code);
        const bool named = (code <= 13 && code != 6) || code == 247 || code == 253 || code == 254;
        EXPECT_EQ(named, !ht::reports::datasetTypeIsBinary(code)) << code;
        EXPECT_EQ(named || code == 252 || code == 6, !name.isEmpty()) << code;
    }
}

// The rows added for the month of today, in the order they are written. They carry no CDATA
// section, unlike the dates a request gives. A null asOf leaves out the first row, for a request
// that brings that date itself.
QString dates(const char* asOf, const char* start, const char* end)
{
    QString text;
    if (asOf)
        text += QStringLiteral("<HT_Date_As_Of length='10' type='date'>%1</HT_Date_As_Of>\r\n").arg(QLatin1String(asOf));
    return text + QStringLiteral("<HT_Date_Start_Date length='10' type='date'>%1</HT_Date_Start_Date>\r\n"
                                 "<HT_Date_End_Date length='10' type='date'>%2</HT_Date_End_Date>\r\n")
                      .arg(QLatin1String(start), QLatin1String(end));
}

// Variables are written in the order of their original names and renamed on the way, so Apt List
// comes first as HT_TenantID and Company ID second as HT_CompanyList. Lengths count characters
// here, not bytes: Ана has 3. A date is rewritten before it is measured, so " 2030-1-31" becomes
// 2030-01-31 with length 10, while 2026-13-1 names no real month and stays as it is with length 9.
TEST(ReportDatasetTest, TheParameterDatasetRenamesTypesAndDatesItsVariables)
{
    using Map = std::map<QString, QString>;
    const struct {
        const char* what;
        Map variables;
        // Fixes the month of the added dates. The first day opens the period, and the last day
        // both closes it and is the as-of date, so 3 February 2024 gives 1 and 29 February.
        QDate today;
        // The number of variables given plus three, not the number of rows written. A given period
        // leaves three rows and still says 5, and the renaming case says 11 for its eight
        // variables though three of them are left out.
        int columns;
        // Where two variables end up under one name, one is written: Item ID with 5 replaces
        // HT_ItemID with 9, and Work Orders with 1 replaces HT_WorkOrderID with 2. The variable
        // named by a single space is dropped.
        QString rows;
    } cases[] = {
        {"none", {}, QDate(2024, 5, 17), 3, dates("2024-05-31", "2024-05-01", "2024-05-31")},
        {"named, dated",
         {{"Report Name", "X"}, {"HT_Date_As_Of", "2014-05-31"}},
         QDate(2024, 5, 17),
         5,
         "<HT_Date_As_Of length='10' type='date'><![CDATA[2014-05-31]]></HT_Date_As_Of>\r\n"
         "<Report_Name length='1' type='long'><![CDATA[X]]></Report_Name>\r\n" +
             dates(nullptr, "2024-05-01", "2024-05-31")},
        {"29 February", {}, QDate(2024, 2, 3), 3, dates("2024-02-29", "2024-02-01", "2024-02-29")},
        // A period the request gives is the one the viewer reads: it is not followed by the month's.
        {"a period given",
         {{"HT_Date_Start_Date", "2026-10-01"}, {"HT_Date_End_Date", "2026-11-30"}},
         QDate(2024, 5, 17),
         5,
         "<HT_Date_End_Date length='10' type='date'><![CDATA[2026-11-30]]></HT_Date_End_Date>\r\n"
         "<HT_Date_Start_Date length='10' type='date'><![CDATA[2026-10-01]]></HT_Date_Start_Date>\r\n"
         "<HT_Date_As_Of length='10' type='date'>2024-05-31</HT_Date_As_Of>\r\n"},
        // Every report writes its dates as the dataset gives them: with two-digit months and days.
        {"a period given without leading zeros",
         {{"HT_Date_Start_Date", "2026-12-1"}, {"HT_Date_End_Date", " 2030-1-31"}, {"HT_Date_Bad", "2026-13-1"}},
         QDate(2024, 5, 17),
         6,
         "<HT_Date_Bad length='9' type='date'><![CDATA[2026-13-1]]></HT_Date_Bad>\r\n"
         "<HT_Date_End_Date length='10' type='date'><![CDATA[2030-01-31]]></HT_Date_End_Date>\r\n"
         "<HT_Date_Start_Date length='10' type='date'><![CDATA[2026-12-01]]></HT_Date_Start_Date>\r\n"
         "<HT_Date_As_Of length='10' type='date'>2024-05-31</HT_Date_As_Of>\r\n"},
        {"renamed and left out",
         {{"Apt List", "4"}, {"HT_ItemID", "9"}, {"Item ID", "5"}, {" ", "blank"}, {"HT_String_Who", "Ана"},
          {"Work Orders", "1"}, {"HT_WorkOrderID", "2"}, {"Company ID", "3"}},
         QDate(2023, 12, 31),
         11,
         "<HT_TenantID length='1' type='long'><![CDATA[4]]></HT_TenantID>\r\n"
         "<HT_CompanyList length='1' type='long'><![CDATA[3]]></HT_CompanyList>\r\n"
         "<HT_String_Who length='3' type='string'><![CDATA[Ана]]></HT_String_Who>\r\n"
         "<HT_ItemID length='1' type='long'><![CDATA[5]]></HT_ItemID>\r\n"
         "<HT_WorkorderID length='1' type='long'><![CDATA[1]]></HT_WorkorderID>\r\n" +
             dates("2023-12-31", "2023-12-01", "2023-12-31")},
        {"]]> in a value", {{"HT_String_T", "a]]>b"}}, QDate(2024, 1, 1), 4,
         "<HT_String_T length='5' type='string'><![CDATA[a]]]]><![CDATA[>b]]></HT_String_T>\r\n" +
             dates("2024-01-31", "2024-01-01", "2024-01-31")},
    };
    for (const auto& c : cases) {
        // This frame differs from that of a statement's result: data is not indented, and both
        // closing tags share the last line.
        const QString expected = kHead +
                                 QStringLiteral("<dataset rows='1' version='2' columns='%1'>\r\n<data>\r\n").arg(c.columns) +
                                 c.rows + QStringLiteral("</data></dataset>");
        EXPECT_EQ(expected, ht::reports::buildParameterDataset(c.variables, c.today)) << c.what;
    }
}

using ReportSessionDatasetTest = reports::test::ReportsSessionTest;

// Looks at the text and then at what the call leaves in the variables. The current company is
// written but not stored, so it cannot pass for a request's own choice later, while a company list
// that was set is both written and kept.
TEST_F(ReportSessionDatasetTest, SettingsJoinTheVariablesAndTheCurrentCompanyAnswersOnlyOnce)
{
    // This option is written as fix_unit_order with Apts.Name turned into Unit_Name, so the value
    // becomes Unit_Name DESC with 14 characters.
    session.options[QStringLiteral("unit_order")] = QStringLiteral("Apts.Name DESC");
    session.options[QStringLiteral("bank_password")] = QStringLiteral("secret");
    auto& variables = ht::reports::ReportVariables::instance();
    variables.set(QStringLiteral("Report Name"), QStringLiteral("Rent Roll"));

    const QString text = ht::reports::parameterDataset(&session, variables, QDate(2024, 5, 1));
    // The comparison stops at the length, because the company's number comes from the session and
    // is not set here.
    EXPECT_TRUE(text.contains(QStringLiteral("<HT_CompanyList length='")));
    EXPECT_TRUE(text.contains(QStringLiteral("<fix_unit_order length='14' type='long'><![CDATA[Unit_Name DESC]]>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<bank_password length='6' type='long'><![CDATA[secret]]>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<user length='%1' type='long'><![CDATA[%2]]>")
                                  .arg(session.GetUser().size())
                                  .arg(session.GetUser())));
    // Taken after the dataset was made, so it shows which of the additions stay among the
    // variables.
    const auto after = variables.snapshot();
    EXPECT_EQ(0u, after.count(QStringLiteral("HT_CompanyList")));
    EXPECT_EQ(QStringLiteral("Unit_Name DESC"), after.at(QStringLiteral("fix_unit_order")));
    EXPECT_EQ(QStringLiteral("Rent Roll"), after.at(QStringLiteral("Report Name")));

    variables.set(QStringLiteral("HT_CompanyList"), QStringLiteral("8"));
    EXPECT_TRUE(ht::reports::parameterDataset(&session, variables)
                    .contains(QStringLiteral("<HT_CompanyList length='1' type='long'><![CDATA[8]]></HT_CompanyList>")));
    EXPECT_EQ(QStringLiteral("8"), variables.snapshot().at(QStringLiteral("HT_CompanyList")));
}

// The dataset names the report's company (the first of its list, the current
// one for every company) with its fiscal year that holds today, the period a
// statement opens with, and today, the day an as-of statement opens with.
TEST_F(ReportSessionDatasetTest, TheReportsCompanyAndItsFiscalYearHoldingTodayAreGiven)
{
    // The rows with PeriodNo 0 start on 1 April for Maple and on 1 January for Cedar. No row of
    // Maple's reaches 2026, so its fiscal year has to be carried forward from the old periods.
    for (const char* statement :
         {"DELETE FROM accperiods", "DELETE FROM companies",
          "INSERT INTO companies (ID, Name) VALUES (1, 'Maple Holdings'), (2, 'Cedar Estates'), (3, 'New Co')",
          // Maple's periods from April 2019 run on unclosed; Cedar's year is the calendar's; New Co has none.
          "INSERT INTO accperiods (CompanyID, Start, End, PeriodNo, active) VALUES (1, '2019-04-01', '2019-04-30', 0, 1), "
          "(1, '2019-05-01', '2019-05-31', 1, 1), (1, '2018-04-01', '2018-04-30', 0, 0), (2, '2026-01-01', "
          "'2026-01-31', 0, 1)"})
        sql(QString::fromUtf8(statement));
    // Makes Cedar the current company, the one that a list of -1 and a missing list both lead to.
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("2");
    const struct {
        // An entry of -1 is passed over when a company follows it: "-1, 1" gives Maple, while -1
        // alone gives Cedar.
        const char* companyList;  // null: none given
        // The last day of March and the first of April 2026 lie on either side of Maple's year
        // end, so one day moves both dates by a year.
        QDate today;
        const char* name;
        // New Co has no periods and gets the calendar year of today.
        const char* yearStart;
        const char* yearEnd;
    } cases[] = {
        {"1", QDate(2026, 12, 16), "Maple Holdings", "2026-04-01", "2027-03-31"},
        {"1", QDate(2026, 3, 31), "Maple Holdings", "2025-04-01", "2026-03-31"},
        {"1", QDate(2026, 4, 1), "Maple Holdings", "2026-04-01", "2027-03-31"},
        {"-1", QDate(2026, 12, 16), "Cedar Estates", "2026-01-01", "2026-12-31"},
        {nullptr, QDate(2026, 12, 16), "Cedar Estates", "2026-01-01", "2026-12-31"},
        {"-1, 1", QDate(2026, 12, 16), "Maple Holdings", "2026-04-01", "2027-03-31"},
        {"3", QDate(2026, 12, 16), "New Co", "2026-01-01", "2026-12-31"},
    };
    auto& variables = ht::reports::ReportVariables::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.companyList ? c.companyList : "none");
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // Empties the shared variables first, or the list of the case before would still answer
        // where this one gives none.
        variables.setAll({});
        if (c.companyList)
            variables.set(QStringLiteral("HT_CompanyList"), QString::fromLatin1(c.companyList));
        const QString text = ht::reports::parameterDataset(&session, variables, c.today);
        const QString name = QString::fromUtf8(c.name);
        for (const QString& expected :
             {QStringLiteral("<HT_String_Company_Name length='%1' type='string'><![CDATA[%2]]>").arg(name.size()).arg(name),
              QStringLiteral("<HT_Date_Year_Start length='10' type='date'><![CDATA[%1]]>").arg(QLatin1String(c.yearStart)),
              QStringLiteral("<HT_Date_Year_End length='10' type='date'><![CDATA[%1]]>").arg(QLatin1String(c.yearEnd)),
              QStringLiteral("<HT_Date_Today length='10' type='date'><![CDATA[%1]]>").arg(c.today.toString(Qt::ISODate))})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    // Leaves nothing of the last case in the shared instance.
    variables.setAll({});
}

// Runs a real statement, so names and type codes come from the server and not from oneRow.
// Квартира has eight letters and 16 bytes, and NULL + 1 keeps the type double though it has no
// value.
TEST_F(ReportSessionDatasetTest, AStatementsResultKeepsTheServersNamesAndTypes)
{
    const CResultSet result = session.MakeResultSet(
        QStringLiteral("SELECT 'Квартира' AS Name, CAST(3 AS SIGNED) AS Number, NULL + 1 AS Missing"));
    EXPECT_EQ(oneRowDataset(QStringLiteral("<Name length='16' type='string' ><![CDATA[Квартира]]></Name>\r\n"
                                           "<Number length='1' type='long' ><![CDATA[3]]></Number>\r\n"
                                           "<Missing length='0' type='double' ><![CDATA[]]></Missing>\r\n")),
              ht::reports::BuildResultDataset(result));
}

}  // namespace
