/*
 * Decodes the host's building and record numbers into a unit and an entry id, builds the cheque
 * page with that unit, and sets the id before the request is made.
 */
#include "modules/accounting/receivables/distribute_cheque_page.h"

#include "modules/accounting/posting/page_call.h"
#include "modules/accounting/receivables/distribute_cheque_dlg.h"

namespace accounting {

EXPORTMENU distributeChequePage(DBPERM* db, QWidget* parent, int building, int record, HMODULE self)
{
    const PageCall call = readPageCall(PageKind::DistributeCheque, building, record);
    auto* page = new CDistributeCheque(db, parent, building, call.pageUnit);
    page->setItemId(call.entryId);
    return pageRequest(PageKind::DistributeCheque, building, call, page, self, QString());
}

}  // namespace accounting
