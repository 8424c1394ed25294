// The sales invoice's command exports: the page for the host, with the view
// lock (SalesInvoicing, as the receipt grid opens a sale) or without it
// (SalesInvoicingNonModal, the ribbon's).

#include "core/accounting/accounting_exports.h"
#include "core/modules/module_export.h"
#include "modules/accounting/frame/view_request.h"
#include "modules/accounting/receivables/sales_page.h"

HT_MODULE_EXPORT void SalesInvoicing(DBPERM* db, QWidget* parent, int building, int record)
{
    accounting::sendPage("SalesInvoicing", db, parent, building, record, accounting::salesPage);
}

HT_MODULE_EXPORT void SalesInvoicingNonModal(DBPERM* db, QWidget* parent, int building, int record)
{
    accounting::sendPage("SalesInvoicingNonModal", db, parent, building, record, accounting::salesPage);
}

HT_CHECK_EXPORT(ht::accounting::kSalesInvoicing, SalesInvoicing);
HT_CHECK_EXPORT(ht::accounting::kSalesInvoicingNonModal, SalesInvoicingNonModal);
