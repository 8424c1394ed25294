#include "core/text/c_locale.h"
#include "core/text/string_printf.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

namespace {

// A directive's prefix is cut to this many characters before use.
constexpr qsizetype kMaxPrefix = 14;
// Numbers are formatted into a buffer of this many characters, one kept for
// the terminator.
constexpr int kNumberBuffer = 512;
// Texts get (text length + this) characters, one kept for the terminator.
constexpr qsizetype kTextExtra = 512;
// A precision beyond this only lengthens a run of zeros that already reaches
// past the cut: the leading zeros of an integer, or the trailing ones of a
// float (a double's exact decimal expansion ends well within it), followed at
// most by an exponent.
constexpr int kMaxNumberPrecision = 4096;
// A number within that precision takes under 4500 characters, so a larger
// width leaves more padding than the cut shows, whichever side it is on.
constexpr int kMaxNumberWidth = 8192;
// Larger widths and precisions are read as this.
constexpr int kMaxField = 1 << 30;

// What a directive's prefix contributes: flags, width and precision.
struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // none
    int shorts = 0;      // "h" or "hh" before an integer conversion
};

int readNumber(QStringView s, qsizetype& i)
{
    int n = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        const int digit = s[i].unicode() - u'0';
        n = n > (kMaxField - digit) / 10 ? kMaxField : n * 10 + digit;
        ++i;
    }
    return n;
}

// Reads "%[flags][width][.precision][length]". The value's type comes from the
// argument, so length modifiers other than h and hh change nothing; '*' would
// take a value that was never passed, so it leaves width or precision unset.
// Whatever does not fit that pattern is ignored.
Directive parseDirective(QStringView prefix)
{
    Directive d;
    qsizetype i = prefix.startsWith(u'%') ? 1 : 0;
    for (; i < prefix.size(); ++i) {
        const char16_t c = prefix[i].unicode();
        if (c == u'-')
            d.left = true;
        else if (c == u'+')
            d.plus = true;
        else if (c == u' ')
            d.space = true;
        else if (c == u'#')
            d.alternate = true;
        else if (c == u'0')
            d.zero = true;
        else
            break;
    }
    if (i < prefix.size() && prefix[i] == u'*')
        ++i;
    else
        d.width = readNumber(prefix, i);
    if (i < prefix.size() && prefix[i] == u'.') {
        ++i;
        if (i < prefix.size() && prefix[i] == u'*')
            ++i;
        else
            d.precision = readNumber(prefix, i);
    }
    const QStringView rest = prefix.mid(i);
    if (rest == u"hh")
        d.shorts = 2;
    else if (rest == u"h")
        d.shorts = 1;
    return d;
}

// The printf conversion with the directive's flags; width and precision are
// passed as '*' arguments.
std::string numberFormat(const Directive& d, char conversion)
{
    std::string f = "%";
    if (d.left)
        f += '-';
    if (d.plus)
        f += '+';
    if (d.space)
        f += ' ';
    if (d.alternate)
        f += '#';
    if (d.zero)
        f += '0';
    f += "*.*";
    if (conversion != 'f' && conversion != 'e' && conversion != 'g')
        f.append(std::size_t(d.shorts), 'h');
    f += conversion;
    return f;
}

template <class T>
QString formatNumber(const Directive& d, char conversion, T value)
{
    // printf's meaning first, then the cut: lowering a large precision takes
    // its zeros off the width too, so the padding stays as long as printf
    // makes it (except for %g without '#', which drops trailing zeros anyway,
    // and for infinity and NaN, which have no digits to lose).
    bool digits = true;
    if constexpr (std::is_floating_point_v<T>)
        digits = std::isfinite(value);
    int width = d.width;
    int precision = d.precision;
    if (precision > kMaxNumberPrecision) {
        if (digits && (conversion != 'g' || d.alternate))
            width = std::max(0, width - (precision - kMaxNumberPrecision));
        precision = kMaxNumberPrecision;
    }
    width = std::min(width, kMaxNumberWidth);
    char buffer[kNumberBuffer] = {};
    ht::cLocaleSnprintf(buffer, sizeof buffer, numberFormat(d, conversion).c_str(), width, precision, value);
    return QString::fromLatin1(buffer);
}

// The text as a C string would give it: up to its first null character.
QStringView untilNull(QStringView text)
{
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.first(end);
}

// Pads with blanks to the width, on the right with '-'; keeps at most `limit`
// characters of the result.
QString padded(QStringView shown, const Directive& d, qsizetype limit)
{
    const qsizetype fill = std::max<qsizetype>(0, d.width - shown.size());
    QString result;
    if (d.left) {
        result = shown.toString();
        result += QString(std::min(fill, std::max<qsizetype>(0, limit - shown.size())), u' ');
    } else {
        result = QString(std::min(fill, limit), u' ');
        result += shown.first(std::min(shown.size(), limit - result.size()));
    }
    result.truncate(limit);
    return result;
}

QString formatChar(const Directive& d, char16_t code)
{
    const QChar c(code);
    const QString text = padded(QStringView(&c, 1), d, kNumberBuffer - 1);
    return untilNull(text).toString();
}

