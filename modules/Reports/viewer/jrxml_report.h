#pragma once
// What the viewer reads of a JRXML report: its query, the parameters (with
// their default values), fields and variables it declares with their classes,
// its groups, and the static texts and text fields of its title, column
// header, detail, group and summary bands with their places.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ht::reports {

struct JrxmlDeclaration {
    QString name;
    QString className;     // "java.lang.Integer", "java.util.Date", ...
    QString defaultValue;  // a parameter's default value expression, as written; empty for none
    // A parameter the user is asked for when the report opens (isForPrompting="true"), under its description.
    bool forPrompting = false;
    QString description = {};
};

// A static text or a text field of a band.
struct JrxmlElement {
    int x = 0;  // from the band's left edge
    int y = 0;
    QString text;        // a static text's
    QString expression;  // a text field's; empty for a static text

    bool isTextField() const { return !expression.isEmpty(); }
};

// A value the report computes over its rows: "Sum" or "Count" of its
// expression, started again for each group of `resetGroup` or, without one,
// once for the whole report.
struct JrxmlVariable {
    QString name;
    QString className;
    QString calculation;
    QString resetGroup;
    QString expression;
};

// Rows that share the value of `expression`, with a header before and a
// footer after them. Groups nest in the order they are declared.
struct JrxmlGroup {
    QString name;
    QString expression;
    std::vector<JrxmlElement> header;
    std::vector<JrxmlElement> footer;
};

// The paper the layout names, in points (1/72 inch): the page as it lies
// (a landscape page is the wider), its margins; what a layout leaves out
// takes the report format's own defaults.
struct JrxmlPage {
    int width = 595;
    int height = 842;
    bool landscape = false;
    int leftMargin = 20;
    int rightMargin = 20;
    int topMargin = 30;
    int bottomMargin = 30;
};

struct JrxmlReport {
    QString name;
    JrxmlPage page;
    QString query;
    std::vector<JrxmlDeclaration> parameters;
    std::vector<JrxmlDeclaration> fields;
    std::vector<JrxmlVariable> variables;
    std::vector<JrxmlGroup> groups;
    QStringList titleTexts;     // the title band's static texts
    QStringList columnHeaders;  // the column header band's static texts
    std::vector<JrxmlElement> titleBand;
    std::vector<JrxmlElement> columnHeaderBand;
    std::vector<JrxmlElement> detailBand;
    std::vector<JrxmlElement> summaryBand;

    // The title texts on one line; the report's name when it has none.
    QString title() const;
    const JrxmlDeclaration* parameter(const QString& name) const;
};

// The report in `xml`; none with `error` set when it is no JRXML report, or
// when an expression the viewer evaluates is not one it knows (see
// report_expression.h).
std::optional<JrxmlReport> readJrxmlReport(const QByteArray& xml, QString* error = nullptr);

}  // namespace ht::reports
