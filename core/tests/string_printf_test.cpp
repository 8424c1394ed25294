/*
 * Checks the printf-like formatter, in which the kind of the argument, more than the letter in the
 * format, decides how a value is written. The table tests go through `runTable` and `formatted`,
 * which hand the arguments straight to StringPrintfArgs; the later tests use the front functions
 * that write to a string, a stream, a buffer or standard output. Several tables pin down limits:
 * where a directive is cut, how long a number's text may grow and how integers are narrowed.
 * Further tests cover who frees a text passed by pointer, output that is also input, and a decimal
 * point that ignores the locale.
 */
#include "core/text/string_printf.h"
#include "tests/support/locale_scope.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FormatCase {
    const char* format;  // UTF-8
    // One element per value, in the order of the directives. A row may hold too few or too many on
    // purpose.
    std::vector<CPrintfArg> args;
    std::string expected;  // UTF-8
};

std::string formatted(const FormatCase& c)
{
    // These point into the row's own vector, which neither moves nor changes before the call below
    // is over.
    std::vector<const CPrintfArg*> pointers;
    for (const CPrintfArg& a : c.args)
        pointers.push_back(&a);
    // Old content has to be replaced, so a formatter that appended would fail every row.
    QString out = QStringLiteral("previous content");
    const unsigned int n = StringPrintfArgs(out, QString::fromUtf8(c.format), pointers.data(), int(pointers.size()));
    // The count is in UTF-16 units, as QString counts them, and not in UTF-8 bytes.
    EXPECT_EQ(n, unsigned(out.size()));
    return out.toStdString();
}

void runTable(const std::vector<FormatCase>& table)
{
    for (const FormatCase& c : table) {
        // Names the row by its format, since `formatted` does not know which row it runs.
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatted(c), c.expected);
    }
}

// A null pointer that has a type; a bare nullptr would not tell CPrintfArg which pointer is meant.
QString* nullText() { return nullptr; }

}  // namespace

TEST(StringPrintf, ArgumentKindFollowsTheSourceType)
{
    struct KindCase {
        const char* source;
        CPrintfArg arg;
        CPrintfArg::Kind kind;
    };
    QString text = QStringLiteral("t");
    // A long counts as a 32-bit integer like an int, and an unsigned long or a pointer as an
    // unsigned one, even where the platform makes them 64 bits wide. Only long long and qint64
    // keep all their bits.
    const KindCase table[] = {
        {"int", CPrintfArg(1), CPrintfArg::Int},
        {"long", CPrintfArg(1L), CPrintfArg::Int},
        {"long long", CPrintfArg(1LL), CPrintfArg::Int64},
        {"qint64", CPrintfArg(qint64(1)), CPrintfArg::Int64},
        {"unsigned", CPrintfArg(1u), CPrintfArg::UInt},
        {"unsigned long", CPrintfArg(1UL), CPrintfArg::UInt},
        {"pointer", CPrintfArg(static_cast<const void*>(&text)), CPrintfArg::UInt},
        {"float", CPrintfArg(1.0f), CPrintfArg::Double},
        {"double", CPrintfArg(1.0), CPrintfArg::Double},
        {"QChar", CPrintfArg(QChar(u'a')), CPrintfArg::Char},
        {"wchar_t", CPrintfArg(L'a'), CPrintfArg::Char},
        {"char16_t", CPrintfArg(u'a'), CPrintfArg::Char},
        {"const char*", CPrintfArg("a"), CPrintfArg::Utf8Text},
        {"QString", CPrintfArg(text), CPrintfArg::Text},
        {"QString*", CPrintfArg(&text, KEEP_ARGUMENT), CPrintfArg::OwnedText},
    };
    for (const KindCase& c : table) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(c.arg.kind(), c.kind);
    }
}

TEST(StringPrintf, DocumentedExamples)
{
    // "%5.2f" with the integer 3 is written as "%5.2d" would be: two digits at least, in a field
    // of five, so "   03". A directive with no argument left is copied as it stands, as in "7 and
    // %d".
    runTable({
        {"ID = %d", {42}, "ID = 42"},
        {"'%s'", {42}, "'42'"},
        {"%d", {QStringLiteral("abc")}, "abc"},
        {"%5.2f", {3}, "   03"},
        {"%.2f", {2.5}, "2.50"},
        {"%.2f", {7LL}, "7"},
        {"%x / %X", {255, 255}, "ff / FF"},
        {"%c", {L'A'}, "A"},
        {"%d", {L'A'}, "65"},
        {"[%-5s]", {"ab"}, "[ab   ]"},
        {"%.1s", {QStringLiteral("xyz")}, "x"},
        {"100%% done", {}, "100% done"},
        {"%d and %d", {7}, "7 and %d"},
    });
}

