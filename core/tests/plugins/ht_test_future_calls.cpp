// Stands in for a module that scheduled items call with numbers (kinds 2 and
// 4 of their command strings): records each call, its numbers as mode,
// recordId and (the third) texts[0].

#include "core/tests/plugins/recorded_call.h"

static std::vector<RecordedCall> g_calls;

static void record(const char* function, DBPERM* session, QWidget* parent, int a, int b, const QString& c)
{
    RecordedCall call;
    call.function = QString::fromLatin1(function);
    call.session = session;
    call.frame = parent;
    call.mode = a;
    call.recordId = b;
    call.texts = QStringList{c};
    g_calls.push_back(call);
}

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

HT_MODULE_EXPORT void Remind(DBPERM* session, QWidget* parent, int a, int b)
{
    record("Remind", session, parent, a, b, QString());
}

HT_MODULE_EXPORT void PrintNote(DBPERM* session, QWidget* parent, int a, int b, int c)
{
    record("PrintNote", session, parent, a, b, QString::number(c));
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
