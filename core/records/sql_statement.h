#pragma once
// A statement written as one piece of SQL: its text as one literal with a `?`
// for each value, the values after it.
//
//   scope.run(ht::sql("UPDATE TenantInfo SET Balance = Balance + ? WHERE ID = ?", ht::money(change), tenantId));
//
// Each value is written by the helper of sql_values.h for its type: integers
// as numbers, QString as a text literal, QByteArray as a hex literal, an
// SqlFragment (an identifier, a sub-select) as it stands. A double says how it
// is written (ht::money, ht::decimals) and a COleDateTime whether it is a day
// or a moment (ht::date, ht::dateTime). The number of `?` outside quoted text
// ('...', "...", `...`) is checked against the values when the program is
// compiled; a `?` inside quoted text is text. The result is an SqlFragment.

#include "core/records/sql_values.h"
#include "platform/ole_date_time.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace ht {

// An amount with two decimals, rounded as cround rounds money.
struct SqlMoney {
    double value;
};
constexpr SqlMoney money(double value) { return {value}; }

// A number with `places` decimals, rounded as money is.
struct SqlDecimals {
    double value;
    int places;
};
constexpr SqlDecimals decimals(double value, int places) { return {value, places}; }

// A date written as its day ('%Y-%m-%d') or as its moment ('%Y-%m-%d %H:%M:%S');
// a date that holds no day as `nullAs` says.
struct SqlDate {
    COleDateTime value;
    NullDate nullAs;
};
inline SqlDate date(const COleDateTime& value, NullDate nullAs = NullDate::AsNull) { return {value, nullAs}; }
struct SqlDateTime {
    COleDateTime value;
    NullDate nullAs;
};
inline SqlDateTime dateTime(const COleDateTime& value, NullDate nullAs = NullDate::AsNull) { return {value, nullAs}; }

// Integers; a character is no number.
template <class T, class... Types>
constexpr bool sqlOneOf = (std::is_same_v<T, Types> || ...);
template <class T>
concept SqlInteger = std::integral<T> && !sqlOneOf<T, char, char8_t, char16_t, char32_t, wchar_t>;

// One value of a statement, by its type.
template <SqlInteger T>
SqlFragment sqlValue(T value)
{
    return sqlNumber(value);
}
inline SqlFragment sqlValue(const QString& text) { return sqlText(text); }
inline SqlFragment sqlValue(const QByteArray& bytes) { return sqlBinary(bytes); }
inline SqlFragment sqlValue(const SqlFragment& fragment) { return fragment; }
inline SqlFragment sqlValue(SqlMoney amount) { return sqlNumber(amount.value, 2); }
inline SqlFragment sqlValue(SqlDecimals number) { return sqlNumber(number.value, number.places); }
inline SqlFragment sqlValue(const SqlDate& day) { return sqlDate(day.value, day.nullAs); }
inline SqlFragment sqlValue(const SqlDateTime& moment) { return sqlDateTime(moment.value, moment.nullAs); }
// Say how: ht::money(x) or ht::decimals(x, n).
SqlFragment sqlValue(double) = delete;
SqlFragment sqlValue(float) = delete;
// Say how: ht::date(d) or ht::dateTime(d).
SqlFragment sqlValue(const COleDateTime&) = delete;
// Fixed text belongs in the statement; a value as QString.
SqlFragment sqlValue(const char*) = delete;

namespace detail {

// Where the next `?` outside quoted text lies at or after `from`: `size` when
// there is none, size + 1 when the text ends inside a quote. Inside '...' and
// "..." a backslash escapes the next character; a doubled quote closes and
// reopens the quote, which comes to the same.
constexpr std::size_t nextSqlPlaceholder(const char* text, std::size_t size, std::size_t from)
{
    char quote = 0;
    for (std::size_t i = from; i < size; ++i) {
        const char c = text[i];
        if (quote) {
            if (c == '\\' && quote != '`')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"' || c == '`') {
            quote = c;
        } else if (c == '?') {
            return i;
        }
    }
    return quote ? size + 1 : size;
}

// Not constexpr: reaching one of these while the literal is checked stops the
// compile, and its name says why.
void sqlStatementLeavesAQuoteOpen();
void sqlStatementPlaceholdersDifferFromValues();

}  // namespace detail

// The text of a statement, checked when the program is compiled. Only a
// constant text is taken (the constructor runs at compile time).
class SqlStatementText {
public:
    // The statement with each `?` replaced by its value, in order (ht::sql
    // gives exactly as many values as there are places).
    SqlFragment fill(std::initializer_list<SqlFragment> values) const;

protected:
    consteval SqlStatementText(const char* text, std::size_t size, std::size_t values) : m_text(text), m_size(size)
    {
        std::size_t count = 0;
        std::size_t at = detail::nextSqlPlaceholder(text, size, 0);
        for (; at < size; at = detail::nextSqlPlaceholder(text, size, at + 1))
            ++count;
        if (at > size)
            detail::sqlStatementLeavesAQuoteOpen();
        if (count != values)
            detail::sqlStatementPlaceholdersDifferFromValues();
    }

private:
    const char* m_text;
    std::size_t m_size;
};

template <std::size_t Values>
class SqlStatementTextFor : public SqlStatementText {
public:
    template <std::size_t N>
    consteval SqlStatementTextFor(const char (&text)[N]) : SqlStatementText(text, N - 1, Values)
    {
    }
};

template <class... Values>
SqlFragment sql(SqlStatementTextFor<sizeof...(Values)> text, const Values&... values)
{
    return text.fill({sqlValue(values)...});
}

}  // namespace ht
