// htviewer, the report viewer: a JRXML report read, its query filled from the
// report variables and run through the data server, the rows shown in a
// titled table, printed and written as PDF; and the real program, started by
// the launch, writing the PDF of a report stored in Reports.

#include "controls/documents/i_mapi.h"
#include "controls/documents/print_start.h"
#include "core/reports/reports_exports.h"
#include "core/util/temp_directory.h"
#include "modules/Reports/launch/viewer_start.h"
#include "modules/Reports/mail/report_mail.h"
#include "modules/Reports/request/report_variables.h"
#include "modules/Reports/server/report_server.h"
#include "modules/Reports/server/report_server_instance.h"
#include "modules/Reports/tests/reports_test_support.h"
#include "modules/Reports/viewer/dataset_reader.h"
#include "modules/Reports/viewer/jrxml_report.h"
#include "modules/Reports/viewer/report_expression.h"
#include "modules/Reports/viewer/report_printing.h"
#include "modules/Reports/viewer/report_query.h"
#include "modules/Reports/viewer/report_table.h"
#include "modules/Reports/viewer/viewer_run.h"
#include "modules/Reports/viewer/viewer_window.h"
#include "platform/app_folders.h"
#include "platform/settings_store.h"
#include "tests/support/any_name_zip.h"
#include "tests/support/pdf/lasting_pdf.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPdfDocument>
#include <QPrinter>
#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

using namespace ht::reports;
using ht::test::pdfText;
using reports::test::pumpEventsUntil;

// A statement of one building's units: a text, an amount and a date per row.
const QByteArray kStatementJrxml = R"(<?xml version="1.0" encoding="UTF-8"?>
<jasperReport xmlns="http://jasperreports.sourceforge.net/jasperreports" name="MonthlyStatement" pageWidth="612">
  <parameter name="HT_BuildingList" class="java.lang.String"/>
  <parameter name="HT_String_Skip" class="java.lang.String"/>
  <parameter name="HT_Order" class="java.lang.String"/>
  <queryString language="SQL"><![CDATA[SELECT unit, rent, due, tenants FROM viewer_rows
WHERE building IN ($P{HT_BuildingList}) AND unit <> $P{HT_String_Skip} ORDER BY $P!{HT_Order}]]></queryString>
  <field name="unit" class="java.lang.String"/>
  <field name="rent" class="java.math.BigDecimal"/>
  <field name="due" class="java.util.Date"/>
  <field name="tenants" class="java.lang.Integer"/>
  <title><band height="40"><staticText><reportElement x="0" y="0" width="400" height="30"/>
    <text><![CDATA[Monthly Statement]]></text></staticText></band></title>
  <columnHeader><band height="20">
    <staticText><reportElement x="0" y="0" width="100" height="20"/><text><![CDATA[Unit]]></text></staticText>
    <staticText><reportElement x="100" y="0" width="100" height="20"/><text><![CDATA[Rent]]></text></staticText>
    <staticText><reportElement x="200" y="0" width="100" height="20"/><text><![CDATA[Due]]></text></staticText>
    <staticText><reportElement x="300" y="0" width="100" height="20"/><text><![CDATA[Tenants]]></text></staticText>
  </band></columnHeader>
  <detail><band height="20">
    <textField><reportElement x="0" y="0" width="100" height="20"/><textFieldExpression><![CDATA[$F{unit}]]></textFieldExpression></textField>
    <textField><reportElement x="100" y="0" width="100" height="20"/><textFieldExpression><![CDATA[$F{rent}]]></textFieldExpression></textField>
    <textField><reportElement x="200" y="0" width="100" height="20"/><textFieldExpression><![CDATA[$F{due}]]></textFieldExpression></textField>
    <textField><reportElement x="300" y="0" width="100" height="20"/><textFieldExpression><![CDATA[$F{tenants}]]></textFieldExpression></textField>
  </band></detail>
</jasperReport>
)";

