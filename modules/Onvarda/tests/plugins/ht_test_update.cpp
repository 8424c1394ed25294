// Stands in for the Update module: records each UpdateAll it gets.

#include "core/tests/plugins/recorded_call.h"
#include "core/update/update_exports.h"

static std::vector<RecordedCall> g_updateCalls;

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_updateCalls; }

HT_MODULE_EXPORT int UpdateAll(DBPERM* session, QWidget* window)
{
    // UpdateAll has no record or mode argument, so those fields of the call are left unset here.
    RecordedCall call;
    call.function = QString::fromLatin1("UpdateAll");
    call.session = session;
    call.frame = window;
    g_updateCalls.push_back(call);
    // The answer is fixed: no update is done, and the caller gets 1 every time.
    return 1;
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::update::kUpdateAll, UpdateAll);
