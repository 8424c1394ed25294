#pragma once
// The rows of a report as the viewer shows and prints them: one column per
// declared field, headed by the report's column-header texts, each value
// typed and written by its field's class.

#include "modules/Reports/viewer/dataset_reader.h"
#include "modules/Reports/viewer/jrxml_report.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace ht::reports {

struct ReportTable {
    QString title;
    QStringList headers;
    std::vector<bool> numeric;  // per column: right-aligned
    std::vector<std::vector<QVariant>> values;
    std::vector<QStringList> texts;  // as shown and printed
};

// The value of `text` typed by a field's Java class, and how it is written.
QVariant typedValue(const QString& className, const QString& text);
QString valueText(const QString& className, const QVariant& value);

// Columns follow the fields; a field takes the result's column of its name, or
// the column at its place when no column bears it.
ReportTable buildReportTable(const JrxmlReport& report, const std::vector<DatasetRow>& rows);

}  // namespace ht::reports
