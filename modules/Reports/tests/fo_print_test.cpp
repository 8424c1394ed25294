// Print-ready reports as PrintReport and ViewReport make them: the report's
// document through the real XSL-FO processor into a PDF that is shown or
// printed, and every way the processor can fail told, with nothing opened.

#include "controls/documents/print_start.h"
#include "core/records/sql_statement.h"
#include "core/util/temp_directory.h"
#include "modules/Reports/fo/fo_processor.h"
#include "modules/Reports/tests/fo_test_support.h"
#include "modules/Reports/tests/reports_test_support.h"
#include "platform/desktop_services.h"
#include "platform/settings_store.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/support/recording_stand_in.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfDocument>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

HT_MODULE_EXPORT void PrintReport(DBPERM* session, QWidget* parent, QString request);
HT_MODULE_EXPORT void ViewReport(DBPERM* session, QWidget* parent, QString request);

namespace {

using reports::test::fieldFile;
using ht::test::pdfText;

// Tenants and payroll labels into a page of text: what the processor made can be read back.
const QByteArray kStylesheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:fo="http://www.w3.org/1999/XSL/Format">
<xsl:template match="/">
<fo:root>
<fo:layout-master-set>
<fo:simple-page-master master-name="page" page-width="8.5in" page-height="11in" margin="1in"><fo:region-body/></fo:simple-page-master>
</fo:layout-master-set>
<fo:page-sequence master-reference="page"><fo:flow flow-name="xsl-region-body">
<fo:block>Sort <xsl:value-of select="/Habitrack2/Options/Sort"/> Font <xsl:value-of select="/Habitrack2/Options/FontSize"/></fo:block>
<xsl:for-each select="/Habitrack2/Options/*[starts-with(name(), 'payroll_label_')]"><fo:block>Label <xsl:value-of select="."/></fo:block></xsl:for-each>
<xsl:for-each select="//Building"><fo:block>Building <xsl:value-of select="Name"/> marker <xsl:value-of select="Marker"/> for <xsl:value-of select="Who"/></fo:block></xsl:for-each>
<xsl:for-each select="//Occupants"><fo:block>Occupant <xsl:value-of select="FirstName"/> <xsl:text> </xsl:text><xsl:value-of select="LastName"/></fo:block></xsl:for-each>
</fo:flow></fo:page-sequence>
</fo:root>
</xsl:template>
</xsl:stylesheet>
)";

// A stylesheet whose result the processor refuses.
const QByteArray kRefusedStylesheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:fo="http://www.w3.org/1999/XSL/Format">
<xsl:template match="/"><fo:root><fo:no-such-thing/></fo:root></xsl:template>
</xsl:stylesheet>
)";

class FoPrintTest : public reports::test::ReportsSessionTest {
protected:
    void SetUp() override
    {
        ReportsSessionTest::SetUp();
        // The real printer of print-ready reports.
        ht::reports::setDocumentPrinter({});
        ASSERT_TRUE(pelmira);
        pelmira.calls().clear();
        ht::DesktopServices::setHandler([this](ht::DesktopServices::Action, const QString& path) {
            desktop << path;
            return true;
        });
        ASSERT_TRUE(folder.isValid());
        ht::PrintStart::setSetUp([this](QPrinter& printer, const ht::PrintJob&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed());
            ++printerRuns;
            return true;
        });

