/*
 * Fills a template PDF from FDF text and examines the output in two ways: the field values and
 * rectangles through qpdfJson, and the visible text through a flattened copy. The fixture provides
 * the template and the paths, and the helpers fill() and flatText() wrap the two library calls.
 * fill() must run before flatText(), which reads the filled PDF. The stamp tests also write a
 * stamp PDF beforehand, and the placement arithmetic is tested by itself without any files.
 */
#include "modules/Pelmira/tests/form_pdfs.h"
#include "modules/Pelmira/view/form_filler.h"
#include "modules/Pelmira/view/stamp_place.h"
#include "tests/support/pdf/pdf_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using pelmira::test::jsonField;

// What an FDF holds after its header: the field lines as the form filling writes them, escapes included.
QByteArray fdf(const QByteArray& fieldLines)
{
    return "%FDF-1.2\r\n1 0 obj <<\r\n/FDF << /Fields [\r\n" + fieldLines +
           "]/F (form.pdf)>>\r\n>> \r\nendobj\r\ntrailer\r\n<<\r\n/Root 1 0 R \r\n>>\r\n%%EOF\r\n";
}

class FormFillerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pelmira::test::writeFormTemplate(files.templatePdf);
    }

    // Fills the template from the FDF bytes; the filler's error text.
    QString fill(const QByteArray& fieldLines)
    {
        // An empty result means success. Each call starts again from the template and replaces the
        // filled PDF, so the cases in a loop do not build on one another.
        return pelmira::fillForm(files, ht::parseFdf(fdf(fieldLines)));
    }

    // The flattened copy of the filled form: what shows of it without any drawing of values.
    QString flatText()
    {
        const QString flat = dir.filePath(QStringLiteral("flat.pdf"));
        const QString error = pelmira::flattenForm(files.filledPdf, flat);
        // When flattening fails, the error text is returned in place of the page text, so it
        // appears in the message of a check that expected some text.
        return error.isEmpty() ? ht::test::pdfText(flat) : error;
    }

    // Declared before files, whose paths are built from it.
    QTemporaryDir dir;
    // These are just paths at first. SetUp writes the template, fillForm the filled PDF, and the
    // stamp exists only in tests that call writeStamp.
    pelmira::FormFiles files{dir.filePath(QStringLiteral("form.pdf")), dir.filePath(QStringLiteral("stamp.pdf")),
                             dir.filePath(QStringLiteral("filled.pdf"))};
};

