/*
 * Checks how ht::sql joins a constant statement text with its values, partly while compiling and
 * partly while running. The concepts and static_asserts fix which types pass as a value or as a
 * text and how the ? places are counted, so a broken rule there stops the build. A table then
 * compares finished statements with their expected text. The last test sends one statement through
 * the fixture's session and reads the columns back, which shows that the server understands the
 * escaping as it was meant.
 */
#include "core/db/result_set.h"
#include "core/records/sql_statement.h"
#include "platform/ole_date_time.h"
#include "tests/support/session_test.h"

#include <QByteArray>
#include <limits>

using ht::NullDate;
using ht::test::SessionTest;

namespace {

// What a statement takes as a value, and what it refuses.
template <class T>
concept StatementValue = requires(const T& value)
{
    // Holds when this call compiles for a const T&. Nothing is run and the result's type is not
    // looked at.
    ht::sqlValue(value);
};
static_assert(StatementValue<int>);
static_assert(StatementValue<long long>);
static_assert(StatementValue<unsigned>);
static_assert(StatementValue<bool>);
static_assert(StatementValue<QString>);
static_assert(StatementValue<QByteArray>);
static_assert(StatementValue<ht::SqlFragment>);
static_assert(StatementValue<ht::SqlMoney>);
static_assert(StatementValue<ht::SqlDecimals>);
static_assert(StatementValue<ht::SqlDate>);
static_assert(StatementValue<ht::SqlDateTime>);
// A double or a date must come wrapped, by ht::money, ht::decimals, ht::date or ht::dateTime,
// which settle how it is written. The language itself would turn a char into an int and a const
// char* into a bool, so the last two lines also catch an overload that lets them slip in that way.
static_assert(!StatementValue<double>);
static_assert(!StatementValue<float>);
static_assert(!StatementValue<COleDateTime>);
static_assert(!StatementValue<const char*>);
static_assert(!StatementValue<char>);

// The statement's text is a constant of the program; text made at run time is no statement.
template <class T>
concept StatementText = requires(T&& text)
{
    // Forwarding T&& keeps an array an array. Passed by value it would decay to a pointer and lose
    // its length.
    ht::sql(std::forward<T>(text));
};
// Nine is eight characters and the closing null, the type of a literal such as "SELECT 1".
static_assert(StatementText<const char (&)[9]>);
static_assert(!StatementText<QString>);
static_assert(!StatementText<const char*>);

// The places of a text, as the compile-time check counts them.
constexpr int places(const char* text)
{
    // Counted by hand because std::strlen is no constant expression in standard C++.
    std::size_t size = 0;
    while (text[size])
        ++size;
    int count = 0;
    // The search gives the index of the next ? outside quotes, `size` when there is none, and more
    // than `size` when a quote stays open. In "UPDATE t SET a = ? WHERE ID = ?", 31 characters
    // long, it stops at 17 and 30; the search from 31 gives 31, and the count is 2.
    std::size_t at = ht::detail::nextSqlPlaceholder(text, size, 0);
    for (; at < size; at = ht::detail::nextSqlPlaceholder(text, size, at + 1))
        ++count;
    return at > size ? -1 : count;
}
static_assert(places("SELECT 1") == 0);
static_assert(places("UPDATE t SET a = ? WHERE ID = ?") == 2);
static_assert(places("SELECT '?', \"?\", `?` FROM t WHERE a = ?") == 1);
static_assert(places("SELECT 'it\\'s ?', ?") == 1);
static_assert(places("SELECT 'it''s ?', ?") == 1);
static_assert(places("SELECT \"say \"\"?\"\"\", ?") == 1);
// The SQL text is '\\': the first backslash escapes the second, so the quote closes. In the last
// assert below, 'it\' has its closing quote escaped and the text stays open, hence -1.
static_assert(places("SELECT '\\\\', ?") == 1);
static_assert(places("SELECT `a\\`, ?") == 1);  // a backslash escapes nothing between backticks
static_assert(places("SELECT 'open ?") == -1);
static_assert(places("SELECT 'it\\'") == -1);

TEST(SqlStatement, ValuesFillTheirPlaces)
{
    // One-digit hour parts show the padding to two digits, and the time of day shows that ht::date
    // leaves it out.
    const COleDateTime day(2024, 2, 29, 13, 5, 9);
    struct Case {
        const char* what;
        ht::SqlFragment statement;
        const char* expected;
    };
    // A value that was filled in is not searched for places again: with "? '?" as the first value,
    // the 2 still goes to the second place of the statement. The byte row gives its length, 3,
    // because its first byte is null and would otherwise end the text.
    const Case cases[] = {
        {"no values", ht::sql("SELECT 1"), "SELECT 1"},
        {"integers and money", ht::sql("UPDATE TenantInfo SET Balance = Balance + ? WHERE ID = ?", ht::money(-12.5), 7),
         "UPDATE TenantInfo SET Balance = Balance + -12.50 WHERE ID = 7"},
        {"other integers", ht::sql("SELECT ?, ?, ?, ?", 4000000000LL, 3u, true, false), "SELECT 4000000000, 3, 1, 0"},
        {"a quote in a text", ht::sql("SELECT ID FROM t WHERE Name = ?", QStringLiteral("O'Brien")),
         "SELECT ID FROM t WHERE Name = 'O\\'Brien'"},
        {"backslashes and double quotes", ht::sql("SELECT ?", QStringLiteral("a\\b\"c\\")), "SELECT 'a\\\\b\\\"c\\\\'"},
        {"an attempt to break out", ht::sql("SELECT ? = Name", QStringLiteral("x') OR 1=1 -- ")),
         "SELECT 'x\\') OR 1=1 -- ' = Name"},
        {"a text that holds places", ht::sql("SELECT ?, ?", QStringLiteral("? '?"), 2), "SELECT '? \\'?', 2"},
        {"a ? inside quoted text is text", ht::sql("SELECT '?', \"a?\", `b?` FROM t WHERE x = ?", 5),
         "SELECT '?', \"a?\", `b?` FROM t WHERE x = 5"},
        {"escaped and doubled quotes", ht::sql("SELECT 'it\\'s ?', 'it''s ?', ?", 1),
         "SELECT 'it\\'s ?', 'it''s ?', 1"},
        {"a literal ending in a backslash", ht::sql("SELECT '\\\\', ?", 3), "SELECT '\\\\', 3"},
        {"dates", ht::sql("SELECT ?, ?", ht::date(day), ht::dateTime(day)),
         "SELECT '2024-02-29', '2024-02-29 13:05:09'"},
        {"null dates", ht::sql("UPDATE t SET a = ?, b = ?", ht::date(ht::nullDate()), ht::dateTime(ht::nullDate())),
         "UPDATE t SET a = NULL, b = NULL"},
        {"null date as the zero date", ht::sql("SELECT ?", ht::date(ht::nullDate(), NullDate::AsEmpty)), "SELECT ''"},
        {"money rounds half-cents away from zero",
         ht::sql("SELECT ?, ?, ?, ?", ht::money(1070.10 * 0.05), ht::money(-0.005), ht::money(2.675),
                 ht::money(1.0049999)),
         "SELECT 53.51, -0.01, 2.68, 1.00"},
        {"decimals", ht::sql("SELECT ?, ?", ht::decimals(0.0625, 3), ht::decimals(2.5, 0)), "SELECT 0.063, 3"},
        {"no number", ht::sql("SELECT ?", ht::money(std::numeric_limits<double>::quiet_NaN())), "SELECT NULL"},
        {"bytes", ht::sql("SELECT ?, ?", QByteArray("\x00\xff'", 3), QByteArray()), "SELECT X'00ff27', ''"},
        {"trusted pieces",
         ht::sql("SELECT ? FROM ? WHERE ID IN ?", ht::sqlIdentifier(QStringLiteral("a`b")), ht::trustedSql("Units"),
                 ht::sql("(SELECT ID FROM t WHERE n = ?)", 1)),
         "SELECT `a``b` FROM Units WHERE ID IN (SELECT ID FROM t WHERE n = 1)"},
        {"text beyond ASCII", ht::sql("SELECT 'Été', ?", QStringLiteral("Noël")), "SELECT 'Été', 'Noël'"},
        {"a place at each end", ht::sql("??", 1, 2), "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.expected), c.statement.toString()) << c.what;
}

// What the server reads back is exactly what was meant.
class SqlStatementRoundTrip : public SessionTest {};

TEST_F(SqlStatementRoundTrip, ServerReadsTheValuesBack)
{
    // Holds each character that could upset the statement: a quote, a backslash, double quotes, a
    // ? and letters beyond ASCII.
    const QString name = QStringLiteral("O'Brien \\ \"?\" Élise");
    CResultSet r = session.MakeResultSet(ht::sql("SELECT ? AS name, '?' AS mark, ? AS amount, ? AS day, ? AS none",
                                                 name, ht::money(1.005), ht::date(COleDateTime(2024, 2, 29, 0, 0, 0)),
                                                 ht::date(ht::nullDate())));
    // Stops the test here, as there would be no row for the checks below.
    ASSERT_FALSE(r.IsEmptyResult());
    CRow row = r.GetNextRow();
    EXPECT_EQ(name, row("name").str());
    EXPECT_EQ(QStringLiteral("?"), row("mark").str());
    EXPECT_EQ(QStringLiteral("1.01"), row("amount").str());
    EXPECT_EQ(QStringLiteral("2024-02-29"), row("day").str());
    EXPECT_TRUE(row("none").isNull());
    // The values may be right and a prompt still have come up on the way; that fails the test too.
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