TEST(StringPrintf, FormatScanning)
{
    // A directive without a conversion letter is plain text, so "50%" and "abc %5.2" come back
    // unchanged, and surplus arguments are ignored. In "50% of %d" the directive "% o" takes the 7
    // and writes it as a signed decimal with a leading blank; the "f" is text again, and "%d"
    // finds no argument.
    runTable({
        {"no directives here", {1}, "no directives here"},
        {"", {}, ""},
        {"", {1}, ""},
        {"50%", {}, "50%"},
        {"50%", {1}, "50%"},
        {"%%d", {5}, "%d"},
        {"%%%d%%", {5}, "%5%"},
        {"abc %5.2", {1}, "abc %5.2"},
        {"%-5", {3}, "%-5"},
        {"%d", {1, 2, 3}, "1"},
        {"%-5.2f|%d", {}, "%-5.2f|%d"},
        // The search for the conversion passes over any character: "% o"
        // is taken as one directive.
        {"50% of %d", {7}, "50 7f %d"},
        // The prefix is cut to 14 characters: the width after 13 flags is lost.
        {"%-------------5d|", {7}, "7|"},
        {"%------------5d|", {7}, "7    |"},
    });
}

TEST(StringPrintf, ThirtyTwoBitIntegers)
{
    // Values are narrowed as printf narrows them: 70000 with %hd is 70000 - 65536 = 4464, and 300
    // with %hhu is 300 - 256 = 44. A wide long loses its upper half, so 0x100000007 gives 7. The
    // kind shows where the letter names no integer form: 4294967295u is -1 with %d but 4294967295
    // with %s. A pointer follows the letter too, as 0x1234 is 1234 with %X and 4660 with %p.
    runTable({
        {"%i %o %n %p", {1, 2, 3, 4}, "1 2 3 4"},
        {"%C|%S|%u", {65, 66, -1}, "65|66|4294967295"},
        {"%+d|% d|%05d|%-5d|%.3d", {5, 5, 5, 5, 5}, "+5| 5|00005|5    |005"},
        {"%#x|%#X|%08X", {255, 255, 255}, "0xff|0XFF|000000FF"},
        {"%.0d|", {0}, "|"},
        {"%hd|%hhu", {70000, 300}, "4464|44"},
        // Length modifiers cannot widen the value: the argument decides.
        {"%ld|%lld|%I64d|%zd|%Lf", {5, 6, 7, 8, 9}, "5|6|7|8|9"},
        // There is no further argument to take a '*' from.
        {"%*d|%.*d|%5.*d", {5, 6, 7}, "5|6|    7"},
        {"%d|%d", {2147483647, -2147483647 - 1}, "2147483647|-2147483648"},
        {"%d|%u", {long(-1), long(-1)}, "-1|4294967295"},
        {"%d", {long(0x100000007)}, "7"},
        {"%d|%s|%x|%f", {4294967295u, 4294967295u, 0xdeadbeefu, 7u}, "-1|4294967295|deadbeef|7"},
        {"%u", {0x100000005UL}, "5"},
        {"%X|%p", {reinterpret_cast<const void*>(0x1234), reinterpret_cast<const void*>(0x1234)}, "1234|4660"},
    });
}

TEST(StringPrintf, SixtyFourBitIntegersDropFlags)
{
    // For this kind the whole directive is replaced by the unsigned decimal value: width,
    // precision, flags and letter have no effect. So -1 comes out as 2^64 - 1, and 65 with %c is
    // "65" and not "A".
    runTable({
        {"%d", {-1LL}, "18446744073709551615"},
        {"%-20.3x|", {255LL}, "255|"},
        {"%08s", {qint64(1) << 40}, "1099511627776"},
        {"%c", {65LL}, "65"},
    });
}