TEST_F(FormFillerTest, TextValuesAreKeptInTheFieldsWithoutTheTemplatesLookOfThem)
{
    struct Case {
        const char* what;
        QByteArray line;  // for the street field
        QString value;
    };
    // The double backslash in the source is one backslash in the FDF, which escapes the
    // parenthesis so that it does not end the string. The UTF-16 case is ten bytes long: the
    // two-byte mark and four characters of two bytes.
    const Case cases[] = {
        {"plain", "4 VICTORIA ST", QStringLiteral("4 VICTORIA ST")},
        {"escaped parenthesis", "Unit 4\\) 12 KING ST", QStringLiteral("Unit 4) 12 KING ST")},
        {"Latin-1", "RUE FRAN\xc7OIS \\(\xc9T\xc9\\)", QStringLiteral("RUE FRAN\u00c7OIS (\u00c9T\u00c9)")},
        {"UTF-16 with its mark", QByteArray("\xfe\xff\x04\x18\x04\x32\x04\x30\x04\x3d", 10),
         QStringLiteral("\u0418\u0432\u0430\u043d")},
        {"empty", "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The note holds a CR LF pair inside its value, and it must read back as a single line
        // feed.
        ASSERT_EQ(QString(), fill("<< /V (" + c.line + ")/T (b12c96nmstreet_addr)>>\r\n"
                                  "<< /V (First line\r\nSecond line)/T (b12c96nmbottom_note)>>\r\n"));
        const QJsonObject json = pelmira::test::qpdfJson(files.filledPdf);
        EXPECT_EQ(c.value, jsonField(json, QStringLiteral("b12c96nmstreet_addr")).value);
        EXPECT_EQ(QStringLiteral("First line\nSecond line"), jsonField(json, QStringLiteral("b12c96nmbottom_note")).value);

        // The template's own look of the field showed its old value: it is gone until the new look is drawn.
        const QString text = flatText();
        // The heading belongs to the page itself. Finding it shows that text was extracted at all,
        // so the missing street text below means something.
        EXPECT_TRUE(text.contains(QStringLiteral("Notice to End your Tenancy"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("TEMPLATE STREET"))) << text.toStdString();
    }
}

TEST_F(FormFillerTest, AFormsValuesAreReadBackAsAnFdfHoldsThem)
{
    ASSERT_EQ(QString(),
              fill("<< /V (RUE \xc9T\xc9 \\(4\\))/T (b12c96nmstreet_addr)>>\r\n"
                   "<< /V /Yes /T (b12c96nfagree)>>\r\n"
                   "<< /V /RA /T (b12c96nfsigned_by)>>\r\n"));
    QString error;
    const std::optional<std::vector<ht::FdfField>> values = pelmira::formValues(files.filledPdf, &error);
    ASSERT_TRUE(values) << error.toStdString();
    QStringList read;
    // States and texts get different separators, so a state returned as plain text would fail the
    // comparison. The order is checked too, with the radio group at the end.
    for (const ht::FdfField& value : *values)
        read << value.name + (value.isState ? QStringLiteral(" /") : QStringLiteral(" = ")) + value.value;
    // Each field once, read-only ones too; the push button left out, the radio group by its state.
    EXPECT_EQ(QStringList({QStringLiteral("b12c96nmstreet_addr = RUE \u00c9T\u00c9 (4)"),
                           QStringLiteral("b12c96nmbottom_note = "), QStringLiteral("b12c96nfagree /Yes"),
                           QStringLiteral("amount_right = "), QStringLiteral("unit_centred = "),
                           QStringLiteral("plain_font = "), QStringLiteral("province_choice = "),
                           QStringLiteral("office_use = OFFICE"), QStringLiteral("b12c96nfsigned_by /RA")})
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              read.join(QLatin1Char('\n')).toStdString());

    // A file that does not exist gives no value and an error text, which tells it from a form
    // without fields.
    EXPECT_FALSE(pelmira::formValues(dir.filePath(QStringLiteral("none.pdf")), &error));
    EXPECT_NE(QString(), error);
}

TEST_F(FormFillerTest, CheckBoxAndRadioGroupTakeTheirStatesByName)
{
    struct Case {
        QByteArray lines;
        QString check;
        QStringList radios;
    };
    // The radio group has two buttons, and the list holds the state of each in order. Choosing PL
    // leaves the second at /Off, and RA the first. With no lines at all, everything stays off.
    const Case cases[] = {
        {"<< /V /Yes /T (b12c96nfagree)>>\r\n<< /V /PL /T (b12c96nfsigned_by)>>\r\n", QStringLiteral("/Yes"),
         {QStringLiteral("/PL"), QStringLiteral("/Off")}},
        {"<< /V /Off/T (b12c96nfagree)>>\r\n<< /V /RA/T (b12c96nfsigned_by)>>\r\n", QStringLiteral("/Off"),
         {QStringLiteral("/Off"), QStringLiteral("/RA")}},
        {"", QStringLiteral("/Off"), {QStringLiteral("/Off"), QStringLiteral("/Off")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.toStdString());
        ASSERT_EQ(QString(), fill(c.lines));
        const QJsonObject json = pelmira::test::qpdfJson(files.filledPdf);
        const pelmira::test::JsonField check = jsonField(json, QStringLiteral("b12c96nfagree"));
        EXPECT_EQ(c.check, check.value);
        EXPECT_EQ(QStringList{c.check}, check.states);
        EXPECT_EQ(c.radios, jsonField(json, QStringLiteral("b12c96nfsigned_by")).states);
    }
}

TEST_F(FormFillerTest, TheStampsPageTakesButtonOnesPlaceByTheRule)
{
    // The stamp must be on disk before the fill, because the APRef entry names a file and the page
    // in it, face1.
    pelmira::test::writeStamp(files.stampPdf, 300, 100);
    ASSERT_EQ(QString(), fill("<< /V (4 VICTORIA ST)/T (b12c96nmstreet_addr)>>\r\n"
                              "<< /T (button1)/APRef << /N << /F (stamp.pdf)/Name (face1)>> >> >>\r\n"));
    const QJsonObject json = pelmira::test::qpdfJson(files.filledPdf);
    // The placed picture appears under the name button2, and button1 is gone. Code that looks for
    // the signature after a fill has to expect either name.
    EXPECT_FALSE(jsonField(json, QStringLiteral("button1")).found);
    const pelmira::test::JsonField placed = jsonField(json, QStringLiteral("button2"));
    ASSERT_TRUE(placed.found);
    // 300 x 100 in 150 x 30: the left edge 30 to the right, the bottom 2 lower.
    EXPECT_EQ((QList<double>{330, 98, 450, 130}), placed.rectangle);
    EXPECT_TRUE(flatText().contains(QStringLiteral("SIGNATURE")));
}

TEST_F(FormFillerTest, WithoutItsStampPageTheSignatureFieldStaysAsTheTemplateHasIt)
{
    struct Case {
        const char* what;
        const char* pageName;  // of the stamp written; null: no stamp file
    };
    for (const Case& c : {Case{"no stamp file", nullptr}, Case{"no page of that name", "face2"}}) {
        SCOPED_TRACE(c.what);
        // Clears any stamp left by an earlier round, so the outcome does not depend on the order
        // of the cases.
        QFile::remove(files.stampPdf);
        if (c.pageName)
            pelmira::test::writeStamp(files.stampPdf, 300, 100, QString::fromLatin1(c.pageName));
        // A missing stamp is no error: the fill still succeeds, and button1 keeps its name and
        // rectangle.
        ASSERT_EQ(QString(), fill("<< /T (button1)/APRef << /N << /F (stamp.pdf)/Name (face1)>> >> >>\r\n"));
        const QJsonObject json = pelmira::test::qpdfJson(files.filledPdf);
        EXPECT_EQ((QList<double>{300, 100, 450, 130}), jsonField(json, QStringLiteral("button1")).rectangle);
        EXPECT_FALSE(jsonField(json, QStringLiteral("button2")).found);
        EXPECT_FALSE(flatText().contains(QStringLiteral("SIGNATURE")));
    }
}

TEST_F(FormFillerTest, ATemplateThatIsNoPdfIsToldAndNothingIsWritten)
{
    QFile broken(files.templatePdf);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a PDF at all");
    // Closing flushes the text to disk before the filler reads the file.
    broken.close();
    EXPECT_NE(QString(), fill("<< /V (x)/T (b12c96nmstreet_addr)>>\r\n"));
    EXPECT_FALSE(QFile::exists(files.filledPdf));
}

TEST(StampPlaceTest, ThePictureScaledToTheFieldsHeightMovesTheLeftEdgeByHalfTheSlack)
{
    struct Case {
        double pictureWidth;
        double pictureHeight;
        double left;  // of the place; field 300 100 450 130
    };
    // The field is 150 by 30. A 300 by 100 picture is scaled by 30 / 100 = 0.3 to a width of 90,
    // which leaves 60, and half of that moves the left edge from 300 to 330. At 100 by 300 the
    // width becomes 10, so the slack of 140 moves it to 370.
    const Case cases[] = {
        {300, 100, 330},  // sx 0.5 > sy 0.3: slack 60
        {100, 300, 370},  // sx 1.5 > sy 0.1: slack 140
        {600, 100, 300},  // sx 0.25 < sy 0.3: none
        {50, 20, 300},    // sy 1.5: not shrunk, none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictureWidth);
        // The left edge is the only one that depends on the picture. The bottom is 100 - 2 = 98 in
        // each case, and the right and top edges stay those of the field.
        const pelmira::PdfRect place = pelmira::stampPlace({300, 100, 450, 130}, c.pictureWidth, c.pictureHeight);
        EXPECT_DOUBLE_EQ(c.left, place.left);
        EXPECT_DOUBLE_EQ(98, place.bottom);
        EXPECT_DOUBLE_EQ(450, place.right);
        EXPECT_DOUBLE_EQ(130, place.top);
    }
}

}  // namespace
