/*
 * Looks up parameter values and puts them into the report's query text. fillReportQuery finds the
 * references, reportParameterValue settles each value from the variables or the declared default,
 * and parameterValue does the plain lookup beneath both.
 */
#include "modules/Reports/viewer/report_query.h"

#include "core/records/sql_values.h"
#include "modules/Reports/viewer/report_expression.h"

#include <QRegularExpression>

namespace ht::reports {

namespace {

// Accepts "7" and "1, -2.5", but not an empty text, "1," or ".5"; fillReportQuery quotes whatever
// is refused here.
bool isNumberList(const QString& value)
{
    static const QRegularExpression numbers(
        QStringLiteral(R"(^\s*-?\d+(\.\d+)?(\s*,\s*-?\d+(\.\d+)?)*\s*$)"));
    return numbers.match(value).hasMatch();
}

}  // namespace

QString parameterValue(const std::map<QString, QString>& variables, const QString& name)
{
    // The exact name wins, even when its value is blank; the spelling with "_" is tried only when
    // the exact name is missing.
    auto found = variables.find(name);
    if (found == variables.end())
        found = variables.find(QString(name).replace(QLatin1Char(' '), QLatin1Char('_')));
    return found == variables.end() ? QString() : found->second;
}

QString reportParameterValue(const JrxmlReport& report, const std::map<QString, QString>& variables,
                             const QString& name)
{
    const QString value = parameterValue(variables, name);
    const JrxmlDeclaration* declared = report.parameter(name);
    if (!value.trimmed().isEmpty() || !declared || declared->defaultValue.isEmpty())
        return value;
    // Reading the report checked the expression; a default may name the values the data server gives.
    const std::optional<Expression> fallback = parseExpression(declared->defaultValue);
    // References in a default go to parameterValue, not back to this function, so two defaults
    // naming each other cannot loop. Fields and variables have no value here and read as empty.
    return fallback ? evaluateExpression(*fallback,
                                         [&variables](ExpressionTerm::Kind kind, const QString& named) {
                                             return kind == ExpressionTerm::Kind::Parameter
                                                 ? parameterValue(variables, named)
                                                 : QString();
                                         })
                    : value;
}

QString fillReportQuery(const JrxmlReport& report, const std::map<QString, QString>& variables)
{
    static const QRegularExpression reference(QStringLiteral(R"(\$P(!?)\{([^}]*)\})"));
    QString filled;
    qsizetype copied = 0;
    // The matches run over the original query, so a value that itself contains $P{...} is inserted
    // as it is and not filled again.
    QRegularExpressionMatchIterator matches = reference.globalMatch(report.query);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        filled += report.query.mid(copied, match.capturedStart() - copied);
        copied = match.capturedEnd();
        const QString name = match.captured(2);
        const QString value = reportParameterValue(report, variables, name);
        if (!match.captured(1).isEmpty()) {
            filled += value;
            continue;
        }
        // With "1, 2" the query gets 1, 2 and so can fill an IN list; a blank value is no number
        // list and goes in as a text.
        filled += isNumberList(value) ? value.trimmed() : ht::sqlText(value).toString();
    }
    return filled + report.query.mid(copied);
}

}  // namespace ht::reports