TEST(StringPrintf, Characters)
{
    // A character gives its code with %d and %u and itself with the other letters used here, even
    // %x. "[%3c]" with a null character is two blanks and then the null, and the cut at the null
    // leaves the two blanks.
    runTable({
        {"%c|%5c|%-3c|", {66, 66, 66}, "B|    B|B  |"},
        {"%c", {65u}, "A"},
        {"%c", {0x263A}, "\u263A"},
        {"%u|%x|%s|%C|%5d", {L'A', L'A', u'B', QChar(u'C'), u'A'}, "65|A|B|C|   65"},
        {"%c", {QChar(u'\u00e9')}, "\u00e9"},
        // A null character ends the text, as it ends a C string.
        {"[%c]", {0}, "[]"},
        {"[%3c]", {0}, "[  ]"},
    });
}

TEST(StringPrintf, FloatingPoint)
{
    // Letters that are not a lower-case floating-point form fall back to six decimals, and that
    // includes %E and %G. The minus of -0.04 survives the rounding to -0.0, as in printf.
    runTable({
        {"%E|%G|%s|%d", {2.5, 2.5, 2.5, 2.5}, "2.500000|2.500000|2.500000|2.500000"},
        {"%08.3f|%-8.1f|%+.1f", {2.5, 2.5, 2.26}, "0002.500|2.5     |+2.3"},
        {"%e|%.2e", {12345.678, 12345.678}, "1.234568e+04|1.23e+04"},
        {"%g|%g|%g", {0.0001, 1e20, 100.0}, "0.0001|1e+20|100"},
        {"%f", {0.5f}, "0.500000"},
        {"%.2f|%.0f", {1e6, 1234.0}, "1000000.00|1234"},
        {"%.1f", {-0.04}, "-0.0"},
    });
}

TEST(StringPrintf, NumberTextsAreCutTo511Characters)
{
    // The cut keeps the front: "%600d" puts its digit at the very end, so 511 blanks remain and
    // the 7 is lost. The last row shows that the limit holds for one number and not for the whole
    // result, because the "|" still follows 511 characters of digits.
    runTable({
        {"%-600d", {7}, "7" + std::string(510, ' ')},
        {"%600d", {7}, std::string(511, ' ')},
        {"%.600f", {1.0}, "1." + std::string(509, '0')},
        {"%#.2000g", {1.0}, "1." + std::string(509, '0')},
        {"%.510f|", {0.0}, "0." + std::string(509, '0') + "|"},
    });
}

// Width and precision mean what printf makes of them, however large, and only
// then is the number's text cut to 511 characters.
TEST(StringPrintf, LargeWidthsAndPrecisionsAsPrintfGivesThem)
{
    // snprintf supplies the expected texts and follows the runtime's locale, while the formatter
    // writes a point in any case. The C locale makes the two comparable.
    const ht::test::RuntimeLocale plain({"C"}, '.');
    ASSERT_TRUE(plain.active());
    const char* const flagSets[] = {"", "-", "0", "#", "+0", "-#"};
    // 0 stands for no width. Written into the format it would be read as the zero flag.
    const int widths[] = {0, 500, 600, 4095, 4200, 9000, 100000};
    // -1 stands for no precision, which differs from a precision of 0.
    const int precisions[] = {-1, 0, 3, 600, 4096, 4100, 5000, 100000};
    const char conversions[] = {'d', 'u', 'x', 'f', 'e', 'g'};
    const int integers[] = {42, -42, 0};
    // Covers the extremes: a number of 301 digits, the smallest positive double, both infinities
    // and NaN.
    const double doubles[] = {2.5, -1e300, 4.9e-324, 0.1, HUGE_VAL, -HUGE_VAL, std::nan("")};
    // The longest text is -1e300 with 100000 decimals: a sign, 301 digits, a point and the
    // decimals, 100303 characters in all. Larger widths or precisions in the lists above need a
    // larger buffer.
    std::vector<char> expected(300000);
    for (const char conversion : conversions) {
        const bool integer = conversion == 'd' || conversion == 'u' || conversion == 'x';
        for (const char* flags : flagSets) {
            for (const int width : widths) {
                for (const int precision : precisions) {
                    std::string format = std::string("%") + flags + (width ? std::to_string(width) : "");
                    if (precision >= 0) {
                        format += '.';
                        format += std::to_string(precision);
                    }
                    // Measured before the conversion letter is added. "%100000.100000" has exactly
                    // 14 characters and is tested; with any flag it is too long, and the formatter
                    // would no longer see the format snprintf sees.
                    if (format.size() > 14)  // the prefix is cut at 14 characters
                        continue;
                    format += conversion;
                    // The value comes in twice: as the formatter's argument and in the exact type
                    // snprintf expects for the letter, since a mismatch there is undefined
                    // behaviour.
                    const auto check = [&](const CPrintfArg& arg, auto value) {
                        std::snprintf(expected.data(), expected.size(), format.c_str(), value);
                        QString out;
                        StringPrintf(out, QString::fromLatin1(format), arg);
                        EXPECT_EQ(out.toStdString(), std::string(expected.data()).substr(0, 511))
                            << format << " of " << value;
                    };
                    if (integer) {
                        for (const int value : integers) {
                            if (conversion == 'd')
                                check(value, value);
                            else
                                check(value, unsigned(value));
                        }
                    } else {
                        for (const double value : doubles)
                            check(value, value);
                    }
                }
            }
        }
    }
}

