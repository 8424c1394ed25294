#include "core/records/sql_values.h"

#include "core/db/dbperm.h"
#include "platform/ole_date_time.h"

#include <cmath>

namespace ht {

namespace {

QString formattedDate(const COleDateTime& date, NullDate nullDate, const QString& format)
{
    switch (date.GetStatus()) {
    case COleDateTime::valid: return QLatin1Char('\'') + date.Format(format) + QLatin1Char('\'');
    case COleDateTime::null: return nullDate == NullDate::AsNull ? QStringLiteral("NULL") : QStringLiteral("''");
    case COleDateTime::invalid: break;
    }
    return QStringLiteral("''");
}

}  // namespace

QString sqlText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    DBPERM::EscapeString(out, text);
    out += QLatin1Char('\'');
    return out;
}

QString sqlLiteral(const QString& text) { return DBPERM::RetEscapeString(text, true); }

QString sqlNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    return QString::number(value, 'f', decimals);
}

QString sqlDate(const COleDateTime& date, NullDate nullDate)
{
    return formattedDate(date, nullDate, QStringLiteral("%Y-%m-%d"));
}

QString sqlDateTime(const COleDateTime& date, NullDate nullDate)
{
    return formattedDate(date, nullDate, QStringLiteral("%Y-%m-%d %H:%M:%S"));
}

QString sqlBinary(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("''");
    return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\'');
}

QString likeEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

}  // namespace ht
