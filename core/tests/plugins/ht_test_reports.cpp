// Stands in for the reports module: records which report it is asked to show
// or print; a report to print is printed as a page of its own.

#include "core/reports/reports_exports.h"
#include "core/tests/plugins/recorded_call.h"
#include "core/tests/plugins/stand_in_print.h"

static std::vector<RecordedCall> g_calls;

static void recordReportCall(const char* function, DBPERM* session, QWidget* parent, const QString& parameters)
{
    RecordedCall call;
    call.function = QString::fromLatin1(function);
    call.session = session;
    call.texts = QStringList{parameters};
    call.frame = parent;
    g_calls.push_back(call);
}

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

HT_MODULE_EXPORT void ViewReport(DBPERM* session, QWidget* parent, QString parameters)
{
    recordReportCall("ViewReport", session, parent, parameters);
}

HT_MODULE_EXPORT void PrintReport(DBPERM* session, QWidget* parent, QString parameters)
{
    standInPrintsPage(QStringLiteral("PrintReport"), parameters, parent, false);
    recordReportCall("PrintReport", session, parent, parameters);
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::reports::kViewReport, ViewReport);
HT_CHECK_EXPORT(ht::reports::kPrintReport, PrintReport);
