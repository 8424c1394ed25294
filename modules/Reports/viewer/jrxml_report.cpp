#include "modules/Reports/viewer/jrxml_report.h"

#include <QXmlStreamReader>

namespace ht::reports {

QString JrxmlReport::title() const
{
    return titleTexts.isEmpty() ? name : titleTexts.join(QLatin1Char(' '));
}

const JrxmlDeclaration* JrxmlReport::parameter(const QString& wanted) const
{
    for (const JrxmlDeclaration& declared : parameters)
        if (declared.name == wanted)
            return &declared;
    return nullptr;
}

std::optional<JrxmlReport> readJrxmlReport(const QByteArray& xml, QString* error)
{
    QXmlStreamReader reader(xml);
    JrxmlReport report;
    QStringList* band = nullptr;  // where the texts of the band being read go
    int bandDepth = 0;
    int depth = 0;
    bool root = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (band && depth == bandDepth)
                band = nullptr;
            --depth;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        ++depth;
        const QStringView element = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (depth == 1) {
            root = element == QLatin1String("jasperReport");
            report.name = attributes.value(QLatin1String("name")).toString();
            if (!root)
                break;
        } else if (depth == 2 && (element == QLatin1String("parameter") || element == QLatin1String("field"))) {
            auto& list = element == QLatin1String("field") ? report.fields : report.parameters;
            list.push_back({attributes.value(QLatin1String("name")).toString(),
                            attributes.value(QLatin1String("class")).toString()});
        } else if (depth == 2 && element == QLatin1String("queryString")) {
            report.query = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            --depth;
        } else if (depth == 2 && (element == QLatin1String("title") || element == QLatin1String("columnHeader"))) {
            band = element == QLatin1String("title") ? &report.titleTexts : &report.columnHeaders;
            bandDepth = depth;
        } else if (band && element == QLatin1String("text")) {
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            --depth;
            if (!text.isEmpty())
                band->append(text);
        }
    }
    if (reader.hasError() || !root) {
        if (error)
            *error = reader.hasError() ? reader.errorString() : QStringLiteral("the file is no JRXML report");
        return std::nullopt;
    }
    return report;
}

}  // namespace ht::reports
