// Stand-in of the outside module "recurrence": records what Recurrence2 gets.

#include "core/menu/export_menu.h"
#include "core/modules/module_export.h"
#include "shell/module_protocol.h"
#include "shell/tests/dispatch_plugins/dispatch_log.h"

namespace {
DispatchLog g_log;
}

HT_MODULE_EXPORT DispatchLog* ht_dispatch_log() { return &g_log; }

HT_MODULE_EXPORT void Recurrence2(EXPORTMENU entry, QString* text, QWidget* view, int context, int recordId, int zero)
{
    // The call's slots are reused: the label becomes what, the address of text goes into session
    // and view into frame. A null text is logged as an empty string.
    g_log.calls.push_back({entry.label, text, view, context, recordId, zero, text ? *text : QString()});
}
HT_CHECK_EXPORT(ht::shell::kRecurrence2, Recurrence2);
