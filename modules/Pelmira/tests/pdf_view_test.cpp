// The PDF view as the frame opens it: the entry of ShowPDF, then the session.

#include "controls/documents/i_mapi.h"
#include "controls/documents/print_start.h"
#include "core/menu/export_menu.h"
#include "core/util/temp_directory.h"
#include "modules/Pelmira/tests/form_pdfs.h"
#include "modules/Pelmira/view/pdf_view.h"
#include "platform/zip_package.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using pelmira::test::jsonField;

const QByteArray kStampLine = "<< /T (button1)/APRef << /N << /F (stamp.pdf)/Name (face1)>> >> >>\r\n";

// The view asks for its pages' pictures when it is first drawn and gets them
// from a worker thread: the picture is taken once they are there.
void screenshot(QWidget* view, const QString& name)
{
    const auto drawn = [view] {
        const QImage picture = view->grab().toImage();
        // Inside the page: the scroll bars' arrows are dark too.
        for (int y = 20; y < picture.height() - 40; y += 2)
            for (int x = 20; x < picture.width() - 40; x += 2)
                if (qGray(picture.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    for (int tries = 0; tries < 30 && !drawn(); ++tries)
        QTest::qWait(100);
    ht::test::saveScreenshot(view, name);
}

class PdfViewTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        pelmira::test::writeFormTemplate(templatePdf);
        pelmira::test::writeStamp(stampPdf, 300, 100);
        fdfBytes = "%FDF-1.2\r\n1 0 obj <<\r\n/FDF << /Fields [\r\n"
                   "<< /V (Unit 4\\) 12 KING ST)/T (b12c96nmstreet_addr)>>\r\n"
                   "<< /V (Arrears of 950.00\r\nsince March)/T (b12c96nmbottom_note)>>\r\n"
                   "<< /V /PL /T (b12c96nfsigned_by)>>\r\n" +
                   kStampLine + "]/F (form.pdf)>>\r\n>> \r\nendobj\r\ntrailer\r\n<<\r\n/Root 1 0 R \r\n>>\r\n%%EOF\r\n";
        QFile fdf(fdfPath);
        ASSERT_TRUE(fdf.open(QIODevice::WriteOnly));
        fdf.write(fdfBytes);
        fdf.close();
        // The printer set up, then the print dialog when one is asked for.
        ht::PrintStart::setSetUp([this](QPrinter& printer, const ht::PrintJob& job) {
            printing.push_back(QStringLiteral("printer"));
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printerWorks ? printedPdf : dir.filePath(QStringLiteral("no/such/folder.pdf")));
            if (!job.withDialog)
                return true;
            printing.push_back(QStringLiteral("dialog"));
            return dialogAnswer;
        });
    }
    void TearDown() override
    {
        ht::PrintStart::setSetUp({});
        CIMapi::setHandOff(nullptr);
        SqlSessionTest::TearDown();
    }

    // A view opened as the frame opens it, in a window of its own.
    std::unique_ptr<CPDFView> open(const QString& pdf, const QString& fdf, int mode, int noteId)
    {
        auto view = std::make_unique<CPDFView>();
        view->resize(700, 900);
        view->show();
        EXPORTMENU entry;
        entry.string_arg = pdf;
        entry.stamp_file = fdf.isEmpty() ? QString() : stampPdf;
        entry.fdf_file = fdf;
        entry.building_id = mode;
        entry.record_id = noteId;
        view->OnUpdate(ht::ViewInterface::OpenedHint, &session, &entry);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        QCoreApplication::processEvents();
        return view;
    }

    int formNote(int table)
    {
        sql(QStringLiteral("INSERT INTO notes (TableID, RecordID, Description, Note, LastChange) "
                           "VALUES (%1, 7, 'Form N4 sent. (saved)', '', '2014-03-15 10:00:00')")
                .arg(table));
        return value(QStringLiteral("SELECT MAX(ID) FROM notes")).toInt();
    }

    QTemporaryDir dir;
    const QString templatePdf = dir.filePath(QStringLiteral("form.pdf"));
    const QString stampPdf = dir.filePath(QStringLiteral("stamp.pdf"));
    const QString fdfPath = dir.filePath(QStringLiteral("kqzvmxnbta.fdf"));
    const QString printedPdf = dir.filePath(QStringLiteral("printed.pdf"));
    QByteArray fdfBytes;
    QStringList printing;  // the printer set up, the print dialog shown
    bool printerWorks = true;
    bool dialogAnswer = true;
    ht::test::ScriptedPrompts prompts;
};