TEST(StringPrintf, Texts)
{
    // A null pointer is written as NULL, and neither width nor precision touches it. The emoji is
    // two UTF-16 units, so a width of 4 adds two blanks. "ab" may fill 2 + 511 = 513 characters at
    // most: at width 514 there are 512 blanks, room is left for the "a" alone, and the "b" is cut.
    runTable({
        {"%s|%S|%ls|%ws|%d", {"a", QStringLiteral("b"), QStringLiteral("c"), "d", "e"}, "a|b|c|d|e"},
        {"%10s|%-10s|%.1s",
         {static_cast<const char*>(nullptr), CPrintfArg(nullText(), KEEP_ARGUMENT), static_cast<const char*>(nullptr)},
         "NULL|NULL|NULL"},
        {"[%s]", {QString()}, "[]"},
        {"%s", {"\u00e9t\u00e9"}, "\u00e9t\u00e9"},
        // Widths and precisions count UTF-16 characters.
        {"%3s|%-3s|",
         {QStringLiteral("\u00e9"), QStringLiteral("\u00e9"), QStringLiteral("\u00e9")},
         "  \u00e9|\u00e9  |"},
        {"%4s", {"\U0001F600"}, "  \U0001F600"},
        {"%.3s|%5.2s|%.0s|%.s|", {"abcdef", QStringLiteral("abcdef"), "abc", "abc"}, "abc|   ab|||"},
        // Texts are padded with blanks, never zeros.
        {"%05s|%-05s|", {"ab", "ab"}, "   ab|ab   |"},
        {"%s|", {QString::fromUtf16(u"ab\0cd", 5)}, "ab|"},
        // A text's result holds at most its length plus 511 characters.
        {"%1000s", {"ab"}, std::string(513, ' ')},
        {"%-1000s", {"ab"}, "ab" + std::string(511, ' ')},
        {"%513s", {"ab"}, std::string(511, ' ') + "ab"},
        {"%514s", {"ab"}, std::string(512, ' ') + "a"},
        {"%515s", {"ab"}, std::string(513, ' ')},
    });
}

TEST(StringPrintf, OutRendersOneDirective)
{
    // Out takes a single directive and applies the same rules of kind: a text with %5d is padded
    // as text, and an integer with %s is written as a number.
    EXPECT_EQ(CPrintfArg(3.14159).Out("%-8.2f"), "3.14    ");
    EXPECT_EQ(CPrintfArg(QStringLiteral("abc")).Out("%5d"), "  abc");
    EXPECT_EQ(CPrintfArg(12).Out("%s"), "12");
}

TEST(StringPrintf, FrontFunctionsTakePlainValues)
{
    QString out = QStringLiteral("old");
    EXPECT_EQ(StringPrintf(out, "%s-%d", QStringLiteral("a"), 12), 4u);
    EXPECT_EQ(out, "a-12");

    EXPECT_EQ(StringPrintf(out, ""), 0u);
    EXPECT_TRUE(out.isEmpty());

    const QString name = QStringLiteral("O'Neil");
    // A plain char is passed as an integer, so 'z' with %s gives its code 122, while the wide L'y'
    // is a character.
    EXPECT_EQ(StringPrintf(out, "%d %u %s %c %.1f %s %d %s %s", 1, 2u, "x", L'y', 0.5f, name, 3LL, long(4), 'z'), 26u);
    EXPECT_EQ(out, "1 2 x y 0.5 O'Neil 3 4 122");

    // A bool is written as 1, and a plain char needs %c to appear as a letter.
    EXPECT_EQ(StringPrintf(out, "%s|%c", true, 'q'), 3u);
    EXPECT_EQ(out, "1|q");
}

