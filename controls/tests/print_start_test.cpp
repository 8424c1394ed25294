// The print-start road on a machine without a printer (the tests' machine):
// the PDF file chosen in its place, no file chosen, a file that cannot be
// written, a declined set-up; a run asks once and stops at a print that did
// not start; a watch hears how each print began.

#include "controls/documents/print_start.h"

#include "tests/support/pdf/lasting_pdf.h"
#include "tests/support/scripted_files.h"
#include "tests/support/scripted_prompts.h"

#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ht::PrintStarted;

class PrintStartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override { ht::PrintStart::setSetUp({}); }

    // One page of `text` on A5, printed as `title`.
    PrintStarted printPage(const QString& title, const QString& text = QStringLiteral("page"))
    {
        ht::PrintStart print({title, nullptr, false});
        print.printer().setPageSize(QPageSize(QPageSize::A5));
        if (print.begin() == PrintStarted::No)
            return PrintStarted::No;
        print.painter().drawText(QPointF(100, 100), text);
        return print.started();
    }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    ht::test::ScriptedPrompts prompts;
    ht::test::ScriptedFiles files;
};

QString pdfText(const QString& path)
{
    QPdfDocument pdf;
    return pdf.load(path) == QPdfDocument::Error::None ? pdf.getAllText(0).text() : QStringLiteral("<no PDF>");
}

TEST_F(PrintStartTest, WithoutAPrinterThePrintGoesIntoThePdfFileChosen)
{
    EXPECT_FALSE(ht::PrintStart::printerInstalled());
    const ht::PrintWatch watch;
    files.chooseNext(path(QStringLiteral("roll.pdf")));
    EXPECT_EQ(PrintStarted::PdfFile, printPage(QStringLiteral("Rent Roll: 3/4"), QStringLiteral("Unit 101")));
    EXPECT_TRUE(prompts.texts().isEmpty());
    ASSERT_EQ(1u, files.asked().size());
    const ht::FileChooserRequest asked = files.asked()[0];
    EXPECT_EQ(ht::FileChooserRequest::Mode::Save, asked.mode);
    EXPECT_EQ(QStringLiteral("No printer is installed: save \"Rent Roll: 3/4\" as a PDF file"), asked.caption);
    // Suggested under the print's title, without what a file name cannot hold, dated, in a folder that stays.
    EXPECT_EQ(QString(), ht::test::lastingPdfProblem(asked.directory, QStringLiteral("Rent Roll- 3-4")));
    EXPECT_EQ(QStringLiteral("PDF files (*.pdf)"), asked.filter);

    // The page layout the print asked for stays in the file.
    QPdfDocument pdf;
    ASSERT_EQ(QPdfDocument::Error::None, pdf.load(path(QStringLiteral("roll.pdf"))));
    EXPECT_NEAR(148 / 25.4 * 72, pdf.pagePointSize(0).width(), 1);
    EXPECT_TRUE(pdf.getAllText(0).text().contains(QStringLiteral("Unit 101")));
    EXPECT_EQ(1, watch.started());
    EXPECT_EQ(0, watch.notStarted());
    EXPECT_TRUE(watch.allStarted());
}

// Whatever keeps a print from starting is told once, and the print answers No.
TEST_F(PrintStartTest, APrintThatDoesNotStartIsTold)
{
    const struct {
        const char* what;
        QString chosen;
        QString told;
    } cases[] = {
        {"no file chosen", QString(),
         QStringLiteral("No printer is installed and no PDF file was chosen: \"Lease\" was not printed.")},
        {"a file that cannot be written", path(QStringLiteral("no/such/folder/lease.pdf")),
         QStringLiteral("The PDF file %1 could not be written: \"Lease\" was not printed.")
             .arg(path(QStringLiteral("no/such/folder/lease.pdf")))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        const ht::PrintWatch watch;
        files.chooseNext(c.chosen);
        EXPECT_EQ(PrintStarted::No, printPage(QStringLiteral("Lease")));
        EXPECT_EQ(QStringList{c.told}, prompts.texts());
        EXPECT_EQ(0, watch.started());
        EXPECT_EQ(1, watch.notStarted());
        EXPECT_FALSE(watch.allStarted());
    }
}

// The set-up stands in for the print dialog: one that declines starts
// nothing and tells nothing; one that aims the printer at a file is not
// asked for another.
TEST_F(PrintStartTest, TheSetUpStandsInForTheDialog)
{
    QList<bool> dialogs;
    bool accept = false;
    ht::PrintStart::setSetUp([&](QPrinter& printer, const ht::PrintJob& job) {
        dialogs << job.withDialog;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path(QStringLiteral("set up.pdf")));
        return accept;
    });
    {
        ht::PrintStart print({QStringLiteral("Notice"), nullptr, true});
        EXPECT_EQ(PrintStarted::No, print.begin());
    }
    accept = true;
    EXPECT_EQ(PrintStarted::PdfFile, printPage(QStringLiteral("Notice"), QStringLiteral("to the file")));
    EXPECT_EQ((QList<bool>{true, false}), dialogs);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(files.asked().empty());
    EXPECT_TRUE(pdfText(path(QStringLiteral("set up.pdf"))).contains(QStringLiteral("to the file")));
}

// A run asks once; its first print goes into the file chosen, each later one
// into a numbered file beside it, a run made inside it included.
TEST_F(PrintStartTest, ARunAsksOnceAndGivesEachPrintItsFile)
{
    const ht::PrintRun run;
    const ht::PrintWatch watch;
    files.chooseNext(path(QStringLiteral("letters.pdf")));
    for (const char* letter : {"first", "second"})
        EXPECT_EQ(PrintStarted::PdfFile, printPage(QStringLiteral("Letter"), QString::fromLatin1(letter)));
    {
        // A run inside it is part of it.
        const ht::PrintRun inner;
        EXPECT_EQ(PrintStarted::PdfFile, printPage(QStringLiteral("Letter"), QStringLiteral("third")));
    }
    EXPECT_EQ(1u, files.asked().size());
    EXPECT_TRUE(pdfText(path(QStringLiteral("letters.pdf"))).contains(QStringLiteral("first")));
    EXPECT_TRUE(pdfText(path(QStringLiteral("letters-2.pdf"))).contains(QStringLiteral("second")));
    EXPECT_TRUE(pdfText(path(QStringLiteral("letters-3.pdf"))).contains(QStringLiteral("third")));
    EXPECT_EQ(3, watch.started());
    EXPECT_FALSE(run.stopped());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// A run stops at its first print that does not start: the later ones ask
// and tell nothing, and start nothing.
TEST_F(PrintStartTest, ARunStopsAtAPrintThatDidNotStart)
{
    const ht::PrintRun run;
    const ht::PrintWatch watch;
    files.chooseNext(QString());
    EXPECT_EQ(PrintStarted::No, printPage(QStringLiteral("Letter")));
    EXPECT_TRUE(run.stopped());
    files.chooseNext(path(QStringLiteral("late.pdf")));
    EXPECT_EQ(PrintStarted::No, printPage(QStringLiteral("Letter")));
    EXPECT_EQ(1u, files.asked().size());
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_EQ(2, watch.notStarted());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("late.pdf"))));
}

}  // namespace
