/*
 * Checks how numbers are read from text and written to it, and how two string helpers replace and
 * trim. Tables of cases fix the rules: what counts as a number, where reading stops, how halves
 * round. Two further tests compare reading and writing with the C runtime's own strtod and
 * snprintf over edge values and seeded random ones. One test repeats a few cases under a locale
 * with a decimal comma, where the runtime itself writes differently. Each table loop sets a trace
 * first, so that a failure names the case it came from.
 */
#include "core/text/number.h"
#include "tests/support/locale_scope.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// One table serves parseInt, parseLong and the byte form of parseInt, so an expected value has to
// hold for all three.
struct IntCase {
    QString text;
    int expected;
};

// White space is skipped, then one sign and the ASCII digits directly after it are read, up to the
// first other character. "1,500" stops at the comma and gives 1, "0x1A" stops at the x and gives
// 0, and "+-5" has no digit after its sign, so it gives 0. Null and empty text give 0 as well.
const IntCase kIntCases[] = {
    {QStringLiteral("  42"), 42},
    {QStringLiteral("42abc"), 42},
    {QStringLiteral("abc"), 0},
    {QStringLiteral("+5"), 5},
    {QStringLiteral(""), 0},
    {QString(), 0},
    {QStringLiteral("1,500"), 1},
    {QStringLiteral("$20"), 0},
    {QStringLiteral("12%"), 12},
    {QStringLiteral(" -7x"), -7},
    {QStringLiteral("\t\r\n\v\f 8"), 8},
    {QStringLiteral("- 5"), 0},
    {QStringLiteral("+-5"), 0},
    {QStringLiteral("0x1A"), 0},
    {QStringLiteral("3.99"), 3},
    {QStringLiteral("007"), 7},
    {QStringLiteral("\u0663"), 0},  // only ASCII digits count
    {QStringLiteral("2147483647"), INT_MAX},
    {QStringLiteral("-2147483648"), INT_MIN},
    // Out of range stops at the nearest 32-bit value.
    {QStringLiteral("99999999999999999999"), INT_MAX},
    {QStringLiteral("-2147483649"), INT_MIN},
};

// The same pairs are read as QString and as bytes, so the texts must stay within Latin-1.
struct DoubleCase {
    QString text;
    double expected;
};

// A number needs at least one digit, before or after the point: ".5" and "5." are read, "." gives
// 0. An exponent counts only when digits follow it, so "1e+" is 1 while "2.5E+2x" is 250. Words
// such as "inf" and "nan" and hexadecimal give 0, although strtod would accept them.
const DoubleCase kDoubleCases[] = {
    {QStringLiteral("3.14159"), 3.14159},
    {QStringLiteral("-0.5"), -0.5},
    {QStringLiteral("1e-2"), 0.01},
    {QStringLiteral("N/A"), 0.0},
    {QStringLiteral("1,234.50"), 1.0},
    {QStringLiteral("2.5e3"), 2500.0},
    {QStringLiteral(".5"), 0.5},
    {QStringLiteral("5."), 5.0},
    {QStringLiteral("."), 0.0},
    {QStringLiteral("-.5e1"), -5.0},
    {QStringLiteral("  +2.5E+2x"), 250.0},
    {QStringLiteral("1.2.3"), 1.2},
    {QStringLiteral("1e"), 1.0},
    {QStringLiteral("1e+"), 1.0},
    {QStringLiteral("7E-x"), 7.0},
    {QStringLiteral("12%"), 12.0},
    {QStringLiteral("inf"), 0.0},
    {QStringLiteral("nan"), 0.0},
    {QStringLiteral("0x10"), 0.0},
    {QStringLiteral("2,5"), 2.0},
    {QStringLiteral(""), 0.0},
    {QString(), 0.0},
};

}  // namespace

TEST(CNumber, ParseIntReadsLeadingDecimalDigits)
{
    for (const IntCase& c : kIntCases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CNumber::parseInt(c.text), c.expected);
        // parseLong keeps to the 32-bit range too, even where long has 64 bits: "-2147483649"
        // gives INT_MIN here as well.
        EXPECT_EQ(CNumber::parseLong(c.text), c.expected);
        // Bytes read one character each give the same, where the text is such bytes.
        if (c.text == QString::fromLatin1(c.text.toLatin1())) {
            // The Arabic digit does not survive the trip through Latin-1 and so does not get here.
            // The temporary byte array lives until the end of the full expression, which keeps the
            // view valid during the call.
            EXPECT_EQ(CNumber::parseInt(QByteArrayView(c.text.toLatin1())), c.expected);
        }
    }
}

