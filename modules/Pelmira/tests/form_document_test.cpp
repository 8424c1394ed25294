/*
 * Opens PDF forms through FormDocument and checks what it shows, offers, accepts and writes back.
 * The fixture writes a fresh template into a temporary directory for each test. One test fills
 * that template through fillForm first and compares the flattened text with and without drawing.
 * The other edits the template in memory through widget ids, which it looks up by field name, and
 * then reads the result from the same object.
 */
#include "modules/Pelmira/tests/form_pdfs.h"
#include "modules/Pelmira/view/form_document.h"
#include "modules/Pelmira/view/form_filler.h"
#include "tests/support/pdf/pdf_text.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using pelmira::FormDocument;
using pelmira::FormWidgetInfo;

class FormDocumentTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can take the directory
    // and the template path for granted.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pelmira::test::writeFormTemplate(templatePdf);
    }

    // A failed open is reported with its error text but still returns null, because a function
    // with a return value cannot use ASSERT. Callers therefore assert the pointer before they use
    // it.
    std::unique_ptr<FormDocument> open(const QString& path, bool drawValues)
    {
        QString error;
        std::unique_ptr<FormDocument> form = FormDocument::open(path, drawValues, &error);
        EXPECT_TRUE(form) << error.toStdString();
        return form;
    }

    // The first widget of the field `name`; its id, or 0 when the document offers none to fill.
    static int idOf(const FormDocument& form, const char* name)
    {
        // Widgets of a radio group share one name, so the match is the group's first button. For
        // b12c96nfsigned_by that is the one whose state is PL, as the written values show further
        // down.
        for (const FormWidgetInfo& widget : form.widgets())
            if (widget.name == QLatin1String(name))
                return widget.id;
        return 0;
    }

    // Must stay declared before templatePdf, whose initializer calls filePath on it. The directory
    // and all PDFs in it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    const QString templatePdf = dir.filePath(QStringLiteral("form.pdf"));
};

TEST_F(FormDocumentTest, AFilledFormsValuesAreDrawnWhenItOpensToBeDrawn)
{
    const QString filled = dir.filePath(QStringLiteral("filled.pdf"));
    const ht::FdfData fdf = ht::parseFdf("%FDF-1.2\r\n1 0 obj <<\r\n/FDF << /Fields [\r\n"
                                         "<< /V (4 VICTORIA ST)/T (b12c96nmstreet_addr)>>\r\n"
                                         "<< /V (Ontario)/T (province_choice)>>\r\n"
                                         "]/F (form.pdf)>>\r\n>> \r\nendobj\r\ntrailer\r\n<<\r\n/Root 1 0 R \r\n>>\r\n"
                                         "%%EOF\r\n");
    // The three paths are the template, the stamp and the output. The FDF sets no button field, so
    // no stamp path is given.
    ASSERT_EQ(QString(), pelmira::fillForm({templatePdf, QString(), filled}, fdf));
    // The flag doubles as the expected result: the flattened page must show the filled values
    // exactly when the form was opened to be drawn. The stored value read by text() is the same in
    // both rounds.
    for (const bool draw : {false, true}) {
        SCOPED_TRACE(draw);
        const std::unique_ptr<FormDocument> form = open(filled, draw);
        ASSERT_TRUE(form);
        EXPECT_EQ(QStringLiteral("4 VICTORIA ST"), form->text(idOf(*form, "b12c96nmstreet_addr")));
        EXPECT_FALSE(form->isChanged()) << "drawing is no change of a value";
        const QString flat = dir.filePath(QStringLiteral("flat.pdf"));
        QString error;
        ASSERT_TRUE(form->writeFlattened(flat, &error)) << error.toStdString();
        const QString text = ht::test::pdfText(flat);
        EXPECT_EQ(draw, text.contains(QStringLiteral("4 VICTORIA ST"))) << text.toStdString();
        EXPECT_EQ(draw, text.contains(QStringLiteral("Ontario"))) << text.toStdString();
        // Checked in both rounds, since the template's old appearance must not come back even when
        // no new one has been drawn.
        EXPECT_FALSE(text.contains(QStringLiteral("TEMPLATE STREET"))) << text.toStdString();
    }
}