TEST_F(PdfViewTest, AFormIsShownFilledWithItsSignatureAndAReportAsItIs)
{
    const std::unique_ptr<CPDFView> form = open(templatePdf, fdfPath, CPDFView::Review, 0);
    EXPECT_NE(templatePdf, form->shownPdf());
    EXPECT_EQ(QPdfDocument::Status::Ready, form->document()->status());
    const QString text = ht::test::pdfText(*form->document());
    for (const char* shown : {"Notice to End your Tenancy", "Unit 4) 12 KING ST", "Arrears of 950.00", "since March",
                              "SIGNATURE"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << " in " << text.toStdString();
    screenshot(form.get(), QStringLiteral("pdf_view_filled_form"));

    const QString reportPdf = dir.filePath(QStringLiteral("report.pdf"));
    pelmira::test::writeReport(reportPdf, {QStringLiteral("Rent roll"), QStringLiteral("12 King St  Unit 4  950.00")});
    const std::unique_ptr<CPDFView> report = open(reportPdf, QString(), CPDFView::Review, 0);
    EXPECT_EQ(reportPdf, report->shownPdf());
    EXPECT_EQ(reportPdf, report->filledPdf());
    EXPECT_TRUE(ht::test::pdfText(*report->document()).contains(QStringLiteral("Rent roll")));
    screenshot(report.get(), QStringLiteral("pdf_view_report"));
    EXPECT_TRUE(printing.isEmpty());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(PdfViewTest, ModesPrintTheFlattenedFormAndCloseOrKeepTheViewForReview)
{
    struct Case {
        const char* what;
        int mode;
        bool printerWorks;
        bool dialogAnswer;
        QStringList printing;
        bool printed;
        bool stays;
        int told;
    };
    const QString printer = QStringLiteral("printer");
    const QString dialog = QStringLiteral("dialog");
    const Case cases[] = {
        {"silently", CPDFView::PrintSilently, true, true, {printer}, true, false, 0},
        {"for review", CPDFView::Review, true, true, {}, false, true, 0},
        {"through the dialog", CPDFView::PrintWithDialog, true, true, {printer, dialog}, true, false, 0},
        {"the dialog cancelled", CPDFView::PrintWithDialog, true, false, {printer, dialog}, false, false, 0},
        {"the printer refuses", CPDFView::PrintSilently, false, true, {printer}, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printing.clear();
        prompts.clear();
        QFile::remove(printedPdf);
        printerWorks = c.printerWorks;
        dialogAnswer = c.dialogAnswer;
        const std::unique_ptr<CPDFView> view = open(templatePdf, fdfPath, c.mode, 0);
        EXPECT_EQ(c.printing, printing);
        EXPECT_EQ(c.stays, view->isVisible());
        EXPECT_EQ(c.told, prompts.texts().size()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        QPdfDocument printed;
        if (c.printed) {
            ASSERT_EQ(QPdfDocument::Error::None, printed.load(printedPdf));
            EXPECT_EQ(1, printed.pageCount());
            EXPECT_NEAR(612, printed.pagePointSize(0).width(), 1);
        } else {
            EXPECT_FALSE(QFile::exists(printedPdf));
        }
    }
}

TEST_F(PdfViewTest, SaveWritesTheFormsArchiveIntoItsNoteAndKeepsItsTimeOfChange)
{
    const int note = formNote(5000);
    const std::unique_ptr<CPDFView> view = open(templatePdf, fdfPath, CPDFView::Review, note);
    ASSERT_TRUE(view->isCommandEnabled(CPDFView::SaveCommand));
    EXPECT_TRUE(view->OnCommand(CPDFView::SaveCommand));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(QStringLiteral("2014-03-15 10:00:00"),
              value(QStringLiteral("SELECT LastChange FROM notes WHERE ID = %1").arg(note)));
    const QByteArray stored = QByteArray::fromHex(
        value(QStringLiteral("SELECT HEX(Note) FROM notes WHERE ID = %1").arg(note)).toLatin1());
    ht::ZipPackage archive(stored);
    EXPECT_EQ(QByteArray("kqzvmxnbta.fdf"), archive.comment());
    EXPECT_EQ((QList<QByteArray>{"stamp.pdf", "options.txt", "kqzvmxnbta.fdf"}), archive.names());
    EXPECT_EQ(pelmira::test::fileBytes(stampPdf), archive.read("stamp.pdf"));
    const QByteArray hash =
        QCryptographicHash::hash(pelmira::test::fileBytes(templatePdf), QCryptographicHash::Sha1).toHex().toUpper();
    EXPECT_EQ(hash + "\nform.pdf\n", archive.read("options.txt"));
    const QByteArray fdf = archive.read("kqzvmxnbta.fdf");
    EXPECT_EQ(fdfBytes, fdf);
    EXPECT_TRUE(fdf.contains(kStampLine));
    EXPECT_TRUE(fdf.contains("]/F (form.pdf)>>"));
}

TEST_F(PdfViewTest, SaveWritesNoNoteThatIsNoSavedForm)
{
    struct Case {
        const char* what;
        int table;  // of the note made; 0: none (note id 0)
        bool enabled;
    };
    for (const Case& c : {Case{"a letter's note", 12, true}, Case{"an attachment's note", 10006, true},
                          Case{"no note", 0, false}}) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        const int note = c.table ? formNote(c.table) : 0;
        const std::unique_ptr<CPDFView> view = open(templatePdf, fdfPath, CPDFView::Review, note);
        EXPECT_EQ(c.enabled, view->isCommandEnabled(CPDFView::SaveCommand));
        EXPECT_EQ(c.enabled, view->OnCommand(CPDFView::SaveCommand));
        EXPECT_EQ(c.enabled ? 1 : 0, prompts.texts().size());
        if (c.table) {
            EXPECT_EQ(QString(), value(QStringLiteral("SELECT Note FROM notes WHERE ID = %1").arg(note)));
            EXPECT_EQ(QStringLiteral("2014-03-15 10:00:00"),
                      value(QStringLiteral("SELECT LastChange FROM notes WHERE ID = %1").arg(note)));
        }
    }
}

TEST_F(PdfViewTest, ACopyAndTheMailTakeTheFilledFormWithItsFields)
{
    const std::unique_ptr<CPDFView> view = open(templatePdf, fdfPath, CPDFView::Review, 0);
    const auto filledStreet = [](const QString& path) {
        return jsonField(pelmira::test::qpdfJson(path), QStringLiteral("b12c96nmstreet_addr")).value;
    };

    ht::test::ScriptedFiles files;
    const QString copy = dir.filePath(QStringLiteral("copy.pdf"));
    files.chooseNext(copy);
    EXPECT_TRUE(view->OnCommand(CPDFView::SaveCopyCommand));
    EXPECT_EQ(QStringLiteral("Unit 4) 12 KING ST"), filledStreet(copy));
    files.chooseNext(QString());
    EXPECT_FALSE(view->saveCopyAs());
    ASSERT_EQ(2u, files.asked().size());
    EXPECT_TRUE(files.asked()[0].directory.endsWith(QLatin1String("form.pdf")));

    QStringList handedOver;
    CIMapi::setHandOff([&](const QStringList& arguments) {
        handedOver = arguments;
        return 0;
    });
    const QString attachment = GetTempDirectory() + QStringLiteral("attachment.pdf");
    QFile::remove(attachment);
    EXPECT_TRUE(view->OnCommand(CPDFView::SendMailCommand));
    EXPECT_EQ((QStringList{QStringLiteral("--utf8"), QStringLiteral("--attach"), attachment,
                           QStringLiteral("mailto:?subject=File%20for%20review")}),
              handedOver);
    EXPECT_EQ(QStringLiteral("Unit 4) 12 KING ST"), filledStreet(attachment));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
