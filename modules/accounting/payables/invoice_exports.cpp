// The vendor invoice's command exports: the page for the host, with the view
// lock (InvoiceDlg) or without it (InvoiceNonModal, the ribbon's).

#include "core/accounting/accounting_exports.h"
#include "core/modules/module_export.h"
#include "modules/accounting/frame/view_request.h"
#include "modules/accounting/payables/invoice_page.h"

HT_MODULE_EXPORT void InvoiceDlg(DBPERM* db, QWidget* parent, int building, int record)
{
    accounting::sendPage("InvoiceDlg", db, parent, building, record, accounting::invoicePage);
}

HT_MODULE_EXPORT void InvoiceNonModal(DBPERM* db, QWidget* parent, int building, int record)
{
    accounting::sendPage("InvoiceNonModal", db, parent, building, record, accounting::invoicePage);
}

HT_CHECK_EXPORT(ht::accounting::kInvoiceDlg, InvoiceDlg);
HT_CHECK_EXPORT(ht::accounting::kInvoiceNonModal, InvoiceNonModal);
