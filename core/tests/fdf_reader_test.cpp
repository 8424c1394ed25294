/*
 * Feeds FDF text to ht::parseFdf from memory and to ht::readFdf from a temporary file, then
 * compares the fields found with the expected ones. fdf() wraps field lines into a complete file,
 * and fieldsOf() reduces the result to Expected records that gtest can compare and print. The
 * cases cover string syntax, the order of the fields, and input that ends early or is malformed.
 */
#include "core/pdf/fdf_reader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// An FDF as the form filling writes it: CR LF line ends, the fields between
// the header and the closing.
QByteArray fdf(const QByteArray& fieldLines, const QByteArray& form = "kqzvmxnbta.pdf")
{
    // The bracket after fieldLines closes the /Fields array, so the form name in /F stands outside
    // it and is reached only when all the field lines were readable.
    return "%FDF-1.2\r\n1 0 obj <<\r\n/FDF << /Fields [\r\n" + fieldLines + "]/F (" + form +
           ")>>\r\n>> \r\nendobj\r\ntrailer\r\n<<\r\n/Root 1 0 R \r\n>>\r\n%%EOF\r\n";
}

// A literal's bytes, the zero bytes of UTF-16 text included.
template <std::size_t N>
QByteArray withZeros(const char (&text)[N])
{
    // N counts the terminating zero that the compiler adds, hence N - 1. Without an explicit
    // length QByteArray would stop at the first zero byte, such as the high byte of a UTF-16
    // blank.
    return QByteArray(text, N - 1);
}

// The part of an FdfField that the tables compare. isState comes last with a default, so text
// cases can leave it out.
struct Expected {
    QString name;
    QString value;
    bool isState = false;
};

// Leaves out the appearance file and page, which the whole-file test checks on its own.
std::vector<Expected> fieldsOf(const ht::FdfData& data)
{
    std::vector<Expected> fields;
    for (const ht::FdfField& field : data.fields)
        fields.push_back({field.name, field.value, field.isState});
    return fields;
}

// Stands in the same namespace as Expected, so that the comparison of two vectors finds it by
// argument-dependent lookup.
bool operator==(const Expected& a, const Expected& b)
{
    return a.name == b.name && a.value == b.value && a.isState == b.isState;
}
// gtest finds this by the same lookup and prints readable fields instead of raw bytes when a
// comparison fails.
void PrintTo(const Expected& e, std::ostream* os)
{
    *os << e.name.toStdString() << "=" << e.value.toStdString() << (e.isState ? " (state)" : "");
}

