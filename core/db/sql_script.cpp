/*
 * Cuts a script into statements in one pass over its lines. Each line is tried as a DELIMITER
 * command first and otherwise read character by character into a buffer, which is trimmed and
 * stored at a delimiter outside quotes and comments, and once more at the end. The open quote, the
 * open comment and the buffer carry over from line to line, so all three may span several.
 */
#include "core/db/sql_script.h"

namespace ht {
namespace {

class ScriptSplitter {
public:
    QStringList split(const QString& script)
    {
        QStringList lines = script.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The client reads line by line and drops the CR of a CRLF line
            // end, inside quoted text too.
            QString& line = lines[i];
            if (i + 1 < lines.size() && line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (!readDelimiterCommand(line))
                readLine(line);
            if (i + 1 < lines.size())
                m_buffer += QLatin1Char('\n');
        }
        emitStatement();
        return m_statements;
    }

private:
    // "DELIMITER <text>" counts only where a statement would begin, as in the client.
    bool readDelimiterCommand(const QString& line)
    {
        if (!m_quote.isNull() || m_inComment || !m_buffer.trimmed().isEmpty())
            return false;
        const QString text = line.trimmed();
        static const QString keyword = QStringLiteral("delimiter");
        if (!text.startsWith(keyword, Qt::CaseInsensitive))
            return false;
        // The keyword must stand alone: a line starting with "delimiters" is statement text.
        if (text.size() > keyword.size() && !text.at(keyword.size()).isSpace())
            return false;
        const QString rest = text.mid(keyword.size()).trimmed();
        qsizetype end = 0;
        while (end < rest.size() && !rest.at(end).isSpace())
            ++end;
        // A bare DELIMITER keeps the old one. The delimiter must never become empty: readLine
        // would match it everywhere and stay at the same position for ever.
        if (end > 0)
            m_delimiter = rest.left(end);
        m_buffer.clear();
        return true;
    }

    void readLine(const QString& line)
    {
        const qsizetype size = line.size();
        // Gives a null character past the end, so looking ahead needs no bounds check.
        auto at = [&](qsizetype i) { return i < size ? line.at(i) : QChar(); };
        for (qsizetype pos = 0; pos < size; ++pos) {
            const QChar c = line.at(pos);
            if (m_inComment) {
                if (c == QLatin1Char('*') && at(pos + 1) == QLatin1Char('/')) {
                    m_inComment = false;
                    m_buffer += QLatin1Char(' ');
                    ++pos;
                }
                continue;
            }
            if (!m_quote.isNull()) {
                m_buffer += c;
                if (c == QLatin1Char('\\') && m_quote != QLatin1Char('`')) {
                    if (pos + 1 < size)
                        m_buffer += line.at(++pos);
                } else if (c == m_quote) {
                    // A doubled quote needs no case of its own: in 'it''s' the second quote closes
                    // the text and the third opens it again.
                    m_quote = QChar();
                }
                continue;
            }
            if (QStringView(line).mid(pos).startsWith(m_delimiter)) {
                emitStatement();
                // The loop's own step covers the last character: for "$$" one is skipped here and
                // one there.
                pos += m_delimiter.size() - 1;
                continue;
            }
            // Without a space or line end after the dashes it is arithmetic: "5--1" stays whole.
            const bool dashComment = c == QLatin1Char('-') && at(pos + 1) == QLatin1Char('-')
                && (pos + 2 >= size || at(pos + 2).isSpace());
            if (c == QLatin1Char('#') || dashComment)
                return;
            if (c == QLatin1Char('/') && at(pos + 1) == QLatin1Char('*') && at(pos + 2) != QLatin1Char('!')
                && !(at(pos + 2) == QLatin1Char('M') && at(pos + 3) == QLatin1Char('!'))) {
                m_inComment = true;
                ++pos;
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
                m_quote = c;
            m_buffer += c;
        }
    }

    void emitStatement()
    {
        const QString statement = m_buffer.trimmed();
        if (!statement.isEmpty())
            m_statements << statement;
        m_buffer.clear();
    }

    QString m_delimiter = QStringLiteral(";");
    QString m_buffer;
    QChar m_quote;  // the open quote; null outside quoted text
    bool m_inComment = false;
    QStringList m_statements;
};

}  // namespace

QStringList splitSqlScript(const QString& script) { return ScriptSplitter().split(script); }

}  // namespace ht
