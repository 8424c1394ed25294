// The schema check the file tests rely on: it passes a valid document and
// names what is wrong with an invalid or broken one.

#include "modules/Payroll/tests/xsd_check.h"

#include <gtest/gtest.h>

namespace {

QString sampleSchema()
{
    // The macro has to expand to a string literal, because the file name is joined to it by
    // literal concatenation.
    return QStringLiteral(HT_PAYROLL_TEST_DATA "/xsd_check_sample.xsd");
}

TEST(XsdCheckTest, ValidDocumentHasNoErrors)
{
    EXPECT_EQ(ht::test::xsdErrors("<Sample><Code>MM123456</Code><Note>Smith &amp; Sons</Note></Sample>", sampleSchema()),
              QString());
    // The second document leaves out Note, which the schema must therefore treat as optional.
    EXPECT_EQ(ht::test::xsdErrors("<Sample><Code>AB000001</Code></Sample>", sampleSchema()), QString());
}

struct InvalidCase {
    const char* name;
    const char* document;
    const char* expectedFragment;
};

TEST(XsdCheckTest, InvalidDocumentsAreNamed)
{
    // The fragments are matched as substrings, so the tests don't depend on libxml2's full
    // wording. With Code missing, the element named is Note, the one met where Code was due.
    const InvalidCase cases[] = {
        {"pattern", "<Sample><Code>M1234567</Code></Sample>", "Code"},
        {"missing element", "<Sample><Note>x</Note></Sample>", "Note"},
        {"element order", "<Sample><Note>x</Note><Code>MM123456</Code></Sample>", "Note"},
        {"unescaped ampersand", "<Sample><Code>MM123456</Code><Note>Smith & Sons</Note></Sample>", "not well-formed"},
        {"wrong root", "<Other/>", "Other"},
    };
    for (const InvalidCase& c : cases) {
        // Adds the case name to a failure, which would otherwise point only at the shared loop
        // body.
        SCOPED_TRACE(c.name);
        const QString errors = ht::test::xsdErrors(c.document, sampleSchema());
        EXPECT_TRUE(errors.contains(QLatin1String(c.expectedFragment))) << errors.toStdString();
    }
}

TEST(XsdCheckTest, MissingSchemaIsAnError)
{
    // The schema fails before the document is read, so the document's content plays no part.
    EXPECT_FALSE(ht::test::xsdErrors("<Sample/>", QStringLiteral(HT_PAYROLL_TEST_DATA "/no_such.xsd")).isEmpty());
}

}  // namespace
