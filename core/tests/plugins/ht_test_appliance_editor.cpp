// Stands in for the appliances module's editor with scripted answers
// (ht_test_appliance_editor.h); records each call with the appliance's ID
// and name as the editor received them.

#include "core/tests/plugins/ht_test_appliance_editor.h"
#include "core/property/appliance.h"
#include "core/property/appliances_exports.h"
#include "core/tests/plugins/recorded_call.h"

static std::vector<RecordedCall> g_calls;
static std::deque<QString> g_answers;

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

HT_MODULE_EXPORT std::deque<QString>* HtTestApplianceEditorAnswers() { return &g_answers; }

HT_MODULE_EXPORT void EditAppliance(DBPERM* session, QWidget* parent, APPLIANCES* appliance)
{
    RecordedCall call;
    call.function = QStringLiteral("EditAppliance");
    call.session = session;
    call.frame = parent;
    call.pointer = appliance;
    call.recordId = appliance->ID;
    call.texts << appliance->name;
    g_calls.push_back(call);
    if (g_answers.empty())
        return;
    const QString answer = g_answers.front();
    g_answers.pop_front();
    if (answer.isEmpty())
        return;
    // "<name>+placement" also places the appliance in unit 9 of property 1, a new placement marked changed.
    static const QString placed = QStringLiteral("+placement");
    appliance->PutName(answer.endsWith(placed) ? answer.chopped(placed.size()) : answer);
    if (answer.endsWith(placed)) {
        APPLIANCE_UNIT placement;
        placement.unit.ID = 9;
        placement.unit.building.ID = 1;
        placement.dateStart = COleDateTime(2024, 1, 2, 0, 0, 0);
        placement.flag2 = true;
        appliance->placements.push_back(placement);
    }
    appliance->flag2 = true;
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::test::kHtTestApplianceEditorAnswers, HtTestApplianceEditorAnswers);
HT_CHECK_EXPORT(ht::appliances::kEditAppliance, EditAppliance);
