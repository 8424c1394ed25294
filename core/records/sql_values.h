#pragma once
// Values as they are written into SQL statements. Every value goes through one
// of these, so no statement ever carries a text that was not escaped or turned
// into a complete literal. Each gives an SqlFragment (sql_fragment.h).

#include "core/records/sql_fragment.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <type_traits>

class COleDateTime;

namespace ht {

// How a date that holds no day (null) is written.
enum class NullDate {
    AsNull,   // NULL
    AsEmpty,  // '' (the server stores its zero date)
};

// A complete, quoted text literal with quotes, backslashes and zero
// characters escaped; other characters are kept as they are. This is the form
// for every value of a record or a condition; the server reads it back as the
// same text as sqlLiteral's. Only where DBPERM::RetEscapeString's own form
// (a hex literal beyond ASCII) is asked for, take sqlLiteral.
SqlFragment sqlText(const QString& text);

// The text as DBPERM::RetEscapeString makes it, quoted: escaped ASCII, or a hex
// literal of the UTF-8 bytes when it holds any other character. The fragment
// road for callers that need that form.
SqlFragment sqlLiteral(const QString& text);

// Numbers with '.' as the decimal point whatever the user's locale; a double
// that is not finite is NULL. A double is written with `decimals` places,
// rounded as cround rounds (halfway away from zero, on the decimal the double
// stands for): the one rounding of every amount that reaches SQL.
SqlFragment sqlInteger(long long value);
SqlFragment sqlUnsigned(unsigned long long value);
template <std::integral T>
SqlFragment sqlNumber(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return sqlInteger(value ? 1 : 0);
    else if constexpr (std::is_signed_v<T>)
        return sqlInteger(value);
    else
        return sqlUnsigned(value);
}
SqlFragment sqlNumber(double value, int decimals);

// '%Y-%m-%d' / '%Y-%m-%d %H:%M:%S' of a valid date. A null date is written as
// `nullAs` says; an invalid one as '' (the zero date).
SqlFragment sqlDate(const COleDateTime& date, NullDate nullAs = NullDate::AsNull);
SqlFragment sqlDateTime(const COleDateTime& date, NullDate nullAs = NullDate::AsNull);
// A valid date, else NULL (an invalid date too, never the zero date).
SqlFragment sqlDateOrNull(const COleDateTime& date);

// Bytes as a hex literal (X'..'); no bytes give ''.
SqlFragment sqlBinary(const QByteArray& bytes);

// A name of a table or column read at run time (e.g. from SHOW COLUMNS),
// between backticks with every backtick doubled.
SqlFragment sqlIdentifier(const QString& name);

// The text escaped for use inside a LIKE pattern with '\' as the escape
// character: '\', '%' and '_' stand for themselves. The result is part of a
// pattern, not yet a literal: pass the whole pattern through sqlText.
QString likeEscaped(const QString& text);

}  // namespace ht
