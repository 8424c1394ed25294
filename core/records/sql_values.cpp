/*
 * Turns values into SQL fragments: quoted text, numbers, dates, hex literals and identifiers. Each
 * maker returns a complete piece that can stand in a statement, and values with no SQL form become
 * NULL or ''. The exception is likeEscaped, which returns plain text that still has to pass
 * through sqlText.
 */
#include "core/records/sql_values.h"

#include "core/db/dbperm.h"
#include "core/util/rounding.h"
#include "platform/ole_date_time.h"

#include <cmath>

namespace ht {

namespace {

// nullAs matters only for the null status; an invalid date gives '' whatever the caller asked for.
QString formattedDate(const COleDateTime& date, NullDate nullAs, const QString& format)
{
    switch (date.GetStatus()) {
    case COleDateTime::valid: return QLatin1Char('\'') + date.Format(format) + QLatin1Char('\'');
    case COleDateTime::null: return nullAs == NullDate::AsNull ? QStringLiteral("NULL") : QStringLiteral("''");
    case COleDateTime::invalid: break;
    }
    return QStringLiteral("''");
}

}  // namespace

SqlFragment sqlText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    DBPERM::EscapeString(out, text);
    out += QLatin1Char('\'');
    return SqlFragment(std::move(out));
}

SqlFragment sqlLiteral(const QString& text) { return SqlFragment(DBPERM::RetEscapeString(text, true)); }

SqlFragment sqlIdentifier(const QString& name)
{
    QString out = name;
    // Doubling keeps a backtick inside the name from ending it: a`b becomes `a``b`.
    out.replace(QLatin1Char('`'), QStringLiteral("``"));
    return SqlFragment(QLatin1Char('`') + out + QLatin1Char('`'));
}

SqlFragment sqlInteger(long long value) { return SqlFragment(QString::number(value)); }

SqlFragment sqlUnsigned(unsigned long long value) { return SqlFragment(QString::number(value)); }

SqlFragment sqlNumber(double value, int decimals)
{
    // Infinity and NaN have no numeric literal in SQL, so they are caught before rounding and
    // formatting.
    if (!std::isfinite(value))
        return SqlFragment(QStringLiteral("NULL"));
    // Amounts are decimals: 5 % of 1,070.10 is 53.505, which bills 53.51
    // although the double computed for it lies just below. So the value is
    // rounded as cround rounds money, on the decimal it stands for; the
    // formatting then only writes that out. Adding 0 turns -0 into 0.
    if (decimals >= 0)
        value = cround(value, std::pow(10.0, -decimals), 0) + 0.0;
    // The 'f' format writes no exponent: 1e7 with 2 decimals gives 10000000.00.
    return SqlFragment(QString::number(value, 'f', decimals));
}

SqlFragment sqlDate(const COleDateTime& date, NullDate nullAs)
{
    return SqlFragment(formattedDate(date, nullAs, QStringLiteral("%Y-%m-%d")));
}

SqlFragment sqlDateTime(const COleDateTime& date, NullDate nullAs)
{
    return SqlFragment(formattedDate(date, nullAs, QStringLiteral("%Y-%m-%d %H:%M:%S")));
}

SqlFragment sqlDateOrNull(const COleDateTime& date)
{
    // The status is tested here because sqlDate would write an invalid date as ''.
    return date.GetStatus() == COleDateTime::valid ? sqlDate(date) : trustedSql("NULL");
}

SqlFragment sqlBinary(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return SqlFragment(QStringLiteral("''"));
    // Two hex digits per byte: the bytes 1 and 255 give X'01ff'.
    return SqlFragment(QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\''));
}

QString likeEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    // One pass over the source, so a backslash added here is not escaped again: 5%_a becomes
    // 5\%\_a. sqlText then doubles those backslashes for the literal, and the server's reading of
    // the literal undoes that, leaving the pattern intact.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

}  // namespace ht
