// Unreconciling's command export.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/reconciliation/unreconcile_dlg.h"

HT_MODULE_EXPORT void UnreconcileDlg(DBPERM* session, QWidget* parent, int, int)
{
    // Asked before the dialog exists, so a refusal opens nothing.
    if (!accounting::exportAllowed(session, QStringLiteral("UnreconcileDlg")))
        return;
    // Can live on the stack, since DoModal returns only once the dialog is closed.
    CUnreconcileDlg dialog(session, parent);
    dialog.DoModal();
}
HT_CHECK_EXPORT(ht::accounting::kUnreconcileDlg, UnreconcileDlg);
