#include "modules/Zelmont/writer/bank_template.h"

namespace ht::zelmont {

namespace {

const QString kSpace = QStringLiteral("{SPACE");
const QString kZero = QStringLiteral("{ZERO");

// The number of a filler: leading blanks skipped, an optional sign, then digits up to the first non-digit.
int fillerCount(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    qint64 count = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        count = std::min<qint64>(count * 10 + (text[at].unicode() - u'0'), 1000000);
    return negative ? 0 : int(count);
}

}  // namespace

QString expandTemplate(const PlaceholderMap& values, const QString& text)
{
    QString out;
    out.reserve(text.size() + 64);
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'{', at);
        if (open < 0) {
            out += QStringView(text).mid(at);
            break;
        }
        out += QStringView(text).mid(at, open - at);
        const qsizetype close = text.indexOf(u'}', open);
        if (close < 0) {
            out += QStringView(text).mid(open);
            break;
        }
        const QStringView token = QStringView(text).mid(open, close - open + 1);
        if (token.startsWith(kSpace)) {
            out += QString(fillerCount(token.mid(kSpace.size(), token.size() - kSpace.size() - 1)), u' ');
            at = close + 1;
            continue;
        }
        if (token.startsWith(kZero)) {
            out += QString(fillerCount(token.mid(kZero.size(), token.size() - kZero.size() - 1)), u'0');
            at = close + 1;
            continue;
        }
        const auto value = values.find(token);
        if (value != values.end()) {
            out += value->second;
            at = close + 1;
        } else {
            // Not a key: the brace stands, and what follows it is read again.
            out += u'{';
            at = open + 1;
        }
    }
    return out;
}

bool fillersClosed(const QString& text)
{
    for (const QString& word : {kSpace, kZero}) {
        const qsizetype last = text.lastIndexOf(word);
        if (last >= 0 && text.indexOf(u'}', last) < 0)
            return false;
    }
    return true;
}

}  // namespace ht::zelmont