        for (const char* table : {"reports", "buildings", "apts", "tenantinfo", "people"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        sql("DELETE FROM labels WHERE recordtype = 6");
        sql("INSERT INTO labels (recordtype, label, recordid) VALUES (6, 'Rent Bonus', 2), (6, 'Overtime', 12),"
            " (6, '', 3)");
        sql("INSERT INTO buildings (ID, Name) VALUES (1, 'Maple Court')");
        sql("INSERT INTO apts (ID, Name, BuildingID) VALUES (11, '101', 1)");
        sql("INSERT INTO tenantinfo (ID, AptID) VALUES (101, 11)");
        sql("INSERT INTO people (ID, TenantID, LastName, FirstName) VALUES (1001, 101, 'Tremblay', 'Ann')");
        const QByteArray file = fieldFile({{0, "Name"},
                                           {0, " '[Building ID]' AS Marker"},
                                           {0, " '[HT_String_Who]' AS Who"},
                                           {1, "Name"},
                                           {2, "AptID"},
                                           {3, "FirstName"},
                                           {3, "LastName"}},
                                          {{1, "WHERE Apts.BuildingID = [BuildingTable ID]"},
                                           {2, "JOIN Apts ON Apts.ID = TenantInfo.AptID"},
                                           {3, "JOIN Apts ON Apts.ID = TenantInfo.AptID"},
                                           {3, "JOIN TenantInfo ON TenantInfo.ID = People.TenantID"}});
        sql(ht::sql("INSERT INTO reports (ID, Name, ReportFile, xsltfo) VALUES (50, 'Cheque MICR Style', ?, ?),"
                    " (51, 'Refused Cheque', ?, ?)",
                    file, kStylesheet, file, kRefusedStylesheet));
        session.options[QStringLiteral("cheque_style_name")] = QStringLiteral("Cheque MICR Style");
    }

    void TearDown() override
    {
        ht::PrintStart::setSetUp({});
        ht::DesktopServices::setHandler({});
        ReportsSessionTest::TearDown();
    }

    QString printed() const { return folder.filePath(QStringLiteral("printed.pdf")); }

    // A stand-in processor: a shell script with `body`, named by the setting.
    void useProcessor(const QByteArray& body)
    {
        const QString path = folder.filePath(QStringLiteral("processor.sh"));
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\n" + body + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), ht::reports::foProcessorSetting(), path);
    }

    const ht::test::RecordingStandIn pelmira{QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira")};
    QStringList desktop;
    QTemporaryDir folder;
    int printerRuns = 0;
};

// The report shown: ViewReport's PDF goes to the PDF view for viewing (mode 1).
// order=3 sorts by last name, "Building ID" is no token, the labels of table
// labels take their places ("micr" in the name changes nothing).
TEST_F(FoPrintTest, ViewShowsTheProcessorsPdf)
{
    ViewReport(&session, nullptr,
               QStringLiteral("Report Name=Cheque MICR Style;Item ID=-1;order=3;Building ID=4;HT_String_Who=O'Brien"));
    EXPECT_EQ(prompts.texts(), QStringList());
    ASSERT_EQ(pelmira.calls().size(), 1u);
    const RecordedCall& shown = pelmira.calls().front();
    EXPECT_EQ(shown.function, "ShowPDF");
    EXPECT_EQ(shown.mode, 1);
    const QString pdf = shown.texts.value(0);
    EXPECT_TRUE(pdf.startsWith(GetTempDirectory()) && pdf.endsWith(QLatin1String(".pdf"))) << pdf.toStdString();
    EXPECT_EQ(printerRuns, 0);

    const QString text = pdfText(pdf);
    for (const char* expected :
         {"Sort LastName Font 10", "Building Maple Court marker [Building ID] for O'Brien", "Occupant Ann Tremblay",
          "Label Salary 2", "Label Salary 3", "Label Rent Bonus", "Label Deduction 1", "Label Deduction 5"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Overtime"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Salary 4"))) << text.toStdString();  // replaced by Rent Bonus
    EXPECT_EQ(session.options.value(QStringLiteral("payroll_label_2")), "Rent Bonus");
    EXPECT_EQ(session.options.value(QStringLiteral("payroll_label_3")), "Deduction 1");
}

// PrintReport prints the PDF on the default printer, without a dialog and without showing it.
TEST_F(FoPrintTest, PrintSendsThePdfToThePrinter)
{
    PrintReport(&session, nullptr, QStringLiteral("Report Name=Cheque MICR Style;Item ID=-1"));
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(printerRuns, 1);
    EXPECT_TRUE(pelmira.calls().empty());
    EXPECT_TRUE(desktop.isEmpty());
    QPdfDocument paper;
    ASSERT_EQ(paper.load(printed()), QPdfDocument::Error::None);
    EXPECT_EQ(paper.pageCount(), 1);
    EXPECT_NEAR(paper.pagePointSize(0).width(), 612, 1);
    EXPECT_NEAR(paper.pagePointSize(0).height(), 792, 1);
}

TEST_F(FoPrintTest, AStylesheetTheProcessorRefusesIsToldAndNothingOpens)
{
    PrintReport(&session, nullptr, QStringLiteral("Report Name=Refused Cheque;Item ID=-1"));
    ASSERT_EQ(prompts.texts().size(), 1);
    const QString told = prompts.texts().front();
    EXPECT_TRUE(told.contains(QLatin1String("\"fop\" failed (exit code 1)"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("no-such-thing"))) << told.toStdString();
    EXPECT_EQ(printerRuns, 0);
    EXPECT_TRUE(pelmira.calls().empty());
    EXPECT_TRUE(desktop.isEmpty());
}

// A report that is not stored is told as missing, and the processor is not
// run on nothing: fop given no document takes "xml", "xsl" and "pdf" of the
// working folder, and removes the "pdf" there when it fails.
TEST_F(FoPrintTest, AMissingReportIsToldAndTheWorkingFolderKeepsItsFiles)
{
    const QString mine = folder.filePath(QStringLiteral("pdf"));
    QFile file(mine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    PrintReport(&session, nullptr, QStringLiteral("Report Name=Cheque Gone;Item ID=-1"));
    QDir::setCurrent(before);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Error 113: The selected report cannot be found.")});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the working folder's pdf is gone";
    EXPECT_EQ(file.readAll(), "mine");
    EXPECT_EQ(printerRuns, 0);
    EXPECT_TRUE(pelmira.calls().empty());
    EXPECT_TRUE(desktop.isEmpty());
}

// Processors that fail in other ways, played by small scripts: a failure is
// never taken for a PDF, and a hung one is stopped at the limit.
TEST_F(FoPrintTest, AFailedOrHungProcessorIsToldAndNothingOpens)
{
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), ht::reports::foTimeLimitSetting(), 1);
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    const struct {
        const char* what;
        QByteArray script;  // empty: a program that does not exist
        const char* told;
        bool hangs = false;
    } cases[] = {
        {"exit code 2 after writing a PDF",
         "for a; do last=$a; done\nprintf '%%PDF-1.4 left over' > \"$last\"\necho '[ERROR] no font for this'\nexit 2",
         "failed (exit code 2).\n\n[ERROR] no font for this"},
        {"exit 0 without a PDF", "echo 'nothing to do'\nexit 0", "made no PDF.\n\nnothing to do"},
        {"sleeps past the limit", "sleep 60 &\necho $! > '" + pidFile.toUtf8() + "'\nwait",
         "did not finish within 1 seconds and was stopped.", true},
        {"missing", "", "could not be started"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        if (c.script.isEmpty())
            ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), ht::reports::foProcessorSetting(),
                                           folder.filePath(QStringLiteral("no-such-processor")));
        else
            useProcessor(c.script);
        // While the processor runs, the program answers and shows that it waits.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(50);
        QString waitText;
        QTimer::singleShot(300, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* wait = qobject_cast<QProgressDialog*>(window); wait && wait->isVisible())
                    waitText = wait->labelText();
        });
        QElapsedTimer clock;
        clock.start();
        PrintReport(&session, nullptr, QStringLiteral("Report Name=Cheque MICR Style;Item ID=-1"));
        EXPECT_LT(clock.elapsed(), 30000);
        if (c.hangs) {
            EXPECT_GE(ticks, 10);
            EXPECT_EQ(waitText, "Producing the report...");
        }
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts().front().contains(QLatin1String(c.told))) << prompts.texts().front().toStdString();
        EXPECT_EQ(printerRuns, 0);
        EXPECT_TRUE(pelmira.calls().empty());
        EXPECT_TRUE(desktop.isEmpty());
    }
    // The hung processor is gone with what it started, not left running.
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const QByteArray hung = pid.readAll().trimmed();
    ASSERT_FALSE(hung.isEmpty());
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(hung)));
    // Still listed: only as a process that has ended.
    if (stat.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(stat.readAll().split(' ').value(2), "Z");
    }
}

}  // namespace
