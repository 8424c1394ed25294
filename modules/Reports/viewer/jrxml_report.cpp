/*
 * Turns JRXML into a JrxmlReport in one forward pass, then checks the result before handing it
 * out. readJrxmlReport sends each child of the root to a reader for its kind; bands go through
 * readBand, which collects their texts into flat lists. Each reader starts on a start tag and must
 * leave its element fully consumed, or the loop of its caller would stop early or take a nested
 * element for a sibling. The title and column header texts are derived from the bands after
 * parsing, and checkExpressions has the last word.
 */
#include "modules/Reports/viewer/jrxml_report.h"

#include "modules/Reports/viewer/report_expression.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace ht::reports {

namespace {

QString attribute(const QXmlStreamReader& reader, const char* name)
{
    // A missing attribute gives an empty string, which toInt turns into 0 for an element's place.
    return reader.attributes().value(QLatin1String(name)).toString();
}

// Compares the local name, so a namespace prefix on the tag makes no difference.
bool is(const QXmlStreamReader& reader, const char* name) { return reader.name() == QLatin1String(name); }

// One static text or text field, the reader on its start.
JrxmlElement readElement(QXmlStreamReader& reader)
{
    JrxmlElement element;
    // Remembered now, because the loop moves the reader on to the children and its name changes
    // with them.
    const bool textField = is(reader, "textField");
    while (reader.readNextStartElement()) {
        if (is(reader, "reportElement")) {
            element.x = attribute(reader, "x").toInt();
            element.y = attribute(reader, "y").toInt();
            reader.skipCurrentElement();
        } else if (!textField && is(reader, "text")) {
            element.text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (textField && is(reader, "textFieldExpression")) {
            element.expression = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else {
            reader.skipCurrentElement();
        }
    }
    return element;
}

// The static texts and text fields anywhere inside the element the reader is on (a band, a frame...).
void readBand(QXmlStreamReader& reader, std::vector<JrxmlElement>& elements)
{
    while (reader.readNextStartElement()) {
        if (is(reader, "staticText") || is(reader, "textField")) {
            JrxmlElement element = readElement(reader);
            // An element left with neither text nor expression is dropped; that includes a text
            // field whose expression is blank, as isTextField goes by the expression.
            if (!element.text.isEmpty() || element.isTextField())
                elements.push_back(std::move(element));
        } else {
            // Anything else is entered, not skipped, which is how the band inside a title and
            // frames at any depth are reached. An element without children returns at once, with
            // the reader on its end.
            readBand(reader, elements);
        }
    }
}

// The text of the one child `name` of the element the reader is on; the other children are passed over.
QString childText(QXmlStreamReader& reader, const char* name)
{
    QString text;
    while (reader.readNextStartElement()) {
        if (is(reader, name))
            text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else
            reader.skipCurrentElement();
    }
    return text;
}

JrxmlGroup readGroup(QXmlStreamReader& reader)
{
    JrxmlGroup group;
    group.name = attribute(reader, "name");
    while (reader.readNextStartElement()) {
        // The two bands are appended to their lists, so their order in the file does not matter to
        // the result.
        if (is(reader, "groupExpression"))
            group.expression = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (is(reader, "groupHeader"))
            readBand(reader, group.header);
        else if (is(reader, "groupFooter"))
            readBand(reader, group.footer);
        else
            reader.skipCurrentElement();
    }
    return group;
}

QStringList staticTexts(const std::vector<JrxmlElement>& elements)
{
    QStringList texts;
    for (const JrxmlElement& element : elements)
        if (!element.isTextField())
            texts << element.text;
    return texts;
}

// Every expression the viewer evaluates must be one it knows: a report that
// would show the wrong thing is refused when it is read.
bool checkExpressions(const JrxmlReport& report, QString* error)
{
    QStringList expressions;
    // An absent default is left out because parseExpression refuses empty text. Variables, groups
    // and text fields are added without that test, so a variable or group with no expression
    // refuses the report.
    for (const JrxmlDeclaration& parameter : report.parameters)
        if (!parameter.defaultValue.isEmpty())
            expressions << parameter.defaultValue;
    for (const JrxmlVariable& variable : report.variables)
        expressions << variable.expression;
    const auto addBand = [&](const std::vector<JrxmlElement>& band) {
        for (const JrxmlElement& element : band)
            if (element.isTextField())
                expressions << element.expression;
    };
    // The column header and detail bands are not gathered, so a text field there may hold an
    // expression parseExpression does not know. Should their expressions ever be evaluated, they
    // belong in this list.
    addBand(report.titleBand);
    addBand(report.summaryBand);
    for (const JrxmlGroup& group : report.groups) {
        expressions << group.expression;
        addBand(group.header);
        addBand(group.footer);
    }
    // parseExpression fills in the error itself; the first refusal ends the check.
    for (const QString& expression : expressions)
        if (!parseExpression(expression, error))
            return false;
    for (const JrxmlVariable& variable : report.variables) {
        // The empty entry accepts a variable that names no calculation, since its missing
        // attribute was read as an empty string. The match is case-sensitive.
        static const QStringList calculations = {QString(), QStringLiteral("Nothing"), QStringLiteral("Sum"),
                                                 QStringLiteral("Count")};
        if (!calculations.contains(variable.calculation)) {
            if (error)
                *error = QStringLiteral("the variable %1 has a calculation the viewer does not know: %2")
                             .arg(variable.name, variable.calculation);
            return false;
        }
        // Checked once the whole report is read, so a variable may name a group declared after it.
        const bool knownGroup = variable.resetGroup.isEmpty() ||
                                std::any_of(report.groups.begin(), report.groups.end(),
                                            [&](const JrxmlGroup& group) { return group.name == variable.resetGroup; });
        if (!knownGroup) {
            if (error)
                *error = QStringLiteral("the variable %1 is reset by the group %2, which the report does not have")
                             .arg(variable.name, variable.resetGroup);
            return false;
        }
    }
    return true;
}

JrxmlPage readPage(const QXmlStreamReader& reader)
{
    JrxmlPage page;
    // Overwrites the default only with a whole number of at least `least`: pageWidth="0" keeps
    // 595, while leftMargin="0" is taken as 0.
    const auto read = [&reader](const char* name, int& value, int least) {
        bool ok = false;
        const int given = attribute(reader, name).trimmed().toInt(&ok);
        if (ok && given >= least)
            value = given;
    };
    read("pageWidth", page.width, 1);
    read("pageHeight", page.height, 1);
    read("leftMargin", page.leftMargin, 0);
    read("rightMargin", page.rightMargin, 0);
    read("topMargin", page.topMargin, 0);
    read("bottomMargin", page.bottomMargin, 0);
    // Margins that leave no room for the report are none the report meant.
    if (page.leftMargin + page.rightMargin >= page.width || page.topMargin + page.bottomMargin >= page.height) {
        // All four margins go back, even if only one direction has no room. With a width of 200
        // and side margins of 120 and 80, 200 >= 200 holds, so the sides become 20 and the top and
        // bottom 30.
        const JrxmlPage defaults;
        page.leftMargin = page.rightMargin = defaults.leftMargin;
        page.topMargin = page.bottomMargin = defaults.topMargin;
    }
    const QString orientation = attribute(reader, "orientation");
    // A stated orientation wins over the measures, and any word but "Landscape" means portrait.
    // Without one the wider page is landscape and a square one is not. Width and height are never
    // swapped here.
    page.landscape = orientation.isEmpty() ? page.width > page.height
                                           : orientation.compare(QLatin1String("Landscape"), Qt::CaseInsensitive) == 0;
    return page;
}

}  // namespace

QString JrxmlReport::title() const
{
    return titleTexts.isEmpty() ? name : titleTexts.join(QLatin1Char(' '));
}

const JrxmlDeclaration* JrxmlReport::parameter(const QString& wanted) const
{
    // The first declaration of a name wins. The pointer refers into `parameters`, so it holds only
    // while that vector is unchanged and the report exists.
    for (const JrxmlDeclaration& declared : parameters)
        if (declared.name == wanted)
            return &declared;
    return nullptr;
}

std::optional<JrxmlReport> readJrxmlReport(const QByteArray& xml, QString* error)
{
    QXmlStreamReader reader(xml);
    JrxmlReport report;
    const bool root = reader.readNextStartElement() && is(reader, "jasperReport");
    if (root) {
        report.name = attribute(reader, "name");
        // Must come before the loop, while the reader is still on the root and its attributes can
        // be read.
        report.page = readPage(reader);
        while (reader.readNextStartElement()) {
            if (is(reader, "parameter")) {
                JrxmlDeclaration parameter;
                parameter.name = attribute(reader, "name");
                parameter.className = attribute(reader, "class");
                parameter.forPrompting = attribute(reader, "isForPrompting") == QLatin1String("true");
                while (reader.readNextStartElement()) {
                    if (is(reader, "defaultValueExpression") || is(reader, "parameterDescription")) {
                        // A reference picks the member to fill, so one read serves both children.
                        QString& text = is(reader, "parameterDescription") ? parameter.description
                                                                           : parameter.defaultValue;
                        text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                    } else {
                        reader.skipCurrentElement();
                    }
                }
                report.parameters.push_back(std::move(parameter));
            } else if (is(reader, "field")) {
                JrxmlDeclaration field;
                field.name = attribute(reader, "name");
                field.className = attribute(reader, "class");
                report.fields.push_back(std::move(field));
                // Attributes belong to the start tag and are read first; skipping then consumes
                // whatever the field contains.
                reader.skipCurrentElement();
            } else if (is(reader, "variable")) {
                JrxmlVariable variable;
                variable.name = attribute(reader, "name");
                variable.className = attribute(reader, "class");
                variable.calculation = attribute(reader, "calculation");
                // A resetGroup given with another resetType is ignored, so it is not checked
                // against the groups either.
                if (attribute(reader, "resetType") == QLatin1String("Group"))
                    variable.resetGroup = attribute(reader, "resetGroup");
                variable.expression = childText(reader, "variableExpression");
                report.variables.push_back(std::move(variable));
            } else if (is(reader, "queryString")) {
                // Only the element's own text makes up the query; text in nested elements is left
                // out.
                report.query = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (is(reader, "group")) {
                report.groups.push_back(readGroup(reader));
            } else if (is(reader, "title")) {
                readBand(reader, report.titleBand);
            } else if (is(reader, "columnHeader")) {
                readBand(reader, report.columnHeaderBand);
            } else if (is(reader, "detail")) {
                readBand(reader, report.detailBand);
            } else if (is(reader, "summary")) {
                readBand(reader, report.summaryBand);
            } else {
                reader.skipCurrentElement();
            }
        }
    }
    // readNextStartElement returns false on broken XML just as it does at an element's end, so the
    // loops above finish quietly and a damaged or cut-off file is noticed only here.
    if (reader.hasError() || !root) {
        if (error)
            *error = reader.hasError() ? reader.errorString() : QStringLiteral("the file is no JRXML report");
        return std::nullopt;
    }
    report.titleTexts = staticTexts(report.titleBand);
    report.columnHeaders = staticTexts(report.columnHeaderBand);
    if (!checkExpressions(report, error))
        return std::nullopt;
    return report;
}

}  // namespace ht::reports
