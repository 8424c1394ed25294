// Stands in for the buildings module: records the problem reports and
// support tickets it is asked to show.

#include "core/support/support_commands.h"
#include "core/tests/plugins/recorded_call.h"

#include <QCoreApplication>
#include <QThread>

static std::vector<RecordedCall> g_calls;

static void record(const char* function, DBPERM* session, const QString& a, const QString& b, const QString& c)
{
    RecordedCall call;
    call.function = QString::fromLatin1(function);
    call.session = session;
    call.texts = QStringList{a, b, c};
    const QCoreApplication* app = QCoreApplication::instance();
    // True only when an application object exists and the call runs on the thread that object
    // lives in; without one the null test stops before app->thread() and the flag is false.
    call.uiThread = app && QThread::currentThread() == app->thread();
    g_calls.push_back(call);
}

// Hands out the live vector, not a copy: a later call may reallocate it, so references to its
// elements don't outlast the next record.
HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

HT_MODULE_EXPORT void ReportProblem2(DBPERM* session, const QString& name, const QString& doing, const QString& error)
{
    record("ReportProblem2", session, name, doing, error);
}

// Here `doing` is the third text, texts[2], while ReportProblem2 has it in texts[1].
HT_MODULE_EXPORT void SubmitTicket2(DBPERM* session, const QString& name, const QString& unused, const QString& doing)
{
    record("SubmitTicket2", session, name, unused, doing);
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::castova::kReportProblem2, ReportProblem2);
HT_CHECK_EXPORT(ht::castova::kSubmitTicket2, SubmitTicket2);
