#pragma once
// A piece of SQL that is safe to put into a statement as it stands: a value
// made by the helpers of sql_values.h, a fixed text of the program's own
// (trustedSql, from a string literal only), a statement filled with its values
// (sql_statement.h), or fragments joined together.
// Plain text cannot become a fragment, so a record's custom columns and
// conditions, which take fragments, cannot splice a value unescaped.
//
// A fragment reads as its text wherever a QString is taken (a connection's
// query, a stored command, a log line). Statements are written with ht::sql
// and composed pieces with sql_compose.h, never glued together with +.

#include <QString>
#include <concepts>
#include <cstddef>
#include <utility>

class COleDateTime;
class QByteArray;

namespace ht {

enum class NullDate;

class SqlFragment {
public:
    // No SQL at all.
    SqlFragment() = default;

    const QString& toString() const { return m_sql; }
    operator const QString&() const { return m_sql; }
    bool isEmpty() const { return m_sql.isEmpty(); }

    SqlFragment& operator+=(const SqlFragment& other)
    {
        m_sql += other.m_sql;
        return *this;
    }
    friend SqlFragment operator+(SqlFragment left, const SqlFragment& right)
    {
        left += right;
        return left;
    }
    friend bool operator==(const SqlFragment& left, const SqlFragment& right) = default;

private:
    explicit SqlFragment(QString sql) : m_sql(std::move(sql)) {}

    // The only makers (sql_values.h declares them with their defaults).
    friend SqlFragment sqlText(const QString& text);
    friend SqlFragment sqlLiteral(const QString& text);
    friend SqlFragment sqlInteger(long long value);
    friend SqlFragment sqlUnsigned(unsigned long long value);
    friend SqlFragment sqlNumber(double value, int decimals);
    friend SqlFragment sqlDate(const COleDateTime& date, NullDate nullAs);
    friend SqlFragment sqlDateTime(const COleDateTime& date, NullDate nullAs);
    friend SqlFragment sqlBinary(const QByteArray& bytes);
    friend SqlFragment sqlIdentifier(const QString& name);
    template <std::size_t N>
    friend SqlFragment trustedSql(const char (&sql)[N]);
    friend class SqlStatementText;

    QString m_sql;
};

// A fixed piece of SQL written in the program's source, e.g. trustedSql("NOW()")
// or a fixed table name; a piece with values is written with ht::sql. Only
// string literals (constant arrays) are taken: text built at run time never is.
template <std::size_t N>
SqlFragment trustedSql(const char (&sql)[N])
{
    static_assert(N > 0);
    return SqlFragment(QString::fromUtf8(sql, qsizetype(N - 1)));
}
// A writable array may hold anything.
template <std::size_t N>
SqlFragment trustedSql(char (&sql)[N]) = delete;

}  // namespace ht
