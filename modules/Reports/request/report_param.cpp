/*
 * Turns a request text into the parameters of a CReportParam and looks up the report's id on the
 * way.
 */
#include "modules/Reports/request/report_param.h"

#include "core/reports/reports_exports.h"
#include "modules/Reports/request/report_lookup.h"

QString CReportParam::value(const QString& name) const
{
    const auto found = parameters.find(name);
    return found == parameters.end() ? QString() : found->second;
}

namespace ht::reports {

std::map<QString, QString> parseRequestPairs(const QString& request)
{
    std::map<QString, QString> pairs;
    for (const QString& piece : request.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the first "=" splits: "A=b=c" gives the name "A" and the value "b=c".
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        if (equals < 0)
            pairs[QString()] = piece;
        else
            pairs[piece.left(equals)] = piece.mid(equals + 1);
    }
    return pairs;
}

void ParseReportRequest(CReportParam& param, DBPERM* session, const QString& request)
{
    // Repeated names are already merged, so at most one lookup runs; parameters set earlier under
    // other names stay.
    for (auto& [name, value] : parseRequestPairs(request)) {
        if (name == QLatin1String("Report Name"))
            param.report_id = lookUpReport(session, nullptr, value);
        param.parameters[name] = value;
    }
}

}  // namespace ht::reports
