#include "modules/Zelmont/writer/bank_file_bytes.h"

#include <array>
#include <cstring>

namespace ht::zelmont {

namespace {

// The characters of the bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr std::array<char16_t, 32> kHighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char windows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (size_t at = 0; at < kHighControls.size(); ++at)
        if (kHighControls[at] != 0 && kHighControls[at] == c)
            return char(0x80 + at);
    return '?';
}

// Whether a character is written as the byte of its own code: plain ASCII that breaks no line.
bool plainByte(char16_t c) { return c < 0x80 && c != u'\r' && c != u'\n'; }

}  // namespace

QByteArray bankFileBytes(const QString& text)
{
    // A file holds millions of characters: the bytes are written in place, at most one per character and a CR
    // before each line feed (room for two per character is taken rather than counting the breaks first), and cut
    // to their count at the end.
    QByteArray bytes(2 * text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    const QChar* in = text.constData();
    const qsizetype size = text.size();
    constexpr qsizetype kRun = 16;
    for (qsizetype at = 0; at < size; ++at) {
        // Runs of plain characters are copied a block at a time.
        while (at + kRun <= size) {
            // Read into a block of its own: the bytes written cannot then be taken to change the characters read.
            char16_t block[kRun];
            std::memcpy(block, in + at, sizeof block);
            bool plain = true;
            for (qsizetype k = 0; k < kRun; ++k)
                plain &= plainByte(block[k]);
            if (!plain)
                break;
            for (qsizetype k = 0; k < kRun; ++k)
                out[k] = char(block[k]);
            out += kRun;
            at += kRun;
        }
        if (at >= size)
            break;
        const char16_t c = in[at].unicode();
        if (plainByte(c)) {
            *out++ = char(c);
        } else if (c == u'\r' && at + 1 < size && in[at + 1] == u'\n') {
            continue;  // the "\n" that follows writes the break
        } else if (c == u'\n') {
            *out++ = '\r';
            *out++ = '\n';
        } else if (QChar::isHighSurrogate(c) && at + 1 < size && in[at + 1].isLowSurrogate()) {
            *out++ = '?';  // one character, one byte
            ++at;
        } else {
            *out++ = windows1252(c);
        }
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

}  // namespace ht::zelmont