TEST(CNumber, ParseBoolIsTrueForNonZeroIntegers)
{
    // The answer follows the integer read from the text: " 7 days" reads 7 and is true, "0.9"
    // reads 0 and is false, and the word "true" holds no digits, so it is false too.
    const struct {
        QString text;
        bool expected;
    } table[] = {
        {QStringLiteral("1"), true},       {QStringLiteral("2"), true},
        {QStringLiteral("-1"), true},      {QStringLiteral("-3"), true},
        {QStringLiteral(" 7 days"), true}, {QStringLiteral("0"), false},
        {QStringLiteral(""), false},       {QString(), false},
        {QStringLiteral("true"), false},   {QStringLiteral("yes"), false},
        {QStringLiteral("0.9"), false},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CNumber::parseBool(c.text), c.expected);
    }
}

TEST(CNumber, ParseDoubleReadsLeadingDecimalNumber)
{
    for (const DoubleCase& c : kDoubleCases) {
        SCOPED_TRACE(c.text.toStdString());
        // This comparison allows a few units in the last place; the next test demands equal bits.
        EXPECT_DOUBLE_EQ(CNumber::parseDouble(c.text), c.expected);
        EXPECT_DOUBLE_EQ(CNumber::parseDouble(QByteArrayView(c.text.toLatin1())), c.expected);
    }
}

// The numbers read are the C runtime's, to the last bit, out of range included.
TEST(CNumber, ParseDoubleReadsAsTheRuntimeDoes)
{
    // These sit at the edges of a double. 1e400 overflows to infinity, 2.4e-324 lies just under
    // half the smallest denormal and becomes 0, 9007199254740993 is 2^53 + 1 and falls midway
    // between two doubles, and "-0.00" must keep its sign.
    std::vector<std::string> texts = {"1e400",
                                      "-1e400",
                                      "1e-400",
                                      "2.4e-324",
                                      "4.9e-324",
                                      "-0.00",
                                      "+1.5",
                                      "0.1",
                                      "1e23",
                                      "9007199254740993",
                                      "123456789012345678901234567890.5",
                                      "2.2250738585072011e-308",
                                      "1.7976931348623157e308",
                                      "1.7976931348623159e308"};
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        char text[64];
        // The shift leaves 53 random bits, which a double holds exactly, and ldexp scales them by
        // 2^-100 to 2^99. Printing with 1 to 18 significant digits gives both short texts and ones
        // longer than the 17 digits that identify a double.
        std::snprintf(text, sizeof text, "%.*g", int(random() % 18) + 1,
                      std::ldexp(double(random() >> 11), int(random() % 200) - 100) * (i % 2 ? -1 : 1));
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const double expected = std::strtod(text.c_str(), nullptr);
        // Both overloads are compared byte for byte, because == would take -0.0 and 0.0 for the
        // same number.
        for (const double read : {CNumber::parseDouble(QString::fromStdString(text)),
                                  CNumber::parseDouble(QByteArrayView(text.data(), qsizetype(text.size())))})
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << read << " " << expected;
    }
}

TEST(CNumber, ToStringUsesFixedDecimals)
{
    // A count of decimals outside 0 to 4 means five: 1.23456789 with 7 gives "1.23457", and 3.0
    // with -1 gives "3.00000". A negative value that rounds to zero keeps its sign, as -0.004
    // does.
    const struct {
        double value;
        int decimals;
        const char* expected;
    } table[] = {
        // The C runtime rounds an exactly representable half to even.
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {1.5, 1, "1.5"},
        {1234.5678, 2, "1234.57"},
        {1234.5678, 3, "1234.568"},
        {1234.5678, 4, "1234.5678"},
        {1.23456789, 7, "1.23457"},
        {3.0, -1, "3.00000"},
        {0.1, 5, "0.10000"},
        {1e6, 2, "1000000.00"},
        {-2.25, 1, "-2.2"},
        {-0.004, 2, "-0.00"},
        {1e20, 0, "100000000000000000000"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::to_string(c.value) + " with " + std::to_string(c.decimals));
        EXPECT_EQ(CNumber::toString(c.value, c.decimals).toStdString(), c.expected);
    }
}

