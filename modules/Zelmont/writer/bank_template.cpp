#include "modules/Zelmont/writer/bank_template.h"

#include <algorithm>
#include <utility>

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

// Reads the template over the map: `stands` gets each run of text that stands as it is, and each filler made out;
// `value` each key's value in the map.
template <class Stands, class Value>
void readTemplate(const PlaceholderMap& values, const QString& text, Stands stands, Value value)
{
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'{', at);
        if (open < 0) {
            stands(QStringView(text).mid(at));
            break;
        }
        stands(QStringView(text).mid(at, open - at));
        const qsizetype close = text.indexOf(u'}', open);
        if (close < 0) {
            stands(QStringView(text).mid(open));
            break;
        }
        const QStringView token = QStringView(text).mid(open, close - open + 1);
        if (token.startsWith(kSpace)) {
            stands(QString(fillerCount(token.mid(kSpace.size(), token.size() - kSpace.size() - 1)), u' '));
            at = close + 1;
            continue;
        }
        if (token.startsWith(kZero)) {
            stands(QString(fillerCount(token.mid(kZero.size(), token.size() - kZero.size() - 1)), u'0'));
            at = close + 1;
            continue;
        }
        const auto found = values.find(token);
        if (found != values.end()) {
            value(found->second);
            at = close + 1;
        } else {
            // Not a key: the brace stands, and what follows it is read again.
            stands(QStringView(u"{"));
            at = open + 1;
        }
    }
}

}  // namespace

void ExpandTemplate(const PlaceholderMap& values, QString& text)
{
    QString out;
    out.reserve(text.size() + 64);
    readTemplate(
        values, text, [&out](QStringView stands) { out += stands; }, [&out](const QString& value) { out += value; });
    text = std::move(out);
}

TemplateExpander::TemplateExpander(const PlaceholderMap& values, QString text)
    : m_values(&values), m_text(std::move(text))
{
}

void TemplateExpander::appendTo(QString& out)
{
    if (!m_read || m_keys != m_values->size()) {
        m_pieces.clear();
        readTemplate(
            *m_values, m_text,
            [this](QStringView stands) {
                if (m_pieces.empty() || m_pieces.back().value)
                    m_pieces.push_back({});
                m_pieces.back().text += stands;
            },
            // The map's values stay where they are while it gains keys: the pieces point at them.
            [this](const QString& value) {
                m_pieces.push_back({QString(), &value});
            });
        m_keys = m_values->size();
        m_read = true;
    }
    // The pieces are copied into room taken once: a segment has dozens of them, a file thousands of segments.
    qsizetype size = out.size();
    for (const Piece& piece : m_pieces)
        size += (piece.value ? *piece.value : piece.text).size();
    qsizetype at = out.size();
    out.resize(size);
    QChar* const to = out.data();
    for (const Piece& piece : m_pieces) {
        const QString& text = piece.value ? *piece.value : piece.text;
        std::copy_n(text.constData(), text.size(), to + at);
        at += text.size();
    }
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
