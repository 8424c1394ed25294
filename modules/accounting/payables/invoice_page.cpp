/*
 * Builds the invoice dialog from the host's building and record numbers: the decoded call supplies
 * its unit and entry id, then the dialog is wrapped in a page request.
 */
#include "modules/accounting/payables/invoice_page.h"

#include "modules/accounting/payables/invoice_dlg.h"
#include "modules/accounting/posting/page_call.h"

namespace accounting {

EXPORTMENU invoicePage(DBPERM* db, QWidget* parent, int building, int record, HMODULE self)
{
    const PageCall call = readPageCall(PageKind::Invoice, building, record);
    auto* page = new CInvoiceDlg(db, parent, building, call.pageUnit);
    page->setItemId(call.entryId);
    return pageRequest(PageKind::Invoice, building, call, page, self, QString());
}

}  // namespace accounting
