/*
 * Builds element text for XML by replacing markup characters one at a time and wrapping the result
 * in tags.
 */
#include "modules/Payroll/xml_text.h"

namespace payroll {

QString xmlEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Existing entities are not recognised: "&amp;" becomes "&amp;amp;", so text must be escaped
    // only once.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QString escapedElement(const QString& name, const QString& text)
{
    // Only the text is escaped; the name must already be a valid element name.
    return QLatin1Char('<') + name + QLatin1Char('>') + xmlEscaped(text) + QLatin1String("</") + name
           + QLatin1Char('>');
}

}  // namespace payroll
