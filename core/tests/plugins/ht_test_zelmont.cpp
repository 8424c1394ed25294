// Stands in for the direct-banking module: its export of the module's name
// records the bank account it was given and fills in an account number.

#include "core/people/bank_info.h"
#include "core/people/zelmont_exports.h"
#include "core/tests/plugins/recorded_call.h"

#include <vector>

namespace {

std::vector<RecordedCall> g_zelmontCalls;

}  // namespace

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_zelmontCalls; }

HT_MODULE_EXPORT void Zelmont(DBPERM* session, QWidget* parent, BANKINFO* bank)
{
    RecordedCall call;
    call.function = QStringLiteral("Zelmont");
    call.session = session;
    call.pointer = bank;
    call.frame = parent;
    call.recordId = bank->id;
    call.mode = bank->person_type;
    g_zelmontCalls.push_back(call);
    bank->account = QStringLiteral("0012345");
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::zelmont::kZelmont, Zelmont);