// Checks the reader on its own, with no server or database. This fixture declares the
// JasperReports namespace on its root while the ledger fixture further down declares none, and
// both have to be read, so the reader may not depend on the prefix or the namespace being there.
// Parameters, fields and column headers are checked by position, because they have to come out in
// the order the file declares them.
TEST(JrxmlReport, DeclarationsQueryAndBandTextsAreRead)
{
    const std::optional<JrxmlReport> report = readJrxmlReport(kStatementJrxml);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(QStringLiteral("MonthlyStatement"), report->name);
    // The line break inside the CDATA has to stay in the query. The server test below compares the
    // whole filled query, line break included, so trimming or joining lines here would break that
    // one too.
    EXPECT_TRUE(report->query.startsWith(QStringLiteral("SELECT unit, rent, due, tenants FROM viewer_rows\nWHERE")));
    ASSERT_EQ(3u, report->parameters.size());
    EXPECT_EQ(QStringLiteral("HT_Order"), report->parameters[2].name);
    ASSERT_EQ(4u, report->fields.size());
    EXPECT_EQ(QStringLiteral("rent"), report->fields[1].name);
    EXPECT_EQ(QStringLiteral("java.math.BigDecimal"), report->fields[1].className);
    // The title is the static text of the title band, not the report's name attribute: the name is
    // MonthlyStatement without a blank, the title is Monthly Statement.
    EXPECT_EQ(QStringLiteral("Monthly Statement"), report->title());
    EXPECT_EQ((QStringList{"Unit", "Rent", "Due", "Tenants"}), report->columnHeaders);

    QString error;
    // Well-formed XML with another root element gets a fixed message of the viewer's own. For XML
    // that breaks off, the next check asks only that some error is told, not for its wording.
    EXPECT_FALSE(readJrxmlReport("<html><body/></html>", &error).has_value());
    EXPECT_EQ(QStringLiteral("the file is no JRXML report"), error);
    EXPECT_FALSE(readJrxmlReport("<jasperReport><field", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

// Pins down how a value gets into the SQL text. $P{name} puts a value in bare only when it is a
// number or a comma-separated list of numbers, and otherwise as one quoted string; $P!{name} puts
// it in exactly as given, which is what lets an ORDER BY take column names.
TEST(ReportQuery, ParametersAreFilledQuotedOrAsWritten)
{
    // The report is put together by hand because fillReportQuery needs just the query and the
    // declared parameters. The query is set anew for each case in the loop below.
    JrxmlReport report;
    report.parameters = {{QStringLiteral("HT_BuildingList"), QStringLiteral("java.lang.String"), QString()},
                         {QStringLiteral("Report Name"), QStringLiteral("java.lang.String"), QString()}};
    const struct {
        const char* query;
        const char* value;
        const char* filled;
    } cases[] = {
        {"IN ($P{HT_BuildingList})", "1,2, 3", "IN (1,2, 3)"},
        {"IN ($P{HT_BuildingList})", "-1", "IN (-1)"},
        {"= $P{HT_BuildingList}", "2.50", "= 2.50"},
        {"IN ($P{HT_BuildingList})", "3) OR (1=1", "IN ('3) OR (1=1')"},
        {"= $P{HT_BuildingList}", "O'Brien\\", "= 'O\\'Brien\\\\'"},
        {"= $P{HT_BuildingList}", "", "= ''"},
        {"ORDER BY $P!{HT_BuildingList}", "due DESC", "ORDER BY due DESC"},
        {"$P{HT_BuildingList}+$P{HT_BuildingList}", "7", "7+7"},
        {"= $P{Missing}", "x", "= ''"},
        {"= $P{Report Name}", "x", "= 'Rent Roll'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query + std::string(" / ") + c.value);
        report.query = QString::fromUtf8(c.query);
        // The second variable is stored as Report_Name while the parameter is declared as "Report
        // Name". A parameter whose name has a blank must therefore find its value under the name
        // with an underscore; without that step the last case would give '' and not 'Rent Roll'.
        const std::map<QString, QString> variables = {{QStringLiteral("HT_BuildingList"), QString::fromUtf8(c.value)},
                                                      {QStringLiteral("Report_Name"), QStringLiteral("Rent Roll")}};
        EXPECT_EQ(QString::fromUtf8(c.filled), fillReportQuery(report, variables));
    }
}

// An expression is first parsed into terms and then evaluated with a resolver that supplies the
// values. Only texts, numbers and references joined by plus are accepted; the refusals at the end
// mark that limit.
TEST(ReportExpression, TextsAndReferencesAreJoined)
{
    const std::map<QString, QString> values = {{QStringLiteral("P:From"), QStringLiteral("2026-11-01")},
                                               {QStringLiteral("F:Unit"), QStringLiteral("101")},
                                               {QStringLiteral("V:Total"), QStringLiteral("1250.50")}};
    // The resolver gets the kind of a reference as well as its name, so a parameter, a field and a
    // variable of one name stay apart. An unknown reference gives "?", so a wrong kind or name
    // shows up in the joined text and does not vanish as an empty string.
    const auto resolve = [&](ExpressionTerm::Kind kind, const QString& name) {
        const char* prefix = kind == ExpressionTerm::Kind::Parameter ? "P:" : kind == ExpressionTerm::Kind::Field ? "F:" : "V:";
        const auto found = values.find(QLatin1String(prefix) + name);
        return found == values.end() ? QStringLiteral("?") : found->second;
    };
    // Blanks around the plus signs are dropped, blanks inside the quotes are kept. In the fourth
    // case the raw string holds a backslash and an n as two characters, and the parser has to turn
    // them into the real line break that the expected value contains. A bare number is a term too,
    // so "-1" in quotes and -1 without them give the same text.
    const struct {
        const char* expression;
        const char* value;
    } known[] = {
        {"$F{Unit}", "101"},
        {R"("From " + $P{From})", "From 2026-11-01"},
        {R"( "Unit " +$F{Unit}+ ": " + $V{Total} )", "Unit 101: 1250.50"},
        {R"("say \"hi\"\n" + 12)", "say \"hi\"\n12"},
        {R"("-1")", "-1"},
        {"-1", "-1"},
    };
    for (const auto& c : known) {
        SCOPED_TRACE(c.expression);
        QString error;
        const std::optional<Expression> parsed = parseExpression(QString::fromUtf8(c.expression), &error);
        ASSERT_TRUE(parsed.has_value()) << error.toStdString();
        EXPECT_EQ(QString::fromUtf8(c.value), evaluateExpression(*parsed, resolve));
    }
    // Each refusal stands for a different gap: nothing at all, arithmetic, an unclosed text, a
    // constructor call, an unknown reference letter, a plus with nothing after it, an unclosed
    // reference, and two terms with no plus between them. They share one wording, which the report
    // reader passes on when a whole report is refused for such an expression.
    for (const char* refused : {"", "$F{a} * 2", "\"unclosed", "new java.util.Date()", "$X{a}", "\"a\" +", "$P{open",
                                "$F{a} $F{b}"}) {
        SCOPED_TRACE(refused);
        QString error;
        EXPECT_FALSE(parseExpression(QString::fromUtf8(refused), &error).has_value());
        EXPECT_TRUE(error.contains(QLatin1String("is not one the viewer knows"))) << error.toStdString();
    }
}

// A ledger of two tenancies: grouped by tenancy, a hidden key, a running
// balance from the query, sums and a last value per group, totals in the summary.
const QByteArray kLedgerJrxml = R"(<?xml version="1.0" encoding="UTF-8"?>
<jasperReport name="Ledger">
  <parameter name="From" class="java.lang.String"><defaultValueExpression><![CDATA["2026-01-01"]]></defaultValueExpression></parameter>
  <parameter name="Tenant" class="java.lang.String"><defaultValueExpression><![CDATA["-1"]]></defaultValueExpression></parameter>
  <queryString><![CDATA[SELECT * FROM ledger WHERE (-1 IN ($P{Tenant}) OR tenant IN ($P{Tenant})) AND day >= $P{From}]]></queryString>
  <field name="Key" class="java.lang.Integer"/>
  <field name="Who" class="java.lang.String"/>
  <field name="Day" class="java.util.Date"/>
  <field name="Charge" class="java.math.BigDecimal"/>
  <field name="Balance" class="java.math.BigDecimal"/>
  <variable name="ChargesG" class="java.math.BigDecimal" resetType="Group" resetGroup="Tenancy" calculation="Sum">
    <variableExpression><![CDATA[$F{Charge}]]></variableExpression></variable>
  <variable name="LastG" class="java.math.BigDecimal" resetType="Group" resetGroup="Tenancy" calculation="Nothing">
    <variableExpression><![CDATA[$F{Balance}]]></variableExpression></variable>
  <variable name="Rows" class="java.lang.Integer" calculation="Count"><variableExpression><![CDATA[$F{Charge}]]></variableExpression></variable>
  <variable name="ChargesT" class="java.math.BigDecimal" calculation="Sum"><variableExpression><![CDATA[$F{Charge}]]></variableExpression></variable>
  <group name="Tenancy">
    <groupExpression><![CDATA[$F{Key}]]></groupExpression>
    <groupHeader><band><textField><reportElement x="0" y="0" width="400" height="16"/>
      <textFieldExpression><![CDATA["Tenancy of " + $F{Who}]]></textFieldExpression></textField></band></groupHeader>
    <groupFooter><band>
      <staticText><reportElement x="0" y="0" width="100" height="16"/><text><![CDATA[Total]]></text></staticText>
      <textField><reportElement x="100" y="0" width="100" height="16"/><textFieldExpression><![CDATA[$V{ChargesG}]]></textFieldExpression></textField>
      <textField><reportElement x="230" y="0" width="100" height="16"/><textFieldExpression><![CDATA[$V{LastG}]]></textFieldExpression></textField>
    </band></groupFooter>
  </group>
  <title><band>
    <staticText><reportElement x="0" y="0" width="400" height="20"/><text><![CDATA[Ledger]]></text></staticText>
    <textField><reportElement x="0" y="20" width="400" height="16"/><textFieldExpression><![CDATA["From " + $P{From}]]></textFieldExpression></textField>
  </band></title>
  <columnHeader><band>
    <staticText><reportElement x="0" y="0" width="100" height="16"/><text><![CDATA[Date]]></text></staticText>
    <staticText><reportElement x="100" y="0" width="100" height="16"/><text><![CDATA[Charged]]></text></staticText>
    <staticText><reportElement x="200" y="0" width="100" height="16"/><text><![CDATA[Owing]]></text></staticText>
  </band></columnHeader>
  <detail><band>
    <textField><reportElement x="200" y="0" width="100" height="16"/><textFieldExpression><![CDATA[$F{Balance}]]></textFieldExpression></textField>
    <textField><reportElement x="0" y="0" width="100" height="16"/><textFieldExpression><![CDATA[$F{Day}]]></textFieldExpression></textField>
    <textField><reportElement x="100" y="0" width="100" height="16"/><textFieldExpression><![CDATA[$F{Charge}]]></textFieldExpression></textField>
  </band></detail>
  <summary><band>
    <textField><reportElement x="0" y="0" width="100" height="16"/><textFieldExpression><![CDATA["Rows: " + $V{Rows}]]></textFieldExpression></textField>
    <textField><reportElement x="120" y="0" width="80" height="16"/><textFieldExpression><![CDATA[$V{ChargesT}]]></textFieldExpression></textField>
  </band></summary>
</jasperReport>
)";

// Makes one data row in the shape the dataset reader gives: a name, a type and a text per cell, in
// the order the ledger declares its fields. The two amounts carry an empty type on purpose; the
// table still has to treat them as numbers, which the table test checks. An empty amount stands
// for a row that has none.
DatasetRow ledgerRow(const char* key, const char* who, const char* day, const char* charge, const char* balance)
{
    return {{QStringLiteral("Key"), QStringLiteral("long"), QString::fromUtf8(key)},
            {QStringLiteral("Who"), QStringLiteral("string"), QString::fromUtf8(who)},
            {QStringLiteral("Day"), QStringLiteral("date"), QString::fromUtf8(day)},
            {QStringLiteral("Charge"), QString(), QString::fromUtf8(charge)},
            {QStringLiteral("Balance"), QString(), QString::fromUtf8(balance)}};
}

// Reads the parts the statement fixture lacks: default values, variables, a group with its bands,
// and a summary. The second half takes the same report, breaks it in one place at a time and
// expects it to be refused as a whole while it is read, before any query could run.
TEST(JrxmlReport, GroupsVariablesBandsAndDefaultsAreRead)
{
    QString error;
    const std::optional<JrxmlReport> report = readJrxmlReport(kLedgerJrxml, &error);
    ASSERT_TRUE(report.has_value()) << error.toStdString();
    ASSERT_EQ(2u, report->parameters.size());
    // The default is kept as the source of an expression, quotes included. It is evaluated only
    // when it is needed, so code using this member directly would get "2026-01-01" with its
    // quotation marks.
    EXPECT_EQ(QStringLiteral("\"2026-01-01\""), report->parameters[0].defaultValue);
    ASSERT_EQ(4u, report->variables.size());
    EXPECT_EQ(QStringLiteral("Tenancy"), report->variables[0].resetGroup);
    EXPECT_EQ(QStringLiteral("Sum"), report->variables[0].calculation);
    EXPECT_EQ(QStringLiteral("$F{Charge}"), report->variables[0].expression);
    // The variable Rows names no group to reset by, so it runs over the whole report. An empty
    // resetGroup is how that is told from a variable that starts again with each group.
    EXPECT_TRUE(report->variables[2].resetGroup.isEmpty());
    ASSERT_EQ(1u, report->groups.size());
    EXPECT_EQ(QStringLiteral("$F{Key}"), report->groups[0].expression);
    ASSERT_EQ(1u, report->groups[0].header.size());
    ASSERT_EQ(3u, report->groups[0].footer.size());
    // The left edge has to survive the reading, because the table builder places footer and
    // summary texts by it: this element at 230 ends up in the column that starts at 200.
    EXPECT_EQ(230, report->groups[0].footer[2].x);
    EXPECT_EQ(QStringLiteral("Total"), report->groups[0].footer[0].text);
    EXPECT_EQ(QStringLiteral("Ledger"), report->title());
    EXPECT_EQ(2u, report->titleBand.size());
    EXPECT_EQ(3u, report->detailBand.size());
    EXPECT_EQ(2u, report->summaryBand.size());

    // What the viewer could not show as written is refused, named.
    const struct {
        QByteArray from;
        QByteArray to;
        const char* error;
    } refused[] = {
        {R"(calculation="Nothing">)", R"(calculation="Average">)", "calculation the viewer does not know: Average"},
        {R"(resetGroup="Tenancy" calculation="Sum")", R"(resetGroup="Unit" calculation="Sum")",
         "reset by the group Unit, which the report does not have"},
        {R"("Rows: " + $V{Rows})", R"($V{Rows} / 2)", "is not one the viewer knows"},
        {R"(<![CDATA["2026-01-01"]]>)", R"(<![CDATA[new Date()]]>)", "is not one the viewer knows"},
    };
    // Each case swaps one piece of the good report for a bad one, so the error can come from that
    // piece alone. The message has to name the culprit, for example the group Unit, and not just
    // say that the report is unreadable.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.error);
        QByteArray xml = kLedgerJrxml;
        // Guards the cases themselves: if the fixture is reworded, replace would change nothing
        // and the report would be read without error. This assertion then points at the stale case
        // and not at the reader.
        ASSERT_TRUE(xml.contains(c.from));
        xml.replace(c.from, c.to);
        EXPECT_FALSE(readJrxmlReport(xml, &error).has_value());
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
    }
}

// Follows four rows through grouping. The key changes from 11 to 12 after the second row, which
// closes the first group with its footer and opens the next with its header. Group variables start
// again at that point, while report variables run on to the summary.
TEST(ReportTable, GroupsStandBetweenTheirHeaderAndFooterWithTheirSums)
{
    const std::optional<JrxmlReport> report = readJrxmlReport(kLedgerJrxml);
    ASSERT_TRUE(report.has_value());
    const std::vector<DatasetRow> rows = {
        ledgerRow("11", "Ann", "2026-01-01", "100.00", "100.00"),
        ledgerRow("11", "Ann", "2026-02-01", "50.25", "30.25"),
        ledgerRow("12", "Bob", "2026-01-01", "", "-20.00"),
        ledgerRow("12", "Bob", "2026-02-01", "80.00", "60.00"),
    };
    // Only Tenant is given. From is not, so the subtitle has to be filled from the default
    // declared in the report, evaluated to plain text without its quotation marks.
    const ReportTable table = buildReportTable(*report, rows, {{QStringLiteral("Tenant"), QStringLiteral("11,12")}});
    EXPECT_EQ(QStringLiteral("Ledger"), table.title);
    EXPECT_EQ(QStringList{QStringLiteral("From 2026-01-01")}, table.subtitles);  // the parameter's default
    // The detail band's fields, left to right, under the header text at the same place; the key is no column.
    EXPECT_EQ((QStringList{"Date", "Charged", "Owing"}), table.headers);
    // One flag per column, in header order. Both amounts are numeric although their cells came
    // with an empty type.
    EXPECT_EQ((std::vector<bool>{false, true, true}), table.numeric);
    using K = ReportRowKind;
    EXPECT_EQ((std::vector<K>{K::GroupHeader, K::Detail, K::Detail, K::GroupFooter, K::GroupHeader, K::Detail, K::Detail,
                              K::GroupFooter, K::Summary}),
              table.kinds);
    // Worked through: Ann's charges are 100.00 + 50.25 = 150.25. Bob's first charge is empty and
    // adds nothing, so his total is 80.00, and the whole report comes to 230.25. The count is 3
    // and not 4 because the row without a charge is left out. The variable with the calculation
    // Nothing just holds the latest value, which at the footer is that of the group's last row:
    // 30.25 for Ann and 60.00 for Bob.
    const std::vector<QStringList> expected = {
        {"Tenancy of Ann", "", ""},
        {"2026-01-01", "100.00", "100.00"},
        {"2026-02-01", "50.25", "30.25"},
        {"Total", "150.25", "30.25"},  // the balance of the group's last row, at x 230 under the column from 200
        {"Tenancy of Bob", "", ""},
        {"2026-01-01", "", "-20.00"},
        {"2026-02-01", "80.00", "60.00"},
        {"Total", "80.00", "60.00"},
        {"Rows: 3", "230.25", ""},  // the count of rows with a charge; 120 stands under the column from 100
    };
    EXPECT_EQ(expected, table.texts);
    // The values run beside the texts, one entry per table row, headers and footers included.
    // Index 1 is therefore the first detail row, and its second cell is the charge of 100.00 as a
    // number.
    ASSERT_EQ(9u, table.values.size());
    EXPECT_EQ(QMetaType::Double, table.values[1][1].typeId());

    // No rows: the summary alone, its sums nothing.
    const ReportTable empty = buildReportTable(*report, {});
    // With no rows no group is ever opened, so neither its header nor its footer may appear. The
    // sum still prints as 0.00 with two decimals and the count as 0; neither cell is left empty.
    EXPECT_EQ(std::vector<K>{K::Summary}, empty.kinds);
    EXPECT_EQ((std::vector<QStringList>{{"Rows: 0", "0.00", ""}}), empty.texts);
}

// A parameter counts as blank when it is missing, empty or only blanks, and then takes its
// default. The default goes through the same quoting rule as a given value: -1 is a number and
// stays bare, 2026-01-01 is none and gets quotes.
TEST(ReportQuery, AParameterLeftBlankTakesItsDefault)
{
    const std::optional<JrxmlReport> report = readJrxmlReport(kLedgerJrxml);
    ASSERT_TRUE(report.has_value());
    const struct {
        // In this query a tenant of -1 makes the first condition true for every row, so the
        // default means no restriction. With "11, 12" that condition is false and the second one
        // picks the two tenants.
        std::map<QString, QString> variables;
        const char* filled;
    } cases[] = {
        {{}, "(-1 IN (-1) OR tenant IN (-1)) AND day >= '2026-01-01'"},
        {{{QStringLiteral("Tenant"), QStringLiteral(" ")}, {QStringLiteral("From"), QString()}},
         "(-1 IN (-1) OR tenant IN (-1)) AND day >= '2026-01-01'"},
        {{{QStringLiteral("Tenant"), QStringLiteral("11, 12")}, {QStringLiteral("From"), QStringLiteral("2026-02-01")}},
         "(-1 IN (11, 12) OR tenant IN (11, 12)) AND day >= '2026-02-01'"},
    };
    for (const auto& c : cases) {
        // Only the end of the query is compared, since the part before the brackets holds no
        // parameter and is the same in each case.
        const QString filled = fillReportQuery(*report, c.variables);
        EXPECT_TRUE(filled.endsWith(QString::fromUtf8(c.filled))) << filled.toStdString();
    }
}

// Each layout that comes with the program prints on the paper it names, in
// its orientation and within its margins: written as PDF and printed alike.
TEST(ReportPaper, EachLayoutPrintsOnThePaperItNames)
{
    // Sizes are in points, 72 to the inch: 612 by 792 is Letter paper upright, 8.5 by 11 inches,
    // and 792 by 612 is the same paper on its side. A new layout needs a line here to be covered
    // by this test.
    const struct {
        const char* folder;
        int width;
        int height;
    } layouts[] = {
        {"rent_roll", 792, 612},          {"tenant_list", 792, 612},     {"tenant_account_history", 612, 792},
        {"trial_balance", 612, 792},      {"income_statement", 612, 792}, {"balance_sheet", 612, 792},
        {"bank_deposit_slips", 612, 792}, {"reconciled_entries", 612, 792},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.folder);
        // The layouts are read from the reports folder under the program folder, so they have to
        // be in place there before the tests run. Reading the real files, not copies, is what ties
        // this test to what users print.
        QFile file(QDir(ht::programFolder()).filePath(QStringLiteral("reports/%1/report.xml").arg(layout.folder)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const std::optional<JrxmlReport> report = readJrxmlReport(file.readAll());
        ASSERT_TRUE(report.has_value());
        // No rows are needed: the column headers come from the layout itself, and one header is
        // enough to find where the table starts on the page.
        const ReportTable table = buildReportTable(*report, {});
        ASSERT_FALSE(table.headers.isEmpty());

        const QString written = dir.filePath(QStringLiteral("%1.pdf").arg(layout.folder));
        ASSERT_TRUE(writeReportPdf(table, written));
        const QString printed = dir.filePath(QStringLiteral("%1-printed.pdf").arg(layout.folder));
        QMarginsF printMargins;
        // Takes the place of the usual printer set-up and sends the job into a PDF file. The
        // margins are read first, before the output format is switched, so they are the ones the
        // printing code handed over. Returning true lets the printing go on; false would stop it,
        // as the cancelled dialog further down shows.
        ht::PrintStart::setSetUp([&](QPrinter& printer, const ht::PrintJob&) {
            printMargins = printer.pageLayout().margins(QPageLayout::Point);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        });
        const bool started = printReportTable(table, false);
        // The hook refers to locals of this loop pass, so it is dropped before the result is
        // asserted. A failed assertion leaves the test at once and would otherwise leave a hook
        // behind that points at variables already gone.
        ht::PrintStart::setSetUp({});
        ASSERT_TRUE(started);
        EXPECT_EQ(QMarginsF(20, 20, 20, 20), printMargins);

        // Both ways of output are measured alike, so saving and printing cannot drift apart in
        // paper, orientation or margin. The page size may differ by one point, which allows for
        // rounding in the PDF.
        for (const QString& pdf : {written, printed}) {
            SCOPED_TRACE(pdf.toStdString());
            QPdfDocument document;
            ASSERT_EQ(QPdfDocument::Error::None, document.load(pdf));
            const QSizeF size = document.pagePointSize(0);
            EXPECT_NEAR(layout.width, size.width(), 1);
            EXPECT_NEAR(layout.height, size.height(), 1);
            // The first column starts at the left margin (20 points), the cell's padding in.
            const QRectF first = ht::test::pdfTextBounds(pdf, table.headers.first());
            // The lower bound is the margin itself and the upper bound leaves ten points for the
            // padding of the cell. A margin applied twice would put the text at 40 or beyond and
            // fail here.
            EXPECT_GE(first.left(), 20) << table.headers.first().toStdString();
            EXPECT_LE(first.left(), 30) << table.headers.first().toStdString();
        }
    }
}

// The dataset looks like XML but is not: an element name such as "Unit Name" may hold a blank,
// which a standard XML parser refuses. The sample therefore gathers the awkward cases: a CDATA end
// inside a value, a closing tag inside a value, base64 content and empty cells.
TEST(DatasetReader, ValuesComeBackAsTheServerWroteThem)
{
    const QByteArray dataset = "<?xml version=\"1.0\"?>\r\n<dataset rows='2' version='2' columns='3'>\r\n"
                               "  <data>\r\n<Unit Name length='3' type='string' ><![CDATA[1A]]]]><![CDATA[>]]></Unit Name>\r\n"
                               "<code length='3' type='' b='base64'>YWJj</code>\r\n"
                               "<n length='0' type='long' ><![CDATA[]]></n>\r\n  </data>\r\n"
                               "  <data>\r\n<Unit Name length='2' type='string' ><![CDATA[\xc3\xa9</Unit Name>]]></Unit Name>\r\n"
                               "<code length='0' type='' b='base64'></code>\r\n<n length='1' type='long' ><![CDATA[5]]></n>\r\n"
                               "  </data>\r\n</dataset>";
    const std::optional<std::vector<DatasetRow>> rows = readDataset(dataset);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(2u, rows->size());
    EXPECT_EQ(QStringLiteral("Unit Name"), (*rows)[0][0].name);
    // The text ]]> cannot stand inside one CDATA section, so it comes split over two. The first
    // section gives 1A]] and the second gives >, and the reader has to join them to 1A]]>. The
    // length attribute says 3 for these five characters, so it cannot be used to find where the
    // value ends.
    EXPECT_EQ(QStringLiteral("1A]]>"), (*rows)[0][0].text);
    EXPECT_EQ(QStringLiteral("abc"), (*rows)[0][1].text);
    EXPECT_EQ(QString(), (*rows)[0][1].type);
    EXPECT_EQ(QStringLiteral("long"), (*rows)[0][2].type);
    // The closing tag inside the CDATA belongs to the value, so the reader may not stop at the
    // first match of the element's name. The two bytes c3 a9 are one letter in UTF-8.
    EXPECT_EQ(QStringLiteral("\u00e9</Unit Name>"), (*rows)[1][0].text);
    EXPECT_EQ(QStringLiteral("5"), (*rows)[1][2].text);

    // A dataset without rows is a good answer with an empty list, while one that breaks off inside
    // a row, or is no dataset, gives no value at all. Callers can so tell an empty report from a
    // failed one, and no half-read row gets through.
    EXPECT_EQ(0u, readDataset("<?xml version=\"1.0\"?>\r\n<dataset rows='0' version='2' columns='0'>\r\n</dataset>")->size());
    EXPECT_FALSE(readDataset("<?xml version=\"1.0\"?>\r\n<dataset rows='1' version='2' columns='1'>\r\n  <data>\r\n<n length").has_value());
    EXPECT_FALSE(readDataset("no dataset").has_value());
}

// Gives each test below a running data server with a session, a small table to query, the report
// variables of a request and the statement report as a file. The tests then play the viewer
// against that server within the same process, apart from the one that starts the real program.
class ReportViewerTest : public reports::test::ReportsSessionTest {
protected:
    void SetUp() override
    {
        ReportsSessionTest::SetUp();
        // Has to be written before the server is started, since the port is a setting. Port 0 lets
        // the system pick a free one, so the tests do not collide with a running program; the port
        // really taken is asked from the server afterwards.
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), CReportSocket::portSetting(), 0);
        startReportServer();
        server = reportServer();
        ASSERT_NE(nullptr, server);
        server->setSession(&session);
        sql("DROP TABLE IF EXISTS viewer_rows");
        sql("CREATE TABLE viewer_rows (unit VARCHAR(20), rent DECIMAL(10,2), due DATE, tenants INT, building INT)");
        // The rows are chosen to be told apart: "Skip me" is in a wanted building and falls out by
        // its unit, 999 falls out by building 9, and 201 has no tenant count, to show how a NULL
        // arrives. Three rows remain.
        sql("INSERT INTO viewer_rows VALUES ('101', 1250.5, '2026-12-01', 2, 3), ('102', 980, '2026-12-01', 1, 3),"
            " ('Skip me', 1, '2026-12-01', 0, 3), ('201', 700, '2026-12-15', NULL, 4), ('999', 5, '2026-12-01', 9, 9)");
        // The variables live in one shared instance and not in this fixture, so they are set again
        // before each test. Tests that need one more add it on top of these.
        ReportVariables::instance().setAll({{QStringLiteral("HT_BuildingList"), QStringLiteral("3,4")},
                                            {QStringLiteral("HT_String_Skip"), QStringLiteral("Skip me")},
                                            {QStringLiteral("HT_Order"), QStringLiteral("rent DESC")}});
        // The file object is local to SetUp, so it is closed and its content written out when
        // SetUp ends, before a test opens the report.
        QFile file(dir.filePath(QStringLiteral("MonthlyStatement.jrxml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kStatementJrxml);
    }

    // Runs also when SetUp gave up halfway, hence the check for a server. The hooks go first
    // because tests set them to lambdas that refer to their own locals. The server has to let go
    // of the session before the base class takes its own part down.
    void TearDown() override
    {
        ht::PrintStart::setSetUp({});
        CIMapi::setHandOff(nullptr);
        if (server)
            server->setSession(nullptr);
        ReportsSessionTest::TearDown();
    }

    // The options a launch would pass, with the token left to the caller so that a test can also
    // try one the server never issued. The host keeps its default, the local machine.
    ViewerOptions options(const QString& token)
    {
        ViewerOptions options;
        options.mainFile = dir.filePath(QStringLiteral("MonthlyStatement.jrxml"));
        options.port = server->serverPort();
        options.token = token;
        return options;
    }

    CReportSocket* server = nullptr;
    QTemporaryDir dir;
};

const std::vector<QStringList> kStatementRows = {
    {"101", "1250.50", "2026-12-01", "2"},
    {"102", "980.00", "2026-12-01", "1"},
    {"201", "700.00", "2026-12-15", ""},
};

// The whole way of a report in one test: load reads the file, fills the query, sends it to the
// server and builds the table; the window, the PDF and the save command then work from that one
// result.
TEST_F(ReportViewerTest, TheReportsRowsComeThroughTheDataServerTyped)
{
    ViewerRun run;
    ASSERT_TRUE(run.load(options(server->issueToken()))) << run.error().toStdString();
    // All three ways of filling meet here: the building list goes in bare, the unit to skip is
    // quoted, and the sort order goes in as written.
    EXPECT_EQ(QStringLiteral("SELECT unit, rent, due, tenants FROM viewer_rows\nWHERE building IN (3,4) AND unit <> "
                             "'Skip me' ORDER BY rent DESC"),
              run.query());
    const ReportTable& table = run.table();
    EXPECT_EQ(QStringLiteral("Monthly Statement"), table.title);
    EXPECT_EQ((QStringList{"Unit", "Rent", "Due", "Tenants"}), table.headers);
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), table.numeric);
    EXPECT_EQ(kStatementRows, table.texts);
    ASSERT_EQ(3u, table.values.size());
    // Beside the display texts the table keeps typed values: rent as a floating-point number, the
    // due date as a date, the tenant count as a 64-bit integer. A NULL is a null value here,
    // though its text is empty like that of an empty string.
    EXPECT_EQ(QMetaType::Double, table.values[0][1].typeId());
    EXPECT_EQ(QDate(2026, 12, 15), table.values[2][2].toDate());
    EXPECT_EQ(QMetaType::LongLong, table.values[0][3].typeId());
    EXPECT_TRUE(table.values[2][3].isNull());

    // The window shows the same, titled, with its three commands.
    ViewerWindow window(run);
    window.show();
    EXPECT_EQ(QStringLiteral("Monthly Statement"), window.windowTitle());
    EXPECT_EQ(QStringLiteral("Monthly Statement"), window.titleLabel()->text());
    // Asserted and not just expected, because the lines below reach into cells of the first row
    // and would follow a null pointer if the table were empty.
    ASSERT_EQ(3, window.table()->rowCount());
    EXPECT_EQ(QStringLiteral("Rent"), window.table()->horizontalHeaderItem(1)->text());
    EXPECT_EQ(QStringLiteral("1250.50"), window.table()->item(0, 1)->text());
    EXPECT_EQ(int(Qt::AlignRight | Qt::AlignVCenter), window.table()->item(0, 1)->textAlignment());
    EXPECT_EQ(QStringLiteral("Print"), window.printAction()->text());
    EXPECT_EQ(QStringLiteral("Save as PDF"), window.savePdfAction()->text());
    EXPECT_EQ(QStringLiteral("E-mail"), window.emailAction()->text());
    ht::test::saveScreenshot(&window, QStringLiteral("report_viewer"));

    // Saved as PDF, the title and every row are there.
    const QString pdf = dir.filePath(QStringLiteral("statement.pdf"));
    ASSERT_TRUE(writeReportPdf(table, pdf));
    const QString text = pdfText(pdf);
    for (const QString& expected : {QStringLiteral("Monthly Statement"), QStringLiteral("Tenants"), QStringLiteral("1250.50"),
                                    QStringLiteral("980.00"), QStringLiteral("2026-12-15")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Skip me")));
    EXPECT_FALSE(text.contains(QStringLiteral("999")));

    // Saved from the window, into the file chosen where the report is suggested to stay.
    ht::test::ScriptedFiles files;
    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    // The answer has to be laid out before the action is triggered, because the file chooser is
    // asked during the trigger and the scripted files reply in place of a user.
    files.chooseNext(saved);
    window.savePdfAction()->trigger();
    ASSERT_EQ(1u, files.asked().size());
    // The helper describes what is wrong with a suggested file and gives an empty text when
    // nothing is. The suggestion is checked apart from the file really written, which is the one
    // chosen above.
    EXPECT_EQ(QString(), ht::test::lastingPdfProblem(files.asked()[0].directory, QStringLiteral("Monthly Statement")));
    EXPECT_TRUE(pdfText(saved).contains(QStringLiteral("1250.50")));
}

TEST_F(ReportViewerTest, PrintingUnseenAsksForTheDialogOnlyWhenTheRequestSaysSo)
{
    // Of these values only 2 asks for the dialog, and blanks around it do not matter. Both 0 and 1
    // print without asking, so the value cannot be read as a plain yes or no.
    const struct {
        const char* directPrint;
        bool dialog;
    } cases[] = {{"1", false}, {"0", false}, {"2", true}, {" 2 ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directPrint);
        // Set before the run loads, because the run takes the report variables from the data
        // server while loading and answers printWithDialog from them.
        ReportVariables::instance().set(QStringLiteral("HT_DirectPrint"), QString::fromUtf8(c.directPrint));
        ViewerRun run;
        ASSERT_TRUE(run.load(options(server->issueToken()))) << run.error().toStdString();
        EXPECT_EQ(c.dialog, run.printWithDialog());
        QList<bool> asked;
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        // The same file name serves all the cases. Removing the file first makes sure that the
        // text found below was printed in this pass and not left over from the one before.
        QFile::remove(printed);
        ht::PrintStart::setSetUp([&](QPrinter& printer, const ht::PrintJob& job) {
            asked << job.withDialog;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        });
        EXPECT_TRUE(printReportTable(run.table(), run.printWithDialog()));
        // Comparing the whole list checks two things at once: the printer was set up exactly once,
        // and it was told the same choice that the run had read from the request.
        EXPECT_EQ(QList<bool>{c.dialog}, asked);
        EXPECT_TRUE(pdfText(printed).contains(QStringLiteral("980.00")));
    }
    // A cancelled dialog prints nothing.
    ht::PrintStart::setSetUp([](QPrinter&, const ht::PrintJob&) { return false; });
    ViewerRun run;
    ASSERT_TRUE(run.load(options(server->issueToken())));
    EXPECT_FALSE(printReportTable(run.table(), true));
}

// With no printer installed a report to print goes into the PDF file the user
// chooses in its place, dialog or not; no file chosen is told, and nothing is printed.
TEST_F(ReportViewerTest, WithNoPrinterTheReportGoesIntoThePdfFileChosen)
{
    ViewerRun run;
    ASSERT_TRUE(run.load(options(server->issueToken()))) << run.error().toStdString();
    // No print hook is set in this test, so the printing code has to find out for itself that
    // there is no printer and turn to the file chooser, which is scripted here.
    ht::test::ScriptedFiles files;
    for (const bool withDialog : {false, true}) {
        SCOPED_TRACE(withDialog);
        // The flag becomes part of the name so that the two passes write to different files, and
        // the second cannot succeed on the PDF of the first.
        const QString chosen = dir.filePath(QStringLiteral("chosen %1.pdf").arg(withDialog));
        files.chooseNext(chosen);
        prompts.clear();
        EXPECT_TRUE(printReportTable(run.table(), withDialog));
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|').toStdString();
        EXPECT_TRUE(pdfText(chosen).contains(QStringLiteral("980.00")));
    }
    // One question per pass, whether or not a dialog was wanted: without a printer the file
    // chooser takes the place of both ways of printing.
    ASSERT_EQ(2u, files.asked().size());
    EXPECT_EQ(ht::FileChooserRequest::Mode::Save, files.asked()[0].mode);
    for (const ht::FileChooserRequest& asked : files.asked())
        EXPECT_EQ(QString(), ht::test::lastingPdfProblem(asked.directory, QStringLiteral("Monthly Statement")));

    // An empty name stands for a chooser closed without a choice. The call then has to return
    // false and leave exactly one message, naming the report, so that an unseen print does not
    // fail in silence.
    files.chooseNext(QString());
    prompts.clear();
    EXPECT_FALSE(printReportTable(run.table(), false));
    EXPECT_EQ(QStringList{"No printer is installed and no PDF file was chosen: \"Monthly Statement\" was not printed."},
              prompts.texts());
}

// A report printed as of a day its request named is offered under a name
// that says so: two runs' rolls of one day do not share a file. The day the
// data server only defaults to names nothing.
TEST_F(ReportViewerTest, APdfIsOfferedUnderTheDayTheRequestStatesItAsOf)
{
    // The variable holds the same day in both cases below. What differs is the list of names the
    // request itself stated, so that list alone decides whether the day gets into the file name.
    ReportVariables::instance().set(QStringLiteral("HT_Date_As_Of"), QStringLiteral("2026-06-30"));
    ht::test::ScriptedFiles files;
    const struct {
        QStringList given;
        const char* name;
    } cases[] = {{{QStringLiteral("HT_Date_As_Of")}, "Monthly Statement as of 2026-06-30"}, {{}, "Monthly Statement"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerOptions given = options(server->issueToken());
        given.given = c.given;
        ViewerRun run;
        ASSERT_TRUE(run.load(given)) << run.error().toStdString();
        // The scripted files keep counting over both cases, so the count is taken before each
        // print and the last question is the one looked at. The file chosen is roll.pdf each time;
        // only the suggested name matters here.
        const size_t before = files.asked().size();
        files.chooseNext(dir.filePath(QStringLiteral("roll.pdf")));
        EXPECT_TRUE(printReportTable(run.table(), false));
        ASSERT_EQ(before + 1, files.asked().size());
        EXPECT_EQ(QString(), ht::test::lastingPdfProblem(files.asked().back().directory, QLatin1String(c.name)));
    }
}

TEST_F(ReportViewerTest, AnEmailedReportIsAPdfInTheProgramsTemporaryFolderNamedToTheServer)
{
    ViewerRun run;
    ASSERT_TRUE(run.load(options(server->issueToken()))) << run.error().toStdString();
    // An address of only blanks counts as none. It is refused before any file is made, which the
    // empty emailedFile below confirms.
    EXPECT_FALSE(run.email(QStringLiteral("  "), GetTempDirectory()));
    EXPECT_EQ(QStringLiteral("No e-mail address was given."), run.error());
    EXPECT_TRUE(run.emailedFile().isEmpty());

    // Without a hosted-service account the data server hands the file to the
    // mail program, on this thread after the viewer has its answer.
    session.options[QStringLiteral("api_key")] = QString();
    std::vector<QStringList> handOffs;
    // Catches the call to the mail program, so no real one is started, and keeps its arguments for
    // the checks below.
    CIMapi::setHandOff([&](const QStringList& arguments) {
        handOffs.push_back(arguments);
        return 0;
    });
    ASSERT_TRUE(run.email(QStringLiteral("owner@example.com"), GetTempDirectory())) << run.error().toStdString();
    // The hand-off comes after email has already returned, so the test has to keep the event loop
    // going until it arrives. Checking the list straight away would find it empty.
    pumpEventsUntil(10000, [&] { return !handOffs.empty(); });
    const QFileInfo sent(run.emailedFile());
    EXPECT_EQ(QDir(GetTempDirectory()).absolutePath(), sent.absolutePath());
    EXPECT_TRUE(sent.fileName().startsWith(QStringLiteral("report-"))) << sent.fileName().toStdString();
    EXPECT_TRUE(pdfText(sent.filePath()).contains(QStringLiteral("1250.50")));
    ASSERT_EQ(1u, handOffs.size());
    // The attachment has to be the very file the run reported, by its full path. The viewer sends
    // the server a name, and this shows that the server found the right file for it.
    EXPECT_TRUE(handOffs[0].contains(QDir(GetTempDirectory()).filePath(sent.fileName())))
        << handOffs[0].join(u' ').toStdString();
    // The mail link is the last argument, and the @ in the address is written as %40 because it is
    // encoded for use in a link.
    EXPECT_TRUE(handOffs[0].last().startsWith(QStringLiteral("mailto:owner%40example.com?")))
        << handOffs[0].join(u' ').toStdString();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
    // This file lies in the program's temporary folder and not in the test's own directory, so it
    // is not cleared away with the fixture. The run leaves it in place after sending, because the
    // mail program may still have to read it.
    QFile::remove(sent.filePath());
}

TEST_F(ReportViewerTest, WhatStopsTheViewerIsNamed)
{
    const QString missing = dir.filePath(QStringLiteral("Missing.jrxml"));
    // Each case has one thing wrong and the rest right: the wrong token goes with the good report,
    // the missing file with a token the server did issue. A refused token reads the same as a
    // server that does not answer, with host and port in the message, while a missing file is
    // named with its full path and the reason the system gives.
    const struct {
        const char* what;
        QString file;
        QString token;
        QString error;
    } cases[] = {
        {"wrong token", {}, QStringLiteral("not-issued"),
         QStringLiteral("The report data cannot be reached at 127.0.0.1 port %1.").arg(server->serverPort())},
        {"missing file", missing, server->issueToken(),
         QStringLiteral("The report %1 cannot be read: No such file or directory").arg(missing)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ViewerOptions given = options(c.token);
        // Starts from the good options and replaces the file only when the case names one; an
        // empty name means the fixture's own report.
        if (!c.file.isEmpty())
            given.mainFile = c.file;
        ViewerRun run;
        EXPECT_FALSE(run.load(given));
        EXPECT_EQ(c.error, run.error());
    }
}

TEST(ViewerArguments, TheLaunchsCommandLineIsRead)
{
    QString error;
    // The report file comes first without a switch of its own, and the others follow as switches,
    // most with a value after them. The values given here all differ from the defaults, so a
    // switch that was ignored would show.
    const std::optional<ViewerOptions> options = parseViewerArguments(
        {"/tmp/x/Main.jrxml", "-generate", "-host", "10.0.0.2", "-port", "40001", "-pdf", "/tmp/out.pdf"}, &error);
    ASSERT_TRUE(options.has_value()) << error.toStdString();
    EXPECT_EQ(QStringLiteral("/tmp/x/Main.jrxml"), options->mainFile);
    EXPECT_TRUE(options->generate);
    EXPECT_EQ(QStringLiteral("10.0.0.2"), options->host);
    EXPECT_EQ(40001, options->port);
    EXPECT_EQ(QStringLiteral("/tmp/out.pdf"), options->pdfPath);

    // With only the file named, the viewer looks for the data server on the local machine at its
    // standard port. The launch and the server have to agree with these defaults wherever the
    // arguments are left out.
    const std::optional<ViewerOptions> plain = parseViewerArguments({"Main.jrxml"}, &error);
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->generate);
    EXPECT_EQ(QStringLiteral("127.0.0.1"), plain->host);
    EXPECT_EQ(48145, plain->port);

    // Refusals name the argument at fault. 99999 is a number but above 65535, the highest port
    // there is, so it must be refused and not cut down to fit. A second file name is no second
    // report but an unknown argument.
    const struct {
        QStringList arguments;
        const char* error;
    } refused[] = {
        {{"-generate"}, "no report file was named"},
        {{"Main.jrxml", "-port"}, "-port needs a value"},
        {{"Main.jrxml", "-port", "99999"}, "the port 99999 is no port number"},
        {{"Main.jrxml", "Other.jrxml"}, "unknown argument Other.jrxml"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(parseViewerArguments(c.arguments, &error).has_value());
        EXPECT_EQ(QString::fromUtf8(c.error), error);
    }
}

// The real program, started by the launch for a report stored in Reports,
// reads its data from this program's server and writes its PDF.
TEST_F(ReportViewerTest, TheLaunchedViewerWritesTheStoredReportsPdf)
{
    // Clears the stored reports first, so the name in the request below can match only the row
    // inserted here.
    sql("DELETE FROM reports");
    const QByteArray package = ht::test::zipWithAnyNames({{"MonthlyStatement.jrxml", kStatementJrxml}},
                                                         "MonthlyStatement.jrxml");
    // The package is binary, so it goes into the statement as a hexadecimal literal, in which no
    // byte can end or garble the SQL text.
    sql(QStringLiteral("INSERT INTO reports (ID, Name, IndividualRecord, reportfile) VALUES (60, 'Monthly Statement', 4, "
                       "X'%1')")
            .arg(QString::fromLatin1(package.toHex())));
    const QString pdf = dir.filePath(QStringLiteral("launched.pdf"));
    QStringList arguments;
    setViewerLauncher({});
    // Stands between the launch and the process. It keeps the arguments as the launch made them,
    // then adds the PDF switch to a copy and starts the real program with that, so the result is a
    // file the test can read.
    setViewerStarter([&](const ViewerCommand& command) {
        arguments = command.arguments;
        ViewerCommand toPdf = command;
        toPdf.arguments << QStringLiteral("-pdf") << pdf;
        return startViewerProcess(toPdf);
    });
    // The request overrides the fixture's variables: building 4 has only unit 201, and no unit is
    // called x, so a single row is left. That is why 700.00 has to appear in the PDF and 1250.50
    // must not.
    ViewReport(&session, nullptr,
               QStringLiteral("Report Name=Monthly Statement;HT_BuildingList=4;HT_String_Skip=x;HT_Order=unit"));
    setViewerStarter({});
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
    // Counted before the test added its two, so this is the command line an ordinary launch gives.
    // An argument added to the launch has to be accounted for here.
    ASSERT_EQ(5, arguments.size());
    // The server answers on this thread while the viewer runs.
    pumpEventsUntil(60000, [&] { return pdfText(pdf).contains(QStringLiteral("700.00")); });
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Monthly Statement"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("201")));
    EXPECT_TRUE(text.contains(QStringLiteral("700.00")));
    EXPECT_FALSE(text.contains(QStringLiteral("1250.50")));
}

// The report opens in front of the program that started it and takes the
// focus, also when that program's window took it back as the viewer was mapped.
TEST_F(ReportViewerTest, TheViewerWindowOpensInFrontAndActive)
{
    QWidget program;
    program.setWindowTitle(QStringLiteral("Habitrack"));
    program.show();
    program.activateWindow();
    // The program's window has to hold the focus before the viewer opens, or the test would prove
    // nothing about taking it over.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program));

    // The run is not loaded: an empty one is enough to build a window, and this test is about
    // focus only.
    ViewerRun run;
    ViewerWindow window(run);
    window.present();
    // Takes the focus back straight after present, before the event loop has run, which is the
    // moment the viewer has to win through. The wait that follows lets the viewer's own later step
    // happen.
    program.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(&window, QApplication::activeWindow());
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
