// The bank reconciliation's command export.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/view_request.h"

// The view opens in the main frame, which completes the request from the
// ribbon entry "Reconcile Statement" (the numbers are not read).
HT_MODULE_EXPORT void ReconcileDlg(DBPERM* session, QWidget*, int, int)
{
    accounting::requestView(session, "ReconcileDlg", 0, 0);
}
HT_CHECK_EXPORT(ht::accounting::kReconcileDlg, ReconcileDlg);
