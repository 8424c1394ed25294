#pragma once
// The report's query with its parameters filled from the report variables:
// $P{name} as a value (a number or a list of numbers as it is, anything else
// a quoted, escaped text), $P!{name} as written. A parameter the variables
// leave blank takes the default value the report declares for it.

#include "modules/Reports/viewer/jrxml_report.h"

#include <QString>

#include <map>

namespace ht::reports {

// The variable a parameter reads: its name, or its name with "_" for each blank
// (the parameter dataset writes names so).
QString parameterValue(const std::map<QString, QString>& variables, const QString& name);

// The value of the report's parameter `name`: the variable's, or the
// parameter's default when the variable is missing or blank; the default's
// $P{...} read the variables.
QString reportParameterValue(const JrxmlReport& report, const std::map<QString, QString>& variables,
                             const QString& name);

QString fillReportQuery(const JrxmlReport& report, const std::map<QString, QString>& variables);

}  // namespace ht::reports