TEST(FdfReaderTest, ValuesAreReadInPdfStringSyntax)
{
    struct Case {
        const char* what;
        QByteArray line;
        Expected expected;
    };
    // In the UTF-16BE case the backslash stands between the two bytes of a unit: 00 \( is the unit
    // 0028, an opening parenthesis. Escapes must therefore be undone before bytes are paired into
    // units.
    const QString cyrillic = QStringLiteral("\u0418\u0432\u0430\u043d (\u043a\u0432. 4)");
    // An octal code takes at most three digits: \0501 is code 050, an opening parenthesis,
    // followed by the digit 1, while \51 ends after two digits and gives the closing one. A raw CR
    // LF or lone CR becomes one LF, but an escaped \r stays a CR.
    const Case cases[] = {
        {"plain", "<< /V (4 VICTORIA ST)/T (b12c96nmstreet_addr)>>\r\n", {"b12c96nmstreet_addr", "4 VICTORIA ST"}},
        {"empty value", "<< /V ()/T (a)>>\r\n", {"a", ""}},
        {"spaces kept", "<< /V ( Jane Roe )/T (b12c96nmagent_name)>>\r\n", {"b12c96nmagent_name", " Jane Roe "}},
        {"escaped parenthesis", "<< /V (Unit 4\\))/T (a)>>\r\n", {"a", "Unit 4)"}},
        {"escaped opening and backslash", "<< /V (\\(a\\\\b)/T (a)>>\r\n", {"a", "(a\\b"}},
        {"balanced parentheses", "<< /V (Smith (Mary) Ann)/T (a)>>\r\n", {"a", "Smith (Mary) Ann"}},
        {"nested parentheses", "<< /V (x((y)z))/T (a)>>\r\n", {"a", "x((y)z)"}},
        {"CR LF inside the value", "<< /V (first\r\nsecond)/T (note)>>\r\n", {"note", "first\nsecond"}},
        {"lone CR and LF", "<< /V (a\rb\nc)/T (note)>>\r\n", {"note", "a\nb\nc"}},
        {"backslash at the line end", "<< /V (one \\\r\ntwo)/T (a)>>\r\n", {"a", "one two"}},
        {"escaped controls", "<< /V (a\\nb\\tc\\rd)/T (a)>>\r\n", {"a", "a\nb\tc\rd"}},
        {"octal codes", "<< /V (\\351t\\347\\0501\\51)/T (a)>>\r\n", {"a", QStringLiteral("\u00e9t\u00e7(1)")}},
        {"unknown escape is the character", "<< /V (\\q)/T (a)>>\r\n", {"a", "q"}},
        {"Latin-1 bytes", "<< /V (\xe9\xe7)/T (a)>>\r\n", {"a", QStringLiteral("\u00e9\u00e7")}},
        {"UTF-16BE with its mark",
         withZeros("<< /V (\xfe\xff\x04\x18\x04\x32\x04\x30\x04\x3d\x00 \x00\\(\x04\x3a\x04\x32\x00.\x00 \x00"
         "4\x00\\))/T (b12c96nmtenant)>>\r\n"),
         {"b12c96nmtenant", cyrillic}},
        {"hexadecimal string", "<< /V <FEFF0418 0432>/T (a)>>\r\n", {"a", QStringLiteral("\u0418\u0432")}},
        {"state name", "<< /V /PL /T (b12c96nfsigned_by)>>\r\n", {"b12c96nfsigned_by", "PL", true}},
        {"state name without a blank", "<< /V /LGI/T (b12c96nfn1_reason)>>\r\n", {"b12c96nfn1_reason", "LGI", true}},
        {"name with a code", "<< /V /A#20B /T (a)>>\r\n", {"a", "A B", true}},
        {"escaped field name", "<< /V (x)/T (f\\(1\\))>>\r\n", {"f(1)", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ht::FdfData data = ht::parseFdf(fdf(c.line));
        EXPECT_TRUE(data.complete);
        EXPECT_EQ(QStringLiteral("kqzvmxnbta.pdf"), data.form);
        // Comparing with a vector of one element also fails when the parser returns an extra
        // field.
        EXPECT_EQ(std::vector<Expected>{c.expected}, fieldsOf(data));
    }
}

TEST(FdfReaderTest, TheWholeFileGivesItsFieldsInOrderTheTemplateAndTheStamp)
{
    const QByteArray bytes = fdf("<< /V (4 VICTORIA ST)/T (b12c96nmstreet_addr)>>\r\n"
                                 "<< /V (1 June 2014)/T (b12c96nfeffective_date_incr)>>\r\n"
                                 "<< /V /PL /T (b12c96nfsigned_by)>>\r\n"
                                 "<< /T (button1)/APRef << /N << /F (qwhkzmtpra.pdf)/Name (face1)>> >> >>\r\n");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("form.fdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the bytes to disk before readFdf opens the file by its path.
    file.close();

    const ht::FdfData data = ht::readFdf(path);
    EXPECT_TRUE(data.opened);
    EXPECT_TRUE(data.complete);
    EXPECT_EQ(QStringLiteral("kqzvmxnbta.pdf"), data.form);
    // The button1 line has no /V, so its value is empty, yet it keeps its place as the fourth
    // field.
    const std::vector<Expected> expected{{"b12c96nmstreet_addr", "4 VICTORIA ST"},
                                         {"b12c96nfeffective_date_incr", "1 June 2014"},
                                         {"b12c96nfsigned_by", "PL", true},
                                         {"button1", ""}};
    EXPECT_EQ(expected, fieldsOf(data));
    // Fatal, because the lines below index up to fields[3].
    ASSERT_EQ(4u, data.fields.size());
    EXPECT_EQ(QStringLiteral("qwhkzmtpra.pdf"), data.fields[3].appearanceFile);
    EXPECT_EQ(QStringLiteral("face1"), data.fields[3].appearancePage);
    EXPECT_TRUE(data.fields[0].appearanceFile.isEmpty());

    // A path with no file gives opened == false and no fields, which tells it apart from a file
    // that was opened but is incomplete.
    const ht::FdfData missing = ht::readFdf(dir.filePath(QStringLiteral("gone.fdf")));
    EXPECT_FALSE(missing.opened);
    EXPECT_TRUE(missing.fields.empty());
}

TEST(FdfReaderTest, AFileCutShortKeepsTheFieldsBeforeTheFault)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<Expected> expected;
    };
    // Ends inside the open /Fields array, so each case below breaks off or goes wrong among the
    // fields.
    const QByteArray header = "%FDF-1.2\r\n1 0 obj <<\r\n/FDF << /Fields [\r\n";
    // In the unclosed case (two) only balances itself within the value started by (b, so the
    // string runs to the end of the input and just field one remains. In the unbalanced case the
    // value ends at the first closing parenthesis and the second is the fault, so that field is
    // dropped.
    const Case cases[] = {
        {"no closing", header + "<< /V (a)/T (one)>>\r\n<< /V (b)/T (two)>>\r\n", {{"one", "a"}, {"two", "b"}}},
        {"a string that never closes", header + "<< /V (a)/T (one)>>\r\n<< /V (b/T (two)>>\r\n", {{"one", "a"}}},
        {"an unbalanced value", header + "<< /V (Unit 4))/T (two)>>\r\n", {}},
        {"only the header", header, {}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ht::FdfData data = ht::parseFdf(c.bytes);
        // Holds for empty input too: no bytes at all count as incomplete.
        EXPECT_FALSE(data.complete);
        EXPECT_TRUE(data.form.isEmpty());
        EXPECT_EQ(c.expected, fieldsOf(data));
    }
}

}  // namespace
