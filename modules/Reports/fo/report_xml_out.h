#pragma once
// The report document's XML writer: elements opened, filled and closed in
// order, the whole written to a file at the end, in UTF-8.

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

#include <memory>

namespace ht::reports {

class ReportXmlOut {
public:
    ReportXmlOut();

    void StartTag(const QString& name);
    void AddElement(const QString& name, const QString& value);
    // Closes the innermost open element.
    void EndTag();
    // Replaces the file's content with the document; false when it cannot be written.
    bool WriteToFile(const QString& path);
    // Starts an empty document.
    void Erase();

    QByteArray document() const { return m_bytes; }

private:
    QByteArray m_bytes;
    std::unique_ptr<QXmlStreamWriter> m_writer;
};

// `name` as an XML element name: characters a name cannot hold become "_",
// and a name that cannot start as it does gets "_" in front.
QString xmlElementName(const QString& name);

}  // namespace ht::reports
