// The document of a print-ready report: the statements made from the report's
// field file, the records they select nested building, unit, tenant with its
// occupants and transactions, the options, pictures and logos.

#include "core/records/sql_statement.h"
#include "core/util/temp_directory.h"
#include "modules/Reports/fo/report_document.h"
#include "modules/Reports/fo/report_document_builder.h"
#include "modules/Reports/fo/report_field_file.h"
#include "modules/Reports/fo/report_pictures.h"
#include "modules/Reports/tests/fo_test_support.h"
#include "modules/Reports/tests/reports_test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using reports::test::fieldFile;

// Follows a report from its field file to the files written for it. The first tests take single
// steps without a session: bytes or text become records, a ReportDocumentBuilder gathers the
// records and makes a statement for a kind, and joinedQuery narrows a statement by an ID. The
// fixture tests store a report row, set tokens on a builder and let WriteReportDocument write an
// xml and an xsl file under a shared base name in the temporary directory, then read them back.
// Each document gets a new builder, so no records, statements or tokens carry over from another
// report.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A file that cannot be opened gives a marker text instead of an empty string, so a failed
// comparison shows the reason and an unreadable file does not pass for an empty one.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<unreadable>");
}

// The text of the first element `name` of the document.
QString elementText(const QString& xml, const QString& name)
{
    // The text between the tags may hold no <, so an element with children does not match. A
    // missing element gives an empty string, just as an empty one does, so tests that need to tell
    // them apart search for the tag itself.
    const QRegularExpression element(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
    return element.match(xml).captured(1);
}

// The records of kind 45 and -1 are passed over and reading goes on behind them. With the broken
// record at the end also dropped, three of the six remain, the columns before the clauses.
TEST(ReportFieldFileTest, RecordsOfBothSectionsInFileOrder)
{
    QByteArray bytes = fieldFile({{0, "Name"}, {45, "Skipped"}, {0, "Address"}},
                                 {{-1, "no end mark here"}, {2, "GROUP BY x"}});
    bytes += char(1);
    bytes += char(20);
    bytes += "cut short";  // a record the file ends inside
    const std::vector<ht::reports::FieldRecord> records = ht::reports::readFieldFile(bytes);
    // The count is asserted because the lines below index the list.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, 0);
    EXPECT_FALSE(records[0].clause);
    EXPECT_EQ(records[0].text, "Name");
    EXPECT_EQ(records[1].text, "Address");
    EXPECT_EQ(records[2].kind, 2);
    EXPECT_TRUE(records[2].clause);
    EXPECT_EQ(records[2].text, "GROUP BY x");

    // Each byte is the character of the same value.
    const auto latin = ht::reports::readFieldFile(fieldFile({{4,
                                                              "Montr\xe9"
                                                              "al"}}));
    ASSERT_EQ(latin.size(), 1u);
    EXPECT_EQ(latin[0].text, QString::fromUtf8("Montréal"));
}

// The field file a report's folder keeps as text: each list in the order the
// statement reads it, stored the other way round; notes, blank lines and
// Windows line ends are skipped; a line that is no record names itself.
TEST(ReportFieldFileTest, TheTextBecomesTheFieldFileEachListTheOtherWayRound)
{
    QString problem;
    // The number may have spaces around it, but the text after the bar is kept as it stands,
    // including the space before SUM. The first bar alone divides a line, so the one inside WHERE
    // a = '|' belongs to the text.
    const auto records = ht::reports::readFieldText("# what the cheque selects\ncolumns:\n20|Name\r\n\n20| SUM(x) AS "
                                                    "Total\n 18 |RecordID\nclauses:\n20|WHERE a = '|'\n20|ORDER BY b\n",
                                                    &problem);
    ASSERT_TRUE(records) << problem.toStdString();
    // The columns Name, SUM and RecordID come out as RecordID, SUM and Name. The numbers play no
    // part in the order: 18 stands first because it was last in the text.
    EXPECT_EQ(ht::reports::writeFieldFile(*records),
              fieldFile({{18, "RecordID"}, {20, " SUM(x) AS Total"}, {20, "Name"}},
                        {{20, "ORDER BY b"}, {20, "WHERE a = '|'"}}));

    const struct {
        QByteArray text;
        const char* problem;
    } faults[] = {
        {"20|Name\ncolumns:\n", "line 1 is no record of the field file"},
        {"columns:\nName\n", "line 2 is no record of the field file"},
        {"columns:\nx|Name\n", "line 2 is no record of the field file"},
        {"columns:\n# a note\n40|Name\n", "line 3 is no record of the field file"},
        {"clauses:\n-1|WHERE 1\n", "line 2 is no record of the field file"},
        {"clauses:\n20|" + QByteArray(256, 'x') + "\n", "line 2 is no record of the field file"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.text.toStdString());
        // Emptied so that the message of the case before cannot pass for this one's.
        problem.clear();
        EXPECT_FALSE(ht::reports::readFieldText(fault.text, &problem));
        EXPECT_EQ(problem, QString::fromLatin1(fault.problem));
    }
    // 255 characters are a record.
    EXPECT_TRUE(ht::reports::readFieldText("clauses:\n20|" + QByteArray(255, 'x'), &problem));
}

// The kind picks the table, such as 0 for Buildings and 3 for People. Its ID is selected first,
// then the columns from the last stored to the first. A plain column gets the table's name in
// front, while a text that begins with a space is an expression and goes in unchanged, which
// explains the two spaces before SUM. Clauses are read backwards as well, and without columns
// there is no statement at all.
TEST(ReportDocumentQueryTest, StatementsFromColumnsAndClauses)
{
    const struct {
        const char* what;
        int kind;
        QByteArray file;
        const char* query;
    } cases[] = {
        {"columns last first", 0, fieldFile({{0, "Name"}, {0, "Address"}}, {{0, "WHERE Buildings.ID > 0"}}),
         "SELECT DISTINCT Buildings.ID, Buildings.Address, Buildings.Name FROM Buildings WHERE Buildings.ID > 0 "},
        {"an expression", 4, fieldFile({{4, " SUM(Amount) AS Total"}, {4, "Date"}}, {{4, "GROUP BY TenantHistory.ID"}}),
         "SELECT DISTINCT TenantHistory.ID, TenantHistory.Date,  SUM(Amount) AS Total FROM TenantHistory "
         "GROUP BY TenantHistory.ID "},
        {"clauses last first", 3, fieldFile({{3, "LastName"}}, {{3, "JOIN Apts ON Apts.ID = b.AptID"}, {3, "JOIN b"}}),
         "SELECT DISTINCT People.ID, People.LastName FROM People JOIN b JOIN Apts ON Apts.ID = b.AptID "},
        {"kinds past 27 use the alignment table", 31, fieldFile({{31, "width"}}),
         "SELECT DISTINCT cheque_style_alignment.ID, cheque_style_alignment.width FROM cheque_style_alignment "},
        {"clauses without columns", 5, fieldFile({}, {{5, "WHERE 1"}}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Making a statement is pure text work here, so the builder gets no session.
        ht::reports::ReportDocumentBuilder b(nullptr);
        for (const auto& record : ht::reports::readFieldFile(c.file))
            b.addRecord(record);
        EXPECT_EQ(b.query(c.kind), QString::fromLatin1(c.query));
        EXPECT_EQ(b.query(c.kind), QString::fromLatin1(c.query));  // kept for the next parent
    }
}

// The condition has to stand before GROUP BY, since SQL accepts no WHERE after it, and goes to the
// end where there is no GROUP BY. It starts with AND if the statement already has a WHERE, and
// otherwise with WHERE.
TEST(ReportDocumentQueryTest, JoinGoesBeforeGroupByWithWhereOrAnd)
{
    const struct {
        const char* query;
        const char* joined;
    } cases[] = {
        {"SELECT DISTINCT TenantInfo.ID FROM TenantInfo WHERE Balance > 0 GROUP BY TenantInfo.ID ",
         "SELECT DISTINCT TenantInfo.ID FROM TenantInfo WHERE Balance > 0  AND Apts.ID = 7 GROUP BY TenantInfo.ID "},
        {"SELECT DISTINCT TenantInfo.ID FROM TenantInfo GROUP BY TenantInfo.ID ",
         "SELECT DISTINCT TenantInfo.ID FROM TenantInfo  WHERE Apts.ID = 7 GROUP BY TenantInfo.ID "},
        {"SELECT DISTINCT TenantInfo.ID FROM TenantInfo ",
         "SELECT DISTINCT TenantInfo.ID FROM TenantInfo  WHERE Apts.ID = 7 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ht::reports::joinedQuery(QString::fromLatin1(c.query), QStringLiteral("Apts.ID"),
                                           QStringLiteral("7")),
                  QString::fromLatin1(c.joined));
}

// A picture that fits keeps its size. A larger one shrinks in proportion until both sides fit, and
// fractions are dropped: 100 x 300 is bound by its height, and 100 * 50 / 300 = 16.67 gives 16. At
// 75 x 51 a single pixel too many is enough, and 75 * 50 / 51 = 73.5 gives 73.
TEST(ReportDocumentQueryTest, LogosFitSeventyFiveByFifty)
{
    const struct {
        QSize picture;
        QSize drawn;
    } cases[] = {
        {{300, 100}, {75, 25}}, {{100, 300}, {16, 50}}, {{60, 40}, {60, 40}},
        {{76, 200}, {19, 50}},  {{75, 51}, {73, 50}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ht::reports::logoSize(c.picture), c.drawn) << c.picture.width() << "x" << c.picture.height();
}

// Gives each test the same small set of records: Maple Court with a let unit 101 and an empty unit
// 102, Birch House with one let unit, and Empty Lot with none. The tests add their own reports,
// and the logo and picture tests their own images.
class ReportDocumentTest : public reports::test::ReportsSessionTest {
protected:
    void SetUp() override
    {
        ReportsSessionTest::SetUp();
        recordProblemReports();
        // Emptied so that the fixed IDs below meet no existing rows and no other record gets into
        // a document.
        for (const char* table :
             {"reports", "buildings", "apts", "tenantinfo", "people", "tenanthistory", "companies", "payments"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The other options stay. These two are removed because the tests that need them insert
        // their own, and one test expects no logo without them.
        sql("DELETE FROM options WHERE name IN ('manager_logo', 'front_picture')");
        sql("INSERT INTO buildings (ID, Name, Address) VALUES (1, 'Maple Court', '12 Maple St'),"
            " (2, 'Birch House', '4 Birch Rd'), (3, 'Empty Lot', '')");
        sql("INSERT INTO apts (ID, Name, BuildingID) VALUES (11, '101', 1), (12, '102', 1), (21, 'A', 2)");
        sql("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (101, 11, 0), (121, 21, 0)");
        // Ann has the lower ID but is inserted after Luc, so her place before him in the document
        // cannot come from the order of insertion.
        sql("INSERT INTO people (ID, TenantID, LastName, FirstName) VALUES (1002, 101, 'Tremblay', 'Luc'),"
            " (1001, 101, 'Tremblay', 'Ann'), (1021, 121, 'Singh', 'Ravi')");
        sql("INSERT INTO tenanthistory (ID, TenantID, Date, Amount) VALUES (5001, 101, '2026-11-01', 950),"
            " (5002, 121, '2026-11-03', 800)");
        // Taken at the end, so files that the setup itself made do not count as new.
        before = QDir(GetTempDirectory()).entryList(QDir::Files);
    }

    // The field file and the stylesheet are given as arguments for the question marks, so their
    // quotes and raw bytes need no spelling out in the statement. The default stylesheet serves
    // the tests that do not look at it.
    void storeReport(int id, const QByteArray& file, const QByteArray& xsl = "<xsl/>")
    {
        sql(ht::sql("INSERT INTO reports (ID, Name, ReportFile, xsltfo) VALUES (?, ?, ?, ?)", id,
                    QStringLiteral("Report %1").arg(id), file, xsl));
    }

    // Files the test made in the run's folder.
    QStringList newFiles() const
    {
        // The list comes sorted by name, which the comparison with an xml and xsl pair relies on.
        QStringList now = QDir(GetTempDirectory()).entryList(QDir::Files);
        now.removeIf([this](const QString& name) { return before.contains(name); });
        return now;
    }

    // The field file of the two buildings' tree, tokens included.
    static QByteArray treeFile()
    {
        // Lists are stored backwards, so the clauses of kind 3 read as JOIN TenantInfo, JOIN Apts,
        // GROUP BY, with each table joined before the next refers to it. Units find their building
        // through the token [BuildingTable ID], which takes the ID of the building being written.
        // The kinds below bring in Apts by a join instead. The space before DATE_FORMAT marks an
        // expression.
        return fieldFile({{0, "Name"},
                          {1, "Name"},
                          {2, "Balance"},
                          {3, "FirstName"},
                          {3, "LastName"},
                          {4, "Amount"},
                          {4, " DATE_FORMAT(TenantHistory.Date, '%Y-%m') AS Month"}},
                         {{0, "WHERE Buildings.ID < 3 AND Buildings.Name <> '[HT_String_Skip]' ORDER BY Buildings.ID"},
                          {1, "WHERE Apts.BuildingID = [BuildingTable ID] ORDER BY Apts.ID"},
                          {2, "GROUP BY TenantInfo.ID"},
                          {2, "WHERE TenantInfo.Balance >= 0"},
                          {2, "JOIN Apts ON Apts.ID = TenantInfo.AptID"},
                          {3, "GROUP BY People.ID"},
                          {3, "JOIN Apts ON Apts.ID = TenantInfo.AptID"},
                          {3, "JOIN TenantInfo ON TenantInfo.ID = People.TenantID"},
                          {4,
                           "JOIN TenantInfo ON TenantInfo.ID = TenantHistory.TenantID"
                           " JOIN Apts ON Apts.ID = TenantInfo.AptID"}});
    }

    QStringList before;
};

// Compares a whole document character by character. Unit 102 has no tenant and therefore no
// TenantInformation, and Empty Lot is kept out by ID < 3. In each record the ID stands first and
// the columns follow from the last stored to the first, so LastName comes before FirstName.
TEST_F(ReportDocumentTest, TwoBuildingsWithTheirUnitsTenantsOccupantsAndTransactions)
{
    storeReport(40, treeFile(), "<xsl:stylesheet/>\n");
    // These options are written even when they are empty, so they are set here to keep the
    // session's own settings out of the expected text.
    for (const char* name :
         {"cheque_address", "aso_on_cheque", "cheque_gray_box", "cheque_amount_top", "cheque_amount_left"})
        session.options[QString::fromLatin1(name)] = QString();
    for (int i = 0; i < 8; ++i)
        session.options[QStringLiteral("payroll_label_%1").arg(i)] = QString();
    session.options[QStringLiteral("cheque_signature")] = QStringLiteral("1");
    // Set after the loop, which would empty it again. It shows that one filled label keeps its
    // place among the empty ones.
    session.options[QStringLiteral("payroll_label_2")] = QStringLiteral("Rent Bonus");
    ht::reports::ReportDocumentBuilder b(&session);
    // The keys keep their brackets, as the tokens appear in the field file. The two dates are
    // written among the options as DateFrom and DateTo. The third value equals no building's name,
    // so the condition that uses it leaves both buildings in.
    b.tokens = {{QStringLiteral("[Date From]"), QStringLiteral("2026-11-01")},
                {QStringLiteral("[Date To]"), QStringLiteral("2026-11-30")},
                {QStringLiteral("[HT_String_Skip]"), QStringLiteral("O'Brien's \\ \"place\"")}};

    // The 3 selects the order LastName and the 2 the font size 10. The result is a path that ends
    // in a dot, ready for an extension, and is empty when no document was written.
    const QString base = ht::reports::WriteReportDocument(b, 40, 3, 2);
    ASSERT_FALSE(base.isEmpty());
    EXPECT_TRUE(base.startsWith(GetTempDirectory())) << base.toStdString();
    EXPECT_TRUE(base.endsWith(u'.'));
    EXPECT_EQ(readText(base + QStringLiteral("xsl")), "<xsl:stylesheet/>\n");
    // The work ends with the xml and the xsl: no pdf exists under the base name at this point.
    EXPECT_FALSE(QFile::exists(base + QStringLiteral("pdf")));
    EXPECT_EQ(problemReports(), QStringList());

    // A raw string, so the line breaks and the indent of one space a level are compared as they
    // stand. The options have an order of their own, not that in which the test sets them: DateTo
    // stands between cheque_gray_box and FontSize.
    const QString expected = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Habitrack2>
 <Options>
  <DateFrom>2026-11-01</DateFrom>
  <cheque_signature>1</cheque_signature>
  <cheque_address></cheque_address>
  <aso_on_cheque></aso_on_cheque>
  <cheque_gray_box></cheque_gray_box>
  <DateTo>2026-11-30</DateTo>
  <FontSize>10</FontSize>
  <Sort>LastName</Sort>
  <payroll_label_0></payroll_label_0>
  <payroll_label_1></payroll_label_1>
  <payroll_label_2>Rent Bonus</payroll_label_2>
  <payroll_label_3></payroll_label_3>
  <payroll_label_4></payroll_label_4>
  <payroll_label_5></payroll_label_5>
  <payroll_label_6></payroll_label_6>
  <payroll_label_7></payroll_label_7>
  <cheque_amount_top></cheque_amount_top>
  <cheque_amount_left></cheque_amount_left>
 </Options>
 <Building>
  <ID>1</ID>
  <Name>Maple Court</Name>
  <Unit>
   <ID>11</ID>
   <Name>101</Name>
   <TenantInformation>
    <ID>101</ID>
    <Balance>0.00</Balance>
    <Occupants>
     <ID>1001</ID>
     <LastName>Tremblay</LastName>
     <FirstName>Ann</FirstName>
    </Occupants>
    <Occupants>
     <ID>1002</ID>
     <LastName>Tremblay</LastName>
     <FirstName>Luc</FirstName>
    </Occupants>
    <Transaction>
     <ID>5001</ID>
     <Month>2026-11</Month>
     <Amount>950.00</Amount>
    </Transaction>
   </TenantInformation>
  </Unit>
  <Unit>
   <ID>12</ID>
   <Name>102</Name>
  </Unit>
 </Building>
 <Building>
  <ID>2</ID>
  <Name>Birch House</Name>
  <Unit>
   <ID>21</ID>
   <Name>A</Name>
   <TenantInformation>
    <ID>121</ID>
    <Balance>0.00</Balance>
    <Occupants>
     <ID>1021</ID>
     <LastName>Singh</LastName>
     <FirstName>Ravi</FirstName>
    </Occupants>
    <Transaction>
     <ID>5002</ID>
     <Month>2026-11</Month>
     <Amount>800.00</Amount>
    </Transaction>
   </TenantInformation>
  </Unit>
 </Building>
</Habitrack2>
)");
    EXPECT_EQ(readText(base + QStringLiteral("xml")), expected);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{10}\\.$")).match(QFileInfo(base).fileName()).hasMatch())
        << base.toStdString();
    // Sorted by name, xml comes before xsl. The equality also shows that the run left no third
    // file behind.
    EXPECT_EQ(newFiles(),
              (QStringList{QFileInfo(base + QStringLiteral("xml")).fileName(),
                           QFileInfo(base + QStringLiteral("xsl")).fileName()}));
}

// A request value with quotes and a backslash stays one value in the report's
// statement: it selects what it says and breaks nothing.
TEST_F(ReportDocumentTest, ATokenValueWithAQuoteIsEscapedInTheStatement)
{
    // SQL writes a quote as two and a backslash as two, and C++ doubles each backslash once more.
    // Building 2 thus gets the very name that the token holds, with one backslash.
    sql("UPDATE buildings SET Name = 'O''Brien''s \\\\ \"place\"' WHERE ID = 2");
    // The condition leaves out building 2 only if the value in the statement still equals the
    // stored name after escaping. A lost backslash would let the building through, and a bare
    // quote would end the string early.
    storeReport(41, fieldFile({{0, "Name"}}, {{0, "WHERE Buildings.ID < 3 AND Buildings.Name <> '[HT_String_Skip]'"}}));
    ht::reports::ReportDocumentBuilder b(&session);
    b.tokens = {{QStringLiteral("[HT_String_Skip]"), QStringLiteral("O'Brien's \\ \"place\"")}};
    const QString base = ht::reports::WriteReportDocument(b, 41, 0, 0);
    ASSERT_FALSE(base.isEmpty());
    EXPECT_EQ(problemReports(), QStringList());
    const QString xml = readText(base + QStringLiteral("xml"));
    // Shows that the document was written and filled, without which the next check would pass on
    // an unreadable file as well.
    EXPECT_TRUE(xml.contains(QLatin1String("<Name>Maple Court</Name>"))) << xml.toStdString();
    // Just this part of the name is looked for, so the check does not depend on how quotes are
    // written in the xml.
    EXPECT_FALSE(xml.contains(QLatin1String("Brien"))) << xml.toStdString();
}

// Sort 0 and -1 both give Unit, 1 gives Balance and 5 gives descending, while the fonts 0 to 3
// give the sizes 14, 12, 10 and 8. A number with no meaning, such as sort 7 or font 4, leaves its
// element out. ItemID and ItemType appear when their tokens are set.
TEST_F(ReportDocumentTest, OptionsFollowTheSelectorsAndTokens)
{
    // A field file without columns gives no statements, so the options are what matters in these
    // documents.
    storeReport(42, fieldFile({}));
    const struct {
        const char* what;
        int sort;
        int font;
        std::vector<std::pair<const char*, const char*>> tokens;
        std::vector<std::pair<const char*, const char*>> present;
        // Searched for by the opening tag, because elementText gives the same answer for a missing
        // element and an empty one.
        std::vector<const char*> absent;
    } cases[] = {
        {"sort 7, font 2", 7, 2, {}, {{"FontSize", "10"}}, {"Sort", "ItemID", "ItemType", "use_logo"}},
        {"no order", 0, 0, {}, {{"Sort", "Unit"}, {"FontSize", "14"}}, {}},
        {"order -1", -1, 3, {}, {{"Sort", "Unit"}, {"FontSize", "8"}}, {}},
        {"descending, font 4", 5, 4, {}, {{"Sort", "descending"}}, {"FontSize"}},
        {"items",
         1,
         1,
         {{"[Item ID]", "7, 8"}, {"[Item Type]", "Payment"}},
         {{"ItemID", "7, 8"}, {"ItemType", "Payment"}, {"Sort", "Balance"}, {"FontSize", "12"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ht::reports::ReportDocumentBuilder b(&session);
        for (const auto& [name, value] : c.tokens)
            b.tokens[QString::fromLatin1(name)] = QString::fromLatin1(value);
        const QString xml = readText(ht::reports::WriteReportDocument(b, 42, c.sort, c.font) + QStringLiteral("xml"));
        for (const auto& [name, value] : c.present)
            EXPECT_EQ(elementText(xml, QString::fromLatin1(name)), QString::fromLatin1(value)) << name;
        for (const char* name : c.absent)
            EXPECT_FALSE(xml.contains(QStringLiteral("<%1>").arg(QLatin1String(name)))) << name;
    }
}

// The company logo of the paid items, else the manager's, drawn at most 75 x 50.
TEST_F(ReportDocumentTest, TheLogoIsWrittenSmall)
{
    storeReport(43, fieldFile({}));
    // The company's logo is wide and the manager's is tall. They shrink to 75 x 25 and 16 x 50, so
    // the size alone tells which one was taken.
    sql(ht::sql("INSERT INTO companies (ID, Name, logo) VALUES (3, 'Lakeview Holdings', ?)", png(300, 100)));
    sql("INSERT INTO payments (iD, CompanyID, Memo, Name, Date) VALUES (7, 3, '', '', '2026-11-02')");
    sql(ht::sql("INSERT INTO options (name, value) VALUES ('manager_logo', ?)", png(100, 300)));
    const struct {
        const char* what;
        // The list may hold more than payment numbers: "0,7, x" still finds payment 7 and its
        // company. Payment 8 does not exist, and a text without a number finds no payment, so both
        // fall back to the manager's logo.
        const char* itemId;  // nullptr: no such token
        QSize logo;
    } cases[] = {
        {"the company's", "7", {75, 25}},
        {"among other numbers", "0,7, x", {75, 25}},
        {"a payment of no company: the manager's", "8", {16, 50}},
        {"no items: the manager's", nullptr, {16, 50}},
        {"no number at all: the manager's", "none'); DROP TABLE payments; --", {16, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ht::reports::ReportDocumentBuilder b(&session);
        if (c.itemId)
            b.tokens[QStringLiteral("[Item ID]")] = QString::fromLatin1(c.itemId);
        const QString xml = readText(ht::reports::WriteReportDocument(b, 43, 0, 2) + QStringLiteral("xml"));
        const QString logo = elementText(xml, QStringLiteral("use_logo"));
        // The reader below needs a path, so the test stops here if the element is missing or
        // empty.
        ASSERT_FALSE(logo.isEmpty()) << xml.toStdString();
        EXPECT_TRUE(logo.startsWith(GetTempDirectory()));
        // The size comes from the written file, so this checks the shrunken picture itself and not
        // a figure in the xml.
        QImageReader reader(logo);
        EXPECT_EQ(reader.format(), "png");
        EXPECT_EQ(reader.size(), c.logo);
    }
    // Stands after the loop and covers its cases together: item lists with odd text must not lead
    // to a problem report either.
    EXPECT_EQ(problemReports(), QStringList());

    // With neither items nor a manager's logo there is nothing to draw, and the element is left
    // out, not written empty.
    sql("DELETE FROM options WHERE name = 'manager_logo'");
    ht::reports::ReportDocumentBuilder b(&session);
    const QString xml = readText(ht::reports::WriteReportDocument(b, 43, 0, 2) + QStringLiteral("xml"));
    EXPECT_FALSE(xml.contains(QLatin1String("use_logo"))) << xml.toStdString();
}

// A picture column's stored bytes go as they are into a ".png" file of the
// run's folder, a JPEG as well as text that is no picture at all.
TEST_F(ReportDocumentTest, APictureColumnsBytesBecomeAPngNamedFileOfTheRunsFolder)
{
    // The picture is a JPEG so that a conversion to PNG on the way would show up as different
    // bytes.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    sql(ht::sql("INSERT INTO options (name, value) VALUES ('front_picture', ?)", jpeg));
    // A column named Picture_Front becomes an element Front that holds a file name instead of the
    // value. Each text begins with a space, so it is taken as an expression and gets no table name
    // in front. The clause keeps the document to one building and so to one element of each name.
    storeReport(44,
                fieldFile({{0, " (SELECT value FROM options WHERE name='front_picture') AS Picture_Front"},
                           {0, " NULL AS Picture_Back"},
                           {0, " 'not a picture' AS Picture_Side"}},
                          {{0, "WHERE Buildings.ID = 1"}}));
    ht::reports::ReportDocumentBuilder b(&session);
    const QString xml = readText(ht::reports::WriteReportDocument(b, 44, 0, 2) + QStringLiteral("xml"));
    const struct {
        const char* element;
        QByteArray bytes;
    } cases[] = {{"Front", jpeg}, {"Side", QByteArray("not a picture")}};
    QStringList names;
    for (const auto& c : cases) {
        const QString name = elementText(xml, QString::fromLatin1(c.element));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{10}\\.png$")).match(name).hasMatch())
            << c.element << " " << xml.toStdString();
        // A picture's element holds a bare file name, unlike use_logo with its full path, so the
        // directory is put in front to open it.
        QFile file(GetTempDirectory() + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.element;
        EXPECT_EQ(c.bytes, file.readAll()) << c.element;
        names << name;
    }
    // Two pictures of one document need different names, or the second would overwrite the first.
    EXPECT_NE(names.value(0), names.value(1));
    // An empty column keeps its name and gives no file.
    EXPECT_TRUE(xml.contains(QLatin1String("<Picture_Back></Picture_Back>"))) << xml.toStdString();
}

// No report is stored, since the setup empties the table. The call gives an empty path and must
// leave no half-written pair of files.
TEST_F(ReportDocumentTest, AMissingReportWritesNothing)
{
    ht::reports::ReportDocumentBuilder b(&session);
    EXPECT_EQ(ht::reports::WriteReportDocument(b, 999, 0, 2), QString());
    EXPECT_EQ(newFiles(), QStringList());
}

// Two documents written in the same moment never share a name.
TEST_F(ReportDocumentTest, EachRunHasItsOwnFiles)
{
    storeReport(45, fieldFile({{0, "Name"}}));
    QStringList bases;
    // Five runs of one report follow each other without a pause, so names that depended on the
    // report or on a coarse clock would repeat.
    for (int i = 0; i < 5; ++i) {
        ht::reports::ReportDocumentBuilder b(&session);
        bases << ht::reports::WriteReportDocument(b, 45, 0, 2);
    }
    // Five paths remain only if all of them differ. The ten files are an xml and an xsl for each
    // run, so no run has written over another's.
    bases.removeDuplicates();
    EXPECT_EQ(bases.size(), 5);
    EXPECT_EQ(newFiles().size(), 10);
}

}  // namespace
