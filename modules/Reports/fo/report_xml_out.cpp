/*
 * Builds an XML document in memory and writes it to a file in one go. Element names and values are
 * filtered on their way in. Erase sets up the writer, both for a new object and between documents;
 * once WriteToFile has ended a document, Erase must come before further elements.
 */
#include "modules/Reports/fo/report_xml_out.h"

#include <QSaveFile>

namespace ht::reports {

namespace {

bool nameStart(QChar c) { return c.isLetter() || c == u'_'; }

bool nameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'; }

// Characters XML 1.0 cannot carry at all; stored text may hold them.
QString xmlText(const QString& value)
{
    QString text = value;
    text.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
    });
    return text;
}

}  // namespace

// "Date From" becomes "Date_From", "2nd" becomes "_2nd", and an empty name becomes "_".
QString xmlElementName(const QString& name)
{
    QString written = name;
    for (QChar& c : written)
        if (!nameChar(c))
            c = u'_';
    if (written.isEmpty() || !nameStart(written.front()))
        written.prepend(u'_');
    return written;
}

ReportXmlOut::ReportXmlOut() { Erase(); }

void ReportXmlOut::StartTag(const QString& name) { m_writer->writeStartElement(xmlElementName(name)); }

void ReportXmlOut::AddElement(const QString& name, const QString& value)
{
    m_writer->writeTextElement(xmlElementName(name), xmlText(value));
}

void ReportXmlOut::EndTag() { m_writer->writeEndElement(); }

bool ReportXmlOut::WriteToFile(const QString& path)
{
    // This also closes elements still open. QSaveFile replaces the old file only on commit, so a
    // failed write leaves that file as it was.
    m_writer->writeEndDocument();
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(m_bytes) == m_bytes.size() && file.commit();
}

void ReportXmlOut::Erase()
{
    m_bytes.clear();
    // The writer holds a pointer to m_bytes and its own record of open elements, so a new document
    // needs a new writer.
    m_writer = std::make_unique<QXmlStreamWriter>(&m_bytes);
    m_writer->setAutoFormatting(true);
    m_writer->setAutoFormattingIndent(1);
    m_writer->writeStartDocument();
}

}  // namespace ht::reports