TEST_F(FormDocumentTest, OnlyWhatAPersonFillsIsOfferedAndAValueChangesOnlyToOneItTakes)
{
    const std::unique_ptr<FormDocument> form = open(templatePdf, false);
    ASSERT_TRUE(form);
    QStringList offered;
    for (const FormWidgetInfo& widget : form->widgets())
        offered << widget.name;
    // The push button and the read-only field are not offered; the radio group by each of its buttons.
    EXPECT_EQ(QStringList({QStringLiteral("b12c96nmstreet_addr"), QStringLiteral("b12c96nmbottom_note"),
                           QStringLiteral("b12c96nfagree"), QStringLiteral("b12c96nfsigned_by"),
                           QStringLiteral("b12c96nfsigned_by"), QStringLiteral("amount_right"),
                           QStringLiteral("unit_centred"), QStringLiteral("plain_font"),
                           QStringLiteral("province_choice")})
                  .join(QLatin1Char(','))
                  .toStdString(),
              offered.join(QLatin1Char(',')).toStdString());
    const FormWidgetInfo* note = form->widget(idOf(*form, "b12c96nmbottom_note"));
    ASSERT_NE(nullptr, note);
    EXPECT_TRUE(note->multiLine);
    // The alignment may carry vertical flags as well, so the mask leaves the horizontal part for
    // the comparison.
    EXPECT_EQ(Qt::AlignRight, form->widget(idOf(*form, "amount_right"))->alignment & Qt::AlignHorizontal_Mask);
    EXPECT_EQ(Qt::AlignHCenter, form->widget(idOf(*form, "unit_centred"))->alignment & Qt::AlignHorizontal_Mask);
    EXPECT_DOUBLE_EQ(10, form->widget(idOf(*form, "amount_right"))->fontSize);
    // 72 700 372 720 on a page 612 by 792, from its top left.
    const QRectF area = form->widget(idOf(*form, "b12c96nmstreet_addr"))->area;
    EXPECT_NEAR(72.0 / 612, area.left(), 1e-6);
    // PDF coordinates run upwards from the bottom, so the top is 792 - 720 = 72 points down, as a
    // fraction of the height 72 / 792. The width is (372 - 72) / 612.
    EXPECT_NEAR(72.0 / 792, area.top(), 1e-6);
    EXPECT_NEAR(300.0 / 612, area.width(), 1e-6);

    const int street = idOf(*form, "b12c96nmstreet_addr");
    const int agree = idOf(*form, "b12c96nfagree");
    const int landlord = idOf(*form, "b12c96nfsigned_by");
    const int province = idOf(*form, "province_choice");
    EXPECT_EQ((QStringList{"Ontario", "Quebec", "Manitoba"}), form->choices(province));
    struct Case {
        const char* what;
        std::function<bool()> change;
        bool changed;
    };
    // The cases share one form and run in order, so a result can depend on an earlier line:
    // ticking the box returns true, then false once it is ticked. The lambdas delay each change
    // until the loop calls it. The office field is not offered, so idOf gives 0 and setText must
    // refuse that id.
    const Case cases[] = {
        {"a text kept as it is", [&] { return form->setText(street, QStringLiteral("TEMPLATE STREET")); }, false},
        {"the office's field", [&] { return form->setText(idOf(*form, "office_use"), QStringLiteral("x")); }, false},
        {"a new text", [&] { return form->setText(street, QStringLiteral("9 ELM ST")); }, true},
        {"a box ticked", [&] { return form->setChecked(agree, true); }, true},
        {"a ticked box ticked", [&] { return form->setChecked(agree, true); }, false},
        {"a radio button picked", [&] { return form->setChecked(landlord, true); }, true},
        {"a radio button cleared by itself", [&] { return form->setChecked(landlord, false); }, false},
        {"a choice of the list", [&] { return form->setChoice(province, QStringLiteral("Quebec")); }, true},
        {"a choice not on the list", [&] { return form->setChoice(province, QStringLiteral("Alberta")); }, false},
        {"a text for the choice", [&] { return form->setText(province, QStringLiteral("Manitoba")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.changed, c.change());
    }
    EXPECT_TRUE(form->isChanged());
    // These are the last accepted values. The refused ones left no trace: the radio button is
    // still picked, and Manitoba replaced Quebec without Alberta getting in between.
    EXPECT_EQ(QStringLiteral("9 ELM ST"), form->text(street));
    EXPECT_TRUE(form->isChecked(agree));
    EXPECT_TRUE(form->isChecked(landlord));
    EXPECT_EQ(QStringLiteral("Manitoba"), form->text(province));

    // Written out, the form holds them.
    QString error;
    // Unlike widgets(), this also returns the read-only office_use. Buttons come back as state
    // names, Yes for the box and PL for the radio group.
    const std::optional<std::vector<ht::FdfField>> values = form->values(&error);
    ASSERT_TRUE(values) << error.toStdString();
    QStringList read;
    for (const ht::FdfField& value : *values)
        read << value.name + QLatin1Char('=') + value.value;
    for (const char* expected : {"b12c96nmstreet_addr=9 ELM ST", "b12c96nfagree=Yes", "b12c96nfsigned_by=PL",
                                 "province_choice=Manitoba", "office_use=OFFICE"})
        EXPECT_TRUE(read.contains(QLatin1String(expected)))
            << expected << " in " << read.join(QLatin1Char(',')).toStdString();
}

}  // namespace
