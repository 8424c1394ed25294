#include "controls/documents/document_paginator.h"
#include "controls/documents/html_document.h"
#include "controls/documents/html_edit_ctrl_ex.h"
#include "controls/documents/print_start.h"
#include "controls/documents/web_browser_print.h"
#include "tests/support/pdf/lasting_pdf.h"
#include "tests/support/scripted_files.h"
#include "tests/support/scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

struct PrintGeometryCase {
    const char* paper;
    int orientation;
    int unitOfMeasure;
    double width;
    double height;
    const char* unit;
};

// Sends every print to a PDF file and records whether the printer dialog was asked for.
class PrintToPdf {
public:
    explicit PrintToPdf(bool accept = true)
    {
        ht::PrintStart::setSetUp([this, accept](QPrinter& printer, const ht::PrintJob& job) {
            prompts.append(job.withDialog);
            jobNames.append(printer.docName());
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return accept;
        });
    }
    ~PrintToPdf() { ht::PrintStart::setSetUp({}); }
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("printed.pdf"));
    QList<bool> prompts;
    QStringList jobNames;
};

QString printPageText(QPdfDocument& pdf, int page) { return pdf.getAllText(page).text(); }

// A letter of two pages: a paragraph, a page break, a paragraph.
void printTwoPageLetter(CHtmlEditCtrlEx& editor)
{
    editor.setHtml(QStringLiteral("<p>First page of the letter</p>"));
    editor.document()->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Rent notice"));
    editor.moveCursor(QTextCursor::End);
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier);
    editor.insertPlainText(QStringLiteral("Second page"));
}

}  // namespace

TEST(DocumentPrint, PageGeometryFollowsPaperOrientationAndUnit)
{
    const PrintGeometryCase cases[] = {
        {"Legal", 2, 0, 35.56, 21.59, "cm"}, {"Letter", 1, 0, 21.59, 27.94, "cm"},
        {"letter", 2, 1, 8.5, 11, "in"},     {"Letter", 2, 1, 11, 8.5, "in"},
        {"Legal", 1, 1, 8.5, 14, "in"},      {"Legal", 0, 1, 8.5, 11, "in"},
        {"Com-10", 0, 1, 9.5, 4.125, "in"},  {"", 1, 1, 8.5, 11, "in"},
        {"A4", 1, 0, 21.0, 29.7, "cm"},      {"A4", 2, 0, 29.7, 21.0, "cm"},
        {"Tabloid", 0, 1, 11, 17, "in"},     {"Ledger", 1, 1, 17, 11, "in"},
        {"B5 (JIS)", 2, 1, 8.5, 11, "in"},
    };
    for (const auto& c : cases) {
        NotePageLayout layout;
        layout.paperSize = QString::fromLatin1(c.paper);
        layout.orientation = c.orientation;
        layout.unitOfMeasure = c.unitOfMeasure;
        const ht::PageGeometry geometry = ht::DocumentPaginator::pageGeometry(layout);
        SCOPED_TRACE(std::string(c.paper) + " " + std::to_string(c.orientation));
        EXPECT_NEAR(geometry.width, c.width, 1e-9);
        EXPECT_NEAR(geometry.height, c.height, 1e-9);
        EXPECT_EQ(geometry.unit, QString::fromLatin1(c.unit));
    }
}

