/*
 * Checks the helpers that turn program values into pieces of SQL: texts, numbers, dates, bytes,
 * identifiers and LIKE patterns. The static_asserts guard the type rule behind them: a fragment
 * converts to a QString, but a QString does not become a fragment. Most tests compare the text
 * produced, including that for null, invalid and non-finite input. The round-trip test puts the
 * same helpers into queries and compares what the server returns, so a matching text that the
 * server reads differently is still caught. The last test also covers the way back, from stored
 * values to dates.
 */
#include "core/db/dbperm.h"
#include "core/records/record_columns.h"
#include "core/records/sql_values.h"
#include "core/text/string_printf.h"
#include "platform/ole_date_time.h"
#include "tests/support/locale_scope.h"
#include "tests/support/session_test.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

using ht::NullDate;
using ht::test::SessionTest;

namespace {

// Differs from ht::nullDate() in its status, and the date helpers treat the two differently.
COleDateTime invalidDate()
{
    COleDateTime d;
    d.SetStatus(COleDateTime::invalid);
    return d;
}

TEST(SqlValues, TextsBecomeCompleteLiterals)
{
    // `text` is what sqlText gives and `literal` what sqlLiteral gives. They differ only in the
    // last row, the one with a letter beyond ASCII.
    struct Case {
        QString in;
        QString text;
        QString literal;
    };
    // A null QString becomes the empty text '' and not NULL. In the last row É is the two bytes c3
    // 89, followed by 6c 69 73 65 for "lise".
    const Case cases[] = {
        {QString(), QStringLiteral("''"), QStringLiteral("''")},
        {QStringLiteral("plain"), QStringLiteral("'plain'"), QStringLiteral("'plain'")},
        {QStringLiteral("O'Brien"), QStringLiteral("'O\\'Brien'"), QStringLiteral("'O\\'Brien'")},
        {QStringLiteral("a\\b\"c"), QStringLiteral("'a\\\\b\\\"c'"), QStringLiteral("'a\\\\b\\\"c'")},
        {QStringLiteral("x') OR 1=1 -- "), QStringLiteral("'x\\') OR 1=1 -- '"), QStringLiteral("'x\\') OR 1=1 -- '")},
        {QString(QChar(0)) + QStringLiteral("z"), QStringLiteral("'\\0z'"), QStringLiteral("'\\0z'")},
        // Beyond ASCII the literal form is the hex of the UTF-8 bytes.
        {QStringLiteral("Élise"), QStringLiteral("'Élise'"), QStringLiteral("X'c3896c697365'")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, ht::sqlText(c.in)) << c.in.toStdString();
        EXPECT_EQ(c.literal, ht::sqlLiteral(c.in)) << c.in.toStdString();
    }
}

// Fragments come from the value helpers and from literals of the program's
// own, never from text made at run time.
template <class T>
concept TrustedFrom = requires(T&& t)
{
    ht::trustedSql(std::forward<T>(t));
};
// Five characters and the closing null. The const matters: a buffer filled at run time is a char
// array without it, and the next line shows that such an array is refused.
static_assert(TrustedFrom<const char (&)[6]>);
static_assert(!TrustedFrom<char (&)[6]>);
static_assert(!TrustedFrom<const char*>);
static_assert(!TrustedFrom<QString>);
// is_constructible covers explicit construction as well, so not even a written-out
// SqlFragment(text) gets past the helpers.
static_assert(!std::is_constructible_v<ht::SqlFragment, QString>);
static_assert(!std::is_constructible_v<ht::SqlFragment, const char*>);
static_assert(!std::is_convertible_v<QString, ht::SqlFragment>);
static_assert(std::is_convertible_v<ht::SqlFragment, QString>);

TEST(SqlValues, FragmentsJoinAndReadAsText)
{
    // Each join has a fragment on both sides, so the result stays a fragment and can go on as one.
    const ht::SqlFragment condition = ht::trustedSql("Name = ") + ht::sqlText(QStringLiteral("O'Brien"))
        + ht::trustedSql(" AND Units = ") + ht::sqlNumber(-3);
    EXPECT_EQ(QStringLiteral("Name = 'O\\'Brien' AND Units = -3"), condition);
    EXPECT_EQ(condition, ht::trustedSql("Name = 'O\\'Brien' AND Units = -3"));

    // Statements built as text take fragments as they are.
    QString statement;
    // The second value is itself "%s". It comes out untouched as '%s', which shows that inserted
    // text is not scanned for directives again.
    StringPrintf(statement, QStringLiteral("SELECT 1 FROM t WHERE %s AND Code = %s"), condition,
                 ht::sqlText(QStringLiteral("%s")));
    EXPECT_EQ(QStringLiteral("SELECT 1 FROM t WHERE Name = 'O\\'Brien' AND Units = -3 AND Code = '%s'"), statement);
    StringAppendf(statement, QStringLiteral(" LIMIT %s"), ht::sqlNumber(2u));
    EXPECT_TRUE(statement.endsWith(QStringLiteral(" LIMIT 2")));
    // Here text and fragments are mixed, and the result is a plain QString. The reverse is not
    // possible, so this sum could not be passed on as a fragment.
    QString sum = QStringLiteral("WHERE Name = ") + ht::sqlText(QStringLiteral("x"));
    sum += QStringLiteral(" OR Name = ") + ht::sqlText(QStringLiteral("y")) + QStringLiteral(" OR Name = ");
    sum += ht::sqlText(QStringLiteral("z"));
    EXPECT_EQ(QStringLiteral("WHERE Name = 'x' OR Name = 'y' OR Name = 'z'"), sum);
    QStringList parts;
    // The null date joins the list as the bare word NULL; quoted, it would be a text of four
    // letters.
    parts << ht::sqlText(QStringLiteral("a")) << ht::sqlDate(ht::nullDate());
    EXPECT_EQ(QStringLiteral("'a', NULL"), parts.join(QStringLiteral(", ")));
    const QString copied = ht::sqlBinary(QByteArray("\x01", 1));
    EXPECT_EQ(QStringLiteral("X'01'"), copied);

    // Starts empty and grows by +=, for callers that collect their conditions step by step.
    ht::SqlFragment built;
    EXPECT_TRUE(built.isEmpty());
    built += ht::trustedSql("NOW()");
    EXPECT_EQ(QStringLiteral("NOW()"), built.toString());
}

TEST(SqlValues, NumbersUseAPointWhateverTheLocale)
{
    // Canadian French writes a decimal comma, so a formatter that followed the locale would give
    // "1234,50", which SQL reads as two values. The object lives to the end of the test and covers
    // all its checks.
    const ht::test::UserLocale french(QLocale(QLocale::French, QLocale::Canada));
    EXPECT_EQ(QStringLiteral("1234.50"), ht::sqlNumber(1234.5, 2));
    EXPECT_EQ(QStringLiteral("-0.125"), ht::sqlNumber(-0.125, 3));
    EXPECT_EQ(QStringLiteral("3"), ht::sqlNumber(2.5001, 0));
    EXPECT_EQ(QStringLiteral("-17"), ht::sqlNumber(-17));
    EXPECT_EQ(QStringLiteral("4000000000"), ht::sqlNumber(4000000000LL));
    EXPECT_EQ(QStringLiteral("1"), ht::sqlNumber(true));
    EXPECT_EQ(QStringLiteral("0"), ht::sqlNumber(false));
    // NaN and infinity have no form as an SQL number. Written as "nan" or "inf" they would be
    // taken for column names.
    EXPECT_EQ(QStringLiteral("NULL"), ht::sqlNumber(std::numeric_limits<double>::quiet_NaN(), 2));
    EXPECT_EQ(QStringLiteral("NULL"), ht::sqlNumber(std::numeric_limits<double>::infinity(), 2));
}

// Amounts are rounded on the decimal they stand for, halfway away from zero,
// as cround rounds them: the binary double alone would round 53.505 (5 % of
// 1,070.10) and 2.675 down, and an exact binary half to even.
TEST(SqlValues, DecimalNumbersRoundAsMoneyRounds)
{
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // The rows pull in both directions. 2.675 lies just below its decimal in binary and must still
    // go up to 2.68, while 1.0049999999 really is less than a half-cent and must stay 1.00. 0.125,
    // 2.5 and 0.0625 are exact in binary, where rounding half to even would give 0.12, 2 and
    // 0.062. The carry has to run through: 1028.9999999999998 becomes 1029.00. A negative amount
    // that rounds to nothing loses its sign, so -0.004 is 0.00 and not -0.00.
    const Case cases[] = {
        {1070.10 * 0.05, 2, "53.51"},
        {-(1070.10 * 0.05), 2, "-53.51"},
        {2.675, 2, "2.68"},
        {1.005, 2, "1.01"},
        {-1.005, 2, "-1.01"},
        {0.285, 2, "0.29"},
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {1.0049999999, 2, "1.00"},
        {1028.9999999999998, 2, "1029.00"},
        {0.29, 2, "0.29"},
        {-0.004, 2, "0.00"},
        {-0.005, 2, "-0.01"},
        {0.0, 2, "0.00"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.0625, 3, "0.063"},
        {123456789.125, 2, "123456789.13"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "NULL"},
        {std::numeric_limits<double>::infinity(), 2, "NULL"},
        {-std::numeric_limits<double>::infinity(), 2, "NULL"},
    };
    for (const Case& c : cases) {
        // Seventeen digits identify a double exactly: the row of 1.005 is reported as
        // 1.0049999999999999, which shows why it is a hard case.
        SCOPED_TRACE(QString::number(c.value, 'g', 17).toStdString());
        EXPECT_EQ(QString::fromLatin1(c.expected), ht::sqlNumber(c.value, c.decimals).toString());
    }
}

TEST(SqlValues, DatesByStatus)
{
    const COleDateTime day(2024, 2, 29, 13, 5, 9);
    EXPECT_EQ(QStringLiteral("'2024-02-29'"), ht::sqlDate(day));
    EXPECT_EQ(QStringLiteral("'2024-02-29 13:05:09'"), ht::sqlDateTime(day));
    // A null date is NULL unless the caller asks for AsEmpty. An invalid date gives '' even
    // without that, so the two remain apart in the statement.
    EXPECT_EQ(QStringLiteral("NULL"), ht::sqlDate(ht::nullDate()));
    EXPECT_EQ(QStringLiteral("''"), ht::sqlDate(ht::nullDate(), NullDate::AsEmpty));
    EXPECT_EQ(QStringLiteral("NULL"), ht::sqlDateTime(ht::nullDate()));
    // An invalid date is never written as its error text.
    EXPECT_EQ(QStringLiteral("''"), ht::sqlDate(invalidDate()));
    EXPECT_EQ(QStringLiteral("''"), ht::sqlDateTime(invalidDate(), NullDate::AsEmpty));
}

TEST(SqlValues, BinaryAndLikePatterns)
{
    // No bytes give the plain empty text, not X''.
    EXPECT_EQ(QStringLiteral("''"), ht::sqlBinary(QByteArray()));
    EXPECT_EQ(QStringLiteral("X'00ff27'"), ht::sqlBinary(QByteArray("\x00\xff'", 3)));
    // Only the wildcards and the backslash are escaped here; no quotes are added. The result is
    // still plain text and has to pass through sqlText before it goes into a statement.
    EXPECT_EQ(QStringLiteral("50\\%\\_off\\\\x"), ht::likeEscaped(QStringLiteral("50%_off\\x")));
    EXPECT_EQ(QStringLiteral("Fee Income::"), ht::likeEscaped(QStringLiteral("Fee Income::")));
}

TEST(SqlValues, IdentifiersAreQuotedWithTheirBackticksDoubled)
{
    EXPECT_EQ(QStringLiteral("`order`"), ht::sqlIdentifier(QStringLiteral("order")));
    // The doubled backtick stands for one inside the name, so the name cannot end early.
    EXPECT_EQ(QStringLiteral("`a``b`"), ht::sqlIdentifier(QStringLiteral("a`b")));
}

// What the server reads back is exactly what was meant.
class SqlValuesRoundTrip : public SessionTest {};

TEST_F(SqlValuesRoundTrip, ServerReadsTheValuesBack)
{
    // The last text begins with a null character. It is built from a QChar and joined, and its
    // length counts that character.
    const QString texts[] = {
        QStringLiteral("O'Brien"),      QStringLiteral("back\\slash\\"),
        QStringLiteral("\"quoted\""),   QStringLiteral("'; DROP TABLE options; -- "),
        QStringLiteral("Élise d'Été"),  QStringLiteral("😀 emoji"),
        QStringLiteral("%_ wildcards"), QString(QChar(0)) + QStringLiteral("nul"),
    };
    for (const QString& t : texts) {
        for (const QString& literal : {ht::sqlText(t), ht::sqlLiteral(t)}) {
            // Comparing hex digits keeps the connection's character set out of the result. The
            // conversion to utf8mb4 puts both forms on the same footing, since an X'...' literal
            // is a string of bytes and not of characters. For "O'Brien" both must give
            // 4F27427269656E; the server writes capitals, hence toUpper below.
            CResultSet r = session.MakeResultSet(QStringLiteral("SELECT HEX(CONVERT(") + literal
                                                 + QStringLiteral(" USING utf8mb4)) AS h"));
            ASSERT_FALSE(r.IsEmptyResult()) << literal.toStdString();
            EXPECT_EQ(QString::fromLatin1(t.toUtf8().toHex().toUpper()), r.GetNextRow()(0).str())
                << literal.toStdString();
        }
    }
    // The length is given because the first byte is null. The bytes include both ends of the
    // range, the quote and the backslash.
    const QByteArray bytes("\x00\x01\x7f\x80\xfe\xff'\\", 8);
    CResultSet r =
        session.MakeResultSet(QStringLiteral("SELECT HEX(") + ht::sqlBinary(bytes) + QStringLiteral(") AS h"));
    EXPECT_EQ(QString::fromLatin1(bytes.toHex().toUpper()), r.GetNextRow()(0).str());

    // A pattern built from an escaped text matches that text only.
    const QString pattern = ht::sqlText(ht::likeEscaped(QStringLiteral("5%_a\\")) + QStringLiteral("%"));
    CResultSet like = session.MakeResultSet(
        QStringLiteral("SELECT '5%_a\\\\x' LIKE ") + pattern + QStringLiteral(" AS a, '5xya\\\\x' LIKE ") + pattern
        + QStringLiteral(" AS b, '5%_ax' LIKE ") + pattern + QStringLiteral(" AS c"));
    CRow row = like.GetNextRow();
    EXPECT_EQ(1, row("a").intVal());
    EXPECT_EQ(0, row("b").intVal());
    EXPECT_EQ(0, row("c").intVal());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// Stored dates that may be missing: only a real date is written or read as one.
TEST(SqlValues, DatesOrNullKeepOnlyRealDates)
{
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(QStringLiteral("'2026-03-09'"), ht::sqlDateOrNull(COleDateTime(2026, 3, 9, 14, 5, 0)).toString());
    EXPECT_EQ(QStringLiteral("NULL"), ht::sqlDateOrNull(ht::nullDate()).toString());
    // Here an invalid date becomes NULL, where sqlDate gives ''.
    EXPECT_EQ(QStringLiteral("NULL"), ht::sqlDateOrNull(invalid).toString());

    // Each stored value with the status it must be read as.
    const struct {
        CValue value;
        COleDateTime::DateTimeStatus status;
    } reads[] = {{CValue(QStringLiteral("2026-03-09")), COleDateTime::valid},
                 {CValue(), COleDateTime::null},
                 {CValue(QStringLiteral("0000-00-00")), COleDateTime::null},
                 {CValue(QStringLiteral("  ")), COleDateTime::null},
                 {CValue(QStringLiteral("2026-02-30")), COleDateTime::null},
                 {CValue(QStringLiteral("soon")), COleDateTime::null}};
    for (const auto& read : reads) {
        SCOPED_TRACE(read.value.str().toStdString());
        // Missing, blank, zero, impossible and unreadable values all come back as null and not as
        // invalid, so a caller has one status to test for. 2026-02-30 has the right form but is no
        // day of the calendar.
        const COleDateTime date = ht::validDateFromValue(read.value);
        EXPECT_EQ(read.status, date.GetStatus());
        // The expected day is fixed because a single row is valid. Another valid row would need
        // its own expected text in the table.
        if (read.status == COleDateTime::valid) {
            EXPECT_EQ(QStringLiteral("2026-03-09"), date.Format(QStringLiteral("%Y-%m-%d")));
        }
    }
}

}  // namespace
