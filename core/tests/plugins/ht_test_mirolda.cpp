// Stands in for the tenant module: PendingTenants records its call and
// answers with the pending applicant the test named, or not at all (id 0);
// EditTenant and BonusDlg record theirs.

#include "core/tenants/mirolda_exports.h"
#include "core/people/people_info.h"
#include "core/tests/plugins/recorded_call.h"

#include <vector>

namespace {

std::vector<RecordedCall> g_miroldaCalls;
int g_miroldaPickedId = 0;

// Records a call of `function` with its two numbers as mode and record id.
RecordedCall& record(const char* function, DBPERM* session, QWidget* parent, int mode, int recordId)
{
    RecordedCall call;
    call.function = QString::fromLatin1(function);
    call.session = session;
    call.frame = parent;
    call.mode = mode;
    call.recordId = recordId;
    g_miroldaCalls.push_back(call);
    return g_miroldaCalls.back();
}

}  // namespace

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_miroldaCalls; }
// The applicant the next PendingTenants picks: its id and last name (id 0: none).
HT_MODULE_EXPORT void HtTestMiroldaPick(int id) { g_miroldaPickedId = id; }

HT_MODULE_EXPORT void PendingTenants(const PendingPick& onPick, DBPERM* session, QWidget* parent, int a, int b)
{
    record("PendingTenants", session, parent, a, b);
    if (g_miroldaPickedId != 0) {
        PEOPLEINFO picked;
        picked.ID = g_miroldaPickedId;
        picked.LastName = QStringLiteral("Picked");
        picked.FirstName = QString::number(g_miroldaPickedId);
        picked.Type = QStringLiteral("Pending");
        onPick(picked);
    }
}

// The bonus dialog: records the property (mode), the unit (record id) and the tenancy (its one text).
HT_MODULE_EXPORT void BonusDlg(DBPERM* session, QWidget* parent, int buildingId, int unitId, int tenantId)
{
    record("BonusDlg", session, parent, buildingId, unitId).texts << QString::number(tenantId);
}

// The tenant file: records the property (mode) and the unit (record id).
HT_MODULE_EXPORT void EditTenant(DBPERM* session, QWidget* parent, int buildingId, int recordId)
{
    record("EditTenant", session, parent, buildingId, recordId);
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::mirolda::kPendingTenants, PendingTenants);
HT_CHECK_EXPORT(ht::mirolda::kBonusDlg, BonusDlg);
HT_CHECK_EXPORT(ht::mirolda::kEditTenant, EditTenant);
