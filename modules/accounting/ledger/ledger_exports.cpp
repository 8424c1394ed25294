// The ledger's command exports.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/ledger/gl_repair.h"

// The two int parameters go unused, and the session is dereferenced only once exportAllowed has
// let the command through.
HT_MODULE_EXPORT void FixGL(DBPERM* session, QWidget* frame, int, int)
{
    if (accounting::exportAllowed(session, QStringLiteral("FixGL")))
        accounting::repairLedger(*session, frame);
}
HT_CHECK_EXPORT(ht::accounting::kFixGL, FixGL);
