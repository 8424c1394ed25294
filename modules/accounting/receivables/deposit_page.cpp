/*
 * Builds the deposit page from the host's call: the record is read into an entry and a unit, and
 * the entry's ID is set before the request takes the page.
 */
#include "modules/accounting/receivables/deposit_page.h"

#include "modules/accounting/posting/page_call.h"
#include "modules/accounting/receivables/deposit_dlg.h"

namespace accounting {

EXPORTMENU depositPage(DBPERM* db, QWidget* parent, int building, int record, HMODULE self)
{
    const PageCall call = readPageCall(PageKind::Deposit, building, record);
    auto* page = new CDepositDlg(db, parent, building, call.pageUnit);
    page->setItemId(call.entryId);
    return pageRequest(PageKind::Deposit, building, call, page, self, QString());
}

}  // namespace accounting
