#include "modules/Reports/request/report_commands.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "modules/Reports/launch/report_launch.h"
#include "modules/Reports/request/report_variables.h"

namespace ht::reports {

namespace {

const QString kReportName = QStringLiteral("Report Name");
const QString kDirectPrint = QStringLiteral("HT_DirectPrint");

void toViewer(DBPERM* session, QWidget* parent, const CReportParam& param, bool print)
{
    // The variables as the viewer will read them: the request's own pairs win
    // over values an earlier request left. The viewer's start publishes them
    // once the report is unpacked, so a missing report changes nothing.
    ReportVariables::Map seen = ReportVariables::instance().snapshot();
    for (const auto& [name, value] : param.parameters)
        seen[name] = value;
    launchViewer(ViewerLaunch{session, parent, param, print, std::move(seen)});
}

void runRequest(DBPERM* session, QWidget* parent, const QString& request, bool print)
{
    if (!ht::hasRight(session, ht::Right::Reports))
        return;
    ReportVariables& variables = ReportVariables::instance();
    if (print)
        variables.clear();
    CReportParam param;
    ParseReportRequest(param, session, request);
    if (!param.has(kDirectPrint))
        param.parameters[kDirectPrint] = print ? QStringLiteral("1") : QStringLiteral("0");
    // An absent name counts as empty and travels as an empty pair.
    const QString name = param.parameters[kReportName];
    const bool chequeStyle = name == session->options.value(QStringLiteral("cheque_style_name"));
    const bool chequeItems = name.contains(QLatin1String("cheque"), Qt::CaseInsensitive)
        && param.value(QStringLiteral("Item ID")) == QLatin1String("-1");
    if (chequeStyle || (print && chequeItems)) {
        DocumentPrint job{session, parent, param, print};
        bool number = false;
        job.param.sort = param.value(QStringLiteral("order")).toInt(&number);
        if (!number)
            job.param.sort = 0;
        printDocument(job);
        return;
    }
    toViewer(session, parent, param, print);
}

}  // namespace

void printReport(DBPERM* session, QWidget* parent, const QString& request)
{
    runRequest(session, parent, request, true);
}

void viewReport(DBPERM* session, QWidget* parent, const QString& request)
{
    runRequest(session, parent, request, false);
}

void viewReportById(DBPERM* session, QWidget* parent, int reportId)
{
    if (!ht::hasRight(session, ht::Right::Reports))
        return;
    CReportParam param;
    param.report_id = reportId;
    param.parameters[kDirectPrint] = QStringLiteral("0");
    toViewer(session, parent, param, false);
}

}  // namespace ht::reports
