#include "core/text/number.h"

#include "core/text/c_locale.h"
#include "core/util/rounding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// White space as the C runtime's conversions skip it.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

qsizetype skipBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

}  // namespace

int CNumber::parseInt(const QString& text)
{
    qsizetype i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Out-of-range texts stop at the nearest 32-bit value.
    const std::int64_t limit = negative ? -std::int64_t(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        value = std::min(limit, value * 10 + (text[i].unicode() - u'0'));
    return int(negative ? -value : value);
}

int CNumber::parseLong(const QString& text) { return parseInt(text); }

double CNumber::parseDouble(const QString& text)
{
    // Take the longest prefix of the form [sign] digits [. digits] [exponent]
    // ourselves, so that only plain decimal numbers are read (no "inf", "nan"
    // or hexadecimal), then let the runtime convert it in the "C" locale.
    qsizetype i = skipBlanks(text);
    std::string number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        number += char(text[i++].unicode());
    int digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits)
        number += char(text[i].unicode());
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits)
            number += char(text[i].unicode());
    }
    if (digits == 0)
        return 0.0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++].unicode());
        if (j < text.size() && isDigit(text[j])) {
            for (; j < text.size() && isDigit(text[j]); ++j)
                exponent += char(text[j].unicode());
            number += exponent;
        }
    }
    return ht::cLocaleStrtod(number.c_str(), nullptr);
}

bool CNumber::parseBool(const QString& text) { return parseInt(text) != 0; }

QString CNumber::toString(double value, int decimals)
{
    const int precision = decimals >= 0 && decimals <= 4 ? decimals : 5;
    // Room for the largest double in fixed notation.
    char buffer[400];
    ht::cLocaleSnprintf(buffer, sizeof buffer, "%.*f", precision, value);
    return QString::fromLatin1(buffer);
}

QString CNumber::doubleToString(double value) { return toString(value, 2); }

QString ht::moneyText(double amount)
{
    // Beyond a billion (and for NaN and infinities) the general rounding and
    // conversion write it; adding 0 turns a -0 into 0.
    if (!(std::fabs(amount) < 1e9))
        return CNumber::toString(std::isfinite(amount) ? cround(amount, 0.01, 0) + 0.0 : amount, 2);
    // Grids write amounts by the thousand: only an apparent half cent (its
    // double a hair off the half) needs cround's reading of the decimal.
    const double scaled = std::fabs(amount) * 100.0;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    const unsigned long long cents = std::fabs(fraction - 0.5) > 1e-3
        ? static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0)
        : static_cast<unsigned long long>(std::llround(std::fabs(cround(amount, 0.01, 0)) * 100.0));
    QString text = QString::number(cents / 100) + QLatin1Char('.') + QLatin1Char(char('0' + cents / 10 % 10))
        + QLatin1Char(char('0' + cents % 10));
    if (amount < 0 && cents != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

void stringReplace(QString& subject, const QString& search, const QString& replacement)
{
    // An empty search text would match everywhere without end.
    if (search.isEmpty())
        return;
    qsizetype pos = 0;
    while ((pos = subject.indexOf(search, pos)) >= 0) {
        subject.replace(pos, search.size(), replacement);
        pos += replacement.size();
    }
}

QString trim(const QString& text, const QString& characters)
{
    qsizetype first = 0;
    while (first < text.size() && characters.contains(text[first]))
        ++first;
    if (first == text.size())
        return QString();
    qsizetype last = text.size() - 1;
    while (characters.contains(text[last]))
        --last;
    return text.mid(first, last - first + 1);
}
