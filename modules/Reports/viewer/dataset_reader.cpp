/*
 * Reads a dataset by moving one position forward through the raw UTF-8 bytes instead of using an
 * XML parser, because column names serve as tags. readDataset passes the opening tag, then
 * alternates takes, which consumes a marker only if it comes next, with value, which consumes one
 * whole element. Each step starts where the last one stopped, so their order must follow the
 * layout of the text. The first thing that does not fit ends the reading with no rows at all.
 */
#include "modules/Reports/viewer/dataset_reader.h"

namespace ht::reports {

namespace {

// Walks the dataset's exact form: elements named by columns (which need not
// be XML names), each with CDATA sections, base64 or plain text.
class DatasetCursor {
public:
    explicit DatasetCursor(const QByteArray& text) : m_text(text) {}

    bool skipTo(const QByteArray& marker)
    {
        const qsizetype at = m_text.indexOf(marker, m_at);
        if (at < 0)
            return false;
        m_at = at + marker.size();
        return true;
    }

    bool takes(const QByteArray& marker)
    {
        // Blanks stay skipped even when the marker does not match, but the marker itself is left
        // for the next call to read.
        skipBlanks();
        if (!m_text.mid(m_at, marker.size()).startsWith(marker))
            return false;
        m_at += marker.size();
        return true;
    }

    // One value element; none when the text does not hold one here.
    std::optional<DatasetValue> value()
    {
        skipBlanks();
        if (m_at >= m_text.size() || m_text.at(m_at) != '<')
            return std::nullopt;
        // The name ends at the length attribute, not at the first blank: <Total sum length='3'
        // type='long'> gives "Total sum".
        const qsizetype nameEnd = m_text.indexOf(" length='", m_at);
        const qsizetype tagEnd = nameEnd < 0 ? -1 : m_text.indexOf('>', nameEnd);
        if (tagEnd < 0)
            return std::nullopt;
        const QByteArray name = m_text.mid(m_at + 1, nameEnd - m_at - 1);
        const QByteArray attributes = m_text.mid(nameEnd, tagEnd - nameEnd);
        const QByteArray close = "</" + name + ">";
        m_at = tagEnd + 1;
        QByteArray content;
        // A "]]>" inside a value has to be split over two sections: a]]]]><![CDATA[>b yields "a]]"
        // and ">b", joined here to "a]]>b".
        while (m_text.mid(m_at, 9) == "<![CDATA[") {
            const qsizetype end = m_text.indexOf("]]>", m_at + 9);
            if (end < 0)
                return std::nullopt;
            content += m_text.mid(m_at + 9, end - m_at - 9);
            m_at = end + 3;
        }
        const qsizetype closeAt = m_text.indexOf(close, m_at);
        if (closeAt < 0)
            return std::nullopt;
        content += m_text.mid(m_at, closeAt - m_at);
        m_at = closeAt + close.size();
        // Decoding comes after the pieces are joined and before the bytes are read as UTF-8.
        if (attributes.contains("b='base64'"))
            content = QByteArray::fromBase64(content);
        return DatasetValue{QString::fromUtf8(name), attribute(attributes, "type"), QString::fromUtf8(content)};
    }

private:
    static QString attribute(const QByteArray& attributes, const QByteArray& name)
    {
        const QByteArray start = " " + name + "='";
        const qsizetype at = attributes.indexOf(start);
        if (at < 0)
            return QString();
        const qsizetype from = at + start.size();
        return QString::fromUtf8(attributes.mid(from, attributes.indexOf('\'', from) - from));
    }

    void skipBlanks()
    {
        while (m_at < m_text.size() && (m_text.at(m_at) == ' ' || m_text.at(m_at) == '\r' || m_text.at(m_at) == '\n'))
            ++m_at;
    }

    // Held by reference, so the bytes must outlive the cursor.
    const QByteArray& m_text;
    qsizetype m_at = 0;
};

}  // namespace

std::optional<std::vector<DatasetRow>> readDataset(const QByteArray& utf8)
{
    DatasetCursor cursor(utf8);
    if (!cursor.skipTo("<dataset ") || !cursor.skipTo(">"))
        return std::nullopt;
    std::vector<DatasetRow> rows;
    while (cursor.takes("<data>")) {
        DatasetRow row;
        // Ends on cut-off text too, since value then returns none.
        while (!cursor.takes("</data>")) {
            std::optional<DatasetValue> value = cursor.value();
            if (!value)
                return std::nullopt;
            row.push_back(std::move(*value));
        }
        rows.push_back(std::move(row));
    }
    if (!cursor.takes("</dataset>"))
        return std::nullopt;
    return rows;
}

std::map<QString, QString> readParameterDataset(const QByteArray& utf8)
{
    std::map<QString, QString> values;
    const std::optional<std::vector<DatasetRow>> rows = readDataset(utf8);
    // Unreadable text and a dataset without rows both give an empty map; of two values with one
    // name the later stays.
    if (rows && !rows->empty())
        for (const DatasetValue& value : rows->front())
            values[value.name] = value.text;
    return values;
}

}  // namespace ht::reports