TEST(StringPrintf, AppendReturnsTheNewPartOnly)
{
    QString out = QStringLiteral("abc");
    // Returns 4, the length of "1234", although the string is now 7 characters long.
    EXPECT_EQ(StringAppendf(out, "%d", 1234), 4u);
    EXPECT_EQ(out, "abc1234");
    EXPECT_EQ(StringAppendf(out, ""), 0u);
    EXPECT_EQ(out, "abc1234");
}

TEST(StringPrintf, OutputMayBeTheFormatOrAnArgument)
{
    QString s = QStringLiteral("%d!");
    // The output is also the format here, so the result has to be complete before the output is
    // overwritten.
    StringPrintf(s, s, 3);
    EXPECT_EQ(s, "3!");

    s = QStringLiteral("v");
    StringPrintf(s, "[%s]", s);
    EXPECT_EQ(s, "[v]");

    s = QStringLiteral("w");
    // Harder than the case above: the argument holds the address of the output itself, so clearing
    // the output first would also empty the argument.
    StringPrintf(s, "[%s]", CPrintfArg(&s, KEEP_ARGUMENT));
    EXPECT_EQ(s, "[w]");
}

TEST(StringPrintf, LongArgumentLists)
{
    QString out;
    EXPECT_EQ(StringPrintf(out, "%d%d%d%d%d%d%d%d%d%d%d%d%d%d", 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4), 14u);
    EXPECT_EQ(out, "12345678901234");
    out = QStringLiteral(">");
    // The count of 18 leaves out the ">" that was there before.
    EXPECT_EQ(StringAppendf(out, "%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s", "a", "b", "c", "d", "e", "f", "g", "h", "i",
                            "j", "k", "l", "m", "n", "o", "p", "q", "r"),
              18u);
    EXPECT_EQ(out, ">abcdefghijklmnopqr");
}

// A value that becomes a QString only on the way in, as a query value does.
struct ConvertsToText {
    const char* text;
    // Gives a new QString at each conversion, so no other object keeps its text alive.
    operator QString() const { return QString::fromUtf8(text); }
};

TEST(StringPrintf, ConvertedTextsOutliveTheirConversion)
{
    QString out;
    // An argument that kept just the address of a converted text would read freed memory if that
    // text ended before formatting. The cut to "th" shows that the precision still works on such
    // values.
    StringPrintf(out, "%s|%s|%.2s", ConvertsToText{"first"}, ConvertsToText{"second"}, ConvertsToText{"third"});
    EXPECT_EQ(out, "first|second|th");
}

TEST(StringPrintf, OwnedTextIsFreedOnceByItsArgument)
{
    // `shared` loses its second owner exactly when the owned copy is freed.
    const QString shared = QString::number(1234567);
    // The count of owners is the test's tool, so it must start at one. The text comes from
    // QString::number because the data of a QStringLiteral is static and has no owners to count.
    ASSERT_TRUE(shared.isDetached());

    QString* owned = new QString(shared);
    {
        // From here on the argument owns the heap copy and deletes it at the end of the block. The
        // test must not delete `owned` itself.
        CPrintfArg arg(owned, DELETE_ARGUMENT);
        EXPECT_FALSE(shared.isDetached());
        EXPECT_EQ(arg.Out("%s"), "1234567");
    }
    EXPECT_TRUE(shared.isDetached());

    QString out;
    // The temporary argument dies at the end of this statement and frees its text with it; the
    // check below would fail if the copy had leaked.
    StringPrintf(out, "<%s>", CPrintfArg(new QString(shared), DELETE_ARGUMENT));
    EXPECT_EQ(out, "<1234567>");
    EXPECT_TRUE(shared.isDetached());

    QString kept = shared;
    {
        // With KEEP_ARGUMENT the text stays the caller's. `kept` lives on the stack, so deleting
        // it here would be an error, and it must still be whole after the block.
        CPrintfArg arg(&kept, KEEP_ARGUMENT);
        EXPECT_EQ(arg.Out("%.3s"), "123");
    }
    EXPECT_EQ(kept, "1234567");
}

TEST(StringPrintf, CopiesOfAnOwningArgumentAreIndependent)
{
    const QString shared = QString::number(7654321);
    // Starts with another text, so that the assignment below has to replace a value already held.
    // It lives on the heap to outlast the block and to be destroyed at a chosen moment.
    auto copy = std::make_unique<CPrintfArg>(QStringLiteral("other"));
    {
        // Three arguments share one text in the end. If copies took over the bare pointer, the end
        // of the block would delete it twice and leave `copy` pointing at freed memory.
        CPrintfArg original(new QString(shared), DELETE_ARGUMENT);
        CPrintfArg second(original);
        *copy = original;
        EXPECT_EQ(second.Out("%s"), "7654321");
    }
    // The original and the second are gone, but `copy` still holds the text, so `shared` has
    // another owner until the reset.
    EXPECT_FALSE(shared.isDetached());
    EXPECT_EQ(copy->Out("%s"), "7654321");
    copy.reset();
    EXPECT_TRUE(shared.isDetached());
}

