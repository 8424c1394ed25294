// The outstanding invoices' command export.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/view_request.h"

// The host completes the request from the ribbon entry "Outstanding
// Invoices" (the numbers are not read).
HT_MODULE_EXPORT void UnpaidInvoicesDlg(DBPERM* session, QWidget*, int, int)
{
    accounting::requestView(session, "UnpaidInvoicesDlg", 0, 0);
}
HT_CHECK_EXPORT(ht::accounting::kUnpaidInvoicesDlg, UnpaidInvoicesDlg);