TEST(DocumentPrint, HeaderAndFooterCodes)
{
    struct {
        const char* codes;
        QStringList parts;
    } cases[] = {
        {"&w&bPage &p of &P", {"Rent notice", "", "Page 2 of 3"}},
        {"left&bcentre&bright", {"left", "centre", "right"}},
        {"Fees && charges &u", {"Fees & charges ", "", ""}},
        {"&x stays &", {"&x stays &", "", ""}},
        {"", {"", "", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ht::DocumentPaginator::expandCodes(QString::fromLatin1(c.codes), 2, 3, QStringLiteral("Rent notice")),
                  c.parts)
            << c.codes;
    }
}

// Paper, orientation, margins, header and footer reach the printed PDF; the
// status reads "complete" afterwards.
TEST(DocumentPrint, PrintsTheNoteLayoutToPdf)
{
    PrintToPdf pdfOut;
    CHtmlEditCtrlEx editor;
    printTwoPageLetter(editor);
    NOTESINFO note;
    NotePageLayout& layout = note.NoteHeader;
    layout.paperSize = QStringLiteral("Legal");
    layout.orientation = 2;
    layout.unitOfMeasure = 1;
    layout.left = layout.right = layout.top = layout.bottom = 0.75f;
    layout.header = QStringLiteral("&w&bPage &p of &P");
    layout.footer = QStringLiteral("Habitrack &&&bfoot");
    editor.m_WebBrowserPrint.m_pNote = &note;

    const QSizeF screenPage = editor.document()->pageSize();
    ASSERT_TRUE(editor.Print(false));
    EXPECT_EQ(pdfOut.prompts, QList<bool>{false});
    EXPECT_EQ(pdfOut.jobNames, QStringList{QStringLiteral("Porvantix Document")});
    EXPECT_EQ(editor.m_WebBrowserPrint.printStatus(), "complete");

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(pdfOut.path), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 2);
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 14 * 72, 1);  // legal, landscape
    EXPECT_NEAR(pdf.pagePointSize(0).height(), 8.5 * 72, 1);
    const QString first = printPageText(pdf, 0);
    const QString second = printPageText(pdf, 1);
    EXPECT_TRUE(first.contains("First page of the letter")) << first.toStdString();
    EXPECT_TRUE(first.contains("Rent notice"));
    EXPECT_TRUE(first.contains("Page 1 of 2"));
    EXPECT_TRUE(first.contains("Habitrack &"));
    EXPECT_FALSE(first.contains("Second page"));
    EXPECT_TRUE(second.contains("Second page"));
    EXPECT_TRUE(second.contains("Page 2 of 2"));

    // The text starts inside the left margin: nothing of it left of 0.75 in.
    const QPdfSelection body = pdf.getAllText(0);
    EXPECT_GE(body.boundingRectangle().left(), 0.75 * 72 - 1);

    // With HT_SCREENSHOTS set to a folder, the first page is saved there as a picture to look at.
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    if (!folder.isEmpty())
        pdf.render(0, QSize(1008, 612)).save(QDir(folder).filePath(QStringLiteral("printed_page.png")));
    // Printing left the document on screen as it was.
    EXPECT_EQ(editor.document()->pageSize(), screenPage);
}

// Each margin keeps its own side: with four unequal margins, the text of a
// letter that fills more than a page stays inside all four and reaches near
// the right and bottom ones, where a margin taken for another would show.
TEST(DocumentPrint, EachMarginKeepsItsOwnSide)
{
    PrintToPdf pdfOut;
    CHtmlEditCtrlEx editor;
    QString paragraph;
    for (int i = 0; i < 150; ++i)
        paragraph += QStringLiteral("The rent for the unit is due on the first day of each month. ");
    editor.setHtml(QStringLiteral("<p>%1</p>").arg(paragraph));
    NOTESINFO note;
    NotePageLayout& layout = note.NoteHeader;
    layout.paperSize = QStringLiteral("Letter");
    layout.orientation = 1;
    layout.unitOfMeasure = 1;
    layout.left = 0.5f;
    layout.right = 1.75f;
    layout.top = 1.0f;
    layout.bottom = 2.25f;
    editor.m_WebBrowserPrint.m_pNote = &note;
    ASSERT_TRUE(editor.Print(false));

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(pdfOut.path), QPdfDocument::Error::None);
    ASSERT_GE(pdf.pageCount(), 2);
    const double width = 8.5 * 72;
    const double height = 11 * 72;
    ASSERT_NEAR(pdf.pagePointSize(0).width(), width, 1);
    const QRectF text = pdf.getAllText(0).boundingRectangle();
    EXPECT_GE(text.left(), 0.5 * 72 - 1);
    EXPECT_LE(text.left(), 0.5 * 72 + 6);
    EXPECT_LE(text.right(), width - 1.75 * 72 + 1);
    EXPECT_GE(text.right(), width - 1.75 * 72 - 72);  // lines wrap near the right margin, not an inch short
    EXPECT_GE(text.top(), 1.0 * 72 - 1);
    EXPECT_LE(text.top(), 1.0 * 72 + 18);
    EXPECT_LE(text.bottom(), height - 2.25 * 72 + 1);
    EXPECT_GE(text.bottom(), height - 2.25 * 72 - 36);  // a full page ends near the bottom margin
}

