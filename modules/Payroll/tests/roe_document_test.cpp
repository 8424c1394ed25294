// The record of employment file: the exact bytes for one employee, the codes
// of the lists, XML escaping, and the file checked against its layout.

#include "modules/Payroll/roe/roe_document.h"
#include "modules/Payroll/tests/xsd_check.h"

#include <gtest/gtest.h>

namespace {

// Checks the text built from an employee, an issuer and a set of pay periods, without a database
// or a dialog. Three sample builders supply valid input, and a test changes only the fields it is
// about. Most documents are checked twice, against expected text and against the XML layout named
// here, so an error copied into the expected text can still be caught by the layout. The functions
// that turn list positions into codes are also tested on their own.
QString roeSchema() { return QStringLiteral(HT_PAYROLL_TEST_DATA "/roe_layout.xsd"); }

// The accented letter tests the encoding, the apostrophe a character that stays as it is, and the
// ampersand one that must be escaped. Frequency 1 is written as B.
payroll::RoeEmployee roeSampleEmployee()
{
    payroll::RoeEmployee employee;
    employee.firstName = QStringLiteral("Amélie");
    employee.lastName = QStringLiteral("O'Neil");
    employee.address1 = QStringLiteral("Unit 4");
    employee.address2 = QStringLiteral("12 Main St");
    employee.city = QStringLiteral("Ottawa");
    employee.provinceName = QStringLiteral("Ontario");
    employee.postal = QStringLiteral("K1A 0B1");
    employee.sin = QStringLiteral("046454286");
    employee.position = QStringLiteral("Caretaker, Smith & Sons");
    employee.frequency = 1;
    employee.hired = QDate(2009, 3, 5);
    employee.lastPayment = QDate(2014, 6, 30);
    return employee;
}

// Positions 2 and 13 are the last entries of their lists and give S and Z. The angle brackets in
// the contact's name would read as a tag if they were not escaped.
payroll::RoeIssuer roeSampleIssuer()
{
    payroll::RoeIssuer issuer;
    issuer.returnIndex = 2;
    issuer.reasonIndex = 13;
    issuer.businessNumber = QStringLiteral("123456789RP0001");
    issuer.contactFirstName = QStringLiteral("Jo");
    issuer.contactLastName = QStringLiteral("Bell <Payroll>");
    issuer.areaCode = QStringLiteral("613");
    issuer.phone = QStringLiteral("5551234");
    issuer.extension = QString();
    return issuer;
}

// Adding a period also adds to the totals: 39 + 40 = 79 hours and 950.00 + 1000.50 = 1950.50, the
// values expected in B15A and B15B.
payroll::RoePayPeriods roeSamplePay()
{
    payroll::RoePayPeriods pay;
    pay.append({QDate(2014, 6, 15), 39, 950.0});
    pay.append({QDate(2014, 6, 30), 40, 1000.5});
    return pay;
}

TEST(RoeDocumentTest, WritesTheWholeFile)
{
    const QByteArray document = payroll::roeDocument(roeSampleEmployee(), roeSampleIssuer(), roeSamplePay());
    // The comparison is byte for byte, so tabs, line ends and the two spaces after ROEHEADER all
    // count. The é is spelled as its two UTF-8 bytes; the escape ends there because the next
    // letter, l, is not a hexadecimal digit.
    const QByteArray expected =
        "<ROEHEADER  Application=\"RoeWeb\" FileVersion=\"1.00\">\n"
        "\t<Roe PrintingLanguage=\"E\" Issue=\"D\">\n"
        "\t\t<B3></B3>\n"
        "\t\t<B5>123456789RP0001</B5>\n"
        "\t\t<B6>B</B6>\n"
        "\t\t<B8>046454286</B8>\n"
        "\t\t<B9>\n"
        "\t\t\t<FN>Am\xC3\xA9lie</FN>\n"
        "\t\t\t<LN>O'Neil</LN>\n"
        "\t\t\t<A1>Unit 412 Main St</A1>\n"
        "\t\t\t<A2>Ottawa</A2>\n"
        "\t\t\t<A3>Ontario, Canada, K1A 0B1</A3>\n"
        "\t\t</B9>\n"
        "\t\t<B10>05032009</B10>\n"
        "\t\t<B11>30062014</B11>\n"
        "\t\t<B12>30062014</B12>\n"
        "\t\t<B13>Caretaker, Smith &amp; Sons</B13>\n"
        "\t\t<B14>\n"
        "\t\t\t<CD>S</CD>\n"
        "\t\t</B14>\n"
        "\t\t<B15A>79</B15A>\n"
        "\t\t<B15B>1950.50</B15B>\n"
        "\t\t<B15C>\n"
        "\t\t\t<PP nbr=\"0\"><AMT>950.00</AMT></PP>\n"
        "\t\t\t<PP nbr=\"1\"><AMT>1000.50</AMT></PP>\n"
        "\t\t</B15C>\n"
        "\t\t<B16>\n"
        "\t\t\t<CD>Z</CD>\n"
        "\t\t\t<FN>Jo</FN>\n"
        "\t\t\t<LN>Bell &lt;Payroll&gt;</LN>\n"
        "\t\t\t<AC>613</AC>\n"
        "\t\t\t<TEL>5551234</TEL>\n"
        "\t\t\t<EXT></EXT>\n"
        "\t\t</B16>\n"
        "\t\t<B20>E</B20>\n"
        "\t</Roe>\n"
        "</ROEHEADER>\n";
    EXPECT_EQ(document, expected);
    EXPECT_EQ(ht::test::xsdErrors(document, roeSchema()), QString());
}

TEST(RoeDocumentTest, NoPayGivesAnEmptyPeriodListThatValidates)
{
    // Without periods the totals are written as zero, and the list keeps its opening and closing
    // tags with nothing between them.
    const QByteArray document = payroll::roeDocument(roeSampleEmployee(), roeSampleIssuer(), payroll::RoePayPeriods{});
    EXPECT_TRUE(document.contains("\t\t<B15A>0</B15A>\n\t\t<B15B>0.00</B15B>\n\t\t<B15C>\n\t\t</B15C>\n"));
    EXPECT_EQ(ht::test::xsdErrors(document, roeSchema()), QString());
}

// Characters that would break the file are escaped wherever a text value goes;
// quotes break nothing in element text and stay as typed.
TEST(RoeDocumentTest, EveryTextValueIsEscaped)
{
    // Has both kinds of characters in one value: &, < and > must change, while both kinds of
    // quotes must not.
    const QString nasty = QStringLiteral("Smith & Sons <\"x\"> 'y'");
    const QString escaped = QStringLiteral("Smith &amp; Sons &lt;\"x\"&gt; 'y'");
    EXPECT_EQ(payroll::xmlEscaped(nasty), escaped);

    payroll::RoeEmployee employee = roeSampleEmployee();
    // The assignment runs through the chain from the right, so all eight fields get the same text.
    employee.firstName = employee.lastName = employee.address1 = employee.city = employee.provinceName =
        employee.postal = employee.sin = employee.position = nasty;
    // Both address parts are written into the single A1 element. With the second one empty, A1
    // holds the test value alone.
    employee.address2.clear();
    payroll::RoeIssuer issuer = roeSampleIssuer();
    issuer.businessNumber = issuer.contactFirstName = issuer.contactLastName = nasty;
    const QByteArray document = payroll::roeDocument(employee, issuer, roeSamplePay());
    EXPECT_FALSE(document.contains("Smith & Sons"));
    // One occurrence for each field set above: eight of the employee and three of the issuer. A
    // field that is left out, or written twice, changes the count.
    EXPECT_EQ(document.count(escaped.toUtf8()), 11);
    EXPECT_EQ(ht::test::xsdErrors(document, roeSchema()), QString());
}

TEST(RoeDocumentTest, ListIndexesAndFrequenciesGiveTheirCodes)
{
    // Holds a pointer to the code function, so one table can cover three functions of the same
    // shape.
    struct CodeCase {
        QString (*code)(int);
        int index;
        const char* expected;
    };
    // The letters do not simply follow the position: reason 4 is E, but 8 is J and not I, and 13
    // is Z. A position past the end of a list, or -1 for a reason, gives an empty code.
    const CodeCase cases[] = {
        {payroll::roeReturnCode, 0, "N"},   {payroll::roeReturnCode, 1, "U"},   {payroll::roeReturnCode, 2, "S"},
        {payroll::roeReturnCode, 3, ""},    {payroll::roeReasonCode, 0, "A"},   {payroll::roeReasonCode, 4, "E"},
        {payroll::roeReasonCode, 8, "J"},   {payroll::roeReasonCode, 10, "M"},  {payroll::roeReasonCode, 12, "P"},
        {payroll::roeReasonCode, 13, "Z"},  {payroll::roeReasonCode, 14, ""},   {payroll::roeReasonCode, -1, ""},
        {payroll::roePayPeriodType, 0, "W"}, {payroll::roePayPeriodType, 1, "B"}, {payroll::roePayPeriodType, 2, "S"},
        {payroll::roePayPeriodType, 3, "M"}, {payroll::roePayPeriodType, 4, "O"}, {payroll::roePayPeriodType, 5, ""},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.code(c.index), QLatin1String(c.expected));
    }
    // The name lists are as long as the ranges that give a code, 0 to 2 and 0 to 13. An entry
    // added to one side only would put names and codes out of step.
    EXPECT_EQ(payroll::roeReturnNames().size(), 3);
    EXPECT_EQ(payroll::roeReasonNames().size(), 14);
    EXPECT_EQ(payroll::roeReasonNames().at(13), QStringLiteral("Compassionate Care"));
    EXPECT_EQ(payroll::roeReturnNames().at(2), QStringLiteral("Unspecified"));
}

// The layout catches what the agency would refuse: a wrong code, a bad date.
TEST(RoeDocumentTest, LayoutRejectsBadCodesAndDates)
{
    payroll::RoeEmployee employee = roeSampleEmployee();
    // Frequencies 0 to 4 have a letter; 9 does not, so B6 is left without a valid code and the
    // layout must name that element.
    employee.frequency = 9;
    EXPECT_TRUE(ht::test::xsdErrors(payroll::roeDocument(employee, roeSampleIssuer(), roeSamplePay()), roeSchema())
                    .contains(QLatin1String("B6")));
    // Starts again from the valid sample, so the bad frequency cannot add its own error to the
    // date check.
    employee = roeSampleEmployee();
    // A null date has no day to write, so B10 cannot hold a valid one.
    employee.hired = QDate();
    EXPECT_TRUE(ht::test::xsdErrors(payroll::roeDocument(employee, roeSampleIssuer(), roeSamplePay()), roeSchema())
                    .contains(QLatin1String("B10")));
}

}  // namespace
