#pragma once
// Typed printf-style formatting. Each argument travels as a CPrintfArg, so the
// argument, not the directive, decides how it prints; the directive only gives
// flags, width and precision. Numbers always print with '.' as the decimal
// point. Nothing is escaped: callers escape values for SQL themselves.

#include <QString>
#include <cstdint>
#include <cstdio>
#include <type_traits>

enum DELETE_MODE { DELETE_ARGUMENT = 0, KEEP_ARGUMENT = 1 };

class CPrintfArg {
public:
    enum Kind {
        Int = 0,        // d c x X u, else d
        Int64 = 1,      // always an unsigned 64-bit decimal
        UInt = 2,       // d c x X u, else u
        Double = 3,     // f e g, else f
        Char = 4,       // c d u, else c
        Utf8Text = 5,   // const char*: null prints "NULL"
        Text = 10,      // QString
        OwnedText = 11  // QString* owned by the argument with DELETE_ARGUMENT
    };

    CPrintfArg(int v);
    CPrintfArg(long v);  // the system's long is 32 bits
    CPrintfArg(long long v);
    CPrintfArg(unsigned int v);
    CPrintfArg(unsigned long v);
    CPrintfArg(const void* v);
    CPrintfArg(float v);
    CPrintfArg(double v);
    CPrintfArg(QChar v);
    CPrintfArg(wchar_t v);
    CPrintfArg(char16_t v);
    CPrintfArg(const char* v);
    CPrintfArg(const QString& v);
    CPrintfArg(QString* v, DELETE_MODE mode);
    ~CPrintfArg();

    // A copy of an owning argument owns a copy of the text, so that each
    // frees only its own.
    CPrintfArg(const CPrintfArg& other);
    CPrintfArg& operator=(const CPrintfArg& other);

    Kind kind() const { return m_kind; }

    // The argument rendered under one whole directive, e.g. "%-8.2f".
    QString Out(const QString& spec) const;

private:
    void copyFrom(const CPrintfArg& other);
    void release();

    Kind m_kind;
    DELETE_MODE m_mode = KEEP_ARGUMENT;
    union {
        std::int32_t i32;
        std::uint32_t u32;
        std::int64_t i64;
        double d;
        char16_t ch;
        const void* ptr;
    } m_value;
    // A Text argument keeps its own (shared, cheap) copy: the argument may
    // come from a temporary, e.g. a value converted to QString on the way in.
    QString m_text;
};

// Replaces `out` with the formatted text; returns its length.
unsigned int StringPrintfArgs(QString& out, const QString& format, const CPrintfArg* const* args, int count);

namespace ht::detail {
// An argument that already is a CPrintfArg is passed on by reference, never
// copied; any other value becomes a temporary that lives through the call.
inline const CPrintfArg& asPrintfArg(const CPrintfArg& a) { return a; }
template <class T>
requires(!std::is_base_of_v<CPrintfArg, T>) CPrintfArg asPrintfArg(const T& a) { return CPrintfArg(a); }

template <class... P>
unsigned int formatArgs(QString& out, const QString& fmt, const P&... p)
{
    if constexpr (sizeof...(P) == 0) {
        return StringPrintfArgs(out, fmt, nullptr, 0);
    } else {
        const CPrintfArg* ptrs[] = {&p...};
        return StringPrintfArgs(out, fmt, ptrs, int(sizeof...(P)));
    }
}

template <class... A>
unsigned int format(QString& out, const QString& fmt, const A&... a)
{
    return formatArgs(out, fmt, asPrintfArg(a)...);
}
}  // namespace ht::detail

// Replaces `out`; returns the length of the text.
template <class... A>
unsigned int StringPrintf(QString& out, const QString& format, const A&... args)
{
    return ht::detail::format(out, format, args...);
}

// Appends to `out`; returns the length of the appended text only.
template <class... A>
unsigned int StringAppendf(QString& out, const QString& format, const A&... args)
{
    QString part;
    const unsigned int n = ht::detail::format(part, format, args...);
    out += part;
    return n;
}

// Writes UTF-8 to the stream; returns the text's length, or the negative
// result of the write (as unsigned) when it fails.
unsigned int StringPrintfToStream(FILE* stream, const QString& text);
template <class... A>
unsigned int StringPrintf(FILE* stream, const QString& format, const A&... args)
{
    QString text;
    ht::detail::format(text, format, args...);
    return StringPrintfToStream(stream, text);
}

// Copies at most `size` characters into `buffer` in the manner of wcsncpy.
unsigned int StringPrintfToBuffer(QChar* buffer, unsigned int size, const QString& text);
template <class... A>
unsigned int StringPrintf(QChar* buffer, unsigned int size, const QString& format, const A&... args)
{
    QString text;
    ht::detail::format(text, format, args...);
    return StringPrintfToBuffer(buffer, size, text);
}

// Writes UTF-8 to standard output; returns the length.
unsigned int StringPrintfCoutText(const QString& text);
template <class... A>
unsigned int StringPrintfCout(const QString& format, const A&... args)
{
    QString text;
    ht::detail::format(text, format, args...);
    return StringPrintfCoutText(text);
}
