// Stands in for the appliances module's editors: records each call with the
// record it was given and edits that record as the module's dialogs do on OK
// (a changed serial or name, and the changed flag).

#include "core/property/appliance.h"
#include "core/property/appliances_exports.h"
#include "core/property/inventory.h"
#include "core/tests/plugins/recorded_call.h"

static std::vector<RecordedCall> g_calls;

static void record(const char* function, DBPERM* session, QWidget* frame, CDBItem* item)
{
    RecordedCall call;
    call.function = QString::fromLatin1(function);
    call.session = session;
    call.frame = frame;
    call.pointer = item;
    call.recordId = item->ID;
    g_calls.push_back(call);
}

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

HT_MODULE_EXPORT void EditAppliance(DBPERM* session, QWidget* parent, APPLIANCES* appliance)
{
    record("EditAppliance", session, parent, appliance);
    appliance->serial = QStringLiteral("edited");
    appliance->flag2 = true;
}

HT_MODULE_EXPORT void EditInventory(DBPERM* session, QWidget* parent, INVENTORIES* item)
{
    record("EditInventory", session, parent, item);
    item->name = QStringLiteral("edited");
    item->flag2 = true;
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::appliances::kEditAppliance, EditAppliance);
HT_CHECK_EXPORT(ht::appliances::kEditInventory, EditInventory);
