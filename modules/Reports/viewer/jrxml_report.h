#pragma once
// What the viewer reads of a JRXML report: its query, the parameters and
// fields it declares with their classes, and the texts of its title and
// column-header bands.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ht::reports {

struct JrxmlDeclaration {
    QString name;
    QString className;  // "java.lang.Integer", "java.util.Date", ...
};

struct JrxmlReport {
    QString name;
    QString query;
    std::vector<JrxmlDeclaration> parameters;
    std::vector<JrxmlDeclaration> fields;
    QStringList titleTexts;
    QStringList columnHeaders;

    // The title texts on one line; the report's name when it has none.
    QString title() const;
    const JrxmlDeclaration* parameter(const QString& name) const;
};

// The report in `xml`; none with `error` set when it is no JRXML report.
std::optional<JrxmlReport> readJrxmlReport(const QByteArray& xml, QString* error = nullptr);

}  // namespace ht::reports