QString formatText(const Directive& d, QStringView text)
{
    text = untilNull(text);
    const qsizetype limit = text.size() + kTextExtra - 1;
    const QStringView shown = d.precision >= 0 ? text.first(std::min<qsizetype>(d.precision, text.size())) : text;
    return padded(shown, d, limit);
}

bool oneOf(char c, const char* kept)
{
    for (; *kept; ++kept)
        if (*kept == c)
            return true;
    return false;
}

// The conversion character really used: the written one when the kind keeps
// it, else the kind's own.
char conversionFor(CPrintfArg::Kind kind, QChar written)
{
    const char c = written.toLatin1();
    switch (kind) {
    case CPrintfArg::Int: return oneOf(c, "dcxXu") ? c : 'd';
    case CPrintfArg::UInt: return oneOf(c, "dcxXu") ? c : 'u';
    case CPrintfArg::Double: return oneOf(c, "feg") ? c : 'f';
    case CPrintfArg::Char: return oneOf(c, "cdu") ? c : 'c';
    default: return 's';
    }
}

}  // namespace

CPrintfArg::CPrintfArg(int v) : m_kind(Int) { m_value.i32 = v; }
CPrintfArg::CPrintfArg(long v) : m_kind(Int) { m_value.i32 = std::int32_t(v); }
CPrintfArg::CPrintfArg(long long v) : m_kind(Int64) { m_value.i64 = v; }
CPrintfArg::CPrintfArg(unsigned int v) : m_kind(UInt) { m_value.u32 = v; }
CPrintfArg::CPrintfArg(unsigned long v) : m_kind(UInt) { m_value.u32 = std::uint32_t(v); }
CPrintfArg::CPrintfArg(const void* v) : m_kind(UInt)
{
    m_value.u32 = std::uint32_t(reinterpret_cast<std::uintptr_t>(v));
}
CPrintfArg::CPrintfArg(float v) : m_kind(Double) { m_value.d = v; }
CPrintfArg::CPrintfArg(double v) : m_kind(Double) { m_value.d = v; }
CPrintfArg::CPrintfArg(QChar v) : m_kind(Char) { m_value.ch = v.unicode(); }
CPrintfArg::CPrintfArg(wchar_t v) : m_kind(Char) { m_value.ch = char16_t(v); }
CPrintfArg::CPrintfArg(char16_t v) : m_kind(Char) { m_value.ch = v; }
CPrintfArg::CPrintfArg(const char* v) : m_kind(Utf8Text) { m_value.ptr = v; }
CPrintfArg::CPrintfArg(const QString& v) : m_kind(Text), m_text(v) { m_value.ptr = nullptr; }
CPrintfArg::CPrintfArg(QString* v, DELETE_MODE mode) : m_kind(OwnedText), m_mode(mode) { m_value.ptr = v; }

CPrintfArg::~CPrintfArg() { release(); }

CPrintfArg::CPrintfArg(const CPrintfArg& other) { copyFrom(other); }

CPrintfArg& CPrintfArg::operator=(const CPrintfArg& other)
{
    if (this != &other) {
        release();
        copyFrom(other);
    }
    return *this;
}

void CPrintfArg::copyFrom(const CPrintfArg& other)
{
    m_kind = other.m_kind;
    m_mode = other.m_mode;
    m_value = other.m_value;
    m_text = other.m_text;
    if (m_kind == OwnedText && m_mode == DELETE_ARGUMENT && m_value.ptr)
        m_value.ptr = new QString(*static_cast<const QString*>(other.m_value.ptr));
}

void CPrintfArg::release()
{
    if (m_kind == OwnedText && m_mode == DELETE_ARGUMENT)
        delete static_cast<const QString*>(m_value.ptr);
    m_value.ptr = nullptr;
}

QString CPrintfArg::Out(const QString& spec) const
{
    if (spec.isEmpty())
        return QString();
    if (m_kind == Int64)
        return QString::number(static_cast<std::uint64_t>(m_value.i64));

    const Directive d = parseDirective(QStringView(spec).chopped(1).first(std::min(spec.size() - 1, kMaxPrefix)));
    const char conversion = conversionFor(m_kind, spec.back());
    switch (m_kind) {
    case Int:
    case UInt: {
        // The 32 bits read as the conversion asks, as printf reads them.
        const std::uint32_t bits = m_kind == Int ? std::uint32_t(m_value.i32) : m_value.u32;
        if (conversion == 'c')
            return formatChar(d, char16_t(bits));
        if (conversion == 'd')
            return formatNumber(d, 'd', int(std::int32_t(bits)));
        return formatNumber(d, conversion, unsigned(bits));
    }
    case Double: return formatNumber(d, conversion, m_value.d);
    case Char:
        if (conversion == 'c')
            return formatChar(d, m_value.ch);
        if (conversion == 'd')
            return formatNumber(d, 'd', int(m_value.ch));
        return formatNumber(d, conversion, unsigned(m_value.ch));
    case Utf8Text:
        if (!m_value.ptr)
            return QStringLiteral("NULL");
        return formatText(d, QString::fromUtf8(static_cast<const char*>(m_value.ptr)));
    case Text: return formatText(d, m_text);
    case OwnedText:
        if (!m_value.ptr)
            return QStringLiteral("NULL");
        return formatText(d, *static_cast<const QString*>(m_value.ptr));
    case Int64: break;
    }
    return QString();
}
