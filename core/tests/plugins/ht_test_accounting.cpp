// Stands in for the accounting module: records the editors it is asked to open.

#include "core/accounting/accounting_exports.h"
#include "core/tests/plugins/recorded_call.h"

static std::vector<RecordedCall> g_calls;

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

HT_MODULE_EXPORT void ChartOfAccounts(DBPERM* session, QWidget* parent, int accountId, int unused)
{
    RecordedCall call;
    call.function = QStringLiteral("ChartOfAccounts");
    call.session = session;
    call.frame = parent;
    call.recordId = accountId;
    call.mode = unused;
    g_calls.push_back(call);
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::accounting::kChartOfAccounts, ChartOfAccounts);