TEST(DocumentPrint, CancelledDialogPrintsNothingAndCompletes)
{
    PrintToPdf pdfOut(false);
    CHtmlEditCtrlEx editor;
    printTwoPageLetter(editor);
    NOTESINFO note;
    editor.m_WebBrowserPrint.m_pNote = &note;
    EXPECT_FALSE(editor.Print(true));
    EXPECT_EQ(pdfOut.prompts, QList<bool>{true});
    EXPECT_FALSE(QFile::exists(pdfOut.path));
    EXPECT_EQ(editor.m_WebBrowserPrint.printStatus(), "complete");
}

// With no printer installed the letter goes into the PDF file chosen in its
// place; with none chosen the print did not start, which Print answers.
TEST(DocumentPrint, WithoutAPrinterTheLetterGoesIntoTheFileChosen)
{
    ht::test::ScriptedPrompts prompts;
    ht::test::ScriptedFiles files;
    QTemporaryDir dir;
    CHtmlEditCtrlEx editor;
    printTwoPageLetter(editor);
    NOTESINFO note;
    note.Description = QStringLiteral("Rent notice");
    editor.m_WebBrowserPrint.m_pNote = &note;
    files.chooseNext(dir.filePath(QStringLiteral("notice.pdf")));
    EXPECT_TRUE(editor.Print(false));
    ASSERT_EQ(1u, files.asked().size());
    EXPECT_EQ(QString(), ht::test::lastingPdfProblem(files.asked()[0].directory, QStringLiteral("Rent notice")));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(dir.filePath(QStringLiteral("notice.pdf"))), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 2);
    EXPECT_TRUE(prompts.texts().isEmpty());

    files.chooseNext(QString());
    EXPECT_FALSE(editor.Print(true));
    EXPECT_EQ(editor.m_WebBrowserPrint.printStatus(), "complete");
    EXPECT_EQ(QStringList{"No printer is installed and no PDF file was chosen: \"Rent notice\" was not printed."},
              prompts.texts());
}

TEST(DocumentPrint, WithoutNoteNothingIsPrinted)
{
    PrintToPdf pdfOut;
    CHtmlEditCtrlEx editor;
    printTwoPageLetter(editor);
    EXPECT_FALSE(editor.Print(false));
    EXPECT_FALSE(editor.PrintPreview());
    EXPECT_TRUE(pdfOut.prompts.isEmpty());
    EXPECT_TRUE(editor.m_WebBrowserPrint.printStatus().isEmpty());
    EXPECT_EQ(editor.m_WebBrowserPrint.GetPaperSize(3), "Letter");
}

TEST(DocumentPrint, PreviewShowsThePagesOnTheNotePaper)
{
    CHtmlEditCtrlEx editor;
    printTwoPageLetter(editor);
    NOTESINFO note;
    NotePageLayout& layout = note.NoteHeader;
    layout.paperSize = QStringLiteral("Letter");
    layout.orientation = 2;
    layout.unitOfMeasure = 0;
    layout.header = QStringLiteral("&w");
    editor.m_WebBrowserPrint.m_pNote = &note;
    int pages = -1;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    CWebBrowserPrint::setHooks({[&](QPrintPreviewDialog& dialog) {
        dialog.resize(900, 700);
        dialog.show();
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        preview->updatePreview();
        QCoreApplication::processEvents();
        pages = preview->pageCount();
        orientation = preview->orientation();
        const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
        if (!folder.isEmpty())
            dialog.grab().save(QDir(folder).filePath(QStringLiteral("print_preview.png")));
        dialog.close();
    }});
    EXPECT_TRUE(editor.PrintPreview());
    CWebBrowserPrint::setHooks({});
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(orientation, QPageLayout::Landscape);
}

