// Stands in for the payroll module: Payroll records its call (the payment as
// mode, the linked record as record id) and opens nothing.

#include "core/people/payroll_exports.h"
#include "core/tests/plugins/recorded_call.h"

#include <vector>

namespace {

std::vector<RecordedCall> g_payrollCalls;

}  // namespace

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_payrollCalls; }

HT_MODULE_EXPORT void Payroll(DBPERM* session, QWidget* parent, int paymentId, int linkedId)
{
    RecordedCall call;
    call.function = QStringLiteral("Payroll");
    call.session = session;
    call.frame = parent;
    call.mode = paymentId;
    call.recordId = linkedId;
    g_payrollCalls.push_back(call);
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::payroll::kPayroll, Payroll);
