/*
 * Prints small PDF files through ht::PdfPrint and reads the output back with QPdfDocument. The
 * fixture registers a hook with ht::PrintStart that points the QPrinter at paper.pdf in a
 * temporary folder, so a test can load what would have gone to paper. The hook is shared state
 * outside the fixture: SetUp installs it, TearDown clears it, and one test clears it early to
 * reach the file-choosing road.
 */
#include "controls/documents/pdf_print.h"
#include "controls/documents/print_start.h"
#include "tests/support/pdf/lasting_pdf.h"
#include "tests/support/scripted_files.h"
#include "tests/support/scripted_prompts.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A PDF of two pages: a letter page and a legal page.
void writeTwoPages(const QString& path)
{
    // Declared before the painter, so it is destroyed after it. The painter ends the drawing
    // first, and the file is finished when the function returns.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), QStringLiteral("first"));
    // A new page size counts from the next page on, so it must be set before newPage(). Set
    // afterwards, the second page would still begin as letter.
    writer.setPageSize(QPageSize(QPageSize::Legal));
    writer.newPage();
    painter.drawText(QPointF(100, 100), QStringLiteral("second"));
}

class PdfPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The lambda captures the fixture by pointer and writes to `runs` and `folder`, so it must
        // not stay registered once the test object is gone.
        ht::PrintStart::setSetUp([this](QPrinter& printer, const ht::PrintJob&) {
            ++runs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(folder.filePath(QStringLiteral("paper.pdf")));
            return true;
        });
    }
    void TearDown() override { ht::PrintStart::setSetUp({}); }

    QTemporaryDir folder;
    // Counts the hook's calls: 1 after a normal print, 0 when the print was refused before the
    // printer was set up or the hook was replaced.
    int runs = 0;
};

TEST_F(PdfPrintTest, EveryPageReachesThePrinterAtItsOwnSize)
{
    const QString source = folder.filePath(QStringLiteral("source.pdf"));
    writeTwoPages(source);
    QString problem;
    ASSERT_TRUE(ht::PdfPrint::print(source, &problem)) << problem.toStdString();
    EXPECT_EQ(runs, 1);
    QPdfDocument original;
    ASSERT_EQ(original.load(source), QPdfDocument::Error::None);
    ASSERT_EQ(original.pageCount(), 2);
    // Guards the premise of the loop below. Letter is 612 x 792 points and legal 612 x 1008; with
    // equal sizes, a print that put every page on one size would pass unnoticed.
    ASSERT_NE(original.pagePointSize(0), original.pagePointSize(1));
    QPdfDocument paper;
    ASSERT_EQ(paper.load(folder.filePath(QStringLiteral("paper.pdf"))), QPdfDocument::Error::None);
    ASSERT_EQ(paper.pageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        // One point of leeway absorbs rounding, while the 216 points between the two page heights
        // would still show up.
        EXPECT_NEAR(paper.pagePointSize(page).width(), original.pagePointSize(page).width(), 1) << page;
        EXPECT_NEAR(paper.pagePointSize(page).height(), original.pagePointSize(page).height(), 1) << page;
    }
    // The page is drawn, not left blank.
    const QImage first = paper.render(0, QSize(306, 396));
    bool inked = false;
    for (int y = 0; y < first.height() && !inked; ++y)
        for (int x = 0; x < first.width() && !inked; ++x)
            inked = qGray(first.pixel(x, y)) < 128;
    EXPECT_TRUE(inked);
}

TEST_F(PdfPrintTest, APdfFileInPlaceOfThePrinterHoldsTheDocumentsOwnText)
{
    const QString source = folder.filePath(QStringLiteral("source.pdf"));
    writeTwoPages(source);
    QString problem;
    ASSERT_TRUE(ht::PdfPrint::print(source, &problem)) << problem.toStdString();
    QPdfDocument paper;
    ASSERT_EQ(paper.load(folder.filePath(QStringLiteral("paper.pdf"))), QPdfDocument::Error::None);
    ASSERT_EQ(paper.pageCount(), 2);
    // Text can be read back only if it was written as text. A page printed as a picture would look
    // right and still fail here.
    EXPECT_EQ(paper.getAllText(0).text().trimmed(), QStringLiteral("first"));
    EXPECT_EQ(paper.getAllText(1).text().trimmed(), QStringLiteral("second"));
}

TEST_F(PdfPrintTest, WhatCannotBePrintedIsTold)
{
    const QString notPdf = folder.filePath(QStringLiteral("note.txt"));
    QFile file(notPdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    // Closing writes the buffered bytes to disk, so the print finds a file with content that is
    // not a PDF, which is a different case from the missing file.
    file.close();
    for (const QString& path : {notPdf, folder.filePath(QStringLiteral("missing.pdf"))}) {
        QString problem;
        EXPECT_FALSE(ht::PdfPrint::print(path, &problem));
        EXPECT_TRUE(problem.contains(path)) << problem.toStdString();
    }
    // Both files are turned down before the set-up hook runs, so no output file is begun either.
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("paper.pdf"))));
}

// With no printer installed every page goes into the PDF file chosen in its
// place; no file chosen is told by the print road, and no problem is left.
TEST_F(PdfPrintTest, WithoutAPrinterThePagesGoIntoTheFileChosen)
{
    // Replaces the hook from SetUp, which is why `runs` is still 0 at the end although one print
    // succeeds.
    ht::PrintStart::setSetUp({});
    const QString source = folder.filePath(QStringLiteral("source.pdf"));
    writeTwoPages(source);
    ht::test::ScriptedPrompts prompts;
    ht::test::ScriptedFiles files;
    const QString chosen = folder.filePath(QStringLiteral("chosen.pdf"));
    files.chooseNext(chosen);
    QString problem;
    EXPECT_TRUE(ht::PdfPrint::print(source, &problem, QStringLiteral("Cheques")));
    EXPECT_TRUE(problem.isEmpty());
    ASSERT_EQ(1u, files.asked().size());
    EXPECT_EQ(QString(), ht::test::lastingPdfProblem(files.asked()[0].directory, QStringLiteral("Cheques")));
    QPdfDocument paper;
    ASSERT_EQ(paper.load(chosen), QPdfDocument::Error::None);
    EXPECT_EQ(paper.pageCount(), 2);

    // An empty path plays the user who closes the file question. The call returns false but leaves
    // `problem` empty, because the prompt has already told the user and a caller showing `problem`
    // would tell it twice.
    files.chooseNext(QString());
    EXPECT_FALSE(ht::PdfPrint::printWithDialog(source, nullptr, &problem, QStringLiteral("Cheques")));
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(QStringList{"No printer is installed and no PDF file was chosen: \"Cheques\" was not printed."},
              prompts.texts());
    EXPECT_EQ(runs, 0);
}

}  // namespace
