#pragma once
// Values as they are written into SQL statements. Every text goes through one
// of these, so no statement ever carries a text that was not escaped or turned
// into a complete literal.

#include <QByteArray>
#include <QString>
#include <concepts>

class COleDateTime;

namespace ht {

// How a date that holds no day (null) is written.
enum class NullDate {
    AsNull,   // NULL
    AsEmpty,  // '' (the server stores its zero date)
};

// A complete, quoted text literal with quotes, backslashes and zero
// characters escaped; other characters are kept as they are.
QString sqlText(const QString& text);

// The text as DBPERM::RetEscapeString makes it, quoted: escaped ASCII, or a hex
// literal of the UTF-8 bytes when it holds any other character.
QString sqlLiteral(const QString& text);

// Numbers with '.' as the decimal point whatever the user's locale; a double
// that is not finite is NULL.
template <std::integral T>
QString sqlNumber(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("1") : QStringLiteral("0");
    else
        return QString::number(value);
}
QString sqlNumber(double value, int decimals);

// '%Y-%m-%d' / '%Y-%m-%d %H:%M:%S' of a valid date. A null date is written as
// `nullDate` says; an invalid one as '' (the zero date).
QString sqlDate(const COleDateTime& date, NullDate nullDate = NullDate::AsNull);
QString sqlDateTime(const COleDateTime& date, NullDate nullDate = NullDate::AsNull);

// Bytes as a hex literal (X'..'); no bytes give ''.
QString sqlBinary(const QByteArray& bytes);

// The text escaped for use inside a LIKE pattern with '\' as the escape
// character: '\', '%' and '_' stand for themselves. The result is part of a
// pattern, not yet a literal: pass the whole pattern through sqlText.
QString likeEscaped(const QString& text);

}  // namespace ht