TEST(StringPrintf, StreamGetsUtf8)
{
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    // Returns 8, the characters of the text; the file gets 9 bytes, because the é takes two in
    // UTF-8.
    EXPECT_EQ(StringPrintf(stream, "%s=%.2f", QStringLiteral("Pr\u00e9"), 2.5), 8u);
    // C requires a repositioning between writing to a stream and reading from it. It also flushes
    // what was written.
    std::rewind(stream);
    char buffer[64] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, stream);
    std::fclose(stream);
    EXPECT_EQ(std::string(buffer, n), "Pr\u00e9=2.50");
}

TEST(StringPrintf, StreamWriteFailureIsReported)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // Opened for reading only, so that the write is bound to fail.
    FILE* readOnly = std::fopen(file.fileName().toLocal8Bit().constData(), "r");
    ASSERT_NE(readOnly, nullptr);
    // The failure comes back as EOF in an unsigned type, a very large number. A caller that adds
    // up lengths has to test for it first.
    const unsigned int result = StringPrintf(readOnly, "%d", 5);
    std::fclose(readOnly);
    EXPECT_EQ(result, unsigned(EOF));
}

TEST(StringPrintf, BufferIsFilledLikeWcsncpy)
{
    // Two elements more than the size passed below, to show a write past the end.
    QChar buffer[12];
    std::fill(std::begin(buffer), std::end(buffer), QChar(u'#'));
    EXPECT_EQ(StringPrintf(buffer, 10u, "%s%d", "ab", 7), 3u);
    EXPECT_EQ(QString(buffer, 3), "ab7");
    // As with wcsncpy, the rest of the given size is filled with nulls, not just one terminator.
    // Element 10 lies outside that size and keeps its mark.
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(buffer[i], QChar(0)) << i;
    EXPECT_EQ(buffer[10], QChar(u'#'));

    // A text of `size` characters or more is cut and left unterminated.
    std::fill(std::begin(buffer), std::end(buffer), QChar(u'#'));
    // Returns the full length 6 although 4 characters fit, so a result not below the size tells
    // the caller that the text was cut and has no terminator.
    EXPECT_EQ(StringPrintf(buffer, 4u, "%s", "abcdef"), 6u);
    EXPECT_EQ(QString(buffer, 5), "abcd#");

    // With size 0 nothing is written, not even a null: the "a" is left from the call before. The
    // length is still returned.
    EXPECT_EQ(StringPrintf(buffer, 0u, "%d", 1), 1u);
    EXPECT_EQ(buffer[0], QChar(u'a'));
}

TEST(StringPrintf, CoutWritesUtf8)
{
    testing::internal::CaptureStdout();
    const unsigned int n = StringPrintfCout("%s %d\n", QStringLiteral("caf\u00e9"), 3);
    // Text still held by cout would be missing from the capture read on the next line.
    std::cout.flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "caf\u00e9 3\n");
    // Seven characters with the line feed, though the é makes it eight bytes on the way out.
    EXPECT_EQ(n, 7u);
}

TEST(StringPrintf, DecimalPointIsAlwaysAPoint)
{
    const ht::test::CommaDecimalLocale comma;
    // Without such a locale on the machine the test would prove nothing, so it is skipped and not
    // passed.
    if (!comma.active())
        GTEST_SKIP() << ht::test::CommaDecimalLocale::kMissing;
    // The locale is really in force for the C runtime...
    char runtime[16];
    std::snprintf(runtime, sizeof runtime, "%.1f", 2.5);
    EXPECT_STREQ(runtime, "2,5") << comma.name();

    // ...and yet the formatter keeps '.'.
    QString out;
    // Covers each path that writes a decimal point, including a double with %s. The ' flag asks
    // for digit groups, and 1234567 must still come out without separators.
    StringPrintf(out, "%.2f|%e|%g|%s|%'d", 2.5, 2.5, 2.5, 1234.5, 1234567);
    EXPECT_EQ(out, "2.50|2.500000e+00|2.5|1234.500000|1234567");
}
