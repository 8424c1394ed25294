/*
 * Converts between money text and whole cents with integer arithmetic alone, taking the sign off
 * first and putting it back last in both directions.
 */
#include "core/util/money_cents.h"

#include <limits>

std::optional<qint64> centsFromText(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return 0;
    bool negative = false;
    if (text.front() == u'-' || text.front() == u'+') {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    // "5." and ".5" pass, a lone "-" or "." does not.
    if ((whole.isEmpty() && fraction.isEmpty()) || fraction.size() > 2)
        return std::nullopt;
    constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 100;
    qint64 units = 0;
    for (QChar digit : whole) {
        // Stopping here keeps units * 100 + cents within a qint64: the largest whole part that
        // passes is 92233720368547749.
        if (!digit.isDigit() || units >= kLimit / 10)
            return std::nullopt;
        units = units * 10 + digit.digitValue();
    }
    qint64 cents = 0;
    // A missing decimal counts as 0, so "0.5" gives 50 cents.
    for (qsizetype i = 0; i < 2; ++i) {
        const QChar digit = i < fraction.size() ? fraction[i] : u'0';
        if (!digit.isDigit())
            return std::nullopt;
        cents = cents * 10 + digit.digitValue();
    }
    const qint64 total = units * 100 + cents;
    return negative ? -total : total;
}

QString centsText(qint64 cents)
{
    // Without this, -5 cents would lose its minus, as -5 / 100 is 0.
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}
