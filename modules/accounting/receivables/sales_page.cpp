/*
 * Turns the host's record number into a page request by creating the page, marking it as a
 * template where needed and giving it its entry.
 */
#include "modules/accounting/receivables/sales_page.h"

#include "modules/accounting/posting/page_call.h"
#include "modules/accounting/receivables/sales_invoicing.h"

namespace accounting {

EXPORTMENU salesPage(DBPERM* db, QWidget* parent, int building, int record, HMODULE self)
{
    const PageCall call = readPageCall(PageKind::Sales, building, record);
    auto* page = new CSalesInvoicing(db, parent, building, call.pageUnit);
    // Stays empty for an ordinary sale; only a template has a rule to read.
    QString rule;
    if (call.recurringTemplate) {
        page->isRecurring = true;
        rule = templateRule(*db, PageKind::Sales, call.entryId);
    }
    page->setItemId(call.entryId);
    return pageRequest(PageKind::Sales, building, call, page, self, rule);
}

}  // namespace accounting
