#include "core/text/number.h"

#include "core/text/c_locale.h"
#include "core/util/rounding.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace {

// White space as the C runtime's conversions skip it.
bool isBlank(char16_t u) { return u == u' ' || (u >= u'\t' && u <= u'\r'); }

bool isDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

// The characters of a text, or of bytes taken one character each.
char16_t at(const QString& text, qsizetype i) { return text[i].unicode(); }
char16_t at(QByteArrayView bytes, qsizetype i) { return static_cast<unsigned char>(bytes[i]); }

template <typename Text>
qsizetype skipBlanks(const Text& text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(at(text, i)))
        ++i;
    return i;
}

template <typename Text>
int readInt(const Text& text)
{
    qsizetype i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (at(text, i) == u'+' || at(text, i) == u'-'))
        negative = at(text, i++) == u'-';
    // Out-of-range texts stop at the nearest 32-bit value.
    const std::int64_t limit = negative ? -std::int64_t(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    for (; i < text.size() && isDigit(at(text, i)); ++i)
        value = std::min(limit, value * 10 + (at(text, i) - u'0'));
    return int(negative ? -value : value);
}

// The number `text` is, correctly rounded as strtod rounds it. from_chars reads it that way, without the
// runtime's locale switch and its slower reading; what it leaves (out of range: strtod's infinities and the
// smallest subnormals) goes to the runtime.
double readPlainNumber(const std::string& text)
{
    // from_chars takes no plus sign.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size())
        return value;
    return ht::cLocaleStrtod(text.c_str(), nullptr);
}

template <typename Text>
double readDouble(const Text& text)
{
    // Take the longest prefix of the form [sign] digits [. digits] [exponent]
    // ourselves, so that only plain decimal numbers are read (no "inf", "nan"
    // or hexadecimal), then convert it with '.' as the point.
    qsizetype i = skipBlanks(text);
    std::string number;
    if (i < text.size() && (at(text, i) == u'+' || at(text, i) == u'-'))
        number += char(at(text, i++));
    int digits = 0;
    for (; i < text.size() && isDigit(at(text, i)); ++i, ++digits)
        number += char(at(text, i));
    if (i < text.size() && at(text, i) == u'.') {
        number += '.';
        for (++i; i < text.size() && isDigit(at(text, i)); ++i, ++digits)
            number += char(at(text, i));
    }
    if (digits == 0)
        return 0.0;
    if (i < text.size() && (at(text, i) == u'e' || at(text, i) == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (at(text, j) == u'+' || at(text, j) == u'-'))
            exponent += char(at(text, j++));
        if (j < text.size() && isDigit(at(text, j))) {
            for (; j < text.size() && isDigit(at(text, j)); ++j)
                exponent += char(at(text, j));
            number += exponent;
        }
    }
    return readPlainNumber(number);
}

}  // namespace

int CNumber::parseInt(const QString& text) { return readInt(text); }

int CNumber::parseInt(QByteArrayView bytes) { return readInt(bytes); }

int CNumber::parseLong(const QString& text) { return parseInt(text); }

double CNumber::parseDouble(const QString& text) { return readDouble(text); }

double CNumber::parseDouble(QByteArrayView bytes) { return readDouble(bytes); }

bool CNumber::parseBool(const QString& text) { return parseInt(text) != 0; }

QString CNumber::toString(double value, int decimals)
{
    const int precision = decimals >= 0 && decimals <= 4 ? decimals : 5;
    // Room for the largest double in fixed notation.
    char buffer[400];
    // to_chars writes a finite number as "%.*f" does, exactly rounded, without the runtime's locale switch and
    // formatting; infinities and NaN keep the runtime's spelling.
    if (std::isfinite(value)) {
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                                precision);
        if (error == std::errc())
            return QString::fromLatin1(buffer, end - buffer);
    }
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
