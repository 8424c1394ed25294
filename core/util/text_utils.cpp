/*
 * Small text helpers that share no state: splitting at delimiter characters, cutting by position,
 * replacing, and upper-casing. replacein changes the caller's text in place; the others return new
 * texts.
 */
#include "core/util/text_utils.h"

#include "core/text/number.h"

#include <algorithm>

std::vector<QString> tokenize_str(const QString& text, const QString& delimiters)
{
    std::vector<QString> tokens;
    qsizetype start = 0;
    while (start < text.size()) {
        // Skips a whole run of delimiters, so ",,a,,b," split at "," gives "a" and "b"; the end >
        // start test drops the empty piece after the last comma.
        while (start < text.size() && delimiters.contains(text[start]))
            ++start;
        qsizetype end = start;
        while (end < text.size() && !delimiters.contains(text[end]))
            ++end;
        if (end > start)
            tokens.push_back(text.mid(start, end - start));
        start = end;
    }
    return tokens;
}

QString mid_str(const QString& text, int from, int to)
{
    // For "abc", positions -2 and 9 become 0 and 3 and give the whole text.
    const qsizetype first = std::clamp<qsizetype>(from, 0, text.size());
    const qsizetype last = std::clamp<qsizetype>(to, 0, text.size());
    if (first >= last)
        return QString();
    return text.mid(first, last - first);
}

QString& replacein(QString& text, const QString& search, const QString& replacement)
{
    stringReplace(text, search, replacement);
    return text;
}

QString toUpper(const QString& source)
{
    // Only the first 1,024 characters ever were converted.
    constexpr qsizetype kConverted = 1024;
    QString out = source;
    const qsizetype n = std::min(out.size(), kConverted);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = out[i].unicode();
        if (c >= u'a' && c <= u'z')
            out[i] = QChar(char16_t(c - u'a' + u'A'));
    }
    return out;
}
