// The vendor invoice's command exports: the page for the host, with the view
// lock (InvoiceDlg) or without it (InvoiceNonModal, the ribbon's).

#include "core/accounting/accounting_exports.h"
#include "core/modules/module_export.h"
#include "core/modules/module_loader.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/payables/invoice_page.h"
#include "platform/host_frame.h"

namespace {

HMODULE invoiceOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&invoiceOwnHandle)); }

void sendInvoicePage(const char* name, DBPERM* db, QWidget* parent, int building, int record)
{
    const accounting::CommandRow* row = accounting::commandRow(QString::fromLatin1(name));
    ht::HostFrame* frame = ht::hostFrame();
    if (!row || !row->built || !ht::hasRight(db, row->right) || !frame)
        return;
    EXPORTMENU request = accounting::invoicePage(db, parent, building, record, invoiceOwnHandle());
    request.view_lock = row->lock;
    frame->runExportMenu(request);
}

}  // namespace

HT_MODULE_EXPORT void InvoiceDlg(DBPERM* db, QWidget* parent, int building, int record)
{
    sendInvoicePage("InvoiceDlg", db, parent, building, record);
}

HT_MODULE_EXPORT void InvoiceNonModal(DBPERM* db, QWidget* parent, int building, int record)
{
    sendInvoicePage("InvoiceNonModal", db, parent, building, record);
}
