// The owners' command exports.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/frame/view_request.h"
#include "modules/accounting/owners/batch_owner_invoice.h"
#include "modules/accounting/owners/owner_invoice_dlg.h"

// The view opens in the main frame on the owner given (0: none), which it
// completes from the ribbon entry "OwnerInfoDlg".
HT_MODULE_EXPORT void OwnerInfoDlg(DBPERM* session, QWidget*, int owner, int record)
{
    accounting::requestView(session, "OwnerInfoDlg", owner, record);
}
HT_CHECK_EXPORT(ht::accounting::kOwnerInfoDlg, OwnerInfoDlg);

HT_MODULE_EXPORT void OwnerInvoiceDlg(DBPERM* session, QWidget* parent, int, int)
{
    if (!accounting::exportAllowed(session, QStringLiteral("OwnerInvoiceDlg")))
        return;
    COwnerInvoiceDlg dialog(session, parent);
    dialog.DoModal();
}
HT_CHECK_EXPORT(ht::accounting::kOwnerInvoiceDlg, OwnerInvoiceDlg);

HT_MODULE_EXPORT void BatchOwnerInvoice(DBPERM* session, QWidget* parent, int, int)
{
    if (!accounting::exportAllowed(session, QStringLiteral("BatchOwnerInvoice")))
        return;
    CBatchOwnerInvoice dialog(session, parent);
    dialog.DoModal();
}
HT_CHECK_EXPORT(ht::accounting::kBatchOwnerInvoice, BatchOwnerInvoice);