// Every finite value and decimal count is written as the C runtime's "%.*f" writes it.
TEST(CNumber, ToStringWritesAsTheRuntimeDoes)
{
    // 0.125, 0.5, 1.5 and -2.5 are exact halves at some count of decimals; 0.005, 2.675 and -1.005
    // only look like halves, as their doubles lie slightly to one side. The rest try signed zero
    // and both ends of the range.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.005,
                                  0.015,
                                  0.125,
                                  2.675,
                                  -1.005,
                                  1e-7,
                                  -1e-7,
                                  5e-324,
                                  1e22,
                                  1e300,
                                  -1.7976931348623157e308,
                                  123456789.125,
                                  0.5,
                                  1.5,
                                  -2.5,
                                  9007199254740993.0};
    std::mt19937_64 random(11);
    for (int i = 0; i < 3000; ++i) {
        values.push_back(std::ldexp(double(random() >> 11), int(random() % 120) - 90) * (i % 3 ? 1 : -1));
        // A thousandth plus 0.0005 lands next to a half at three decimals, for example 1.234 +
        // 0.0005 = 1.2345. The remainder becomes signed before 1000000 is subtracted, or small
        // ones would wrap around.
        values.push_back(double(std::int64_t(random() % 2000000) - 1000000) / 1000.0 + 0.0005);
    }
    for (const double value : values) {
        for (int decimals = -1; decimals <= 6; ++decimals) {
            // Repeats the rule that -1, 5 and 6 all mean five decimals.
            const int precision = decimals >= 0 && decimals <= 4 ? decimals : 5;
            // The longest text is the negative largest double: a sign, 309 digits, a point, five
            // decimals and the final zero make 317 characters.
            std::vector<char> expected(400);
            std::snprintf(expected.data(), expected.size(), "%.*f", precision, value);
            SCOPED_TRACE(std::string(expected.data()) + " with " + std::to_string(decimals));
            EXPECT_EQ(CNumber::toString(value, decimals).toStdString(), expected.data());
        }
    }
}

