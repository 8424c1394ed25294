/*
 * Pins down the string helpers at their edges: splitting on a set of delimiter characters, cutting
 * by start and end position, replacing in place and raising letters to upper case. The cases are
 * mostly small tables of input and expected text, with the input as UTF-8 literals converted at
 * the call.
 */
#include "core/util/text_utils.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList toList(const std::vector<QString>& tokens) { return QStringList(tokens.begin(), tokens.end()); }

// The delimiters are a set of single characters, not one separator string: with " ," both the
// space and the comma split. Runs of them give no empty tokens, and an empty set returns the text
// whole.
TEST(TokenizeStr, NonEmptyRunsBetweenDelimiters)
{
    struct Case {
        const char* text;
        const char* delimiters;
        QStringList tokens;
    };
    const Case cases[] = {
        {"  apples, pears,,plums  ", " ,", {"apples", "pears", "plums"}},
        {"one", " ,", {"one"}},
        {"a;b;c", ";", {"a", "b", "c"}},
        {";;a;;", ";", {"a"}},
        {"", " ,", {}},
        {" , ,, ", " ,", {}},
        {"no delimiters here", "", {"no delimiters here"}},
        {"x\ty z", "\t ", {"x", "y", "z"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toList(tokenize_str(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiters))), c.tokens)
            << "[" << c.text << "]";
}

TEST(MidStr, HalfOpenRange)
{
    const QString text = QStringLiteral("Habitrack");
    EXPECT_EQ(mid_str(text, 0, 5), QStringLiteral("Habit"));
    // The end position is left out: 5 to 9 takes characters 5, 6, 7 and 8.
    EXPECT_EQ(mid_str(text, 5, 9), QStringLiteral("rack"));
    EXPECT_EQ(mid_str(text, 3, 4), QStringLiteral("i"));
    EXPECT_EQ(mid_str(text, 4, 4), QString());
    // An end before the start gives an empty text, not the range turned round.
    EXPECT_EQ(mid_str(text, 6, 2), QString());
    // Positions outside the text are brought inside rather than read past it.
    EXPECT_EQ(mid_str(text, 5, 50), QStringLiteral("rack"));
    EXPECT_EQ(mid_str(text, -3, 2), QStringLiteral("Ha"));
}

TEST(Replacein, EveryOccurrenceOnce)
{
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c"}, {"ab ab", "ab", "abab", "abab abab"},  // inserted text is not searched again
        {"aaa", "a", "aa", "aaaaaa"}, {"unchanged", "", "x", "unchanged"},  {"remove me", " me", "", "remove"},
        {"x", "xyz", "q", "x"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.text);
        QString& returned = replacein(text, QString::fromUtf8(c.search), QString::fromUtf8(c.replacement));
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.text;
        // The helper changes its argument and returns a reference to that same object, not to a
        // copy.
        EXPECT_EQ(&returned, &text);
    }
}

TEST(ToUpper, AsciiLettersOfTheFirst1024Characters)
{
    EXPECT_EQ(toUpper(QStringLiteral("abc xyz 123")), QStringLiteral("ABC XYZ 123"));
    // Only a to z change: é and ß stay as they are.
    EXPECT_EQ(toUpper(QStringLiteral("élan Öl ß")), QStringLiteral("éLAN ÖL ß"));
    EXPECT_EQ(toUpper(QString()), QString());

    const QString longText = QString(1030, u'a');
    const QString upper = toUpper(longText);
    ASSERT_EQ(upper.size(), 1030);
    // Of 1030 letters the first 1024 are raised and the last six keep their case; the length does
    // not change.
    EXPECT_EQ(upper.left(1024), QString(1024, u'A'));
    EXPECT_EQ(upper.mid(1024), QString(6, u'a'));
}

}  // namespace
