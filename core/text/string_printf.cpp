#include "core/text/string_printf.h"

#include <QByteArray>
#include <algorithm>
#include <iostream>

namespace {

bool isConversion(QChar c)
{
    static constexpr char16_t kConversions[] = u"cCdiouxXeEfgGnpsS";
    return std::char_traits<char16_t>::find(kConversions, std::size(kConversions) - 1, c.unicode()) != nullptr;
}

}  // namespace

unsigned int StringPrintfArgs(QString& out, const QString& format, const CPrintfArg* const* args, int count)
{
    // Built apart and assigned at the end: `out` may be the format itself or
    // the text of an argument.
    const QStringView f(format);
    QString result;
    qsizetype pos = 0;
    int index = 0;
    for (;;) {
        const qsizetype percent = f.indexOf(u'%', pos);
        if (percent < 0) {
            result += f.mid(pos);
            break;
        }
        result += f.mid(pos, percent - pos);
        if (percent + 1 < f.size() && f[percent + 1] == u'%') {
            result += u'%';
            pos = percent + 2;
            continue;
        }
        // The directive runs to the first conversion character, whatever lies
        // between.
        qsizetype conversion = percent + 1;
        while (conversion < f.size() && !isConversion(f[conversion]))
            ++conversion;
        if (conversion == f.size()) {
            result += f.mid(percent);
            break;
        }
        if (index >= count || !args || !args[index]) {
            // No argument left: the directive stays as written; its
            // conversion character is copied as plain text on the next pass.
            result += f.mid(percent, conversion - percent);
            pos = conversion;
        } else {
            result += args[index]->Out(f.mid(percent, conversion - percent + 1).toString());
            pos = conversion + 1;
        }
        ++index;
    }
    out = result;
    return unsigned(out.size());
}

unsigned int StringPrintfToStream(FILE* stream, const QString& text)
{
    const int written = std::fputs(text.toUtf8().constData(), stream);
    if (written < 0)
        return unsigned(written);
    return unsigned(text.size());
}

unsigned int StringPrintfToBuffer(QChar* buffer, unsigned int size, const QString& text)
{
    // As wcsncpy: the text up to its terminator, then zeros up to `size`.
    qsizetype length = text.indexOf(QChar(0));
    if (length < 0)
        length = text.size();
    const qsizetype copied = std::min<qsizetype>(length, size);
    std::copy_n(text.constData(), copied, buffer);
    std::fill(buffer + copied, buffer + size, QChar(0));
    return unsigned(text.size());
}

unsigned int StringPrintfCoutText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::cout.write(utf8.constData(), utf8.size());
    return unsigned(text.size());
}