TEST(CNumber, DoubleToStringUsesTwoDecimals)
{
    // Unlike moneyText below, this keeps the minus sign of a value that rounds to zero.
    const struct {
        double value;
        const char* expected;
    } table[] = {
        {1234.5, "1234.50"}, {-0.004, "-0.00"}, {0.0, "0.00"}, {1e6, "1000000.00"}, {-12.345678, "-12.35"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(CNumber::doubleToString(c.value).toStdString(), c.expected);
    }
}

// Amounts on screen show the cent the store keeps: the half cents that a
// plain "%.2f" rounds down (their doubles lie just below the half) go up.
TEST(MoneyText, ShowsTheCentThatIsStored)
{
    // Halves go away from zero on both sides: 0.125, an exact half that "%.2f" would write as
    // 0.12, shows 0.13, and -1.005 shows -1.01. Zero has no sign, so -0.004 shows "0.00".
    const struct {
        double value;
        const char* expected;
    } table[] = {
        {1.005, "1.01"},        {2.675, "2.68"},       {1070.125, "1070.13"}, {0.125, "0.13"},
        {53.505, "53.51"},      {-1.005, "-1.01"},     {-0.004, "0.00"},      {-0.0, "0.00"},
        {1234.5678, "1234.57"}, {1048.845, "1048.85"}, {0.0, "0.00"},         {1e6, "1000000.00"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ht::moneyText(c.value).toStdString(), c.expected);
    }
    // Computed amounts with their arithmetic noise: 5 % of 1,070.10 is 53.505.
    EXPECT_EQ(ht::moneyText(1070.10 * 0.05), QStringLiteral("53.51"));
}

TEST(CNumber, DecimalPointIsAlwaysAPoint)
{
    // The object has to outlive the checks below, which count on its locale being in force.
    const ht::test::CommaDecimalLocale locale;
    if (!locale.active())
        GTEST_SKIP() << ht::test::CommaDecimalLocale::kMissing;

    // The locale is really in force for the C runtime...
    char runtime[16];
    // Without this check the test could pass under a locale that uses a point and would prove
    // nothing.
    std::snprintf(runtime, sizeof runtime, "%.1f", 2.5);
    EXPECT_STREQ(runtime, "2,5");

    // ...and yet numbers are written and read with '.'.
    EXPECT_EQ(CNumber::toString(1234.5678, 2), "1234.57");
    EXPECT_EQ(CNumber::doubleToString(-2.5), "-2.50");
    EXPECT_EQ(ht::moneyText(1.005), "1.01");
    EXPECT_DOUBLE_EQ(CNumber::parseDouble(QStringLiteral("2.5")), 2.5);
    // Reading stops at the comma, where strtod under this locale would read 2.5.
    EXPECT_DOUBLE_EQ(CNumber::parseDouble(QStringLiteral("2,5")), 2.0);
    EXPECT_DOUBLE_EQ(CNumber::parseDouble(QStringLiteral("-1.25e2")), -125.0);
}

TEST(StringHelpers, StringReplaceNeverSearchesInsertedText)
{
    // The search goes on after the text just inserted. "aaa" with "a" to "aa" therefore ends at
    // six letters, and "aaaa" with "aa" to "a" gives "aa", which is not replaced again. Case
    // matters: "Abc" is left alone.
    const struct {
        QString subject;
        QString search;
        QString replacement;
        QString expected;
    } table[] = {
        {QStringLiteral("a'b'c"), QStringLiteral("'"), QStringLiteral("''"), QStringLiteral("a''b''c")},
        {QStringLiteral("aaaa"), QStringLiteral("aa"), QStringLiteral("a"), QStringLiteral("aa")},
        {QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("aaaaaa")},
        {QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("abc")},
        {QStringLiteral("abc"), QStringLiteral("abc"), QString(), QStringLiteral("")},
        {QStringLiteral(""), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("")},
        {QStringLiteral("x, y, z"), QStringLiteral(", "), QStringLiteral(","), QStringLiteral("x,y,z")},
        {QStringLiteral("Abc abc"), QStringLiteral("abc"), QStringLiteral("d"), QStringLiteral("Abc d")},
        // An empty search text changes nothing.
        {QStringLiteral("abc"), QString(), QStringLiteral("x"), QStringLiteral("abc")},
        {QStringLiteral("abc"), QString(), QString(), QStringLiteral("abc")},
    };
    for (const auto& c : table) {
        SCOPED_TRACE((c.subject + " / " + c.search + " / " + c.replacement).toStdString());
        // stringReplace changes its first argument in place, so it works on a copy of the table's
        // text.
        QString subject = c.subject;
        stringReplace(subject, c.search, c.replacement);
        EXPECT_EQ(subject.toStdString(), c.expected.toStdString());
    }
}

TEST(StringHelpers, TrimRemovesCharactersOfTheSetAtBothEnds)
{
    // The second text is a set of characters, not a word: " \t\n" removes any mix of the three.
    // Removal stops at the first character outside the set, so inner spaces stay, and an empty set
    // removes nothing.
    const struct {
        QString text;
        QString characters;
        QString expected;
    } table[] = {
        {QStringLiteral("  x y  "), QStringLiteral(" "), QStringLiteral("x y")},
        {QStringLiteral("    "), QStringLiteral(" "), QStringLiteral("")},
        {QStringLiteral(""), QStringLiteral(" "), QStringLiteral("")},
        {QStringLiteral("  a"), QStringLiteral(" "), QStringLiteral("a")},
        {QStringLiteral("a  "), QStringLiteral(" "), QStringLiteral("a")},
        {QStringLiteral("\t a b\n "), QStringLiteral(" \t\n"), QStringLiteral("a b")},
        {QStringLiteral("xx-yy-xx"), QStringLiteral("x"), QStringLiteral("-yy-")},
        {QStringLiteral("abc"), QString(), QStringLiteral("abc")},
        {QStringLiteral("0012300"), QStringLiteral("0"), QStringLiteral("123")},
    };
    for (const auto& c : table) {
        SCOPED_TRACE((c.text + " / " + c.characters).toStdString());
        EXPECT_EQ(trim(c.text, c.characters).toStdString(), c.expected.toStdString());
    }
}
