// The ledger's command exports.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/command_call.h"
#include "modules/accounting/ledger/gl_repair.h"

HT_MODULE_EXPORT void FixGL(DBPERM* session, QWidget* frame, int, int)
{
    if (accounting::allowedCommand(session, "FixGL"))
        accounting::repairLedger(*session, frame);
}
HT_CHECK_EXPORT(ht::accounting::kFixGL, FixGL);
