// The PDF view as the frame opens it: the entry of ShowPDF, then the session.

#include "controls/documents/i_mapi.h"
#include "controls/documents/pdf_location.h"
#include "controls/documents/print_start.h"
#include "core/menu/export_menu.h"
#include "core/pdf/fdf_writer.h"
#include "core/util/temp_directory.h"
#include "modules/Pelmira/tests/form_pdfs.h"
#include "modules/Pelmira/view/form_document.h"
#include "modules/Pelmira/view/form_filler.h"
#include "modules/Pelmira/view/form_pages.h"
#include "modules/Pelmira/view/pdf_view.h"
#include "platform/zip_package.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using pelmira::test::jsonField;

// Both the FDF made by SetUp and the one Save writes hold this line, and the tests look for it
// byte for byte, line end included. Changing the form of a stamp's line in one place breaks the
// other.
const QByteArray kStampLine = "<< /T (button1)/APRef << /N << /F (stamp.pdf)/Name (face1)>> >> >>\r\n";

// The view asks for its pages' pictures when it is first drawn and gets them
// from a worker thread: the picture is taken once they are there.
void screenshot(QWidget* view, const QString& name)
{
    // Takes the view for drawn as soon as one sampled pixel is darker than grey 100. Every second
    // pixel in both directions is looked at, leaving out 20 pixels at the left and top and 40 at
    // the right and bottom.
    const auto drawn = [view] {
        const QImage picture = view->grab().toImage();
        // Inside the page: the scroll bars' arrows are dark too.
        for (int y = 20; y < picture.height() - 40; y += 2)
            for (int x = 20; x < picture.width() - 40; x += 2)
                if (qGray(picture.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    // Grabbing paints the view, which makes it ask for its pictures, and qWait runs the event loop
    // so that they can arrive. After 30 waits of 100 ms, about three seconds, the picture is saved
    // as it is: a blank page fails no test here.
    for (int tries = 0; tries < 30 && !drawn(); ++tries)
        QTest::qWait(100);
    ht::test::saveScreenshot(view, name);
}

// A click into the field `name` where the view shows it; false when it does not.
bool clickField(CPDFView& view, const QString& name, const QPoint& offset = {})
{
    // fieldArea hands back the widget that shows the field's page along with the area, and the
    // click goes to that widget because the area is in its coordinates.
    QWidget* page = nullptr;
    const QRect area = view.pages()->fieldArea(name, &page);
    if (area.isEmpty() || !page)
        return false;
    QTest::mouseClick(page, Qt::LeftButton, {}, area.center() + offset);
    // Runs the events the click has posted, so that a caller can ask for the editor right
    // afterwards.
    QCoreApplication::processEvents();
    return true;
}

// Types `text` key by key, as a keyboard of any language types it.
void typeText(QWidget* editor, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types `text` into the field `name` in place of what it holds and ends with `end` (Return, Tab, Escape).
void typeInto(CPDFView& view, const QString& name, const QString& text, Qt::Key end = Qt::Key_Return)
{
    // An ASSERT leaves only this helper, not the test that called it: after a failure here the
    // test runs on and its later checks may fail as well.
    ASSERT_TRUE(clickField(view, name)) << name.toStdString();
    // The click is what opens the editor, so it can be asked for only now.
    QWidget* editor = view.pages()->editor();
    ASSERT_NE(nullptr, editor) << name.toStdString();
    // Ctrl+A selects what the field holds, so the first character typed replaces it instead of
    // being added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, text);
    // The ending key decides the outcome: Return keeps the text, Escape drops it, Tab keeps it and
    // opens the next field. The editor may be gone afterwards, so the pointer is not used again.
    QTest::keyClick(editor, end);
    QCoreApplication::processEvents();
}

// The value of a field as the view's form holds it: a text, or for a button "on" or "off".
QString valueOf(CPDFView& view, const QString& name, int which = 0)
{
    // Widgets may share a name, as radio buttons do, and `which` counts among those, from 0. It is
    // lowered only when the name matches: with 1, the first match compares 1 with 0 and leaves 0,
    // and the second match is the one returned.
    for (const pelmira::FormWidgetInfo& widget : view.form()->widgets())
        if (widget.name == name && which-- == 0) {
            if (widget.kind == pelmira::FormWidgetInfo::CheckBox || widget.kind == pelmira::FormWidgetInfo::Radio)
                return view.form()->isChecked(widget.id) ? QStringLiteral("on") : QStringLiteral("off");
            return view.form()->text(widget.id);
        }
    // A missing field gives a text no test expects, so the failure names the field instead of
    // looking like an empty value.
    return QStringLiteral("(no field %1)").arg(name);
}

// The FDF's values as "name = text" and "name /state", in order.
QStringList fdfLines(const ht::FdfData& fdf)
{
    // Fields with an appearance file, such as the stamp's, are left out; the tests look for that
    // line in the raw bytes. A ticked box comes out as "b12c96nfagree /Yes", an empty text as
    // "amount_right = ".
    QStringList lines;
    for (const ht::FdfField& field : fdf.fields)
        if (field.appearanceFile.isEmpty())
            lines << field.name + (field.isState ? QStringLiteral(" /") : QStringLiteral(" = ")) + field.value;
    return lines;
}

// The names of the fonts in `value` whose descriptors (among `objects`, qpdf's JSON of a PDF's
// objects) embed a TrueType program.
QStringList embeddedTrueTypeFonts(const QJsonValue& value, const QJsonObject& objects)
{
    // Walks down through objects and arrays. References are plain strings in this JSON and are not
    // followed, so the walk ends even where objects refer to one another, and a font is counted
    // where it is defined, not where it is used.
    QStringList names;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // A descriptor held as a reference such as "12 0 R" is found among the objects under the
        // key "obj:12 0 R". A TrueType program is the one a descriptor names under /FontFile2;
        // fonts without a descriptor, or with another kind of program, are passed over.
        const QString descriptor = object.value(QLatin1String("/FontDescriptor")).toString();
        if (!descriptor.isEmpty()
            && objects.value(QStringLiteral("obj:") + descriptor)
                   .toObject()
                   .value(QLatin1String("value"))
                   .toObject()
                   .contains(QLatin1String("/FontFile2")))
            names << object.value(QLatin1String("/BaseFont")).toString();
        for (const QJsonValue& item : object)
            names << embeddedTrueTypeFonts(item, objects);
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            names << embeddedTrueTypeFonts(item, objects);
    }
    return names;
}

// The same of the whole PDF.
QStringList embeddedTrueTypeFonts(const QJsonObject& json)
{
    // The "qpdf" entry is an array with a header first and the map of objects second, hence at(1).
    const QJsonObject objects = json.value(QLatin1String("qpdf")).toArray().at(1).toObject();
    return embeddedTrueTypeFonts(objects, objects);
}

// Gives a test a folder of its own with a template, a stamp and an FDF, and turns printing into a
// file there. A test changes the FDF or the printer's answers first, then calls open(), which
// fills and perhaps prints the form at once, and then looks at the view, the prompts and the
// database.
class PdfViewTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        pelmira::test::writeFormTemplate(templatePdf);
        pelmira::test::writeStamp(stampPdf, 300, 100);
        // Written by hand, with the cases a reader must undo: "4\\)" is an escaped bracket and
        // reads as "4)", the CRLF inside the note reads as one line end, and /PL without brackets
        // is a button's state, not a text.
        fdfBytes = "%FDF-1.2\r\n1 0 obj <<\r\n/FDF << /Fields [\r\n"
                   "<< /V (Unit 4\\) 12 KING ST)/T (b12c96nmstreet_addr)>>\r\n"
                   "<< /V (Arrears of 950.00\r\nsince March)/T (b12c96nmbottom_note)>>\r\n"
                   "<< /V /PL /T (b12c96nfsigned_by)>>\r\n" +
                   kStampLine + "]/F (form.pdf)>>\r\n>> \r\nendobj\r\ntrailer\r\n<<\r\n/Root 1 0 R \r\n>>\r\n%%EOF\r\n";
        QFile fdf(fdfPath);
        ASSERT_TRUE(fdf.open(QIODevice::WriteOnly));
        fdf.write(fdfBytes);
        // Closed before a view opens it, so that the whole text is on the disk by then.
        fdf.close();
        // The printer set up, then the print dialog when one is asked for.
        ht::PrintStart::setSetUp([this](QPrinter& printer, const ht::PrintJob& job) {
            // The log gets "printer" before "dialog", and the order is part of what the tests
            // compare. The answer tells the caller whether to print: true when no dialog is
            // wanted, otherwise what the test set as the dialog's answer.
            printing.push_back(QStringLiteral("printer"));
            printer.setOutputFormat(QPrinter::PdfFormat);
            // A refusing printer is played by a path in a folder that does not exist, so the print
            // itself cannot start although the set-up answers true.
            printer.setOutputFileName(printerWorks ? printedPdf : dir.filePath(QStringLiteral("no/such/folder.pdf")));
            if (!job.withDialog)
                return true;
            printing.push_back(QStringLiteral("dialog"));
            return dialogAnswer;
        });
    }
    void TearDown() override
    {
        // The set-up function holds a pointer to this fixture, and the mail hand-off may refer to
        // a test's local variables: both must be taken out before those are gone.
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
        // The entry has no fields of its own for these two: the mode travels in building_id and
        // the note's id in record_id. It is a local variable, so the view must take what it needs
        // from it during the call.
        EXPORTMENU entry;
        entry.string_arg = pdf;
        // The stamp is given only together with an FDF; a report without one is opened with
        // neither.
        entry.stamp_file = fdf.isEmpty() ? QString() : stampPdf;
        entry.fdf_file = fdf;
        entry.building_id = mode;
        entry.record_id = noteId;
        // The entry comes before the session. Printing modes have done their work by the time
        // open() returns, so the caller can check the log and the printed file at once.
        view->OnUpdate(ht::ViewInterface::OpenedHint, &session, &entry);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        QCoreApplication::processEvents();
        return view;
    }

    // Makes a note with an empty content and a fixed time of change, so a test can see both that
    // Save wrote something and that it left the time alone. The new row is taken to be the one
    // with the highest id.
    int formNote(int table)
    {
        sql(QStringLiteral("INSERT INTO notes (TableID, RecordID, Description, Note, LastChange) "
                           "VALUES (%1, 7, 'Form N4 sent. (saved)', '', '2014-03-15 10:00:00')")
                .arg(table));
        return value(QStringLiteral("SELECT MAX(ID) FROM notes")).toInt();
    }

    // The FDF holding `fields`, then the stamp's line, naming the template.
    QByteArray fdfWith(const std::vector<std::pair<QString, QString>>& fields)
    {
        // The order counts: the fields, then the stamp, then finish(), which names the template
        // and ends the file. The bytes are taken only after that.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ht::FdfWriter writer(buffer);
        for (const auto& [name, value] : fields)
            writer.addField(name, value);
        writer.addSignature(QStringLiteral("stamp.pdf"));
        writer.finish(QStringLiteral("form.pdf"));
        return buffer.data();
    }
    // Replaces the FDF SetUp wrote and so has to come before open(). The file is closed as the
    // function ends.
    void writeFdf(const QByteArray& bytes)
    {
        QFile fdf(fdfPath);
        ASSERT_TRUE(fdf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fdf.write(bytes);
    }

    // Declared before the paths below, which are built from it: members are initialised in the
    // order they are declared.
    QTemporaryDir dir;
    const QString templatePdf = dir.filePath(QStringLiteral("form.pdf"));
    const QString stampPdf = dir.filePath(QStringLiteral("stamp.pdf"));
    // The name matters beyond the folder: Save is expected to use it for the FDF in the note's
    // archive and as the archive's comment.
    const QString fdfPath = dir.filePath(QStringLiteral("kqzvmxnbta.fdf"));
    const QString printedPdf = dir.filePath(QStringLiteral("printed.pdf"));
    QByteArray fdfBytes;
    QStringList printing;  // the printer set up, the print dialog shown
    // Read when the printing starts, not when SetUp runs, so a case can set them just before it
    // opens a view.
    bool printerWorks = true;
    bool dialogAnswer = true;
    // Collects what the user would be told; an empty list at the end of a test means that nothing
    // went wrong in front of the user.
    ht::test::ScriptedPrompts prompts;
};

TEST_F(PdfViewTest, AFormIsShownFilledWithItsSignatureAndAReportAsItIs)
{
    const std::unique_ptr<CPDFView> form = open(templatePdf, fdfPath, CPDFView::Review, 0);
    ASSERT_NE(nullptr, form->form());
    EXPECT_EQ(1, form->form()->pageCount());
    const QString shown = form->shownPdf();
    // The view shows a filled file of its own making; the template's path here would mean the
    // template is shown unfilled.
    EXPECT_NE(templatePdf, shown);
    const QString text = ht::test::pdfText(shown);
    for (const char* drawn :
         {"Notice to End your Tenancy", "Unit 4) 12 KING ST", "Arrears of 950.00", "since March", "SIGNATURE"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(drawn))) << drawn << " in " << text.toStdString();
    // The template's sample in the street field gave way to the form's value.
    EXPECT_FALSE(text.contains(QStringLiteral("TEMPLATE STREET"))) << text.toStdString();
    // The two radio buttons share one name. The state /PL in the FDF belongs to the first, so the
    // second has to be off.
    EXPECT_EQ(QStringLiteral("on"), valueOf(*form, QStringLiteral("b12c96nfsigned_by")));
    EXPECT_EQ(QStringLiteral("off"), valueOf(*form, QStringLiteral("b12c96nfsigned_by"), 1));
    screenshot(form.get(), QStringLiteral("pdf_view_filled_form"));

    const QString reportPdf = dir.filePath(QStringLiteral("report.pdf"));
    pelmira::test::writeReport(reportPdf, {QStringLiteral("Rent roll"), QStringLiteral("12 King St  Unit 4  950.00")});
    const std::unique_ptr<CPDFView> report = open(reportPdf, QString(), CPDFView::Review, 0);
    // With no FDF there is nothing to fill in, and the file shown is the very one that was passed.
    EXPECT_EQ(reportPdf, report->shownPdf());
    EXPECT_TRUE(ht::test::pdfText(report->shownPdf()).contains(QStringLiteral("Rent roll")));
    screenshot(report.get(), QStringLiteral("pdf_view_report"));
    // Review only shows: neither the printer nor its dialog may have been asked for by either
    // view.
    EXPECT_TRUE(printing.isEmpty());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PdfViewTest, TextsAreWrappedAlignedAndDrawnWithEveryCharacter)
{
    // Values beyond Latin-1 reach the form as UTF-16, as the form filling writes them.
    writeFdf(fdfWith({{QStringLiteral("b12c96nmstreet_addr"), QStringLiteral("C\u0152UR DE LA RUE 5 \u20ac")},
                      {QStringLiteral("b12c96nmbottom_note"),
                       QStringLiteral("Arrears owing since March are due in full before the end of the month named "
                                      "on this notice")},
                      {QStringLiteral("amount_right"), QStringLiteral("950.00")},
                      {QStringLiteral("unit_centred"), QStringLiteral("APT 4")},
                      {QStringLiteral("plain_font"), QStringLiteral("S\u0153ur \u00e0 5 \u20ac net")}}));
    const std::unique_ptr<CPDFView> view = open(templatePdf, fdfPath, CPDFView::Review, 0);
    ASSERT_NE(nullptr, view->form());
    const QString shown = view->shownPdf();
    const QString text = ht::test::pdfText(shown);
    // In a font of the form's own, and in the one the program chose for the euro sign its Helvetica
    // lacks, embedded, whichever fonts the machine has besides.
    for (const QString& drawn :
         {QStringLiteral("C\u0152UR DE LA RUE 5 \u20ac"), QStringLiteral("S\u0153ur \u00e0 5 \u20ac net")})
        EXPECT_TRUE(text.contains(drawn)) << text.toStdString();
    // None of the values holds a question mark, so one in the text would stand for a character
    // that was lost on the way to the page.
    EXPECT_FALSE(text.contains(QLatin1Char('?'))) << text.toStdString();
    // The names are joined and compared as a whole, so a second embedded font, or the same one
    // embedded twice, fails as surely as none at all.
    const QStringList embedded = embeddedTrueTypeFonts(pelmira::test::qpdfJson(shown));
    EXPECT_EQ("/DejaVu Sans Book", embedded.join(u',').toStdString());

    // Page coordinates from the top: the note's field spans 112 to 192, 72 to 372 across.
    const QRectF first = ht::test::pdfTextBounds(shown, QStringLiteral("Arrears"));
    const QRectF last = ht::test::pdfTextBounds(shown, QStringLiteral("notice"));
    ASSERT_FALSE(first.isEmpty()) << text.toStdString();
    ASSERT_FALSE(last.isEmpty()) << text.toStdString();
    // The measures grow downwards, so a top greater than the first word's bottom means a lower
    // line. The next check keeps the last line above the field's lower edge at 192.
    EXPECT_GT(last.top(), first.bottom()) << "the note wraps onto lines below its first";
    EXPECT_LT(last.bottom(), 192);
    // Words from the beginning, middle and end of the note are measured one by one, so a line that
    // runs out of the field at either side is caught wherever it breaks.
    for (const char* word : {"Arrears", "owing", "since", "March", "full", "month", "named", "notice"}) {
        const QRectF bounds = ht::test::pdfTextBounds(shown, QString::fromLatin1(word));
        EXPECT_GT(bounds.left(), 72) << word;
        EXPECT_LT(bounds.right(), 372) << word;
    }
    // Right-aligned in 400 to 540, centred in 400 to 540.
    const QRectF amount = ht::test::pdfTextBounds(shown, QStringLiteral("950.00"));
    // The field ends at 540 and the text a little before it: anything from 534 to 542 passes,
    // while a left-aligned amount would end far short of that.
    EXPECT_NEAR(538, amount.right(), 4);
    const QRectF unit = ht::test::pdfTextBounds(shown, QStringLiteral("APT 4"));
    // The middle of the field is (400 + 540) / 2 = 470. Bounds as wide as the field would have the
    // same middle, so the left edge is also required to lie past 420, which only a short text in
    // the middle does.
    EXPECT_NEAR(470, unit.center().x(), 2);
    EXPECT_GT(unit.left(), 420);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    screenshot(view.get(), QStringLiteral("pdf_view_wrapped_aligned"));
}

TEST_F(PdfViewTest, ModesPrintTheFlattenedFormAndCloseOrKeepTheViewForReview)
{
    // The first two answers feed the print set-up; the rest is what must come of it: the log,
    // whether the printed file exists, whether the view is still open, and how many messages were
    // shown.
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
    // The dialog's answer counts only in the mode that asks for it. Cancelling is the user's own
    // choice and is not reported, while a printer that fails is told once; the view closes in both
    // cases.
    const Case cases[] = {
        {"silently", CPDFView::PrintSilently, true, true, {printer}, true, false, 0},
        {"for review", CPDFView::Review, true, true, {}, false, true, 0},
        {"through the dialog", CPDFView::PrintWithDialog, true, true, {printer, dialog}, true, false, 0},
        {"the dialog cancelled", CPDFView::PrintWithDialog, true, false, {printer, dialog}, false, false, 0},
        {"the printer refuses", CPDFView::PrintSilently, false, true, {printer}, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the log, the messages and the printed file of the case
        // before must go, or a case that expects none would find them.
        printing.clear();
        prompts.clear();
        QFile::remove(printedPdf);
        printerWorks = c.printerWorks;
        dialogAnswer = c.dialogAnswer;
        const std::unique_ptr<CPDFView> view = open(templatePdf, fdfPath, c.mode, 0);
        EXPECT_EQ(c.printing, printing);
        // The view closes itself but is still owned here, so it can be asked whether it is
        // visible.
        EXPECT_EQ(c.stays, view->isVisible());
        EXPECT_EQ(c.told, prompts.texts().size()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        QPdfDocument printed;
        if (c.printed) {
            ASSERT_EQ(QPdfDocument::Error::None, printed.load(printedPdf));
            EXPECT_EQ(1, printed.pageCount());
            // 612 points are 8.5 inches at 72 to the inch, so the page is printed at its full
            // width and not scaled.
            EXPECT_NEAR(612, printed.pagePointSize(0).width(), 1);
        } else {
            EXPECT_FALSE(QFile::exists(printedPdf));
        }
    }
}

TEST_F(PdfViewTest, FieldsAreTypedIntoTickedAndPickedInPlaceAndSaveKeepsThemForTheNextOpening)
{
    const int note = formNote(5000);
    {
        // This view is destroyed at the end of the block, so what the second one shows later must
        // come from the saved FDF and not from anything the first still holds.
        const std::unique_ptr<CPDFView> view = open(templatePdf, fdfPath, CPDFView::Review, note);
        ASSERT_NE(nullptr, view->form());
        // Filling the form from the FDF does not count as a change; only what the user does
        // afterwards.
        EXPECT_FALSE(view->form()->isChanged());

        typeInto(*view, QStringLiteral("b12c96nmstreet_addr"), QStringLiteral("12 \u0152UVRE ST \u20ac"));
        EXPECT_EQ(nullptr, view->pages()->editor()) << "Return ends the typing";
        // A text of several lines takes Return as a line's end; a click elsewhere keeps it.
        ASSERT_TRUE(clickField(*view, QStringLiteral("b12c96nmbottom_note")));
        // The cast is a check too: a field of several lines is typed into through a
        // QPlainTextEdit, one of a single line through a QLineEdit.
        auto* lines = qobject_cast<QPlainTextEdit*>(view->pages()->editor());
        ASSERT_NE(nullptr, lines);
        QTest::keyClick(lines, Qt::Key_A, Qt::ControlModifier);
        typeText(lines, QStringLiteral("Paid in part"));
        QTest::keyClick(lines, Qt::Key_Return);
        typeText(lines, QStringLiteral("on 3 April"));
        // One click does two things here: it ends the typing, keeping the text, and ticks the box
        // it hits. Both are checked below.
        ASSERT_TRUE(clickField(*view, QStringLiteral("b12c96nfagree")));
        QCoreApplication::processEvents();
        EXPECT_EQ(nullptr, view->pages()->editor());
        EXPECT_EQ(QStringLiteral("Paid in part\non 3 April"), valueOf(*view, QStringLiteral("b12c96nmbottom_note")));
        EXPECT_EQ(QStringLiteral("on"), valueOf(*view, QStringLiteral("b12c96nfagree")));
        // The second radio button takes the group's state from the first.
        QWidget* page = nullptr;
        const QRect landlord = view->pages()->fieldArea(QStringLiteral("b12c96nfsigned_by"), &page);
        // The second button lies 48 to the right for a button 14 wide, and scaling by the width
        // shown makes that hold at any zoom: 28 pixels wide gives 96. Multiplying comes first
        // because 48 / 14 alone would be cut to 3.
        QTest::mouseClick(page, Qt::LeftButton, {}, landlord.center() + QPoint(landlord.width() * 48 / 14, 0));
        EXPECT_EQ(QStringLiteral("off"), valueOf(*view, QStringLiteral("b12c96nfsigned_by")));
        EXPECT_EQ(QStringLiteral("on"), valueOf(*view, QStringLiteral("b12c96nfsigned_by"), 1));
        ASSERT_TRUE(clickField(*view, QStringLiteral("province_choice")));
        auto* province = qobject_cast<QComboBox*>(view->pages()->editor());
        ASSERT_NE(nullptr, province);
        // The open list is a window of its own, so it is closed and the choice made on the box
        // itself. setCurrentIndex does not send activated, which Qt keeps for the user's choices,
        // so the signal is sent by hand.
        province->hidePopup();
        province->setCurrentIndex(1);
        emit province->activated(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(QStringLiteral("Quebec"), valueOf(*view, QStringLiteral("province_choice")));
        EXPECT_TRUE(view->form()->isChanged());

        // What is typed shows on the page in the form's look.
        const QString text = ht::test::pdfText(view->shownPdf());
        for (const QString& drawn : {QStringLiteral("12 \u0152UVRE ST \u20ac"), QStringLiteral("Paid in part"),
                                     QStringLiteral("on 3 April"), QStringLiteral("Quebec")})
            EXPECT_TRUE(text.contains(drawn)) << drawn.toStdString() << " in " << text.toStdString();
        screenshot(view.get(), QStringLiteral("pdf_view_typed_into"));

        ASSERT_TRUE(view->isCommandEnabled(CPDFView::SaveCommand));
        EXPECT_TRUE(view->OnCommand(CPDFView::SaveCommand));
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    }

    // The note's content is binary, and reading it as hex brings it through the text value
    // unharmed.
    const QByteArray stored =
        QByteArray::fromHex(value(QStringLiteral("SELECT HEX(Note) FROM notes WHERE ID = %1").arg(note)).toLatin1());
    ht::ZipPackage archive(stored);
    const QByteArray saved = archive.read("kqzvmxnbta.fdf");
    const ht::FdfData fdf = ht::parseFdf(saved);
    ASSERT_TRUE(fdf.complete) << saved.toStdString();
    EXPECT_EQ(QStringLiteral("form.pdf"), fdf.form);
    // Save writes the untouched fields as well: the empty ones appear with no text, and office_use
    // keeps the OFFICE that nobody typed here. The radio buttons give one line with the state of
    // the second, /RA.
    EXPECT_EQ(QStringList({QStringLiteral("b12c96nmstreet_addr = 12 \u0152UVRE ST \u20ac"),
                           QStringLiteral("b12c96nmbottom_note = Paid in part\non 3 April"),
                           QStringLiteral("b12c96nfagree /Yes"), QStringLiteral("amount_right = "),
                           QStringLiteral("unit_centred = "), QStringLiteral("plain_font = "),
                           QStringLiteral("province_choice = Quebec"), QStringLiteral("office_use = OFFICE"),
                           QStringLiteral("b12c96nfsigned_by /RA")})
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              fdfLines(fdf).join(QLatin1Char('\n')).toStdString());
    // Saving writes the fields anew, but the stamp's line and the end of the file must come out
    // exactly as in the FDF the form was opened with.
    EXPECT_TRUE(saved.contains(kStampLine));
    EXPECT_TRUE(
        saved.endsWith("]/F (form.pdf)>>\r\n>> \r\nendobj\r\ntrailer\r\n<<\r\n/Root 1 0 R \r\n>>\r\n%%EOF\r\n"));
    // The FDF beside the form is the one saved: the form opens again as it was left.
    EXPECT_EQ(saved, pelmira::test::fileBytes(fdfPath));

    const std::unique_ptr<CPDFView> again = open(templatePdf, fdfPath, CPDFView::Review, note);
    ASSERT_NE(nullptr, again->form());
    // Characters beyond Latin-1, a ticked box, the second radio button and a picked entry have
    // each gone through the FDF and back.
    EXPECT_EQ(QStringLiteral("12 \u0152UVRE ST \u20ac"), valueOf(*again, QStringLiteral("b12c96nmstreet_addr")));
    EXPECT_EQ(QStringLiteral("on"), valueOf(*again, QStringLiteral("b12c96nfagree")));
    EXPECT_EQ(QStringLiteral("on"), valueOf(*again, QStringLiteral("b12c96nfsigned_by"), 1));
    EXPECT_EQ(QStringLiteral("Quebec"), valueOf(*again, QStringLiteral("province_choice")));
    const QString text = ht::test::pdfText(again->shownPdf());
    EXPECT_TRUE(text.contains(QStringLiteral("12 \u0152UVRE ST \u20ac"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SIGNATURE"))) << text.toStdString();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PdfViewTest, EscapeDropsWhatWasTypedAndTabTypesOnInTheNextField)
{
    const std::unique_ptr<CPDFView> view = open(templatePdf, fdfPath, CPDFView::Review, 0);
    ASSERT_NE(nullptr, view->form());
    // The field is emptied and typed over before Escape, so getting the old value back shows that
    // the form was not touched while the typing went on.
    typeInto(*view, QStringLiteral("b12c96nmstreet_addr"), QStringLiteral("DROPPED"), Qt::Key_Escape);
    EXPECT_EQ(nullptr, view->pages()->editor());
    EXPECT_EQ(QStringLiteral("Unit 4) 12 KING ST"), valueOf(*view, QStringLiteral("b12c96nmstreet_addr")));
    EXPECT_FALSE(view->form()->isChanged());

    // Tab keeps the text and goes on to the next field that is typed into, past the boxes and buttons.
    typeInto(*view, QStringLiteral("b12c96nmbottom_note"), QStringLiteral("Kept"), Qt::Key_Tab);
    EXPECT_EQ(QStringLiteral("Kept"), valueOf(*view, QStringLiteral("b12c96nmbottom_note")));
    // No click in between: the editor found here is the one Tab opened. That it belongs to
    // amount_right shows only below, when the amount turns up in that field.
    auto* next = qobject_cast<QLineEdit*>(view->pages()->editor());
    ASSERT_NE(nullptr, next);
    typeText(next, QStringLiteral("1,200.00"));
    QTest::keyClick(next, Qt::Key_Return);
    EXPECT_EQ(QStringLiteral("1,200.00"), valueOf(*view, QStringLiteral("amount_right")));
    EXPECT_TRUE(view->form()->isChanged());
}

TEST_F(PdfViewTest, SaveWritesTheFormsArchiveIntoItsNoteAndKeepsItsTimeOfChange)
{
    const int note = formNote(5000);
    const std::unique_ptr<CPDFView> view = open(templatePdf, fdfPath, CPDFView::Review, note);
    // A note to write to is enough for Save; the form need not have been changed.
    ASSERT_TRUE(view->isCommandEnabled(CPDFView::SaveCommand));
    EXPECT_TRUE(view->OnCommand(CPDFView::SaveCommand));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(QStringLiteral("2014-03-15 10:00:00"),
              value(QStringLiteral("SELECT LastChange FROM notes WHERE ID = %1").arg(note)));
    const QByteArray stored = QByteArray::fromHex(
        value(QStringLiteral("SELECT HEX(Note) FROM notes WHERE ID = %1").arg(note)).toLatin1());
    ht::ZipPackage archive(stored);
    // The comment names the FDF among the entries, so a reader of the archive can tell which one
    // to fill the form with.
    EXPECT_EQ(QByteArray("kqzvmxnbta.fdf"), archive.comment());
    EXPECT_EQ((QList<QByteArray>{"stamp.pdf", "options.txt", "kqzvmxnbta.fdf"}), archive.names());
    EXPECT_EQ(pelmira::test::fileBytes(stampPdf), archive.read("stamp.pdf"));
    // options.txt holds two lines: the SHA-1 of the template's bytes in upper-case hex, then the
    // template's file name. The hash ties the saved values to these very bytes, so a template of
    // the same name with other contents can be told apart.
    const QByteArray hash =
        QCryptographicHash::hash(pelmira::test::fileBytes(templatePdf), QCryptographicHash::Sha1).toHex().toUpper();
    EXPECT_EQ(hash + "\nform.pdf\n", archive.read("options.txt"));
    // Unchanged, the form's values are those it was filled with, the stamp's look and the template named after them.
    const QByteArray fdf = archive.read("kqzvmxnbta.fdf");
    // The FDF is written from the form and not copied from the one that was opened: it also lists
    // fields that one did not have, a box never ticked as /Off and empty texts with nothing after
    // the sign.
    EXPECT_EQ(QStringList({QStringLiteral("b12c96nmstreet_addr = Unit 4) 12 KING ST"),
                           QStringLiteral("b12c96nmbottom_note = Arrears of 950.00\nsince March"),
                           QStringLiteral("b12c96nfagree /Off"), QStringLiteral("amount_right = "),
                           QStringLiteral("unit_centred = "), QStringLiteral("plain_font = "),
                           QStringLiteral("province_choice = "), QStringLiteral("office_use = OFFICE"),
                           QStringLiteral("b12c96nfsigned_by /PL")})
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              fdfLines(ht::parseFdf(fdf)).join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(fdf.contains(kStampLine));
    EXPECT_TRUE(fdf.contains("]/F (form.pdf)>>"));
}

// Save writes the note the view was given, by its id; a note deleted
// meanwhile is told and written nowhere, and without a note there is no Save.
TEST_F(PdfViewTest, SaveWritesTheNoteByItsIdAndNoneThatIsGone)
{
    // `enabled` stands for the state of the command and for the answer of OnCommand alike;
    // `written` tells whether the note has content afterwards.
    struct Case {
        const char* what;
        int table;  // of the note made; 0: none (note id 0)
        bool deleted;
        bool enabled;
        bool written;
    };
    for (const Case& c :
         {Case{"a note of the pending forms", 5001, false, true, true},
          Case{"a note of another table", 12, false, true, true},
          Case{"a note deleted meanwhile", 5000, true, true, false}, Case{"no note", 0, false, false, false}}) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        const int note = c.table ? formNote(c.table) : 0;
        const std::unique_ptr<CPDFView> view = open(templatePdf, fdfPath, CPDFView::Review, note);
        // Deleted only after the view has opened, so the view holds an id whose row is gone.
        if (c.deleted)
            sql(QStringLiteral("DELETE FROM notes WHERE ID = %1").arg(note));
        // Whether Save is offered depends on the id the view was given, not on the row still being
        // there: with the deleted note it is enabled, and the command counts as handled although
        // nothing could be written.
        EXPECT_EQ(c.enabled, view->isCommandEnabled(CPDFView::SaveCommand));
        EXPECT_EQ(c.enabled, view->OnCommand(CPDFView::SaveCommand));
        // One message exactly where Save ran and wrote nothing: the deleted note gives 1. Without
        // a note the command is refused silently, which gives 0.
        EXPECT_EQ(c.enabled && !c.written ? 1 : 0, prompts.texts().size());
        if (c.table && !c.deleted) {
            EXPECT_EQ(c.written, !value(QStringLiteral("SELECT Note FROM notes WHERE ID = %1").arg(note)).isEmpty());
            EXPECT_EQ(QStringLiteral("2014-03-15 10:00:00"),
                      value(QStringLiteral("SELECT LastChange FROM notes WHERE ID = %1").arg(note)));
        }
        if (c.deleted) {
            // Save must update and never insert: a deleted note may not come back.
            EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE ID = %1").arg(note)));
        }
    }
}

// A PDF that could not be shown leaves nothing to copy or mail.
TEST_F(PdfViewTest, NothingShownGivesNoCopyAndNoMail)
{
    // No file of this name was made, so the loading fails and is told once while the view opens.
    const std::unique_ptr<CPDFView> view = open(dir.filePath(QStringLiteral("gone.pdf")), QString(), CPDFView::Review,
                                                0);
    EXPECT_EQ(nullptr, view->form());
    ASSERT_EQ(1, prompts.texts().size());
    for (const int command : {CPDFView::SaveCopyCommand, CPDFView::SendMailCommand}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(view->isCommandEnabled(command));
        EXPECT_FALSE(view->OnCommand(command));
    }
    // The refused commands add no message of their own; the one from the opening is still the only
    // one.
    EXPECT_EQ(1, prompts.texts().size());
}

TEST_F(PdfViewTest, ACopyAndTheMailTakeTheFormAsChangedWithItsFields)
{
    const std::unique_ptr<CPDFView> view = open(templatePdf, fdfPath, CPDFView::Review, 0);
    typeInto(*view, QStringLiteral("b12c96nmstreet_addr"), QStringLiteral("77 \u0152UVRE ST"));
    ASSERT_TRUE(clickField(*view, QStringLiteral("b12c96nfagree")));
    // Reads the value from the written file itself, not from the view, so it shows what another
    // program would find in the field.
    const auto field = [](const QString& path, const char* name) {
        return jsonField(pelmira::test::qpdfJson(path), QString::fromLatin1(name)).value;
    };

    ht::test::ScriptedFiles files;
    const QString copy = dir.filePath(QStringLiteral("copy.pdf"));
    // The chooser's next answer has to be in place before the command runs, as the command asks
    // for it at once.
    files.chooseNext(copy);
    EXPECT_TRUE(view->OnCommand(CPDFView::SaveCopyCommand));
    // The copy still has its fields, with the typed text, the ticked box and the radio state that
    // came from the FDF; it is not a flattened picture of the form.
    EXPECT_EQ(QStringLiteral("77 \u0152UVRE ST"), field(copy, "b12c96nmstreet_addr"));
    EXPECT_EQ(QStringLiteral("/Yes"), field(copy, "b12c96nfagree"));
    EXPECT_EQ(QStringLiteral("/PL"), field(copy, "b12c96nfsigned_by"));
    // Other readers show the copy as the view does: the values' looks are in it.
    const QString flat = dir.filePath(QStringLiteral("copy_flat.pdf"));
    ASSERT_EQ(QString(), pelmira::flattenForm(copy, flat));
    EXPECT_TRUE(ht::test::pdfText(flat).contains(QStringLiteral("77 \u0152UVRE ST")));
    // A name typed without an extension is saved as a PDF file.
    files.chooseNext(dir.filePath(QStringLiteral("second copy")));
    EXPECT_TRUE(view->OnCommand(CPDFView::SaveCopyCommand));
    // The ending is added before anything is written, so no file with the bare name is left beside
    // the PDF.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("second copy"))));
    EXPECT_EQ(QStringLiteral("77 \u0152UVRE ST"),
              field(dir.filePath(QStringLiteral("second copy.pdf")), "b12c96nmstreet_addr"));
    // An empty name is what a cancelled chooser gives. Nothing is saved and saveCopyAs answers
    // false, but the chooser was still asked, which makes three times in all.
    files.chooseNext(QString());
    EXPECT_FALSE(view->saveCopyAs());
    ASSERT_EQ(3u, files.asked().size());
    // "form", in the folder saved PDFs go to, which outlasts the program.
    for (const ht::FileChooserRequest& asked : files.asked())
        EXPECT_EQ(QDir(ht::pdfFolder()).filePath(QStringLiteral("form.pdf")), asked.directory);

    QStringList handedOver;
    // Takes the place of the mail program: it keeps the arguments and answers 0 as a program that
    // succeeded would. It refers to a local variable and is taken out again in TearDown.
    CIMapi::setHandOff([&](const QStringList& arguments) {
        handedOver = arguments;
        return 0;
    });
    const QString attachment = GetTempDirectory() + QStringLiteral("attachment.pdf");
    // A file left from an earlier run would pass the check of the attachment below, so it is
    // removed first.
    QFile::remove(attachment);
    EXPECT_TRUE(view->OnCommand(CPDFView::SendMailCommand));
    // The whole list is compared, order included. The subject is part of an address and therefore
    // percent-encoded: "File%20for%20review" reads "File for review".
    EXPECT_EQ((QStringList{QStringLiteral("--utf8"), QStringLiteral("--attach"), attachment,
                           QStringLiteral("mailto:?subject=File%20for%20review")}),
              handedOver);
    EXPECT_EQ(QStringLiteral("77 \u0152UVRE ST"), field(attachment, "b12c96nmstreet_addr"));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
