// The PDF view in the real frame: the form opener loads the module by name,
// ShowPDF asks the frame, and the frame opens the view that the module offered.

#include "controls/documents/print_start.h"
#include "core/pdf/launch_acrobat.h"
#include "core/pdf/pelmira_exports.h"
#include "core/util/temp_directory.h"
#include "modules/Pelmira/tests/form_pdfs.h"
#include "shell/main_frame.h"
#include "shell/my_doc_manager.h"
#include "tests/support/loaded_module.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/session_test.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QPrinter>

#include <memory>

namespace {

// The PDF view in `window`: the module's own, told by its class name (its code is the module's, not the test's).
QWidget* pdfViewIn(QWidget* window)
{
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (qstrcmp(widget->metaObject()->className(), "CPDFView") == 0)
            return widget;
    return nullptr;
}

// SetUp writes the form, the stamp and the form data, then builds a frame that knows the module's
// views. A test then only calls LaunchAcrobat and looks at the frame's windows, the print count
// and the prompts.
class PdfViewFrameTest : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(module);
        // The form data below names this file and the stamp without a directory, so all three are
        // written to the same one.
        pelmira::test::writeFormTemplate(temp + QStringLiteral("pelmira_frame_form.pdf"));
        pelmira::test::writeStamp(temp + QStringLiteral("pelmira_frame_stamp.pdf"), 300, 100);
        QFile fdf(fdfPath);
        ASSERT_TRUE(fdf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The C++ literal's double backslash leaves one in the file, where it escapes the
        // parenthesis inside a PDF string; the field thus reads "Unit 4) 12 KING ST". The button
        // has no value but an appearance, taken from the page named face1 of the stamp file.
        fdf.write("%FDF-1.2\r\n1 0 obj <<\r\n/FDF << /Fields [\r\n"
                  "<< /V (Unit 4\\) 12 KING ST)/T (b12c96nmstreet_addr)>>\r\n"
                  "<< /T (button1)/APRef << /N << /F (pelmira_frame_stamp.pdf)/Name (face1)>> >> >>\r\n"
                  "]/F (pelmira_frame_form.pdf)>>\r\n>> \r\nendobj\r\ntrailer\r\n<<\r\n/Root 1 0 R \r\n>>\r\n%%EOF\r\n");
        // Closed so that the data is on disk before the opener reads it.
        fdf.close();
        frame = std::make_unique<CMainFrame>();
        frame->setConnection(&session, 0);
        frame->show();
        // As the program does: the views the modules offer.
        for (const ViewClass* view : module.get(ht::pelmira::kGetMenuViews)())
            frame->docManager()->AddTemplate(view);
        // Sends print output to a file instead of a real printer and counts the calls, which is
        // how the tests tell printing from showing.
        ht::PrintStart::setSetUp([this](QPrinter& printer, const ht::PrintJob&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(temp + QStringLiteral("pelmira_frame_printed.pdf"));
            ++printed;
            return true;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must not outlive it.
        ht::PrintStart::setSetUp({});
        // The frame holds a pointer to the session and views whose code is in the module, so it
        // goes before the base tears down and before the module member is destroyed.
        frame.reset();
        SessionTest::TearDown();
    }

    QList<QMdiSubWindow*> viewWindows() const
    {
        // Lets pending events run before the windows are counted. The visibility check matters
        // because findChildren also returns hidden windows.
        QCoreApplication::processEvents();
        QList<QMdiSubWindow*> windows;
        for (QMdiSubWindow* window : frame->findChildren<QMdiSubWindow*>())
            if (window->isVisible() && pdfViewIn(window))
                windows << window;
        return windows;
    }

    // Members are built in this order: fdfPath needs temp, and the module, built first, is
    // destroyed last.
    const ht::test::LoadedModule module{QStringLiteral("Pelmira")};
    const QString temp = GetTempDirectory();
    const QString fdfPath = temp + QStringLiteral("pelmira_frame.fdf");
    std::unique_ptr<CMainFrame> frame;
    int printed = 0;
    ht::test::ScriptedPrompts prompts;
};

TEST_F(PdfViewFrameTest, TheFormOpenerShowsTheFilledFormInTheFramesPdfView)
{
    // With 1 as second argument the form is shown, with 0 it is printed. The empty last argument
    // leaves the form to be found through the /F entry of the form data.
    LaunchAcrobat(fdfPath, 1, 0, nullptr, QString());
    const QList<QMdiSubWindow*> windows = viewWindows();
    ASSERT_EQ(1, windows.size());
    EXPECT_TRUE(windows[0]->windowTitle().startsWith(QLatin1String("PDF View"))) << windows[0]->windowTitle().toStdString();
    QString shown;
    // Called by name through the meta-object, since the test has just a QWidget pointer; the
    // direct connection makes the returned path available at once.
    ASSERT_TRUE(QMetaObject::invokeMethod(pdfViewIn(windows[0]), "shownPdf", Qt::DirectConnection,
                                          Q_RETURN_ARG(QString, shown)));
    QPdfDocument page;
    ASSERT_EQ(QPdfDocument::Error::None, page.load(shown));
    EXPECT_EQ(1, page.pageCount());
    const QString text = ht::test::pdfText(page);
    EXPECT_TRUE(text.contains(QStringLiteral("Unit 4) 12 KING ST"))) << text.toStdString();
    // This word is not among the field values in the form data, so it shows that more than the
    // text field was drawn.
    EXPECT_TRUE(text.contains(QStringLiteral("SIGNATURE"))) << text.toStdString();
    EXPECT_EQ(0, printed);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PdfViewFrameTest, FormDataThatCannotBeReadIsToldOverTheEmptyForm)
{
    // Removed first, as a file left by an earlier run would make the data readable.
    const QString gone = temp + QStringLiteral("pelmira_frame_gone.fdf");
    QFile::remove(gone);
    // The form's path is passed here because unreadable data cannot name it.
    LaunchAcrobat(gone, 1, 0, nullptr, temp + QStringLiteral("pelmira_frame_form.pdf"));
    ASSERT_EQ(1, viewWindows().size());
    EXPECT_EQ(QStringList{QStringLiteral("The form data %1 cannot be read; the form is shown empty.").arg(gone)},
              prompts.texts());
}

TEST_F(PdfViewFrameTest, PrintingTheFormClosesItsWindowAgain)
{
    LaunchAcrobat(fdfPath, 0, 0, nullptr, QString());
    // Exactly one print set-up, and afterwards no visible view window and no prompt.
    EXPECT_EQ(1, printed);
    EXPECT_TRUE(viewWindows().isEmpty());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
