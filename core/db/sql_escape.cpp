// Escaping of text for SQL statements.

#include "core/db/dbperm.h"

namespace {

// The escaped form of one character, or null when it stays as it is.
const char* escapeOf(char16_t c)
{
    switch (c) {
    case u'\'': return "\\'";
    case u'"': return "\\\"";
    case u'\\': return "\\\\";
    case u'\0': return "\\0";
    default: return nullptr;
    }
}

}  // namespace

int DBPERM::EscapeString(QString& s)
{
    QString escaped;
    EscapeString(escaped, s);
    s = escaped;
    return int(s.size());
}

int DBPERM::EscapeString(QString& out, const QString& in)
{
    const qsizetype before = out.size();
    out.reserve(before + in.size() + 8);
    for (const QChar c : in) {
        if (const char* e = escapeOf(c.unicode()))
            out += QLatin1String(e);
        else
            out += c;
    }
    return int(out.size() - before);
}

QByteArray DBPERM::EscapeString(const QByteArray& utf8)
{
    QByteArray out;
    out.reserve(utf8.size() + 8);
    for (const char c : utf8) {
        if (const char* e = escapeOf(char16_t(static_cast<unsigned char>(c))))
            out += e;
        else
            out += c;
    }
    return out;
}

QString DBPERM::RetEscapeString(const QString& s, bool quote)
{
    bool ascii = true;
    for (const QChar c : s)
        if (c.unicode() >= 128) {
            ascii = false;
            break;
        }
    if (!ascii) {
        // A hex literal of the text's UTF-8 bytes: nothing in it needs
        // escaping, and the server reads back exactly these characters.
        return QStringLiteral("X'") + QString::fromLatin1(s.toUtf8().toHex()) + QLatin1Char('\'');
    }
    QString out;
    if (quote)
        out += QLatin1Char('\'');
    EscapeString(out, s);
    if (quote)
        out += QLatin1Char('\'');
    return out;
}