namespace {

// Shows the preview, presses its "Print..." button as the user does, and
// closes whatever other window opens over the preview meanwhile, naming it:
// the print-start road opens none while a test stands in for the printer
// dialog and the file chooser.
void pressPreviewPrint(QPrintPreviewDialog& dialog, QStringList& strayWindows, bool& closed)
{
    dialog.show();
    QAction* print = nullptr;
    for (QAction* action : dialog.findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("Print..."))
            print = action;
        EXPECT_FALSE(action->isVisible() && action->text() == QPrintPreviewDialog::tr("Page setup"));
    }
    ASSERT_NE(print, nullptr);
    QWidget* button = dialog.findChild<QToolBar*>()->widgetForAction(print);
    ASSERT_NE(button, nullptr);
    QTimer stray;
    QObject::connect(&stray, &QTimer::timeout, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (window && window != &dialog) {
            strayWindows << QString::fromLatin1(window->metaObject()->className());
            window->reject();
        }
    });
    stray.start(20);
    QTest::mouseClick(button, Qt::LeftButton);
    closed = !dialog.isVisible();
    dialog.close();
}

}  // namespace

// The preview's "Print..." prints as a print from the letter does: under the
// letters' job name after the printer dialog, or into the PDF file chosen in
// place of a missing printer; the preview closes once the print started.
TEST(DocumentPrint, PreviewPrintsTheWayEveryPrintDoes)
{
    CHtmlEditCtrlEx editor;
    printTwoPageLetter(editor);
    NOTESINFO note;
    note.Description = QStringLiteral("Rent notice");
    editor.m_WebBrowserPrint.m_pNote = &note;
    QStringList strayWindows;
    bool closed = false;
    CWebBrowserPrint::setHooks({[&](QPrintPreviewDialog& dialog) { pressPreviewPrint(dialog, strayWindows, closed); }});
    {
        PrintToPdf pdfOut;
        EXPECT_TRUE(editor.PrintPreview());
        EXPECT_EQ(pdfOut.prompts, QList<bool>{true});
        EXPECT_EQ(pdfOut.jobNames, QStringList{QStringLiteral("Porvantix Document")});
        EXPECT_TRUE(closed);
        EXPECT_EQ(editor.m_WebBrowserPrint.printStatus(), "complete");
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(pdfOut.path), QPdfDocument::Error::None);
        EXPECT_EQ(pdf.pageCount(), 2);
    }
    {
        ht::test::ScriptedPrompts prompts;
        ht::test::ScriptedFiles files;
        QTemporaryDir dir;
        files.chooseNext(dir.filePath(QStringLiteral("notice.pdf")));
        EXPECT_TRUE(editor.PrintPreview());
        ASSERT_EQ(1u, files.asked().size());
        EXPECT_EQ(QString(), ht::test::lastingPdfProblem(files.asked()[0].directory, QStringLiteral("Rent notice")));
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(dir.filePath(QStringLiteral("notice.pdf"))), QPdfDocument::Error::None);
        EXPECT_EQ(pdf.pageCount(), 2);

        // No file chosen: told, and the preview stays open.
        files.chooseNext(QString());
        EXPECT_TRUE(editor.PrintPreview());
        EXPECT_EQ(QStringList{"No printer is installed and no PDF file was chosen: \"Rent notice\" was not printed."},
                  prompts.texts());
        EXPECT_FALSE(closed);
    }
    CWebBrowserPrint::setHooks({});
    EXPECT_EQ(strayWindows, QStringList());
}
