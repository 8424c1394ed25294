#pragma once
// The rows of a report as the viewer shows and prints them: one column per
// field shown, headed by the report's column-header texts, each value
// typed and written by its field's class; the rows of each group between its
// header and its footer, and the summary after the last row, their variables
// computed over the rows.

#include "modules/Reports/viewer/dataset_reader.h"
#include "modules/Reports/viewer/jrxml_report.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

namespace ht::reports {

enum class ReportRowKind {
    Detail,
    GroupHeader,  // one text over the whole row
    GroupFooter,  // texts placed under the columns
    Summary,      // texts placed under the columns
};

struct ReportTable {
    QString title;
    // What its print or PDF file is called: the title, and the day it is as
    // of where the request named one, so rolls of two runs are told apart.
    QString documentName;
    JrxmlPage page;  // the paper it is printed on
    QStringList subtitles;  // the title band's text fields, evaluated
    QStringList headers;
    std::vector<bool> numeric;  // per column: right-aligned
    std::vector<std::vector<QVariant>> values;
    std::vector<QStringList> texts;  // as shown and printed
    std::vector<ReportRowKind> kinds;  // per row
};

// The value of `text` typed by a field's Java class, and how it is written.
QVariant typedValue(const QString& className, const QString& text);
QString valueText(const QString& className, const QVariant& value);

// The columns are the fields the detail band's text fields show, left to
// right, or every field when it shows none; a field takes the result's column
// of its name, or the column at its place when no column bears it. A text of
// a footer or the summary stands under the last column that begins at or
// before it. `variables` are the report variables the parameters read.
ReportTable buildReportTable(const JrxmlReport& report, const std::vector<DatasetRow>& rows,
                             const std::map<QString, QString>& variables = {});

}  // namespace ht::reports
